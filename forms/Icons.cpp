#include "Icons.h"

#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <utility>

// The pictures are compiled into this library; the library is static, so its
// resources are registered by hand before the first picture is read.
static void RegisterIconResources()
{
    static const bool registered = [] {
        Q_INIT_RESOURCE(icons);
        return true;
    }();
    (void)registered;
}

namespace {

// The command seen through frosted glass: grey and faint.
QImage Faded(const QImage& image)
{
    QImage faded = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < faded.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(faded.scanLine(y));
        for (int x = 0; x < faded.width(); ++x) {
            const int grey = 96 + qGray(line[x]) / 2;
            line[x] = qRgba(grey, grey, grey, qAlpha(line[x]) * 2 / 5);
        }
    }
    return faded;
}

// Renders one SVG picture at the exact pixel size asked for: a 32 x 32
// request on a 2x screen is drawn afresh, not magnified from 16 x 16. Our own
// engine rather than Qt's SVG icon plugin, so no picture depends on a plugin
// being found at run time. Copies share the parsed picture.
class TSvgIconEngine : public QIconEngine {
public:
    explicit TSvgIconEngine(const QString& file) : FRenderer(std::make_shared<QSvgRenderer>(file)) {}

    QIconEngine* clone() const override { return new TSvgIconEngine(*this); }
    QString key() const override { return QStringLiteral("TSvgIconEngine"); }
    bool isNull() override { return !FRenderer->isValid(); }
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override { return size; }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override
    {
        if (size.isEmpty() || !FRenderer->isValid())
            return QPixmap();
        const bool disabled = mode == QIcon::Disabled;
        const auto key = std::make_pair(std::make_pair(size.width(), size.height()), disabled);
        if (const auto found = FCache.find(key); found != FCache.end())
            return found->second;
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            const qreal side = std::min(size.width(), size.height());
            FRenderer->render(&painter, QRectF((size.width() - side) / 2.0, (size.height() - side) / 2.0, side, side));
        }
        QPixmap result = QPixmap::fromImage(disabled ? Faded(image) : image);
        FCache.emplace(key, result);
        return result;
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        QPixmap picture = pixmap((QSizeF(rect.size()) * ratio).toSize(), mode, state);
        picture.setDevicePixelRatio(ratio);
        painter->drawPixmap(rect, picture);
    }

private:
    std::shared_ptr<QSvgRenderer> FRenderer;
    std::map<std::pair<std::pair<int, int>, bool>, QPixmap> FCache;
};

// The files of each list, in the order of its image indexes.
const std::array<const char*, 6> kTool{"tool-scan-dir",    "tool-scan-files", "tool-option",
                                       "tool-visible-doc", "tool-about",      "tool-find"};
const std::array<const char*, 6> kViewer{"viewer-previous",     "viewer-next",     "viewer-slide-show",
                                         "viewer-save-picture", "viewer-save-doc", "viewer-delete"};
const std::array<const char*, 3> kWeather{"weather-sun", "weather-overcast", "weather-rain"};
const std::array<const char*, 7> kEdit{"edit-bold", "edit-italic", "edit-underline", "edit-font-color",
                                       "edit-cut",  "edit-copy",   "edit-paste"};

QString ResourceFile(const char* name)
{
    RegisterIconResources();
    return QStringLiteral(":/icons/%1.svg").arg(QLatin1String(name));
}

template <size_t N>
QIcon Pick(const std::array<const char*, N>& list, int index)
{
    if (index < 0 || index >= static_cast<int>(N))
        return QIcon();
    return QIcon(new TSvgIconEngine(ResourceFile(list[static_cast<size_t>(index)])));
}

}  // namespace

int ImageCount(TImageList list)
{
    switch (list) {
    case TImageList::Tool:
        return static_cast<int>(kTool.size());
    case TImageList::Viewer:
        return static_cast<int>(kViewer.size());
    case TImageList::Weather:
        return static_cast<int>(kWeather.size());
    case TImageList::Edit:
        return static_cast<int>(kEdit.size());
    }
    return 0;
}

QIcon ListImage(TImageList list, int index)
{
    switch (list) {
    case TImageList::Tool:
        return Pick(kTool, index);
    case TImageList::Viewer:
        return Pick(kViewer, index);
    case TImageList::Weather:
        return Pick(kWeather, index);
    case TImageList::Edit:
        return Pick(kEdit, index);
    }
    return QIcon();
}

QIcon WeatherIcon(TWeather weather)
{
    // The list holds the pictures in the order of the stored values.
    return ListImage(TImageList::Weather, StoredWeather(weather));
}

QImage AboutPicture(qreal scale)
{
    QImage picture((QSizeF(93, 90) * scale).toSize(), QImage::Format_RGB888);
    picture.fill(Qt::white);
    QSvgRenderer renderer(ResourceFile("about"));
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, QRectF(QPointF(0, 0), picture.size()));
    return picture;
}

QIcon ApplicationIcon()
{
    return QIcon(new TSvgIconEngine(ResourceFile("org.example.tavrin")));
}
