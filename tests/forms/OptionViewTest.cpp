/*
 * Drives the Options dialog with clicks, key presses and setter calls, and checks what reaches its
 * controls, the settings object and the settings file. The first tests own the dialog and a
 * settings object directly, one test gives the dialog a plain parent window to check placement,
 * and the last group goes through the main window's command. The order is the same wherever the
 * dialog runs modally: the action is queued first, then the call that blocks in the modal loop is
 * made, and results are read once it returns. Within a test the dialog and the settings carry over
 * from one opening to the next.
 */
#include "IniFile.h"
#include "MainWindowParts.h"
#include "ModalDriver.h"
#include "SpinEdit.h"
#include "TempDir.h"
#include "caEnvironment.h"
#include "frmMain.h"
#include "frmOption.h"

#include <QAccessible>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace {

// The one Options dialog, reused for every opening as the program does, over
// a settings object with the defaults of a first run.
class OptionView : public ::testing::Test {
protected:
    // Opens the dialog on a copy of env and takes the copy back when the
    // dialog is accepted, as the main window does; action runs inside its
    // modal loop.
    int Open(const std::function<void(TciOptionView*)>& action)
    {
        // Loading env before each opening matters because the dialog object is reused: this is
        // what replaces choices left in the controls by an earlier opening that was cancelled.
        view.SetSettings(env);
        // Queued before exec(), which does not return until the dialog closes; the timer then
        // fires inside that nested loop. The action must end the dialog itself, otherwise the call
        // waits until the watchdog closes it and fails the test.
        WhenModal<TciOptionView>(action);
        const int result = view.exec();
        if (result == QDialog::Accepted)
            env = *view.Settings();
        return result;
    }
    static void Click(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

    // Order matters: env takes its path from dir, so dir is constructed first and destroyed last.
    // The watchdog comes last, so its timer is gone before the dialog it might look at is
    // destroyed.
    TempDir dir;
    TEnvironment env{dir.File("tavrin")};
    TciOptionView view;
    ModalWatchdog watchdog;
};

TEST_F(OptionView, FirstOpeningShowsTheDefaults)
{
    // The checks inside the action are EXPECTs, so a wrong value still lets the final click close
    // the dialog; an ASSERT would leave the action early with the dialog open.
    Open([](TciOptionView* d) {
        EXPECT_EQ(d->cseDelay->GetText(), "3000");
        EXPECT_EQ(d->TrackBar1->value(), 3000);
        EXPECT_TRUE(d->rdoForward->isChecked());
        EXPECT_FALSE(d->rdoReverse->isChecked());
        EXPECT_TRUE(d->chkJPG->isChecked());
        EXPECT_FALSE(d->chkBMP->isChecked());
        EXPECT_TRUE(d->chkSaveIndex->isChecked());
        EXPECT_FALSE(d->chkRepeat->isChecked());
        EXPECT_FALSE(d->chkSlideCaption->isChecked());
        Click(d->btnCancel);
    });
    // The dialog is a fixture member and outlives exec(), so title and size can still be read
    // after it has closed.
    EXPECT_EQ(view.windowTitle(), "Option");
    EXPECT_EQ(view.size(), QSize(475, 323));
}

TEST_F(OptionView, TrackBarCoversTheSpinEditsRangeWithOneSecondPages)
{
    // Read without opening the dialog or handing it settings, so these values have to be in place
    // from construction.
    EXPECT_EQ(view.TrackBar1->minimum(), 0);
    EXPECT_EQ(view.TrackBar1->maximum(), 86400);
    EXPECT_EQ(view.TrackBar1->pageStep(), 1000);
    EXPECT_EQ(view.TrackBar1->singleStep(), 1);
    EXPECT_EQ(view.cseDelay->GetIncrement(), 500);
}

TEST_F(OptionView, StepsAreClampedAtBothEnds)
{
    struct Case {
        int trackBar;
        Qt::Key key;
        int presses;
        int shown;
    };
    // One key press moves by the spin edit's increment of 500, not by the track bar's step of 1.
    // From 86200 one press would give 86700 and is cut to 86400, and a second press stays there;
    // from 300 one press down would give -200 and is cut to 0.
    const Case cases[] = {{86200, Qt::Key_Up, 1, 86400},
                          {86200, Qt::Key_Up, 2, 86400},
                          {0, Qt::Key_Down, 1, 0},
                          {300, Qt::Key_Down, 1, 0}};
    for (const Case& c : cases) {
        Open([&](TciOptionView* d) {
            // Overrides the delay that the previous case stored in env, so each case starts from
            // its own value. The spin edit has to follow the bar before the keys are pressed,
            // because they step from its number.
            d->TrackBar1->setValue(c.trackBar);
            EXPECT_EQ(d->cseDelay->GetText(), QString::number(c.trackBar));
            for (int i = 0; i < c.presses; ++i)
                QTest::keyClick(d->cseDelay, c.key);
            EXPECT_EQ(d->cseDelay->GetText(), QString::number(c.shown)) << c.trackBar;
            EXPECT_EQ(d->TrackBar1->value(), c.shown) << c.trackBar;
            Click(d->btnOK);
        });
        // The number shown and the number stored are checked apart: clamping only the display
        // would pass the checks in the action and fail here.
        EXPECT_EQ(env.GetSlideDelay(), c.shown) << c.trackBar;
    }
}

TEST_F(OptionView, TrackBarMovesAreStoredByOk)
{
    const int result = Open([](TciOptionView* d) {
        d->TrackBar1->setFocus();
        d->TrackBar1->setValue(1234);
        EXPECT_EQ(d->cseDelay->GetText(), "1234");
        // The right arrow moves the bar by its single step of 1, from 1234 to 1235, and the spin
        // edit must follow key moves as well as setValue().
        QTest::keyClick(d->TrackBar1, Qt::Key_Right);
        EXPECT_EQ(d->cseDelay->GetText(), "1235");
        Click(d->btnOK);
    });
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(env.GetSlideDelay(), 1235);
}

TEST_F(OptionView, OkStoresEveryControl)
{
    Open([](TciOptionView* d) {
        // Each control is set to the opposite of its first-run default, and the delay to 500
        // instead of 3000, so a control that OK fails to store shows up as a leftover default.
        d->chkJPG->setChecked(false);
        d->chkBMP->setChecked(true);
        d->chkSaveIndex->setChecked(false);
        d->chkRepeat->setChecked(true);
        d->chkSlideCaption->setChecked(true);
        d->rdoReverse->setChecked(true);
        d->cseDelay->SetValue(500);
        Click(d->btnOK);
    });
    EXPECT_FALSE(env.GetFilter().GetJpg());
    EXPECT_TRUE(env.GetFilter().GetBmp());
    EXPECT_FALSE(env.GetSaveIndex());
    EXPECT_TRUE(env.GetRepeat());
    EXPECT_TRUE(env.GetSlideCaption());
    EXPECT_EQ(env.GetSequenceType(), TStep::Previous);
    EXPECT_EQ(env.GetSlideDelay(), 500);

    // The next opening starts from what was stored.
    Open([](TciOptionView* d) {
        EXPECT_TRUE(d->rdoReverse->isChecked());
        EXPECT_FALSE(d->rdoForward->isChecked());
        EXPECT_EQ(d->TrackBar1->value(), 500);
        EXPECT_TRUE(d->chkSlideCaption->isChecked());
        Click(d->btnCancel);
    });
}

// The caption box sits in the free row under the index box: inside the
// dialog, clear of every other control, the others where they always were.
TEST_F(OptionView, TheCaptionBoxFitsBetweenTheOtherControls)
{
    // Shown without a modal loop, since only the geometry is read. geometry() is relative to a
    // widget's parent, so comparing these rectangles with each other and with the dialog's own
    // requires that the controls are its direct children.
    view.show();
    const QRect box = view.chkSlideCaption->geometry();
    EXPECT_TRUE(view.rect().contains(box)) << box.x() << "," << box.y() << " " << box.width() << "x" << box.height();
    EXPECT_EQ(view.chkSaveIndex->geometry().topLeft(), QPoint(184, 136));
    EXPECT_EQ(view.GroupBox3->geometry(), QRect(176, 176, 185, 105));
    for (QWidget* other : {static_cast<QWidget*>(view.GroupBox1), static_cast<QWidget*>(view.GroupBox2),
                           static_cast<QWidget*>(view.GroupBox3), static_cast<QWidget*>(view.GroupBox4),
                           static_cast<QWidget*>(view.btnOK), static_cast<QWidget*>(view.btnCancel),
                           static_cast<QWidget*>(view.chkSaveIndex)})
        EXPECT_FALSE(box.intersects(other->geometry())) << other->objectName().toStdString();
}

TEST_F(OptionView, BothFileTypesMayBeCleared)
{
    // BMP is already off by default, so clearing JPG alone leaves no file type chosen; OK must
    // accept that and store both as off.
    Open([](TciOptionView* d) {
        d->chkJPG->setChecked(false);
        Click(d->btnOK);
    });
    EXPECT_FALSE(env.GetFilter().GetJpg());
    EXPECT_FALSE(env.GetFilter().GetBmp());
}

TEST_F(OptionView, CancelAndTheCloseBoxWriteNothing)
{
    // Both ways out run against the same dialog and env, so the second pass also depends on the
    // first having left the defaults in place.
    for (const bool closeBox : {false, true}) {
        const int result = Open([closeBox](TciOptionView* d) {
            d->chkJPG->setChecked(false);
            d->chkBMP->setChecked(true);
            d->chkSaveIndex->setChecked(false);
            d->chkRepeat->setChecked(true);
            d->rdoReverse->setChecked(true);
            d->TrackBar1->setValue(9000);
            QTest::keyClick(d, Qt::Key_Escape);  // has no meaning here
            // A failed ASSERT here leaves only the action, not the test. If Escape does not close
            // the dialog, the button or close() below has to end it.
            ASSERT_TRUE(d->isVisible());
            if (closeBox)
                d->close();
            else
                Click(d->btnCancel);
        });
        EXPECT_EQ(result, QDialog::Rejected);
        EXPECT_EQ(env.GetSlideDelay(), 3000);
        EXPECT_TRUE(env.GetFilter().GetJpg());
        EXPECT_FALSE(env.GetFilter().GetBmp());
        EXPECT_TRUE(env.GetSaveIndex());
        EXPECT_FALSE(env.GetRepeat());
        EXPECT_EQ(env.GetSequenceType(), TStep::Next);

        // Opens again to show that the abandoned edits are gone from the controls too, not just
        // absent from env: the reused dialog still held them until the settings were loaded again.
        Open([](TciOptionView* d) {
            EXPECT_EQ(d->cseDelay->GetText(), "3000");
            EXPECT_TRUE(d->rdoForward->isChecked());
            EXPECT_TRUE(d->chkJPG->isChecked());
            EXPECT_FALSE(d->chkBMP->isChecked());
            EXPECT_TRUE(d->chkSaveIndex->isChecked());
            EXPECT_FALSE(d->chkRepeat->isChecked());
            Click(d->btnCancel);
        });
    }
}

// A stored delay outside the range is shown as it stands; the track bar
// moves to the nearer end, and the spin edit follows only when that moved it.
TEST_F(OptionView, StoredDelayOutsideTheRange)
{
    struct Case {
        int trackBarBefore;
        int stored;
        int shownAndKept;
    };
    // The bar reports a change only when its value really changes. From 0, a stored 100000 moves
    // it to 86400 and the spin edit follows; from 86400 it does not move, so 100000 stays shown
    // and OK stores it. Likewise -5 is kept when the bar is already at 0, but becomes 0 when the
    // bar comes down from 3000.
    const Case cases[] = {
        {0, 100000, 86400}, {86400, 100000, 100000}, {0, -5, -5}, {3000, -5, 0}, {86400, 86400, 86400},
    };
    for (const Case& c : cases) {
        // Set while the dialog is closed, because the result depends on where the bar stands when
        // the settings are loaded.
        view.TrackBar1->setValue(c.trackBarBefore);
        env.SetSlideDelay(c.stored);
        Open([&](TciOptionView* d) {
            EXPECT_EQ(d->cseDelay->GetText(), QString::number(c.shownAndKept)) << c.stored;
            EXPECT_EQ(d->TrackBar1->value(), c.stored < 0 ? 0 : 86400) << c.stored;
            Click(d->btnOK);
        });
        EXPECT_EQ(env.GetSlideDelay(), c.shownAndKept) << c.trackBarBefore << " " << c.stored;
    }
}

TEST_F(OptionView, AnUnknownDirectionLeavesTheRadioButtonsAndOkChoosesReverse)
{
    // Only code can set one: the settings file reads anything else as forwards.
    env.SetSequenceType(static_cast<TStep>(7));
    Open([](TciOptionView* d) {
        EXPECT_FALSE(d->rdoForward->isChecked());
        EXPECT_FALSE(d->rdoReverse->isChecked());
        Click(d->btnOK);
    });
    // With neither button checked OK still writes a direction, so the unknown value 7 does not
    // survive an accepted dialog.
    EXPECT_EQ(env.GetSequenceType(), TStep::Previous);
}

TEST_F(OptionView, TabOrderFollowsTheGroups)
{
    // Only neighbours are compared, so the order of this array is the whole expectation; a new
    // control that takes the focus has to be added at its place.
    QWidget* const expected[] = {view.chkJPG,     view.chkBMP,       view.TrackBar1,      view.cseDelay,
                                 view.rdoForward, view.rdoReverse,   view.chkRepeat,      view.btnOK,
                                 view.btnCancel,  view.chkSaveIndex, view.chkSlideCaption};
    for (size_t i = 1; i < std::size(expected); ++i) {
        QWidget* next = expected[i - 1]->nextInFocusChain();
        // Skipped: widgets that never take the focus, and a control's own
        // inner parts (the spin edit's line edit).
        while (next != expected[i] && (next->focusPolicy() == Qt::NoFocus || expected[i - 1]->isAncestorOf(next)))
            next = next->nextInFocusChain();
        // The walk stops at the first foreign widget that can take the focus, so a control out of
        // place is reported here instead of being skipped over.
        EXPECT_EQ(next, expected[i]) << expected[i]->objectName().toStdString();
    }
}

TEST_F(OptionView, EveryControlHasAnAccessibleName)
{
    const QList<QWidget*> controls = {view.GroupBox1,  view.chkJPG,     view.chkBMP,       view.GroupBox2,
                                      view.TrackBar1,  view.cseDelay,   view.Label1,       view.GroupBox3,
                                      view.rdoForward, view.rdoReverse, view.GroupBox4,    view.chkRepeat,
                                      view.btnOK,      view.btnCancel,  view.chkSaveIndex, view.chkSlideCaption};
    for (QWidget* control : controls) {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
        // Stops the test before the null pointer would be used on the next line.
        ASSERT_NE(accessible, nullptr);
        EXPECT_FALSE(accessible->text(QAccessible::Name).isEmpty()) << control->objectName().toStdString();
    }
    // The delay is read as a value, not only as its caption.
    view.cseDelay->SetValue(3500);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(view.cseDelay)->text(QAccessible::Value), "3500");
}

