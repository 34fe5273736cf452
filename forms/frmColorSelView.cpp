/*
 * Lets the user choose one colour, from a grid of fixed swatches or through Qt's colour dialog,
 * and draws the small framed pictures that show a colour. The controls are made at the first show
 * rather than in the constructor, and stay for later shows of the same object. Both ways of
 * choosing store the colour before they accept the dialog, so it can be read, or put into an image
 * list, as soon as exec() has returned.
 */
#include "frmColorSelView.h"

#include "ErrorGuard.h"
#include "Exception.h"
#include "FixedDialog.h"

#include <QColorDialog>
#include <QPainter>
#include <QPushButton>

namespace {

// The values have no alpha byte; QColor's QRgb constructor ignores alpha and makes the colour
// opaque.
struct PaletteColor {
    QRgb rgb;
    const char* name;
};

// The sixteen basic colour keywords of HTML 4, in the order the grid shows them.
constexpr std::array<PaletteColor, 16> PaletteColors{{
    {0x000000, QT_TRANSLATE_NOOP("TciColorSelView", "black")},
    {0x800000, QT_TRANSLATE_NOOP("TciColorSelView", "maroon")},
    {0x008000, QT_TRANSLATE_NOOP("TciColorSelView", "green")},
    {0x808000, QT_TRANSLATE_NOOP("TciColorSelView", "olive")},
    {0x000080, QT_TRANSLATE_NOOP("TciColorSelView", "navy")},
    {0x800080, QT_TRANSLATE_NOOP("TciColorSelView", "purple")},
    {0x008080, QT_TRANSLATE_NOOP("TciColorSelView", "teal")},
    {0x808080, QT_TRANSLATE_NOOP("TciColorSelView", "gray")},
    {0xC0C0C0, QT_TRANSLATE_NOOP("TciColorSelView", "silver")},
    {0xFF0000, QT_TRANSLATE_NOOP("TciColorSelView", "red")},
    {0x00FF00, QT_TRANSLATE_NOOP("TciColorSelView", "lime")},
    {0xFFFF00, QT_TRANSLATE_NOOP("TciColorSelView", "yellow")},
    {0x0000FF, QT_TRANSLATE_NOOP("TciColorSelView", "blue")},
    {0xFF00FF, QT_TRANSLATE_NOOP("TciColorSelView", "fuchsia")},
    {0x00FFFF, QT_TRANSLATE_NOOP("TciColorSelView", "aqua")},
    {0xFFFFFF, QT_TRANSLATE_NOOP("TciColorSelView", "white")},
}};

constexpr int kSwatchSize = 16;
// From one swatch's left edge to the next: 16 pixels of swatch and a gap of 2.
constexpr int kSwatchPitch = 18;
constexpr int kMargin = 10;

}  // namespace

QPixmap MakeSwatchPicture(const QColor& color)
{
    QImage picture(kSwatchSize, kSwatchSize, QImage::Format_RGB32);
    picture.fill(color);
    QPainter painter(&picture);
    painter.setPen(Qt::black);
    painter.setBrush(color);
    // A 1-pixel outline reaches one pixel beyond the given width and height, so 15 by 15 from 0
    // covers pixels 0 to 15, the whole picture.
    painter.drawRect(0, 0, kSwatchSize - 1, kSwatchSize - 1);
    painter.end();
    return QPixmap::fromImage(picture);
}

TSwatch::TSwatch(const QColor& color, const QString& name, QWidget* parent)
    : QAbstractButton(parent), FColor(color), FPicture(MakeSwatchPicture(color))
{
    setAccessibleName(name);
    setToolTip(name);
    setFixedSize(kSwatchSize, kSwatchSize);
    setCursor(Qt::PointingHandCursor);
}

void TSwatch::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawPixmap(0, 0, FPicture);
    if (hasFocus()) {
        // A keyboard user must see which swatch Space would choose.
        painter.setPen(QPen(palette().highlight(), 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        // The dots run from pixel 2 to pixel 13, which leaves one pixel of the swatch's colour
        // between them and the black frame.
        painter.drawRect(2, 2, kSwatchSize - 5, kSwatchSize - 5);
    }
}

TciColorSelView::TciColorSelView(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("ciColorSelView"));
    setAccessibleName(tr("Font colour"));
    setWindowTitle(QString());
    setModal(true);
    // Only a choice closes the picker with OK; Escape is no choice and no
    // way out either (the window system's close still is).
    IgnoreEscape(this);
    ColorDialog1 = new QColorDialog(this);
    ColorDialog1->setObjectName(QStringLiteral("ColorDialog1"));
}

