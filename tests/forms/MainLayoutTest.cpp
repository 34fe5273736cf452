/*
 * Checks how the main window is laid out: the contents of its bars and menu, fonts, icons and,
 * above all, how the height is split between the preview area and the diary panel. SetUp prepares
 * settings and a list with one tall picture; a test then starts a window, drags the splitter,
 * resizes or triggers a command, and reads the resulting geometry. Closing a window stores its
 * split, so a test that spans several runs closes each window before it starts the next. The drag
 * tests build on a preview that is 400 pixels high at the start.
 */
#include "Icons.h"
#include "ImageControl.h"
#include "MainWindowParts.h"
#include "ViewerFixture.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSplitterHandle>
#include <QTextEdit>
#include <QToolBar>

namespace {

class MainLayout : public ViewerFixture {
protected:
    void SetUp() override
    {
        // Runs before each test, so the settings and the list are in place when the test calls
        // Start.
        Defaults(true);
        // Tall, so that the preview area's height sets the shown size.
        List({Jpeg("tall.jpg", 400, 1200)});
    }
    // A QSplitter's handle 0 lies before the first widget and is always hidden; handle 1 is the
    // one between the preview area and the panel.
    static QSplitterHandle* Handle(const TciMain& window) { return Part<QSplitter>(window, "Splitter1")->handle(1); }
    // The height that the preview area and the panel share while the handle is shown. With the
    // panel hidden the handle is gone too, and the preview area is compared with the splitter's
    // full height instead.
    static int Room(const TciMain& window)
    {
        return Part<QSplitter>(window, "Splitter1")->height() - Part<QSplitter>(window, "Splitter1")->handleWidth();
    }
    // Drags the splitter by dy pixels with the mouse, as the user does.
    static void Drag(TciMain& window, int dy)
    {
        QSplitterHandle* handle = Handle(window);
        // Taken once, in the handle's own coordinates, before the press; the move and the release
        // are both given as this point shifted by dy. A negative dy drags upwards and makes the
        // preview area smaller.
        const QPoint from = handle->rect().center();
        QTest::mousePress(handle, Qt::LeftButton, {}, from);
        QTest::mouseMove(handle, from + QPoint(0, dy));
        QTest::mouseRelease(handle, Qt::LeftButton, {}, from + QPoint(0, dy));
    }
    // Names of a tool bar's items in order, "|" for a separator.
    static std::string Items(const QWidget* bar)
    {
        std::string text;
        for (QAction* action : bar->actions()) {
            QString name = action->objectName();
            // Separators are sorted out first, because the name lookup below would otherwise treat
            // them as unnamed widgets. An action without a name stands for a widget placed in the
            // bar, such as cboFont, and takes that widget's name. A menu is no QToolBar, so an
            // unnamed item there stays an empty string.
            if (action->isSeparator())
                name = QStringLiteral("|");
            else if (const auto* toolBar = qobject_cast<const QToolBar*>(bar); toolBar && name.isEmpty())
                name = toolBar->widgetForAction(action)->objectName();
            text += (text.empty() ? "" : " ") + name.toStdString();
        }
        return text;
    }
};

TEST_F(MainLayout, ToolBarsAndMenuHoldTheirItemsInOrder)
{
    auto window = Start();
    EXPECT_EQ(Items(Part<QToolBar>(*window, "tbrTool")),
              "tbnScanDir tbnReloadFiles tbnFind | tbnOption btnVisibleDoc | btnAbout");
    EXPECT_EQ(Items(Part<QToolBar>(*window, "tbrViewer")),
              "tbnPrevious tbnNext tbnSlideShow | tbnSavePicAs tbnSaveDoc | btnDelete");
    EXPECT_EQ(Items(Part<QToolBar>(*window, "tbrInfo")), "Label1 dtpDate lbDayOfWeek tbnWeather");
    EXPECT_EQ(Items(Part<QToolBar>(*window, "tbrEditer")),
              "cboFont cboSize | tbnBold tbnItalic tbnUnderline tbnFontColor btnSelColor | "
              "tbnCut tbnCopy tbnPaste");
    EXPECT_EQ(Items(Part<QMenu>(*window, "PopupMenu1")),
              "ppmPrevious ppmNext ppmSlideShow | ppmActualSize | ppmSavePicAs | ppmVisableDoc ppmFullScreen "
              "ppmRevertEntry | ppmFind ppmOnThisDay ppmCalendar ppmExport");
    // The same key pastes in the diary editor; which of the two happens depends on the focus, as
    // the Ctrl+V tests below check.
    EXPECT_EQ(Command(*window, "ppmVisableDoc")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_V));
    // The two bands of each row line up.
    EXPECT_EQ(Part<QToolBar>(*window, "tbrViewer")->mapTo(Part<QWidget>(*window, "CoolBar1"), QPoint()).x(),
              Part<QToolBar>(*window, "tbrEditer")->mapTo(Part<QWidget>(*window, "CoolBar1"), QPoint()).x());
    // Every command has its picture and a name for the screen reader.
    for (const QWidget* bar : {static_cast<QWidget*>(Part<QToolBar>(*window, "tbrTool")),
                               static_cast<QWidget*>(Part<QToolBar>(*window, "tbrViewer")),
                               static_cast<QWidget*>(Part<QToolBar>(*window, "tbrInfo")),
                               static_cast<QWidget*>(Part<QToolBar>(*window, "tbrEditer"))}) {
        for (const QAction* action : bar->actions()) {
            // Unnamed actions stand for widgets, as in Items, and are left out of the check for
            // icon and hint.
            if (action->isSeparator() || action->objectName().isEmpty())
                continue;
            EXPECT_FALSE(action->icon().isNull()) << action->objectName().toStdString();
            EXPECT_FALSE(action->toolTip().isEmpty()) << action->objectName().toStdString();
        }
    }
    for (const QAction* item : {Command(*window, "ppmPrevious"), Command(*window, "ppmNext"),
                                Command(*window, "ppmSlideShow"), Command(*window, "ppmSavePicAs")})
        EXPECT_FALSE(item->icon().isNull()) << item->objectName().toStdString();
    // Every button a screen reader meets has a name, the tool bars' own
    // overflow buttons included.
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
        // The search covers children at any depth, so it also meets buttons that Qt itself creates
        // and that may have no object name to report.
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(button);
        ASSERT_NE(accessible, nullptr);
        EXPECT_FALSE(accessible->text(QAccessible::Name).isEmpty()) << button->objectName().toStdString();
    }
}

