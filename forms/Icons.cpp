#include "Icons.h"

#include <QFont>
#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <array>
#include <cmath>
#include <map>
#include <numbers>
#include <utility>

namespace {

using TDraw = void (*)(QPainter&);

// Colours shared by the pictures, so the four lists look like one set.
const QColor kInk(0x37, 0x47, 0x4f);
const QColor kGrey(0x78, 0x90, 0x9c);
const QColor kBlue(0x1e, 0x88, 0xe5);
const QColor kDarkBlue(0x15, 0x65, 0xc0);
const QColor kPaleBlue(0xe3, 0xf2, 0xfd);
const QColor kGreen(0x43, 0xa0, 0x47);
const QColor kDarkGreen(0x2e, 0x7d, 0x32);
const QColor kRed(0xe5, 0x39, 0x35);
const QColor kDarkRed(0xb7, 0x1c, 0x1c);
const QColor kAmber(0xff, 0xb3, 0x00);
const QColor kOrange(0xf5, 0x7c, 0x00);
const QColor kFolder(0xff, 0xca, 0x28);
const QColor kFolderBack(0xf0, 0xa8, 0x00);
const QColor kFolderEdge(0xb2, 0x74, 0x00);

QPen Pen(const QColor& colour, qreal width = 1.0)
{
    return QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// A filled arrowhead whose tip lies size beyond point in direction.
void Arrowhead(QPainter& p, QPointF point, QPointF direction, qreal size, const QColor& colour)
{
    const qreal length = std::hypot(direction.x(), direction.y());
    const QPointF d = direction / length;
    const QPointF n(-d.y(), d.x());
    const std::array<QPointF, 3> head{point + d * size, point + n * size, point - n * size};
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPolygon(head.data(), static_cast<int>(head.size()));
}

// A letter centred on the grid's column x, its baseline at y.
void Letter(QPainter& p, const QString& text, qreal x, qreal baseline, const QFont& font, const QColor& colour)
{
    QPainterPath path;
    path.addText(0, 0, font, text);
    const QRectF box = path.boundingRect();
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPath(path.translated(x - box.center().x(), baseline));
}

QFont LetterFont(bool serif, bool bold, bool italic)
{
    QFont font(serif ? QStringLiteral("DejaVu Serif") : QStringLiteral("DejaVu Sans"));
    font.setStyleHint(serif ? QFont::Serif : QFont::SansSerif);
    font.setPixelSize(13);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

void TextLines(QPainter& p, qreal left, qreal right, std::initializer_list<qreal> rows, const QColor& colour)
{
    p.setPen(Pen(colour, 1.0));
    for (const qreal y : rows)
        p.drawLine(QPointF(left, y), QPointF(right, y));
}

// --- Tool bar ---------------------------------------------------------------

void DrawFolder(QPainter& p)
{
    QPainterPath back;
    back.moveTo(1.5, 3.5);
    back.lineTo(6.0, 3.5);
    back.lineTo(7.5, 5.0);
    back.lineTo(14.5, 5.0);
    back.lineTo(14.5, 13.5);
    back.lineTo(1.5, 13.5);
    back.closeSubpath();
    p.setPen(Pen(kFolderEdge));
    p.setBrush(kFolderBack);
    p.drawPath(back);
    QPainterPath front;
    front.moveTo(1.5, 13.5);
    front.lineTo(3.0, 7.0);
    front.lineTo(15.0, 7.0);
    front.lineTo(14.5, 13.5);
    front.closeSubpath();
    p.setBrush(kFolder);
    p.drawPath(front);
    // A small target: the folder the program scans.
    p.setPen(Pen(kDarkBlue, 1.2));
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(9.0, 10.3), 2.1, 2.1);
    p.setPen(Qt::NoPen);
    p.setBrush(kDarkBlue);
    p.drawEllipse(QPointF(9.0, 10.3), 0.8, 0.8);
}

void DrawRescan(QPainter& p)
{
    const QPointF centre(8.0, 8.0);
    const qreal radius = 5.0;
    p.setPen(Pen(kGreen, 1.8));
    p.setBrush(Qt::NoBrush);
    for (const int start : {20, 200}) {
        p.drawArc(QRectF(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius), start * 16, 125 * 16);
        // The head sits at the clockwise end of each arc, pointing on clockwise.
        const qreal angle = start * std::numbers::pi / 180.0;
        const QPointF end(centre.x() + radius * std::cos(angle), centre.y() - radius * std::sin(angle));
        Arrowhead(p, end, QPointF(std::sin(angle), std::cos(angle)), 2.6, kGreen);
        p.setPen(Pen(kGreen, 1.8));
        p.setBrush(Qt::NoBrush);
    }
}

void DrawGear(QPainter& p)
{
    QPainterPath gear;
    gear.addEllipse(QPointF(8.0, 8.0), 5.0, 5.0);
    for (int i = 0; i < 8; ++i) {
        QPainterPath tooth;
        tooth.addRect(QRectF(-1.3, -7.2, 2.6, 3.2));
        QTransform turn;
        turn.translate(8.0, 8.0);
        turn.rotate(i * 45.0);
        gear = gear.united(turn.map(tooth));
    }
    QPainterPath hole;
    hole.addEllipse(QPointF(8.0, 8.0), 2.0, 2.0);
    gear = gear.subtracted(hole);
    p.setPen(Pen(kInk, 0.9));
    p.setBrush(kGrey);
    p.drawPath(gear);
}

void DrawPanelToggle(QPainter& p)
{
    // A window whose lower part is the diary panel.
    p.setPen(Pen(kInk));
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(1.5, 1.5, 13.0, 13.0), 1.5, 1.5);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xbb, 0xde, 0xfb));
    p.drawRect(QRectF(2.0, 2.0, 12.0, 6.5));
    QPainterPath hill;
    hill.moveTo(2.0, 8.5);
    hill.lineTo(6.0, 4.5);
    hill.lineTo(8.5, 7.0);
    hill.lineTo(10.0, 5.5);
    hill.lineTo(14.0, 8.5);
    hill.closeSubpath();
    p.setBrush(kGreen);
    p.drawPath(hill);
    p.setPen(Pen(kInk));
    p.drawLine(QPointF(1.5, 8.5), QPointF(14.5, 8.5));
    TextLines(p, 3.5, 12.5, {10.5}, kBlue);
    TextLines(p, 3.5, 10.0, {12.5}, kBlue);
}

