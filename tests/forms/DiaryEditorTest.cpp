#include "DiaryWindow.h"
#include "MainWindowParts.h"
#include "ModalDriver.h"

#include "RichEdit.h"
#include "frmColorSelView.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QTextCursor>
#include <QTimer>
#include <QToolBar>
#include <gtest/gtest.h>

#include <functional>
#include <ostream>

namespace {

QTextCharFormat FormatAt(const QTextEdit& edit, int position)
{
    QTextCursor cursor(edit.document());
    cursor.setPosition(position);
    return cursor.charFormat();
}

bool IsBold(const QTextCharFormat& format)
{
    return format.fontWeight() > QFont::Normal;
}

// Where a person's keys go: the focused control, else the window.
QWidget* FocusOr(QWidget& window)
{
    QWidget* focus = QApplication::focusWidget();
    return focus ? focus : &window;
}

// The editor in a started main window, holding "plain bold" with "bold" in bold.
class DiaryEditor : public ::testing::Test {
protected:
    void SetUp() override
    {
        t.Pictures({"a.jpg"});
        window = &t.Start();
        edit = Editor(*window);
        QTest::keyClicks(edit, "plain bold");
        t.Select(6, 10);
        Command(*window, "tbnBold")->trigger();
    }

    // Runs the colour picker that btnSelColor opens and lets pick answer it.
    void PickColor(const std::function<void(TciColorSelView&)>& pick)
    {
        bool ran = false;
        WhenModal<TciColorSelView>([&](TciColorSelView* picker) {
            ran = true;
            pick(*picker);
        });
        Part<QPushButton>(*window, "btnSelColor")->click();
        EXPECT_TRUE(ran);
    }