TEST_F(MainLayout, FontsAndHintsAreTheWindowsDesign)
{
    auto window = Start();
    // A family that is not installed keeps its name; the desktop draws a
    // substitute.
    const auto expectFont = [](const QFont& font, const QString& family, int pixels, const char* what) {
        // QFont::family() gives the family asked for, not the substitute that is drawn, so the
        // check also holds where the font is missing. pixelSize() is -1 for a font sized in
        // points, so the sizes must have been set in pixels.
        EXPECT_EQ(font.family(), family) << what;
        EXPECT_EQ(font.pixelSize(), pixels) << what;
    };
    expectFont(window->font(), "MS Sans Serif", 11, "window");
    expectFont(StatusPanel(*window, 0)->font(), "MS Sans Serif", 11, "status bar");
    expectFont(Part<QWidget>(*window, "CoolBar1")->font(), "新細明體", 12, "cool bar");
    expectFont(Part<QComboBox>(*window, "cboFont")->font(), "新細明體", 12, "font box");
    expectFont(Part<QLabel>(*window, "Label1")->font(), "新細明體", 12, "Label1");
    expectFont(Editor(*window)->document()->defaultFont(), "新細明體", 16, "editor");
    EXPECT_EQ(Command(*window, "btnAbout")->toolTip(), "About Tavrin");
}

TEST_F(MainLayout, ImageListsAreDrawnAtTheSizeAsked)
{
    // Each count is also the first index past the end of its list, used below to check that an
    // index one too low or one too high gives a null icon.
    const std::pair<TImageList, int> lists[] = {
        {TImageList::Tool, 6}, {TImageList::Viewer, 6}, {TImageList::Weather, 3}, {TImageList::Edit, 7}};
    for (const auto& [list, count] : lists) {
        EXPECT_EQ(ImageCount(list), count);
        EXPECT_TRUE(ListImage(list, -1).isNull());
        EXPECT_TRUE(ListImage(list, count).isNull());
        for (int i = 0; i < count; ++i) {
            for (const int side : {16, 32}) {
                const QImage image = ListImage(list, i).pixmap(side, side).toImage();
                ASSERT_EQ(image.size(), QSize(side, side));
                int opaque = 0;
                for (int y = 0; y < side; ++y)
                    for (int x = 0; x < side; ++x)
                        opaque += qAlpha(image.pixel(x, y)) > 128;
                // A low limit that thin drawings can meet but an empty picture cannot: 256 / 25 =
                // 10 pixels at side 16, and 1024 / 25 = 40 at side 32.
                EXPECT_GT(opaque, side * side / 25) << i << " at " << side;
            }
        }
    }
    EXPECT_TRUE(WeatherIcon(WeatherFromStored(3)).isNull());
    EXPECT_FALSE(WeatherIcon(TWeather::Rain).isNull());
}