void DrawAbout(QPainter& p)
{
    p.setPen(Pen(kDarkBlue));
    p.setBrush(kBlue);
    p.drawEllipse(QPointF(8.0, 8.0), 6.5, 6.5);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(8.0, 4.7), 1.15, 1.15);
    p.drawRoundedRect(QRectF(7.05, 6.6, 1.9, 5.9), 0.6, 0.6);
}

// --- Viewer bar -------------------------------------------------------------

void DrawArrow(QPainter& p, bool forwards)
{
    QPainterPath arrow;
    arrow.moveTo(1.5, 6.0);
    arrow.lineTo(8.0, 6.0);
    arrow.lineTo(8.0, 2.0);
    arrow.lineTo(14.5, 8.0);
    arrow.lineTo(8.0, 14.0);
    arrow.lineTo(8.0, 10.0);
    arrow.lineTo(1.5, 10.0);
    arrow.closeSubpath();
    if (!forwards)
        arrow = QTransform(-1, 0, 0, 1, 16, 0).map(arrow);
    p.setPen(Pen(kDarkBlue));
    p.setBrush(kBlue);
    p.drawPath(arrow);
}

void DrawPrevious(QPainter& p) { DrawArrow(p, false); }
void DrawNext(QPainter& p) { DrawArrow(p, true); }

void DrawSlideShow(QPainter& p)
{
    p.setPen(Pen(kInk));
    p.setBrush(kPaleBlue);
    p.drawRoundedRect(QRectF(1.5, 2.5, 13.0, 9.5), 1.2, 1.2);
    p.drawLine(QPointF(8.0, 12.0), QPointF(8.0, 14.0));
    p.drawLine(QPointF(5.0, 14.5), QPointF(11.0, 14.5));
    const std::array<QPointF, 3> play{QPointF(6.3, 4.8), QPointF(11.0, 7.25), QPointF(6.3, 9.7)};
    p.setPen(Pen(kDarkGreen, 0.8));
    p.setBrush(kGreen);
    p.drawPolygon(play.data(), static_cast<int>(play.size()));
}