    DiaryWindow t;
    TciMain* window = nullptr;
    QTextEdit* edit = nullptr;
};

struct ToggleCase {
    const char* name;
    const char* button;
    std::function<bool(const QTextCharFormat&)> flag;
};

void PrintTo(const ToggleCase& c, std::ostream* out)
{
    *out << c.name;
}

class DiaryStyleToggle : public DiaryEditor, public ::testing::WithParamInterface<ToggleCase> {};

TEST_P(DiaryStyleToggle, ReadsTheFirstCharacterAndWritesAllFlagsToTheWholeSelection)
{
    const ToggleCase& c = GetParam();
    QAction* button = Command(*window, c.button);
    QTextCharFormat strike;
    strike.setFontStrikeOut(true);
    t.Select(0, 1);
    edit->mergeCurrentCharFormat(strike);

    // The selection starts with a plain, struck-out character: its style,
    // with the one flag toggled, becomes the style of every character.
    for (const bool expected : {true, false}) {
        t.Select(0, 10);
        button->trigger();
        for (int position = 1; position <= 10; ++position) {
            const QTextCharFormat format = FormatAt(*edit, position);
            EXPECT_EQ(c.flag(format), expected) << position;
            EXPECT_TRUE(format.fontStrikeOut()) << position;
            if (c.name != std::string("Bold")) {
                EXPECT_FALSE(IsBold(format)) << position;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Flags, DiaryStyleToggle,
    ::testing::Values(ToggleCase{"Bold", "tbnBold", IsBold},
                      ToggleCase{"Italic", "tbnItalic", [](const auto& f) { return f.fontItalic(); }},
                      ToggleCase{"Underline", "tbnUnderline", [](const auto& f) { return f.fontUnderline(); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DiaryEditor, SelectionStartingInBoldTextBecomesPlain)
{
    t.Select(0, 5);
    Command(*window, "tbnBold")->trigger();  // "plain" bold too; the blank between stays plain
    t.Select(9, 3);                          // "in bol", selected backwards
    Command(*window, "tbnBold")->trigger();
    EXPECT_TRUE(IsBold(FormatAt(*edit, 3)));
    for (int position = 4; position <= 9; ++position)
        EXPECT_FALSE(IsBold(FormatAt(*edit, position))) << position;
    EXPECT_TRUE(IsBold(FormatAt(*edit, 10)));
}

TEST_F(DiaryEditor, WithoutSelectionFormattingAppliesToWhatIsTypedNext)
{
    QTextCursor end(edit->document());
    end.movePosition(QTextCursor::End);
    edit->setTextCursor(end);
    Command(*window, "tbnBold")->trigger();  // the caret follows bold text: typing goes on plain
    Command(*window, "tbnItalic")->trigger();
    Part<QComboBox>(*window, "cboFont")->setEditText("Courier");
    Part<QComboBox>(*window, "cboSize")->setEditText("20");  // no selection: no size
    QTest::keyClicks(edit, "x");
    const QTextCharFormat typed = FormatAt(*edit, 11);
    EXPECT_FALSE(IsBold(typed));
    EXPECT_TRUE(typed.fontItalic());
    EXPECT_EQ(typed.fontFamilies().toStringList(), QStringList{"Courier"});
    EXPECT_NE(typed.fontPointSize(), 20);
}

TEST_F(DiaryEditor, FontNameIsPassedOnUnchecked)
{
    t.Select(0, 5);
    Part<QComboBox>(*window, "cboFont")->setEditText("No Such Font");
    EXPECT_EQ(FormatAt(*edit, 3).fontFamilies().toStringList(), QStringList{"No Such Font"});
    EXPECT_FALSE(FormatAt(*edit, 8).fontFamilies().isValid());
}

// Typing goes to a box that has the focus, as a person's does: a completer
// would turn "1" into "10" there.
void FocusBox(TciMain& window, QComboBox& box)
{
    window.activateWindow();
    box.setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(box.lineEdit()->hasFocus());
}

TEST_F(DiaryEditor, FontAppliesExactlyWhatIsTypedAndOnADoubleClick)
{
    QLineEdit* box = Part<QComboBox>(*window, "cboFont")->lineEdit();
    FocusBox(*window, *Part<QComboBox>(*window, "cboFont"));
    t.Select(0, 5);
    box->clear();
    QTest::keyClicks(box, "De");
    EXPECT_EQ(Part<QComboBox>(*window, "cboFont")->currentText(), "De");
    EXPECT_EQ(FormatAt(*edit, 3).fontFamilies().toStringList(), QStringList{"De"});

    // The font already shown goes to a new selection on a double click.
    t.Select(6, 10);
    QTest::mouseDClick(box, Qt::LeftButton);
    EXPECT_EQ(FormatAt(*edit, 8).fontFamilies().toStringList(), QStringList{"De"});
}

TEST_F(DiaryEditor, SizeAppliesOnEveryEditAndFallsBackToTen)
{
    QLineEdit* box = Part<QComboBox>(*window, "cboSize")->lineEdit();
    FocusBox(*window, *Part<QComboBox>(*window, "cboSize"));
    edit->moveCursor(QTextCursor::End);
    box->clear();  // nothing selected: no size and no fall-back
    EXPECT_EQ(Part<QComboBox>(*window, "cboSize")->currentText(), "");

    t.Select(0, 5);
    QTest::keyClicks(box, "1");
    EXPECT_EQ(Part<QComboBox>(*window, "cboSize")->currentText(), "1");
    EXPECT_EQ(FormatAt(*edit, 3).fontPointSize(), 1);
    QTest::keyClicks(box, "4");
    EXPECT_EQ(FormatAt(*edit, 3).fontPointSize(), 14);
    for (const char* typed : {"3", "7"}) {
        box->selectAll();
        QTest::keyClicks(box, typed);
        EXPECT_EQ(Part<QComboBox>(*window, "cboSize")->currentText(), typed);
        EXPECT_EQ(FormatAt(*edit, 3).fontPointSize(), QString::fromLatin1(typed).toInt());
    }

    // The size already shown goes to a new selection on a double click.
    t.Select(6, 10);
    QTest::mouseDClick(box, Qt::LeftButton);
    EXPECT_EQ(FormatAt(*edit, 8).fontPointSize(), 7);
    t.Select(0, 5);
    box->setText("14");

    // Deleting the text puts "10" back and leaves the size as it was.
    QTest::keyClick(box, Qt::Key_Backspace);
    EXPECT_EQ(FormatAt(*edit, 3).fontPointSize(), 1);
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Backspace);
    EXPECT_EQ(Part<QComboBox>(*window, "cboSize")->currentText(), "10");
    EXPECT_EQ(FormatAt(*edit, 3).fontPointSize(), 1);

    for (const char* bad : {"abc", "0", "-3", "99999", "2147483648"}) {
        Part<QComboBox>(*window, "cboSize")->setEditText(bad);
        EXPECT_EQ(Part<QComboBox>(*window, "cboSize")->currentText(), "10") << bad;
        EXPECT_EQ(FormatAt(*edit, 3).fontPointSize(), 1) << bad;
    }
    Part<QComboBox>(*window, "cboSize")->setCurrentIndex(Part<QComboBox>(*window, "cboSize")->findText("72"));
    EXPECT_EQ(FormatAt(*edit, 3).fontPointSize(), 72);
    EXPECT_NE(FormatAt(*edit, 8).fontPointSize(), 72);
}

TEST_F(DiaryEditor, SizeListHoldsTheUsualSizes)
{
    QStringList items;
    for (int i = 0; i < Part<QComboBox>(*window, "cboSize")->count(); ++i)
        items << Part<QComboBox>(*window, "cboSize")->itemText(i);
    EXPECT_EQ(items,
              QStringList({"8", "9", "10", "11", "12", "14", "16", "18", "20", "24", "26", "28", "36", "48", "72"}));
    EXPECT_EQ(Part<QComboBox>(*window, "cboSize")->currentText(), "12");
    EXPECT_EQ(Part<QComboBox>(*window, "cboFont")->currentText(), "Time New Roman");
    EXPECT_GT(Part<QComboBox>(*window, "cboFont")->count(), 0);
}

TEST_F(DiaryEditor, ChosenColourGoesToSelectionButtonAndLaterSelections)
{
    // Font Color applies black until a colour is chosen.
    t.Select(9, 10);
    Command(*window, "tbnFontColor")->trigger();
    EXPECT_EQ(FormatAt(*edit, 10).foreground().color(), QColor(Qt::black));
    const QRect frame = window->frameGeometry();
    QPoint placed;
    t.Select(0, 5);
    PickColor([&](TciColorSelView& picker) {
        placed = picker.pos();
        picker.Swatch(3, 1)->click();  // red
    });
    EXPECT_EQ(placed,
              QPoint(Part<QPushButton>(*window, "btnSelColor")->x() + frame.left() +
                         Part<QToolBar>(*window, "tbrEditer")->x(),
                     Part<QPushButton>(*window, "btnSelColor")->height() + frame.top() +
                         Part<QWidget>(*window, "CoolBar1")->height() + Part<QWidget>(*window, "pbPreview")->height()));
    EXPECT_EQ(FormatAt(*edit, 3).foreground().color(), QColor(Qt::red));

    const QImage button = Command(*window, "tbnFontColor")->icon().pixmap(16, 16).toImage();
    ASSERT_EQ(button.size(), QSize(16, 16));
    EXPECT_EQ(QColor(button.pixel(0, 0)), QColor(Qt::black));
    EXPECT_EQ(QColor(button.pixel(15, 8)), QColor(Qt::black));
    EXPECT_EQ(QColor(button.pixel(8, 8)), QColor(Qt::red));
    EXPECT_FALSE(Command(*window, "tbnBold")->icon().isNull());

    t.Select(6, 10);
    Command(*window, "tbnFontColor")->trigger();
    EXPECT_EQ(FormatAt(*edit, 8).foreground().color(), QColor(Qt::red));
}

TEST_F(DiaryEditor, LeavingThePickerWithoutAChoiceChangesNothing)
{
    const QImage before = Command(*window, "tbnFontColor")->icon().pixmap(16, 16).toImage();
    t.Select(0, 5);
    PickColor([](TciColorSelView& picker) { picker.reject(); });
    EXPECT_EQ(Command(*window, "tbnFontColor")->icon().pixmap(16, 16).toImage(), before);
    EXPECT_EQ(FormatAt(*edit, 3).foreground().style(), Qt::NoBrush);
    Command(*window, "tbnFontColor")->trigger();  // still black
    EXPECT_EQ(FormatAt(*edit, 3).foreground().color(), QColor(Qt::black));
}

TEST_F(DiaryEditor, CutCopyAndPasteGoThroughTheClipboard)
{
    QClipboard* clipboard = QApplication::clipboard();
    t.Select(0, 6);
    Command(*window, "tbnCopy")->trigger();
    EXPECT_EQ(clipboard->text(), "plain ");
    Command(*window, "tbnCut")->trigger();
    EXPECT_EQ(t.EditorText(), "bold");
    QTextCursor end(edit->document());
    end.movePosition(QTextCursor::End);
    edit->setTextCursor(end);
    Command(*window, "tbnPaste")->trigger();
    EXPECT_EQ(t.EditorText(), "boldplain ");

    // With nothing selected, cut and copy leave the clipboard alone.
    clipboard->setText("kept");
    Command(*window, "tbnCut")->trigger();
    Command(*window, "tbnCopy")->trigger();
    EXPECT_EQ(clipboard->text(), "kept");
    EXPECT_EQ(t.EditorText(), "boldplain ");
}

// Ctrl+V in the editor pastes; anywhere else it shows and hides the diary
// panel, as the "Visable Doc" item says.
TEST_F(DiaryEditor, CtrlVPastesInTheEditorAndTogglesThePanelElsewhere)
{
    QApplication::clipboard()->setText("pasted ");
    window->activateWindow();
    edit->setFocus();
    edit->moveCursor(QTextCursor::Start);
    QApplication::processEvents();
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(t.EditorText(), "pasted plain bold");
    EXPECT_FALSE(Part<QWidget>(*window, "Panel1")->isHidden());
    EXPECT_TRUE(Command(*window, "ppmVisableDoc")->isChecked());

    QTest::mouseClick(Part<QWidget>(*window, "pbPreview"), Qt::LeftButton);
    ASSERT_NE(QApplication::focusWidget(), edit);
    for (const bool hidden : {true, false}) {
        QTest::keyClick(FocusOr(*window), Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(Part<QWidget>(*window, "Panel1")->isHidden(), hidden);
        EXPECT_EQ(Command(*window, "ppmVisableDoc")->isChecked(), !hidden);
    }
    EXPECT_EQ(t.EditorText(), "pasted plain bold");
}

// Keys typed while the entry is out of sight never change it: with the
// panel hidden, and with the panel shown after a click on the picture.
TEST_F(DiaryEditor, KeysNeverReachAnEditorOutOfSight)
{
    window->activateWindow();
    edit->setFocus();
    QApplication::processEvents();
    // Enter is left out while the panel is hidden: there it steps on, which
    // loads the entry anew.
    const auto typeWhereTheFocusIs = [this](bool enter) {
        QTest::keyClicks(FocusOr(*window), "xyz");
        QTest::keyClick(FocusOr(*window), Qt::Key_Space);
        if (enter)
            QTest::keyClick(FocusOr(*window), Qt::Key_Return);
        QTest::keyClick(FocusOr(*window), Qt::Key_B, Qt::ControlModifier);
    };
    const auto untouched = [this] {
        EXPECT_EQ(t.EditorText(), "plain bold");
        EXPECT_TRUE(IsBold(FormatAt(*edit, 8)));
        EXPECT_FALSE(IsBold(FormatAt(*edit, 3)));
    };

    Command(*window, "btnVisibleDoc")->trigger();
    ASSERT_TRUE(Part<QWidget>(*window, "Panel1")->isHidden());
    EXPECT_FALSE(edit->hasFocus());
    t.Select(0, 5);
    typeWhereTheFocusIs(false);
    untouched();

    Command(*window, "btnVisibleDoc")->trigger();
    ASSERT_FALSE(Part<QWidget>(*window, "Panel1")->isHidden());
    edit->setFocus();
    t.Select(0, 5);
    QTest::mouseClick(Part<QWidget>(*window, "pbPreview"), Qt::LeftButton);
    EXPECT_FALSE(edit->hasFocus());
    typeWhereTheFocusIs(true);
    untouched();
}

// The panel hidden when the window starts: its editor never has the focus.
TEST(DiaryEditorHidden, KeysTypedAfterAStartWithThePanelHiddenLeaveTheEntryAlone)
{
    DiaryWindow t;
    t.Pictures({"a.jpg"});
    t.dir.Write("tavrin.ini", "[Form]\r\nDocVisible=0\r\n");
    TciMain& window = t.Start();
    window.activateWindow();
    QApplication::processEvents();
    ASSERT_TRUE(Part<QWidget>(window, "Panel1")->isHidden());
    QTest::keyClicks(FocusOr(window), "xyz");
    EXPECT_EQ(t.EditorText(), "");
    EXPECT_FALSE(Editor(window)->document()->isModified());
}

// Bold, italic and underline by key, while the editor has the focus.
TEST_F(DiaryEditor, CtrlBIUToggleTheStylesInTheEditor)
{
    window->activateWindow();
    edit->setFocus();
    QApplication::processEvents();
    t.Select(0, 5);
    QTest::keyClick(edit, Qt::Key_B, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_I, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_U, Qt::ControlModifier);
    const QTextCharFormat format = FormatAt(*edit, 3);
    EXPECT_TRUE(IsBold(format));
    EXPECT_TRUE(format.fontItalic());
    EXPECT_TRUE(format.fontUnderline());
    EXPECT_TRUE(Command(*window, "tbnBold")->isChecked());
    EXPECT_EQ(t.EditorText(), "plain bold");
}

// The editor's own menu: the usual six commands, each doing what it says.
TEST_F(DiaryEditor, ContextMenuOffersTheEditingCommands)
{
    window->activateWindow();
    edit->setFocus();
    QApplication::processEvents();
    // Should a menu that waits for its answer open instead, it is closed
    // rather than left to hang the test.
    QTimer::singleShot(0, [] {
        if (QWidget* open = QApplication::activePopupWidget())
            open->close();
    });
    const QPoint at = edit->cursorRect().center();
    QContextMenuEvent event(QContextMenuEvent::Keyboard, at, edit->viewport()->mapToGlobal(at));
    QApplication::sendEvent(edit->viewport(), &event);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr) << "no menu opened";
    QStringList names;
    QAction* selectAll = nullptr;
    for (QAction* action : menu->actions()) {
        if (action->isSeparator())
            continue;
        names << action->text().remove('&');
        EXPECT_FALSE(action->shortcut().isEmpty()) << action->text().toStdString();
        selectAll = action;
    }
    EXPECT_EQ(names, (QStringList{"Undo", "Redo", "Cut", "Copy", "Paste", "Select All"}));
    selectAll->trigger();
    menu->close();
    EXPECT_EQ(edit->textCursor().selectedText(), "plain bold");
}

// The editor on its own takes Ctrl+V and its other paste key before any
// shortcut of the window.
TEST(RichEdit, TakesThePasteKeysBeforeTheWindowsShortcuts)
{
    QApplication::clipboard()->setText("pasted");
    TRichEdit edit;
    edit.setPlainText("text");
    edit.selectAll();
    const auto send = [&edit](Qt::Key key, Qt::KeyboardModifiers modifiers) {
        QKeyEvent override(QEvent::ShortcutOverride, key, modifiers);
        override.ignore();
        QApplication::sendEvent(&edit, &override);
        QKeyEvent press(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(&edit, &press);
        return override.isAccepted();
    };
    EXPECT_TRUE(send(Qt::Key_V, Qt::ControlModifier));
    EXPECT_EQ(edit.toPlainText(), "pasted");
    edit.selectAll();
    EXPECT_TRUE(send(Qt::Key_C, Qt::ControlModifier));
    QApplication::clipboard()->setText("again");  // Ctrl+C put "pasted" there
    send(Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(edit.toPlainText(), "again");
}

// An empty clipboard (nobody owns it, as on a fresh X session) pastes
// nothing, by key or by the Paste command, and the entry stays as it was.
TEST_F(DiaryEditor, PastingAnEmptyClipboardChangesNothing)
{
    QApplication::clipboard()->setMimeData(new QMimeData);
    window->activateWindow();
    edit->setFocus();
    QApplication::processEvents();
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    Command(*window, "tbnPaste")->trigger();
    EXPECT_EQ(t.EditorText(), "plain bold");
}

TEST_F(DiaryEditor, ShiftInsertPastesInTheEditorAndLeavesThePanelShown)
{
    QApplication::clipboard()->setText("pasted ");
    window->activateWindow();
    edit->setFocus();
    edit->moveCursor(QTextCursor::Start);
    QApplication::processEvents();
    QTest::keyClick(edit, Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(t.EditorText(), "pasted plain bold");
    EXPECT_FALSE(Part<QWidget>(*window, "Panel1")->isHidden());
}

}  // namespace