TEST_F(MainLayout, StoredPreviewHeightRestoresTheSplit)
{
    struct Case {
        const char* name;
        int previewHeight;
        int expected;  // preview height; -1: the diary panel at its design height
    };
    // A height that would leave the panel too little, or that is not set, is dropped and the panel
    // gets its design height. One that is too small is not dropped but raised: 5 becomes 20.
    const Case cases[] = {
        {"as stored", 400, 400},
        {"none stored", 0, -1},
        {"taller than the window", 5000, -1},
        {"leaves the panel too little", 690, -1},
        {"leaves the preview almost nothing", 5, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Written anew for each case, so that none starts from what the window before it left in
        // the settings.
        Defaults(true);
        TIniFile ini = Settings();
        ini.WriteInteger("Form", "PreviewHeight", c.previewHeight);
        // The window reads the file when it starts, so the value has to be on disk by then.
        ini.UpdateFile();
        auto window = Start();
        // 174 is the panel's design height, and the preview area gets the rest: with a Room of 600
        // it would be 426.
        EXPECT_EQ(Part<QWidget>(*window, "pbPreview")->height(), c.expected < 0 ? Room(*window) - 174 : c.expected);
    }
}

TEST_F(MainLayout, SplitSurvivesARunAndAHiddenStart)
{
    int preview = 0;
    {
        // The first run moves the split from 400 to 460 and stores it by closing. The block
        // destroys the window before the next run starts.
        auto window = Start();
        Drag(*window, 60);
        preview = Part<QWidget>(*window, "pbPreview")->height();
        EXPECT_EQ(preview, 460);
        window->close();
    }
    {
        auto window = Start();
        EXPECT_EQ(Part<QWidget>(*window, "pbPreview")->height(), preview);
        // The second run hides the panel before it closes, so the third has to start with the
        // panel hidden.
        Command(*window, "ppmVisableDoc")->trigger();
        window->close();
    }
    auto window = Start();
    EXPECT_TRUE(Part<QWidget>(*window, "Panel1")->isHidden());
    EXPECT_FALSE(Command(*window, "ppmVisableDoc")->isChecked());
    // With the handle hidden as well, the preview area fills the splitter's whole height, not just
    // Room.
    EXPECT_EQ(Part<QWidget>(*window, "pbPreview")->height(), Part<QSplitter>(*window, "Splitter1")->height());
}

// Where the tall test picture lands in a preview area of the given size.
QRect TallPictureIn(QSize preview)
{
    // The picture is 400 x 1200 and its height decides the scale, which holds as long as the area
    // is at least a third as wide as it is high. At a height of 350 the scale is 1200 / 350 = 3.43
    // and the width 116.67, cut to 116; in an area 686 wide the picture then starts at x = 285.
    const int width = static_cast<int>(400 / (1200.0 / preview.height()));
    return QRect((preview.width() - width) / 2, 0, width, preview.height());
}

TEST_F(MainLayout, DiaryPanelComesBackAtItsHeightUnderTheSplitter)
{
    auto window = Start();
    Drag(*window, -50);
    const int doc = Part<QWidget>(*window, "Panel1")->height();
    // The drag took the preview area from 400 to 350, so the panel has the remainder. This height
    // must come back after the panel has been hidden.
    EXPECT_EQ(doc, Room(*window) - 350);
    EXPECT_EQ(Part<QWidget>(*window, "pbPreview")->height(), 350);
    EXPECT_EQ(Picture(*window)->geometry(), TallPictureIn(Part<QWidget>(*window, "pbPreview")->size()));

    // Hidden through the tool button and shown again through the menu command: both act on one
    // state, and the menu item's check mark follows whichever was used.
    Command(*window, "btnVisibleDoc")->trigger();
    EXPECT_TRUE(Part<QWidget>(*window, "Panel1")->isHidden());
    EXPECT_TRUE(Handle(*window)->isHidden());
    EXPECT_FALSE(Command(*window, "ppmVisableDoc")->isChecked());
    EXPECT_EQ(Part<QWidget>(*window, "pbPreview")->height(), Part<QSplitter>(*window, "Splitter1")->height());
    EXPECT_EQ(Picture(*window)->geometry(), TallPictureIn(Part<QWidget>(*window, "pbPreview")->size()));

    Command(*window, "ppmVisableDoc")->trigger();
    EXPECT_FALSE(Part<QWidget>(*window, "Panel1")->isHidden());
    EXPECT_TRUE(Command(*window, "ppmVisableDoc")->isChecked());
    EXPECT_EQ(Part<QWidget>(*window, "Panel1")->height(), doc);
    EXPECT_FALSE(Handle(*window)->isHidden());
    // QRect::bottom() is the last row inside the rectangle, so one more is the row where the panel
    // must begin, with no gap or overlap.
    EXPECT_EQ(Handle(*window)->geometry().bottom() + 1, Part<QWidget>(*window, "Panel1")->y());
    EXPECT_EQ(Part<QWidget>(*window, "pbPreview")->height(), 350);
}

TEST_F(MainLayout, ResizingTheWindowChangesOnlyThePreviewArea)
{
    auto window = Start();
    const int doc = Part<QWidget>(*window, "Panel1")->height();
    const int preview = Part<QWidget>(*window, "pbPreview")->height();
    const QSize size = window->size();
    // The whole 100 pixels must go to the preview area; the panel keeps its height.
    window->resize(size + QSize(0, 100));
    EXPECT_EQ(Part<QWidget>(*window, "Panel1")->height(), doc);
    EXPECT_EQ(Part<QWidget>(*window, "pbPreview")->height(), preview + 100);
    EXPECT_EQ(Picture(*window)->geometry(), TallPictureIn(Part<QWidget>(*window, "pbPreview")->size()));
    // Too low for the panel: it gives way for a while and comes back.
    window->resize(size.width(), 250);
    // The panel's smaller height is forced by the window and must not replace the one remembered,
    // or the resize back would leave the panel low.
    EXPECT_LT(Part<QWidget>(*window, "Panel1")->height(), doc);
    window->resize(size);
    EXPECT_EQ(Part<QWidget>(*window, "Panel1")->height(), doc);
    EXPECT_EQ(Part<QWidget>(*window, "pbPreview")->height(), preview);
}

TEST_F(MainLayout, SplitDraggedToTheTopGoesToHalfTheWindow)
{
    auto window = Start();
    // Far more than the 400 pixels there are, so the pointer ends well above the splitter. The
    // preview area does not collapse but goes to half of the window's outer height, title bar and
    // frame included.
    Drag(*window, -1000);
    EXPECT_EQ(Part<QWidget>(*window, "pbPreview")->height(), window->frameGeometry().height() / 2);
    EXPECT_EQ(Part<QWidget>(*window, "Panel1")->height(), Room(*window) - window->frameGeometry().height() / 2);
}

// Every control but the diary editor, where Ctrl+V pastes.
TEST_F(MainLayout, CtrlVTogglesTheDiaryPanelWhicheverOtherControlHasTheFocus)
{
    // A text that would show up if the key pasted instead of toggling; the checks after the loop
    // look for it.
    QGuiApplication::clipboard()->setText(QStringLiteral("from the clipboard"));
    auto window = Start();
    // The font box's line edit would by itself take Ctrl+V as paste, so the window's command has
    // to win over it there.
    QWidget* const targets[] = {Part<QWidget>(*window, "pbPreview"), Part<QComboBox>(*window, "cboFont")->lineEdit(),
                                Part<QDateEdit>(*window, "dtpDate")};
    for (QWidget* target : targets) {
        SCOPED_TRACE(target->objectName().toStdString());
        // Each round hides the panel and shows it again, so the next target starts from a visible
        // panel.
        ASSERT_FALSE(Part<QWidget>(*window, "Panel1")->isHidden());
        target->setFocus();
        ASSERT_TRUE(target->hasFocus());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
        EXPECT_TRUE(Part<QWidget>(*window, "Panel1")->isHidden());
        EXPECT_FALSE(Command(*window, "ppmVisableDoc")->isChecked());
        // With the panel gone the window itself takes the key.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window.get(), Qt::Key_V,
                        Qt::ControlModifier);
        EXPECT_FALSE(Part<QWidget>(*window, "Panel1")->isHidden());
        EXPECT_TRUE(Command(*window, "ppmVisableDoc")->isChecked());
    }
    EXPECT_FALSE(Editor(*window)->toPlainText().contains(QStringLiteral("clipboard")));
    EXPECT_FALSE(Part<QComboBox>(*window, "cboFont")->currentText().contains(QStringLiteral("clipboard")));
}

TEST_F(MainLayout, CtrlVStillTogglesDuringTheSlideShow)
{
    auto window = Start();
    Command(*window, "tbnSlideShow")->trigger();
    // The button is disabled while the show runs, so what the key does below cannot depend on that
    // button being enabled.
    ASSERT_FALSE(Command(*window, "btnVisibleDoc")->isEnabled());
    // The click takes the focus away from the editor, where the key would paste.
    QTest::mouseClick(Part<QWidget>(*window, "pbPreview"), Qt::LeftButton);
    PressKey(*window, Qt::Key_V, Qt::ControlModifier);
    EXPECT_TRUE(Part<QWidget>(*window, "Panel1")->isHidden());
}

}  // namespace