// A floppy disk; the label is left for the caller to draw on.
void DrawDisk(QPainter& p)
{
    QPainterPath disk;
    disk.moveTo(1.5, 1.5);
    disk.lineTo(12.5, 1.5);
    disk.lineTo(14.5, 3.5);
    disk.lineTo(14.5, 14.5);
    disk.lineTo(1.5, 14.5);
    disk.closeSubpath();
    p.setPen(Pen(kDarkBlue));
    p.setBrush(kBlue);
    p.drawPath(disk);
    p.setPen(Qt::NoPen);
    p.setBrush(kPaleBlue);
    p.drawRect(QRectF(4.5, 2.0, 6.5, 3.5));
    p.setBrush(kDarkBlue);
    p.drawRect(QRectF(8.6, 2.6, 1.4, 2.3));
    p.setPen(Pen(kDarkBlue, 0.8));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(3.5, 7.5, 9.0, 6.5));
}

void DrawSavePicture(QPainter& p)
{
    DrawDisk(p);
    QPainterPath hill;
    hill.moveTo(4.0, 13.5);
    hill.lineTo(7.0, 9.8);
    hill.lineTo(8.8, 11.8);
    hill.lineTo(9.9, 10.6);
    hill.lineTo(12.0, 13.5);
    hill.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(kGreen);
    p.drawPath(hill);
    p.setBrush(kAmber);
    p.drawEllipse(QPointF(10.6, 9.2), 0.9, 0.9);
}

void DrawSaveDoc(QPainter& p)
{
    DrawDisk(p);
    TextLines(p, 5.0, 11.0, {9.5, 11.5}, kInk);
    TextLines(p, 5.0, 9.0, {13.0}, kInk);
}

void DrawDelete(QPainter& p)
{
    p.setPen(Pen(kDarkRed));
    p.setBrush(kRed);
    QPainterPath body;
    body.moveTo(3.5, 5.0);
    body.lineTo(12.5, 5.0);
    body.lineTo(11.6, 14.5);
    body.lineTo(4.4, 14.5);
    body.closeSubpath();
    p.drawPath(body);
    p.drawRoundedRect(QRectF(2.0, 3.0, 12.0, 2.0), 0.6, 0.6);
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(6.0, 1.2, 4.0, 1.8), 0.5, 0.5);
    p.setPen(Pen(QColor(0xff, 0xcd, 0xd2), 1.0));
    for (const qreal x : {6.2, 8.0, 9.8})
        p.drawLine(QPointF(x, 7.0), QPointF(x, 12.8));
}

// --- Weather ----------------------------------------------------------------

void DrawSun(QPainter& p)
{
    p.setPen(Pen(kOrange, 1.5));
    for (int i = 0; i < 8; ++i) {
        const qreal angle = i * std::numbers::pi / 4.0;
        const QPointF d(std::cos(angle), std::sin(angle));
        p.drawLine(QPointF(8.0, 8.0) + d * 5.0, QPointF(8.0, 8.0) + d * 6.8);
    }
    p.setPen(Pen(kOrange, 1.0));
    p.setBrush(kAmber);
    p.drawEllipse(QPointF(8.0, 8.0), 3.4, 3.4);
}

QPainterPath CloudPath(qreal dy)
{
    const auto puff = [dy](qreal x, qreal y, qreal r) {
        QPainterPath path;
        path.addEllipse(QPointF(x, y + dy), r, r);
        return path;
    };
    QPainterPath base;
    base.addRect(QRectF(5.2, 9.0 + dy, 7.0, 3.9));
    return puff(5.2, 9.6, 3.3).united(puff(9.0, 7.4, 4.2)).united(puff(12.2, 10.4, 2.5)).united(base);
}

void DrawCloud(QPainter& p)
{
    p.setPen(Pen(kGrey));
    p.setBrush(QColor(0xcf, 0xd8, 0xdc));
    p.drawPath(CloudPath(0.5));
}

void DrawRain(QPainter& p)
{
    p.setPen(Pen(kGrey));
    p.setBrush(QColor(0xb0, 0xbe, 0xc5));
    p.drawPath(CloudPath(-3.0));
    p.setPen(Pen(kBlue, 1.5));
    for (const qreal x : {5.0, 8.5, 12.0})
        p.drawLine(QPointF(x, 12.0), QPointF(x - 1.3, 14.8));
}

// --- Editor bar -------------------------------------------------------------

