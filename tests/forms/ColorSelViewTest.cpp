/*
 * Drives the colour popup through its real modal loop and checks its swatches, window flags,
 * colour dialog and the icon it puts into a list. Run creates a new popup, queues the test's steps
 * on a timer and blocks in exec until those steps close it. The popup outlives exec in picker, so
 * the tests read the chosen colour afterwards. kPalette is the expected grid, and ExpectSwatch
 * checks both a painted swatch and a replaced icon.
 */
#include "Exception.h"
#include "ModalDriver.h"
#include "frmColorSelView.h"

#include <QApplication>
#include <QColorDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <vector>

namespace {

struct Swatch {
    int column;
    int row;
    QRgb rgb;
    const char* name;
};

// Six columns by three rows, with the last row filled only to column 3: 6 + 6 + 4 = 16 colours.
// Each colour occurs once, so a search by rgb finds a single cell.
const std::vector<Swatch> kPalette{
    {0, 0, 0x000000, "black"},  {1, 0, 0x800000, "maroon"},  {2, 0, 0x008000, "green"}, {3, 0, 0x808000, "olive"},
    {4, 0, 0x000080, "navy"},   {5, 0, 0x800080, "purple"},  {0, 1, 0x008080, "teal"},  {1, 1, 0x808080, "gray"},
    {2, 1, 0xC0C0C0, "silver"}, {3, 1, 0xFF0000, "red"},     {4, 1, 0x00FF00, "lime"},  {5, 1, 0xFFFF00, "yellow"},
    {0, 2, 0x0000FF, "blue"},   {1, 2, 0xFF00FF, "fuchsia"}, {2, 2, 0x00FFFF, "aqua"},  {3, 2, 0xFFFFFF, "white"},
};

// A square of the colour inside a 1-pixel black frame.
void ExpectSwatch(const QImage& image, QRgb rgb)
{
    // Checked first, so that the pixel reads below stay inside the image.
    ASSERT_EQ(image.size(), QSize(16, 16));
    for (int i = 0; i < 16; ++i) {
        // The mask drops the alpha byte, since the table's colours are plain 0xRRGGBB.
        for (const QPoint p : {QPoint(i, 0), QPoint(i, 15), QPoint(0, i), QPoint(15, i)})
            EXPECT_EQ(image.pixel(p) & 0xFFFFFF, 0u) << p.x() << "," << p.y();
    }
    for (int y = 1; y < 15; ++y) {
        // ASSERT stops at the first wrong pixel, so a wrong fill is reported once and not 14 * 14
        // = 196 times.
        for (int x = 1; x < 15; ++x)
            ASSERT_EQ(image.pixel(x, y) & 0xFFFFFF, rgb) << x << "," << y;
    }
}

class ColorSelView : public ::testing::Test {
protected:
    // A platform's native dialog need not be driven by the widget calls AnswerDialog makes, so
    // Qt's own is asked for.
    void SetUp() override { QApplication::setAttribute(Qt::AA_DontUseNativeDialogs); }

    // Shows a fresh popup modally and lets act drive it; returns exec's result.
    int Run(const std::function<void(TciColorSelView&)>& act)
    {
        // Destroys the popup of the previous Run, so pointers to its swatches must not be kept
        // between runs.
        picker = std::make_unique<TciColorSelView>();
        // Queued before exec, whose event loop fires it. The steps must end by closing the popup,
        // or exec does not return.
        QTimer::singleShot(0, [&] { act(*picker); });
        return picker->exec();
    }

    // Answers the colour dialog that the popup's button opens.
    void AnswerDialog(TciColorSelView& view, const std::function<void(QColorDialog&)>& answer)
    {
        // Registered before the click that opens the dialog. The answer is captured by value, so
        // the handler holds its own copy.
        WhenModal<QColorDialog>([&view, answer](QColorDialog* dialog) {
            EXPECT_EQ(dialog, view.ColorDialog1);
            EXPECT_EQ(dialog->currentColor(), QColor(Qt::black));
            answer(*dialog);
        });
        view.MoreButton()->click();
    }