TEST(OptionViewPlace, FirstOpeningIsCentredOverTheMainWindowLaterOnesStay)
{
    // The first window leaves room to centre the dialog. The second has its centre near (-750,
    // -600), so a centred dialog would begin left of and above the screen origin and is expected
    // at (0, 0) instead. Each pass builds a new dialog, because only a first opening is centred.
    for (const QRect& mainGeometry : {QRect(100, 80, 875, 623), QRect(-900, -700, 300, 200)}) {
        ModalWatchdog watchdog;
        QWidget mainWindow;
        mainWindow.setGeometry(mainGeometry);
        mainWindow.show();
        TempDir dir;
        TEnvironment env(dir.File("tavrin"));
        TciOptionView view(&mainWindow);
        view.SetSettings(env);
        WhenModal<TciOptionView>([](TciOptionView* d) { d->reject(); });
        view.exec();
        const QRect frame = view.frameGeometry();
        const QPoint centre = mainWindow.frameGeometry().center();
        if (mainGeometry.left() < 0) {
            EXPECT_EQ(frame.topLeft(), QPoint(0, 0));
        } else {
            // Two pixels of slack, since QRect::center() rounds to whole pixels and the two frames
            // differ in size.
            EXPECT_LE(std::abs(frame.center().x() - centre.x()), 2);
            EXPECT_LE(std::abs(frame.center().y() - centre.y()), 2);
        }

        // Both windows move between the openings: a dialog centred again would land near the main
        // window's new place, far from (40, 50).
        view.move(40, 50);
        mainWindow.move(500, 400);
        WhenModal<TciOptionView>([](TciOptionView* d) { d->reject(); });
        view.exec();
        EXPECT_EQ(view.frameGeometry().topLeft(), QPoint(40, 50));
    }
}

