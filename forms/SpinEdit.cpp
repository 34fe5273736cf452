/*
 * The line edit's text is the only store of the number. Typing, steps and the program's writes all
 * end in a change of that text, which TextChanged reports to accessibility and then as Change.
 * Steps read through GetValue and write through SetValue, so they keep to the range, while SetText
 * and typing are not held to it.
 */
#include "SpinEdit.h"

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include <algorithm>
#include <cstdint>
#include <limits>

TCSpinEdit::TCSpinEdit(QWidget* parent) : QAbstractSpinBox(parent)
{
    setButtonSymbols(UpDownArrows);
    setWrapping(false);
    // Written before the connection below, so construction emits no Change.
    SetText(QStringLiteral("0"));
    connect(lineEdit(), &QLineEdit::textChanged, this, &TCSpinEdit::TextChanged);
}

void TCSpinEdit::TextChanged()
{
    // GetValue would not do here: it would replace a half-typed "-" with the minimum and re-enter
    // this slot.
    QAccessibleValueChangeEvent event(this, ShownValue());
    QAccessible::updateAccessibility(&event);
    emit Change();
}

int TCSpinEdit::ShownValue() const
{
    bool ok = false;
    const int value = GetText().toInt(&ok, 10);
    return ok ? value : FMinValue;
}

int TCSpinEdit::RangeMinimum() const
{
    return FMinValue == FMaxValue ? std::numeric_limits<int>::min() : std::min(FMinValue, FMaxValue);
}

int TCSpinEdit::RangeMaximum() const
{
    return FMinValue == FMaxValue ? std::numeric_limits<int>::max() : std::max(FMinValue, FMaxValue);
}

int TCSpinEdit::GetValue()
{
    bool ok = false;
    const int value = GetText().toInt(&ok, 10);
    if (ok)
        return value;
    // Also reached by a number too large for int. The correction is a change of text like any
    // other, so Change fires before this returns.
    SetText(QString::number(FMinValue));
    return FMinValue;
}

void TCSpinEdit::SetValue(int value)
{
    // std::clamp needs its lower bound first, so bounds set in reverse are sorted: with 10 and 1,
    // a value of 12 becomes 10.
    if (FMinValue != FMaxValue)
        value = std::clamp(value, std::min(FMinValue, FMaxValue), std::max(FMinValue, FMaxValue));
    SetText(QString::number(value));
}

QString TCSpinEdit::GetText() const
{
    return lineEdit()->text();
}

void TCSpinEdit::SetText(const QString& text)
{
    if (lineEdit()->text() != text)
        lineEdit()->setText(text);
}

void TCSpinEdit::SetEditorEnabled(bool value)
{
    FEditorEnabled = value;
    lineEdit()->setReadOnly(!value);
}

void TCSpinEdit::stepBy(int steps)
{
    // Worked out wide so that a step past the ends of int cannot overflow
    // when the range is open (minimum equal to maximum).
    const int64_t target = int64_t{GetValue()} + int64_t{steps} * FIncrement;
    // Bounded to int first, then to the range: 9 plus one step of 5 is 14, which SetValue cuts to
    // 10 in a range of 0 to 10.
    SetValue(static_cast<int>(
        std::clamp<int64_t>(target, std::numeric_limits<int>::min(), std::numeric_limits<int>::max())));
}

QAbstractSpinBox::StepEnabled TCSpinEdit::stepEnabled() const
{
    // At either end a step is still taken; the clamping setter keeps the value.
    return StepUpEnabled | StepDownEnabled;
}

QValidator::State TCSpinEdit::validate(QString& input, int&) const
{
    if (!FEditorEnabled)
        return QValidator::Acceptable;
    // Lets the field be emptied, or a minus stand, on the way to a number such as -5.
    if (input.isEmpty() || input == QStringLiteral("-"))
        return QValidator::Intermediate;
    bool ok = false;
    input.toInt(&ok, 10);
    return ok ? QValidator::Acceptable : QValidator::Invalid;
}

void TCSpinEdit::keyPressEvent(QKeyEvent* event)
{
    const QString text = event->text();
    // Ctrl, Alt and Meta combinations, and keys without printable text such as the arrows, still
    // reach the base class.
    const bool typed = !text.isEmpty() && text.at(0).isPrint() &&
                       !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (!FEditorEnabled && typed) {
        QApplication::beep();
        event->accept();
        return;
    }
    QAbstractSpinBox::keyPressEvent(event);
}
