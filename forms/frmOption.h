#pragma once
#include "caEnvironment.h"

#include <QDialog>

#include <optional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSlider;
class TCSpinEdit;

// The Options dialog: edits the slide-show delay and direction, wrap-around,
// whether the current picture is remembered, captions in the slide show,
// and the file types the scan admits, in a copy of the settings the main window hands it before each
// opening; the window takes the copy back when the dialog is accepted. The
// window keeps one instance for the whole run, so that it opens where it was.
class TciOptionView : public QDialog {
    Q_OBJECT
public:
    explicit TciOptionView(QWidget* parent = nullptr);
    ~TciOptionView() override;

    void SetSettings(const TEnvironment& settings);
    // The copy with OK's changes; empty before the first SetSettings.
    const std::optional<TEnvironment>& Settings() const { return FEnvironment; }

    void btnOKClick();
    void TrackBar1Change();
    void cseDelayChange();

    QGroupBox* GroupBox1 = nullptr;
    QCheckBox* chkJPG = nullptr;
    QCheckBox* chkBMP = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    QSlider* TrackBar1 = nullptr;
    TCSpinEdit* cseDelay = nullptr;
    QLabel* Label1 = nullptr;
    QGroupBox* GroupBox3 = nullptr;
    QRadioButton* rdoForward = nullptr;
    QRadioButton* rdoReverse = nullptr;
    QGroupBox* GroupBox4 = nullptr;
    QCheckBox* chkRepeat = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;
    QCheckBox* chkSaveIndex = nullptr;
    QCheckBox* chkSlideCaption = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::optional<TEnvironment> FEnvironment;
    bool FPlaced = false;
};
