/*
 * Drives a TCSpinEdit through its setters, the keyboard, the mouse, the clipboard and the
 * accessibility interface, and checks the text shown, the number read back and how often Change
 * fires. GoogleTest builds a new fixture for each test, so each starts from a range of 0 to 86400,
 * a step of 500 and a disabled editor. Writes that only prepare a case can fire Change too, so
 * tests that count signals after such a write clear the spy first.
 */
#include "SpinEdit.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The slide-delay box as the Options dialog sets it up.
class SpinEdit : public ::testing::Test {
protected:
    SpinEdit()
    {
        spin.SetMinValue(0);
        spin.SetMaxValue(86400);
        spin.SetIncrement(500);
        spin.SetEditorEnabled(false);
        spin.resize(81, 22);
        spin.show();
        spin.setFocus();
    }
    // Asks the widget's own style where it draws the button, since the place differs between
    // styles. The option repeats the box's frame and button symbols so that the rectangle matches
    // what is on screen; the result is in the box's coordinates, as mouseClick expects.
    QPoint ButtonCentre(QStyle::SubControl button)
    {
        QStyleOptionSpinBox option;
        option.initFrom(&spin);
        option.rect = spin.rect();
        option.subControls =
            QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown | QStyle::SC_SpinBoxFrame | QStyle::SC_SpinBoxEditField;
        option.buttonSymbols = spin.buttonSymbols();
        option.stepEnabled = QAbstractSpinBox::StepUpEnabled | QAbstractSpinBox::StepDownEnabled;
        option.frame = spin.hasFrame();
        return spin.style()->subControlRect(QStyle::CC_SpinBox, &option, button, &spin).center();
    }

    TCSpinEdit spin;
    // Must stay declared after spin, whose address it takes. It listens before the constructor
    // body runs, so a Change fired by the set-up there would be counted as well.
    QSignalSpy changes{&spin, &TCSpinEdit::Change};
};

TEST_F(SpinEdit, ValueWritesAreClampedAndOnlyAChangedTextFiresChange)
{
    struct Case {
        int written;
        const char* shown;
    };
    for (const Case& c : {Case{1234, "1234"}, Case{90000, "86400"}, Case{-3, "0"}, Case{86400, "86400"}}) {
        // 777 differs from every expected text, so each write must change the text exactly once.
        // Without it the last case would find 86400 already shown.
        spin.SetText(QStringLiteral("777"));
        changes.clear();
        spin.SetValue(c.written);
        EXPECT_EQ(spin.GetText(), c.shown) << c.written;
        EXPECT_EQ(spin.GetValue(), QString::fromLatin1(c.shown).toInt());
        EXPECT_EQ(changes.count(), 1) << c.written;
    }
    changes.clear();
    spin.SetValue(86400);
    spin.SetValue(123456);  // clamped to what it already shows
    EXPECT_EQ(changes.count(), 0);
}

TEST_F(SpinEdit, EqualBoundsMeanNoClamping)
{
    // The fixture's minimum is 0, so both bounds are now 0. Were they applied, 123456 and -70
    // would both end as 0.
    spin.SetMaxValue(0);
    spin.SetValue(123456);
    EXPECT_EQ(spin.GetText(), "123456");
    spin.SetValue(-70);
    EXPECT_EQ(spin.GetValue(), -70);
}

TEST_F(SpinEdit, TextIsShownUnclampedAndSameTextFiresNothing)
{
    spin.SetText(QStringLiteral("100000"));
    EXPECT_EQ(spin.GetText(), "100000");
    EXPECT_EQ(spin.GetValue(), 100000);
    spin.SetText(QStringLiteral("-5"));
    EXPECT_EQ(spin.GetValue(), -5);
    EXPECT_EQ(changes.count(), 2);
    spin.SetText(QStringLiteral("-5"));
    EXPECT_EQ(changes.count(), 2);
}