    std::unique_ptr<TciColorSelView> picker;
};

TEST_F(ColorSelView, EverySwatchSitsInItsPlaceAndChoosesItsColour)
{
    for (const Swatch& s : kPalette) {
        QRect geometry;
        QString name;
        QImage face;
        const int result = Run([&](TciColorSelView& view) {
            TSwatch* swatch = view.Swatch(s.column, s.row);
            ASSERT_NE(swatch, nullptr);
            geometry = swatch->geometry();
            name = swatch->accessibleName();
            // Geometry, name and face are taken before the click, because choosing a colour ends
            // the popup.
            face = swatch->grab().toImage();
            QTest::mouseClick(swatch, Qt::LeftButton, {}, QPoint(8, 8));
        });
        EXPECT_EQ(result, QDialog::Accepted) << s.name;
        EXPECT_EQ(picker->GetSelectedColor(), QColor(s.rgb)) << s.name;
        // Swatches are 16 pixels wide with a 2-pixel gap, starting at 10: white at column 3, row 2
        // sits at (64, 46).
        EXPECT_EQ(geometry, QRect(10 + 18 * s.column, 10 + 18 * s.row, 16, 16)) << s.name;
        EXPECT_EQ(name, s.name);
        ExpectSwatch(face.convertToFormat(QImage::Format_RGB32), s.rgb);
    }
    EXPECT_EQ(picker->Swatch(4, 2), nullptr);
    EXPECT_EQ(picker->Swatch(5, 2), nullptr);
}

TEST_F(ColorSelView, IsAModalPopupWithoutTitleBarButtons)
{
    Run([](TciColorSelView& view) {
        EXPECT_TRUE(view.isModal());
        const Qt::WindowFlags flags = view.windowFlags();
        EXPECT_TRUE(flags & Qt::WindowStaysOnTopHint);
        EXPECT_TRUE(flags & Qt::CustomizeWindowHint);
        // The AND is nonzero if even one of these bits is set, so this demands that all are
        // absent.
        EXPECT_FALSE(flags & (Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                              Qt::WindowContextHelpButtonHint));
        EXPECT_EQ(view.windowTitle(), "");
        QPushButton* more = view.MoreButton();
        EXPECT_EQ(more->geometry(), QRect(10, 66, 108, 22));
        EXPECT_EQ(more->text(), QStringLiteral("其他色彩"));
        EXPECT_TRUE(view.rect().contains(more->geometry()));
        view.reject();
    });
}

TEST_F(ColorSelView, ClosingWithoutAChoiceGivesNoChoice)
{
    bool openAfterEscape = false;
    const int result = Run([&](TciColorSelView& view) {
        // Escape is no way out: the picker has no cancel button.
        QTest::keyClick(&view, Qt::Key_Escape);
        openAfterEscape = view.isVisible();
        view.close();  // the window system's close
    });
    EXPECT_TRUE(openAfterEscape);
    EXPECT_EQ(result, QDialog::Rejected);
    // Black is also what an unanswered popup reports, so only the exec result tells a chosen black
    // from no choice.
    EXPECT_EQ(picker->GetSelectedColor(), QColor(Qt::black));
}

TEST_F(ColorSelView, ColourDialogConfirmedChoosesCancelledKeepsThePopupOpen)
{
    const QColor chosen(0x12, 0x34, 0x56);
    bool openAfterCancel = false;
    const int result = Run([&](TciColorSelView& view) {
        AnswerDialog(view, [](QColorDialog& dialog) {
            // A colour other than black is set before cancelling, so that a cancelled colour
            // leaking into the popup would show.
            dialog.setCurrentColor(Qt::yellow);
            dialog.reject();
        });
        openAfterCancel = view.isVisible();
        EXPECT_EQ(view.GetSelectedColor(), QColor(Qt::black));
        // Opened again, it starts at black once more.
        AnswerDialog(view, [chosen](QColorDialog& dialog) {
            dialog.setCurrentColor(chosen);
            dialog.accept();
        });
    });
    EXPECT_TRUE(openAfterCancel);
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(picker->GetSelectedColor(), chosen);
}

TEST_F(ColorSelView, EachOpeningStartsFromBlack)
{
    Run([](TciColorSelView& view) { view.Swatch(3, 1)->click(); });
    ASSERT_EQ(picker->GetSelectedColor(), QColor(Qt::red));
    // Shown again, the same popup starts from black as well.
    QColor atShow;
    // Shows the same object again without Run, which would replace it and hide a colour left over
    // from the first showing.
    QTimer::singleShot(0, [&] {
        atShow = picker->GetSelectedColor();
        picker->reject();
    });
    const int result = picker->exec();
    EXPECT_EQ(result, QDialog::Rejected);
    EXPECT_EQ(atShow, QColor(Qt::black));
}

// One replacement: the slot to fill, the list's length beforehand and the colour to choose. The
// colour must be in kPalette, or no swatch is clicked and the popup stays open.
struct ReplaceCase {
    const char* name;
    int index;
    int listSize;
    QRgb rgb;
};

// Found by GoogleTest through the type's namespace; failures then print the case's name and not
// its raw bytes.
void PrintTo(const ReplaceCase& c, std::ostream* out)
{
    *out << c.name;
}

class ColorSelViewReplace : public ColorSelView, public ::testing::WithParamInterface<ReplaceCase> {};

TEST_P(ColorSelViewReplace, PutsASwatchOfTheChosenColourInPlace)
{
    const ReplaceCase& c = GetParam();
    Run([&](TciColorSelView& view) {
        for (const Swatch& s : kPalette) {
            if (s.rgb == c.rgb)
                view.Swatch(s.column, s.row)->click();
        }
    });
    QList<QIcon> images;
    for (int i = 0; i < c.listSize; ++i) {
        QPixmap other(16, 16);
        // Each filler has its own red, 20 for slot 2, so a shifted or overwritten neighbour is
        // noticed below.
        other.fill(QColor(10 * i, 0, 0));
        images.append(QIcon(other));
    }
    picker->ReplaceSwatchImage(c.index, images);
    // Index 3 of 7 replaces in place and leaves 7; index 7 of 7 appends and gives max(7, 8) = 8.
    ASSERT_EQ(images.size(), std::max(c.listSize, c.index + 1));
    ExpectSwatch(images[c.index].pixmap(16, 16).toImage().convertToFormat(QImage::Format_RGB32), c.rgb);
    for (int i = 0; i < c.listSize; ++i) {
        if (i != c.index) {
            EXPECT_EQ(qRed(images[i].pixmap(16, 16).toImage().pixel(4, 4)), 10 * i);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Indexes, ColorSelViewReplace,
                         ::testing::Values(ReplaceCase{"FontColorPicture", 3, 7, 0x800080},
                                           ReplaceCase{"White", 3, 7, 0xFFFFFF}, ReplaceCase{"First", 0, 7, 0x008080},
                                           ReplaceCase{"JustPastTheEnd", 7, 7, 0x00FF00}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ColorSelView, ReplacingOutsideTheListIsRefused)
{
    TciColorSelView view;
    // With two icons, index 2 would still append. 3 would leave a gap and -1 is below the range,
    // so both throw and the list keeps its size.
    QList<QIcon> images{QIcon(), QIcon()};
    EXPECT_THROW(view.ReplaceSwatchImage(-1, images), Exception);
    EXPECT_THROW(view.ReplaceSwatchImage(3, images), Exception);
    EXPECT_EQ(images.size(), 2);
}

}  // namespace
