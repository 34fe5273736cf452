// Build tool: renders the program's SVG icon as the PNG files the desktop's
// icon theme wants beside the scalable one, so no rendered binary is kept in
// the source tree.
//
//   tavrin_icon_tool <icon.svg> <size> <output.png> [<size> <output.png> ...]
//
// Each output is a square PNG of size x size pixels with a transparent
// background, replaced atomically.

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSaveFile>
#include <QSvgRenderer>

#include <cstdio>

namespace {

bool WritePng(QSvgRenderer& renderer, int size, const QString& path)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter, QRectF(0, 0, size, size));
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !image.save(&file, "PNG") || !file.commit()) {
        std::fprintf(stderr, "tavrin_icon_tool: cannot write %s: %s\n", qPrintable(path),
                     qPrintable(file.errorString()));
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 4 || argc % 2 != 0) {
        std::fprintf(stderr, "usage: %s <icon.svg> <size> <output.png> [<size> <output.png> ...]\n", argv[0]);
        return 2;
    }
    // No window is opened; the offscreen platform spares the build a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QSvgRenderer renderer(QString::fromLocal8Bit(argv[1]));
    if (!renderer.isValid()) {
        std::fprintf(stderr, "%s: cannot read the SVG picture %s\n", argv[0], argv[1]);
        return 1;
    }
    for (int i = 2; i < argc; i += 2) {
        bool number = false;
        const int size = QString::fromLocal8Bit(argv[i]).toInt(&number);
        if (!number || size < 1 || size > 1024) {
            std::fprintf(stderr, "%s: bad size \"%s\"\n", argv[0], argv[i]);
            return 2;
        }
        if (!WritePng(renderer, size, QString::fromLocal8Bit(argv[i + 1])))
            return 1;
    }
    return 0;
}
