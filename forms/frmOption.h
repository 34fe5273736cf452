#pragma once
#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSlider;
class TCSpinEdit;
class TEnvironment;

// The Options dialog: edits the slide-show delay and direction, wrap-around,
// whether the current picture is remembered, and the file types the scan
// admits, in the settings object the main window hands it before each
// opening. One instance lives for the whole run and does not own the settings.
class TciOptionView : public QDialog {
    Q_OBJECT
public:
    explicit TciOptionView(QWidget* parent = nullptr);
    ~TciOptionView() override;

    void SetEnvironment(TEnvironment* environment);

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

protected:
    void showEvent(QShowEvent* event) override;

private:
    TEnvironment* FEnvironment = nullptr;
    bool FPlaced = false;
};

extern TciOptionView* ciOptionView;