TEST_F(SpinEdit, TextThatIsNoIntegerReadsAsTheMinimumAndIsReset)
{
    // 12x must not be read as 12, and 99999999999 is too large for a 32-bit int.
    for (const char* text : {"abc", "", "12x", "99999999999", "1.5"}) {
        spin.SetText(QString::fromLatin1(text));
        changes.clear();
        // The spy was cleared after SetText, so the single Change counted below comes from reading
        // the box, not from writing the bad text.
        EXPECT_EQ(spin.GetValue(), 0) << text;
        EXPECT_EQ(spin.GetText(), "0") << text;
        EXPECT_EQ(changes.count(), 1) << text;
    }
}

TEST_F(SpinEdit, ArrowKeysAndButtonsStepByTheIncrementWithinTheRange)
{
    struct Case {
        int from;
        bool up;
        int to;
    };
    // 86000 + 500 would be 86500 and stops at 86400; 300 - 500 would be -200 and stops at 0.
    const Case cases[] = {{3000, true, 3500}, {86000, true, 86400}, {86400, true, 86400},
                          {0, false, 0},      {300, false, 0},      {3000, false, 2500}};
    for (const Case& c : cases) {
        spin.SetValue(c.from);
        QTest::keyClick(&spin, c.up ? Qt::Key_Up : Qt::Key_Down);
        EXPECT_EQ(spin.GetText(), QString::number(c.to)) << "key from " << c.from;

        // The key has already moved the value, so the button needs the start value again.
        spin.SetValue(c.from);
        QTest::mouseClick(&spin, Qt::LeftButton, {},
                          ButtonCentre(c.up ? QStyle::SC_SpinBoxUp : QStyle::SC_SpinBoxDown));
        EXPECT_EQ(spin.GetText(), QString::number(c.to)) << "button from " << c.from;
    }
}

TEST_F(SpinEdit, WithTheEditorDisabledTypingCuttingAndPastingChangeNothing)
{
    spin.SetValue(3000);
    changes.clear();
    // A pasted 42 would be a valid number, so a paste that got through would show.
    QApplication::clipboard()->setText(QStringLiteral("42"));
    QTest::keyClicks(&spin, QStringLiteral("12a "));
    QTest::keyClick(&spin, Qt::Key_End);
    QTest::keyClick(&spin, Qt::Key_Backspace);
    QTest::keyClick(&spin, Qt::Key_Home);
    QTest::keyClick(&spin, Qt::Key_Delete);
    QTest::keyClick(&spin, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&spin, Qt::Key_X, Qt::ControlModifier);
    QTest::keyClick(&spin, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(spin.GetText(), "3000");
    EXPECT_EQ(changes.count(), 0);
}

TEST_F(SpinEdit, WithTheEditorEnabledTypingChangesTheText)
{
    spin.SetEditorEnabled(true);
    spin.SetText(QString());
    QTest::keyClicks(&spin, QStringLiteral("12a5"));
    EXPECT_EQ(spin.GetText(), "125");
    EXPECT_EQ(spin.GetValue(), 125);
}

// A screen reader reads the number through the value interface, and a number
// it sets reaches the box as the program's own write would: clamped, and
// announced by Change.
TEST_F(SpinEdit, AScreenReaderReadsAndSetsTheNumber)
{
    spin.SetText(QStringLiteral("3000"));
    QAccessibleInterface* box = QAccessible::queryAccessibleInterface(&spin);
    ASSERT_NE(box, nullptr);
    QAccessibleValueInterface* number = box->valueInterface();
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(number->currentValue().toInt(), 3000);
    EXPECT_EQ(number->minimumValue().toInt(), 0);
    EXPECT_EQ(number->maximumValue().toInt(), 86400);

    struct Case {
        QVariant written;
        const char* shown;
    };
    // Each case shows a number different from the one before (3000, 4500, 86400, 0), so each write
    // fires one Change with no reset in between.
    for (const Case& c : {Case{4500.0, "4500"}, Case{90000, "86400"}, Case{-1.0, "0"}}) {
        changes.clear();
        number->setCurrentValue(c.written);
        EXPECT_EQ(spin.GetText(), c.shown) << c.written.toString().toStdString();
        EXPECT_EQ(number->currentValue().toInt(), QString::fromLatin1(c.shown).toInt());
        EXPECT_EQ(changes.count(), 1) << c.written.toString().toStdString();
    }
}

}  // namespace
