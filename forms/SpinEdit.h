#pragma once
#include <QAbstractSpinBox>
#include <QString>

// An integer spin box whose text is the truth: the value is read from the text
// every time, a value written is clamped into the range, and text written is
// shown as it stands, in range or not. Change fires on every change of the
// text, whoever made it, and only then, so a partner control that writes the
// value back stops the exchange by itself. With the editor disabled the text
// can only be changed by the buttons, the Up and Down keys and the program.
//
// Qt's accessible spin box reads and writes a spin box's number through the
// properties below, so a screen reader reads the number shown and can set
// one, which then arrives as the program's own write would.
class TCSpinEdit : public QAbstractSpinBox {
    Q_OBJECT
    Q_PROPERTY(int value READ ShownValue WRITE SetValue)
    Q_PROPERTY(int minimum READ RangeMinimum)
    Q_PROPERTY(int maximum READ RangeMaximum)
    Q_PROPERTY(int stepSize READ GetIncrement)
public:
    explicit TCSpinEdit(QWidget* parent = nullptr);

    // The integer in the text. Text that is not one is replaced by the
    // minimum value, which is then returned.
    int GetValue();
    // Clamped into MinValue..MaxValue unless the two are equal; the text is
    // written only when it differs.
    void SetValue(int value);

    QString GetText() const;
    void SetText(const QString& text);

    int GetMinValue() const { return FMinValue; }
    void SetMinValue(int value) { FMinValue = value; }
    int GetMaxValue() const { return FMaxValue; }
    void SetMaxValue(int value) { FMaxValue = value; }
    int GetIncrement() const { return FIncrement; }
    void SetIncrement(int value) { FIncrement = value; }
    bool GetEditorEnabled() const { return FEditorEnabled; }
    void SetEditorEnabled(bool value);

    void stepBy(int steps) override;

signals:
    void Change();

protected:
    StepEnabled stepEnabled() const override;
    QValidator::State validate(QString& input, int& pos) const override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // What a reader is told, without correcting the text as GetValue does.
    int ShownValue() const;
    // Equal bounds leave the range open: all of int.
    int RangeMinimum() const;
    int RangeMaximum() const;
    void TextChanged();

    int FMinValue = 0;
    int FMaxValue = 0;
    int FIncrement = 1;
    bool FEditorEnabled = true;
};