void DrawBold(QPainter& p) { Letter(p, QStringLiteral("B"), 8.0, 13.0, LetterFont(false, true, false), kInk); }
void DrawItalic(QPainter& p) { Letter(p, QStringLiteral("I"), 8.0, 13.0, LetterFont(true, false, true), kInk); }

void DrawUnderline(QPainter& p)
{
    Letter(p, QStringLiteral("U"), 8.0, 11.5, LetterFont(false, true, false), kInk);
    p.setPen(Pen(kInk, 1.2));
    p.drawLine(QPointF(3.5, 14.2), QPointF(12.5, 14.2));
}

void DrawFontColor(QPainter& p)
{
    Letter(p, QStringLiteral("A"), 8.0, 11.0, LetterFont(false, true, false), kInk);
    p.setPen(Qt::NoPen);
    p.setBrush(kRed);
    p.drawRect(QRectF(2.0, 12.5, 12.0, 3.0));
}

void DrawCut(QPainter& p)
{
    p.setPen(Pen(kGrey, 1.4));
    p.drawLine(QPointF(5.4, 10.3), QPointF(11.0, 1.5));
    p.drawLine(QPointF(10.6, 10.3), QPointF(5.0, 1.5));
    p.setPen(Pen(kRed, 1.4));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(4.5, 12.3), 2.2, 2.2);
    p.drawEllipse(QPointF(11.5, 12.3), 2.2, 2.2);
}

void Page(QPainter& p, const QRectF& page)
{
    p.setPen(Pen(kInk));
    p.setBrush(Qt::white);
    p.drawRect(page);
    TextLines(p, page.left() + 2.0, page.right() - 2.0, {page.top() + 3.0, page.top() + 5.0, page.top() + 7.0},
              kBlue);
}

void DrawCopy(QPainter& p)
{
    Page(p, QRectF(1.5, 1.5, 8.0, 10.0));
    Page(p, QRectF(6.5, 4.5, 8.0, 10.0));
}

void DrawPaste(QPainter& p)
{
    p.setPen(Pen(QColor(0x5d, 0x40, 0x37)));
    p.setBrush(QColor(0xa1, 0x88, 0x7f));
    p.drawRoundedRect(QRectF(2.5, 2.5, 11.0, 12.0), 1.0, 1.0);
    p.setPen(Pen(kInk));
    p.setBrush(QColor(0xcf, 0xd8, 0xdc));
    p.drawRoundedRect(QRectF(5.5, 1.0, 5.0, 3.0), 0.8, 0.8);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(4.5, 5.5, 7.0, 7.5));
    TextLines(p, 6.0, 10.0, {7.8, 9.6, 11.4}, kBlue);
}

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

// Renders one drawing at the exact pixel size asked for: a 32 x 32 request
// on a 2x screen is drawn afresh, not magnified from 16 x 16.
class TPaintedIconEngine : public QIconEngine {
public:
    explicit TPaintedIconEngine(TDraw draw) : FDraw(draw) {}

    QIconEngine* clone() const override { return new TPaintedIconEngine(FDraw); }
    QString key() const override { return QStringLiteral("TPaintedIconEngine"); }
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override { return size; }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override
    {
        if (size.isEmpty())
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
            painter.translate((size.width() - side) / 2.0, (size.height() - side) / 2.0);
            painter.scale(side / 16.0, side / 16.0);
            FDraw(painter);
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
    TDraw FDraw;
    std::map<std::pair<std::pair<int, int>, bool>, QPixmap> FCache;
};

const std::array<TDraw, 5> kTool{DrawFolder, DrawRescan, DrawGear, DrawPanelToggle, DrawAbout};
const std::array<TDraw, 6> kViewer{DrawPrevious, DrawNext, DrawSlideShow, DrawSavePicture, DrawSaveDoc, DrawDelete};
const std::array<TDraw, 3> kWeather{DrawSun, DrawCloud, DrawRain};
const std::array<TDraw, 7> kEdit{DrawBold, DrawItalic, DrawUnderline, DrawFontColor, DrawCut, DrawCopy, DrawPaste};

template <size_t N>
QIcon Pick(const std::array<TDraw, N>& list, int index)
{
    if (index < 0 || index >= static_cast<int>(N))
        return QIcon();
    return QIcon(new TPaintedIconEngine(list[static_cast<size_t>(index)]));
}

} // namespace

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

QIcon WeatherIcon(int weather)
{
    return ListImage(TImageList::Weather, weather);
}
