// The reference of the start-up benchmark: the least a Qt program does to
// show a picture fitted into a window. It reads the picture with Qt's image
// reader at the size it is shown (the reader lets libjpeg reduce it while
// decoding), shows it centred in a label of the given size, and ends as soon
// as the label has painted it.
//
//   bench_startup_minimal PICTURE WIDTH HEIGHT

#include "StartupProbe.h"

#include <QApplication>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>

#include <cstdio>
#include <cstdlib>

namespace {

const bool kLoaded = (EarlyMark("libraries loaded"), StartWatchdog(60), true);

QSize ShownPicture(QObject* widget)
{
    const auto* label = qobject_cast<QLabel*>(widget);
    return label ? label->pixmap().size() : QSize();
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: bench_startup_minimal PICTURE WIDTH HEIGHT\n");
        return 2;
    }
    QApplication app(argc, argv);
    auto* probe = new TStartupProbe(QStringLiteral("label"), ShownPicture, &app);
    probe->Mark("application object");
    app.installEventFilter(probe);

    const QSize window(std::atoi(argv[2]), std::atoi(argv[3]));
    QImageReader reader(QString::fromLocal8Bit(argv[1]));
    // Shrunk in proportion until it fits, never enlarged.
    QSize shown = reader.size();
    if (shown.width() > window.width() || shown.height() > window.height())
        shown = shown.scaled(window, Qt::KeepAspectRatio);
    reader.setScaledSize(shown);
    const QImage picture = reader.read();
    if (picture.isNull()) {
        std::fprintf(stderr, "bench_startup_minimal: %s\n", qPrintable(reader.errorString()));
        return 1;
    }
    probe->Mark("picture decoded");

    QLabel label;
    label.setObjectName(QStringLiteral("label"));
    label.setAlignment(Qt::AlignCenter);
    label.setPixmap(QPixmap::fromImage(picture));
    label.setGeometry(0, 0, window.width(), window.height());
    label.show();
    return QApplication::exec();
}