// The main window's command: the dialog edits a copy of the session's
// settings, which the session takes back only when OK closes the dialog.
class OptionCommand : public ::testing::Test {
protected:
    // The path has no extension; the settings file is read back below as the same name with .ini
    // added.
    void SetUp() override { window = std::make_unique<TciMain>(dir.File("tavrin")); }

    // The window is declared after dir and so destroyed before it, which keeps the folder in place
    // while the window saves its settings on the way out.
    TempDir dir;
    std::unique_ptr<TciMain> window;
    ModalWatchdog watchdog;
};

TEST_F(OptionCommand, OkHandsTheNewChoicesToTheSession)
{
    WhenModal<TciOptionView>([](TciOptionView* d) {
        d->chkRepeat->setChecked(true);
        d->chkJPG->setChecked(false);
        d->chkBMP->setChecked(true);
        QTest::mouseClick(d->btnOK, Qt::LeftButton);
    });
    // trigger() returns only after the dialog has closed, so the session's settings can be read
    // straight away.
    Command(*window, "tbnOption")->trigger();
    const TEnvironment& settings = window->Session().Settings();
    EXPECT_TRUE(settings.GetRepeat());
    EXPECT_FALSE(settings.GetFilter().GetJpg());
    EXPECT_TRUE(settings.GetFilter().GetBmp());
}