void TciColorSelView::showEvent(QShowEvent* event)
{
    // Goes before the base handler, which may position the dialog and needs its final size for
    // that.
    Guarded([this] { FormShow(); });
    QDialog::showEvent(event);
}

void TciColorSelView::FormShow()
{
    // Each show starts at black again, so a picker closed without a choice reports black and not
    // an earlier colour.
    FSelectedColor = Qt::black;
    BuildPalette();
}

void TciColorSelView::BuildPalette()
{
    // The button is made after the swatches, so its pointer also tells that the whole palette
    // exists.
    if (FMoreButton)
        return;  // already built by an earlier show of this popup
    int column = 0;
    int row = 0;
    for (const PaletteColor& entry : PaletteColors) {
        // Colours fill the grid row by row: purple, index 5, ends row 0, and teal, index 6, starts
        // row 1 at x 10, y 28. Sixteen colours leave columns 4 and 5 of the last row null in
        // FSwatches; more than 18 would need a larger kRows.
        if (column > kColumns - 1) {
            column = 0;
            ++row;
        }
        auto* swatch = new TSwatch(QColor(entry.rgb), tr(entry.name), this);
        swatch->move(kMargin + kSwatchPitch * column, kMargin + kSwatchPitch * row);
        // A child added to a parent already being shown stays hidden until it is shown itself.
        swatch->show();
        FSwatches[column][row] = swatch;
        ConnectGuarded(swatch, &TSwatch::clicked, this, [this, swatch] { SwatchClick(swatch); });
        ++column;
    }

    FMoreButton = new QPushButton(QStringLiteral("其他色彩"), this);
    FMoreButton->setObjectName(QStringLiteral("FMoreButton"));
    FMoreButton->setAccessibleName(FMoreButton->text());
    FMoreButton->setToolTip(tr("Other colours"));
    FMoreButton->setAutoDefault(false);
    // The loop leaves row at 2, so the top is 18 * 3 + 12 = 66, 4 pixels below the last swatches.
    // The dialog's fixed size follows from this button: 128 by 98.
    FMoreButton->setGeometry(kMargin, kSwatchPitch * (row + 1) + 12, 108, 22);
    FMoreButton->show();
    ConnectGuarded(FMoreButton, &QPushButton::clicked, this, [this] { MoreColorsClick(); });

    // The window frame comes on top of this, as the caption and border did
    // on the outer size the layout was drawn for.
    setFixedSize(FMoreButton->geometry().right() + 1 + kMargin, FMoreButton->geometry().bottom() + 1 + kMargin);
}

void TciColorSelView::SwatchClick(QObject* sender)
{
    auto* swatch = qobject_cast<TSwatch*>(sender);
    if (!swatch)
        return;
    FSelectedColor = swatch->Color();
    accept();
}

void TciColorSelView::MoreColorsClick()
{
    // The dialog opens at black every time; only a confirmed colour counts.
    ColorDialog1->setCurrentColor(Qt::black);
    // Cancelling the colour dialog leads back to the picker, still open and with its colour
    // unchanged.
    if (ColorDialog1->exec() != QDialog::Accepted)
        return;
    FSelectedColor = ColorDialog1->selectedColor();
    accept();
}

void TciColorSelView::ReplaceSwatchImage(int index, QList<QIcon>& images) const
{
    // An index of an existing image removes it first, so the insert below replaces it. With 3
    // images, index 2 replaces the last, 3 appends, and 4 or -1 throws with the list untouched.
    if (index >= 0 && index < images.size())
        images.removeAt(index);
    if (index < 0 || index > images.size())
        throw Exception("Invalid image list index " + std::to_string(index));
    images.insert(index, QIcon(MakeSwatchPicture(FSelectedColor)));
}
