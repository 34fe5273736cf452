#include "SlideCaption.h"

#include "DiaryEntry.h"
#include "Icons.h"

#include <QAccessible>
#include <QEvent>
#include <QFontMetrics>
#include <QLocale>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>

namespace {

// White on black at this opacity keeps a contrast of more than 9:1 over a
// white picture, and lets the picture show through.
constexpr int kBandAlpha = 184;

// The entry's text as lines of at most width pixels, at most maxLines of
// them, blank paragraphs left out; when more text follows the last line,
// that line ends in "…".
QStringList LayOut(const QString& text, const QFont& font, int width, int maxLines)
{
    QString plain = text;
    plain.replace(QChar::LineSeparator, QLatin1Char('\n'));
    QStringList paragraphs;
    for (const QString& paragraph : plain.split(QLatin1Char('\n'))) {
        const QString trimmed = paragraph.trimmed();
        if (!trimmed.isEmpty())
            paragraphs.append(trimmed);
    }
    QStringList lines;
    if (width <= 0)
        return lines;
    const QFontMetrics metrics(font);
    for (qsizetype p = 0; p < paragraphs.size(); ++p) {
        QTextLayout layout(paragraphs[p], font);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            const QString shown = paragraphs[p].mid(line.textStart(), line.textLength()).trimmed();
            if (lines.size() + 1 == maxLines) {
                // The last line there is room for: the rest of this
                // paragraph, and a sign that more follows when it does.
                QString rest = paragraphs[p].mid(line.textStart()).trimmed();
                if (p + 1 < paragraphs.size())
                    rest += QStringLiteral(" …");
                lines.append(metrics.elidedText(rest, Qt::ElideRight, width));
                layout.endLayout();
                return lines;
            }
            lines.append(shown);
        }
        layout.endLayout();
    }
    return lines;
}

}  // namespace

TSlideCaption::TSlideCaption(QWidget* preview) : QLabel(preview), FPreview(preview)
{
    setObjectName(QStringLiteral("SlideCaption"));
    setAccessibleDescription(tr("Caption"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
    preview->installEventFilter(this);
}

void TSlideCaption::ShowEntry(const QDate& date, TWeather weather, const QString& text)
{
    FDate = date;
    FWeather = weather;
    FText = text;
    const QLocale locale;
    QStringList header;
    if (date.isValid())
        header.append(locale.toString(date, QLocale::LongFormat));
    header.append(WeatherWord(weather));
    FHeader = header.join(QStringLiteral("  ·  "));
    Place();
    raise();
    show();
    update();
}

void TSlideCaption::Clear()
{
    // Called at every change of picture: nothing to do while no caption is on.
    if (isHidden() && FHeader.isEmpty())
        return;
    hide();
    FText.clear();
    FHeader.clear();
    FLines.clear();
    setAccessibleName(QString());
}

// The window's own sans-serif face, which reads better on the band than the
// diary's thin Ming face; the desktop's fallback fonts supply the CJK
// glyphs. The size follows the preview, so that the caption reads on a full
// screen as in a small window.
QFont TSlideCaption::TextFont() const
{
    QFont font = FPreview->font();
    font.setPixelSize(std::clamp(FPreview->height() / 28, 13, 40));
    return font;
}

int TSlideCaption::Padding() const
{
    return std::max(6, TextFont().pixelSize() * 2 / 3);
}

void TSlideCaption::Place()
{
    if (FHeader.isEmpty())
        return;
    const QFont font = TextFont();
    const int padding = Padding();
    const int width = FPreview->width();
    FLines = LayOut(FText, font, width - 2 * padding, kMaxLines);
    const QFontMetrics metrics(font);
    QFont bold = font;
    bold.setBold(true);
    const int height =
        2 * padding + QFontMetrics(bold).height() + static_cast<int>(FLines.size()) * (metrics.lineSpacing() + 1);
    setGeometry(0, std::max(0, FPreview->height() - height), width, std::min(height, FPreview->height()));

    QString name = FHeader;
    if (!FLines.isEmpty())
        name += QLatin1Char('\n') + FLines.join(QLatin1Char('\n'));
    if (name != accessibleName()) {
        setAccessibleName(name);
        QAccessibleEvent changed(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&changed);
    }
}

bool TSlideCaption::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == FPreview && event->type() == QEvent::Resize && !isHidden())
        Place();
    return QLabel::eventFilter(watched, event);
}

void TSlideCaption::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0, 0, 0, kBandAlpha));
    const QFont font = TextFont();
    QFont bold = font;
    bold.setBold(true);
    const int padding = Padding();
    const QFontMetrics boldMetrics(bold);
    int x = padding;
    int y = padding;
    painter.setPen(Qt::white);
    // The weather's picture before the words, as the diary panel shows it.
    const QIcon icon = WeatherIcon(FWeather);
    const int iconSize = boldMetrics.height();
    painter.setFont(bold);
    if (FDate.isValid()) {
        const QString date = QLocale().toString(FDate, QLocale::LongFormat) + QStringLiteral("  ·  ");
        painter.drawText(x, y + boldMetrics.ascent(), date);
        x += boldMetrics.horizontalAdvance(date);
    }
    if (!icon.isNull()) {
        icon.paint(&painter, QRect(x, y, iconSize, iconSize));
        x += iconSize + boldMetrics.horizontalAdvance(QLatin1Char(' '));
    }
    painter.drawText(x, y + boldMetrics.ascent(), WeatherWord(FWeather));
    y += boldMetrics.height();

    painter.setFont(font);
    const QFontMetrics metrics(font);
    for (const QString& line : FLines) {
        y += 1;
        painter.drawText(padding, y + metrics.ascent(), line);
        y += metrics.lineSpacing();
    }
}