// The caption choice goes from the dialog to the settings file at the end of
// the run, and comes back into the dialog at the next start.
TEST_F(OptionCommand, TheCaptionChoiceRoundTripsThroughTheSettingsFile)
{
    const auto stored = [this] {
        // Opened anew on each call to read the file as it is now. The default "missing" tells an
        // absent key from a stored "0".
        const TIniFile ini(dir.File("tavrin.ini"));
        return ini.ReadString("View", "SlideCaption", "missing");
    };
    // The first pass turns the default off to on; the second must find the box checked, which
    // proves that the dialog of the new window shows what was read from the file, and then turns
    // it off again.
    for (const bool on : {true, false}) {
        SCOPED_TRACE(on);
        WhenModal<TciOptionView>([on](TciOptionView* d) {
            EXPECT_EQ(d->chkSlideCaption->isChecked(), !on);
            d->chkSlideCaption->setChecked(on);
            QTest::mouseClick(d->btnOK, Qt::LeftButton);
        });
        Command(*window, "tbnOption")->trigger();
        EXPECT_EQ(window->Session().Settings().GetSlideCaption(), on);
        // Destroying the window stands for the end of the run: the file is checked only after
        // this, and before a new window is built from it.
        window.reset();
        EXPECT_EQ(stored(), on ? "1" : "0");
        window = std::make_unique<TciMain>(dir.File("tavrin"));
        EXPECT_EQ(window->Session().Settings().GetSlideCaption(), on);
    }
}

TEST_F(OptionCommand, CancelLeavesTheSettingsAsTheyWere)
{
    // The edits differ from the defaults checked below, so any of them leaking through Cancel into
    // the session would be seen.
    WhenModal<TciOptionView>([](TciOptionView* d) {
        d->chkRepeat->setChecked(true);
        d->chkBMP->setChecked(true);
        d->cseDelay->SetValue(4000);
        QTest::mouseClick(d->btnCancel, Qt::LeftButton);
    });
    Command(*window, "tbnOption")->trigger();
    const TEnvironment& settings = window->Session().Settings();
    EXPECT_FALSE(settings.GetRepeat());
    EXPECT_TRUE(settings.GetFilter().GetJpg());
    EXPECT_FALSE(settings.GetFilter().GetBmp());
    EXPECT_EQ(settings.GetSlideDelay(), 3000);
}

}  // namespace
