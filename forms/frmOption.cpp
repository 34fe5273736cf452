/*
 * Shows the settings as check boxes, radio buttons and a delay that can be set by slider or spin
 * edit, and writes them back on OK. SetSettings stores a private copy in FEnvironment and fills
 * the controls from it; btnOKClick moves the controls' state into that copy, which the caller then
 * reads through Settings. Cancel leaves the copy as it was handed in, so SetSettings has to run
 * before each opening to clear away abandoned changes. The slider and the spin edit keep each
 * other in step through their change handlers.
 */
#include "frmOption.h"

#include "CentreOverOwner.h"
#include "ErrorGuard.h"
#include "FixedDialog.h"
#include "PictureNames.h"
#include "SpinEdit.h"
#include "caEnvironment.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStringList>

#include <initializer_list>
#include <iterator>
#include <string_view>

TciOptionView::TciOptionView(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ciOptionView"));
    setWindowTitle(tr("Option"));
    MakeFixedDialog(this, 475, 323);
    IgnoreEscape(this);

    GroupBox1 = Place(new QGroupBox(tr("Picture Files Filter"), this), "GroupBox1", 16, 16, 145, 289);
    chkJPG = Place(new QCheckBox(QStringLiteral("&JPG"), GroupBox1), "chkJPG", 32, 32, 49, 17);
    chkBMP = Place(new QCheckBox(QStringLiteral("&BMP"), GroupBox1), "chkBMP", 32, 56, 49, 17);
    // "JPG" is the JPEG type by its old name; it takes every name of it. The
    // type names are the same in every language.
    QStringList jpegNames;
    for (const std::string_view ext : kJpegExtensions)
        jpegNames.append(QString::fromLatin1(ext.data(), static_cast<qsizetype>(ext.size())));
    chkJPG->setToolTip(tr("JPEG pictures: %1").arg(jpegNames.join(tr(", ", "between the file name extensions"))));

    GroupBox2 = Place(new QGroupBox(tr("Slide Show Delay"), this), "GroupBox2", 176, 16, 281, 105);
    TrackBar1 = Place(new QSlider(Qt::Horizontal, GroupBox2), "TrackBar1", 16, 24, 249, 25);
    TrackBar1->setAccessibleName(tr("Slide Show Delay"));
    TrackBar1->setTickPosition(QSlider::NoTicks);
    // Provisional values: the end of the constructor takes the range from cseDelay, which does not
    // exist yet, and sets the final page step.
    TrackBar1->setRange(0, 10);
    TrackBar1->setSingleStep(1);
    TrackBar1->setPageStep(100);
    TrackBar1->setValue(0);
    cseDelay = Place(new TCSpinEdit(GroupBox2), "cseDelay", 24, 64, 81, 22);
    cseDelay->setAccessibleName(tr("milliseconds delay"));
    cseDelay->SetIncrement(500);
    cseDelay->SetMinValue(0);
    cseDelay->SetMaxValue(86400);
    cseDelay->SetEditorEnabled(false);
    cseDelay->setFocusPolicy(Qt::StrongFocus);
    Label1 = Place(new QLabel(tr("&milliseconds delay"), GroupBox2), "Label1", 112, 67, 84, 13);
    // The label's mnemonic needs a buddy: Alt+M moves the focus to the spin edit.
    Label1->setBuddy(cseDelay);

    GroupBox3 = Place(new QGroupBox(tr("Sequence"), this), "GroupBox3", 176, 176, 185, 105);
    rdoForward = Place(new QRadioButton(tr("&Forward"), GroupBox3), "rdoForward", 24, 24, 113, 17);
    rdoReverse = Place(new QRadioButton(tr("&Reverse"), GroupBox3), "rdoReverse", 24, 56, 113, 17);

    GroupBox4 = Place(new QGroupBox(this), "GroupBox4", 176, 256, 185, 49);
    GroupBox4->setAccessibleName(tr("Repeat"));
    chkRepeat = Place(new QCheckBox(tr("&Repeat"), GroupBox4), "chkRepeat", 24, 16, 97, 17);

    btnOK = Place(new QPushButton(tr("&OK"), this), "btnOK", 376, 232, 75, 25);
    // Push buttons in a QDialog are auto-default unless told otherwise. With this off for both
    // buttons, Enter pressed in another control does not set off OK or Cancel.
    btnOK->setAutoDefault(false);
    btnCancel = Place(new QPushButton(tr("&Cancel"), this), "btnCancel", 376, 272, 75, 25);
    btnCancel->setAutoDefault(false);
    chkSaveIndex = Place(new QCheckBox(tr("&Save view picture's Index"), this), "chkSaveIndex", 184, 136, 273, 17);
    // In the free row under the index box, level with it, above "Sequence".
    chkSlideCaption =
        Place(new QCheckBox(tr("Show &diary captions in the slide show"), this), "chkSlideCaption", 184, 156, 273, 17);
    chkSlideCaption->setToolTip(tr("Shows each picture's date, weather and first lines of its diary entry over it, "
                                   "and stays on the picture long enough to read the entry"));

    for (QWidget* caption : std::initializer_list<QWidget*>{chkJPG, chkBMP, Label1, rdoForward, rdoReverse, chkRepeat,
                                                            chkSaveIndex, chkSlideCaption})
        FitCaption(caption);

    // Group boxes take their turn through their first control.
    QWidget* const tabOrder[] = {chkJPG,    chkBMP, TrackBar1, cseDelay,     rdoForward,     rdoReverse,
                                 chkRepeat, btnOK,  btnCancel, chkSaveIndex, chkSlideCaption};
    // Each call links one pair, so the pairs have to be set in order: chkJPG to chkBMP, then
    // chkBMP to TrackBar1, and so on down the array.
    for (size_t i = 1; i < std::size(tabOrder); ++i)
        setTabOrder(tabOrder[i - 1], tabOrder[i]);

    // The track bar covers exactly the spin edit's range; a page is a second.
    TrackBar1->setMinimum(cseDelay->GetMinValue());
    TrackBar1->setMaximum(cseDelay->GetMaxValue());
    TrackBar1->setPageStep(1000);

    // Connected last, so that the values set during construction do not run the handlers.
    // TrackBar1Change uses cseDelay, which is still null when the slider gets its first value.
    ConnectGuarded(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    ConnectGuarded(TrackBar1, &QSlider::valueChanged, this, [this] { TrackBar1Change(); });
    ConnectGuarded(cseDelay, &TCSpinEdit::Change, this, [this] { cseDelayChange(); });
}

TciOptionView::~TciOptionView() = default;

// Fills every control from the new copy, replacing whatever a cancelled opening left in them. The
// slider is not set here; it moves when cseDelay reports a change.
void TciOptionView::SetSettings(const TEnvironment& settings)
{
    FEnvironment = settings;
    cseDelay->SetText(QString::number(FEnvironment->GetSlideDelay()));
    chkJPG->setChecked(FEnvironment->GetFilter().GetJpg());
    chkBMP->setChecked(FEnvironment->GetFilter().GetBmp());
    chkSaveIndex->setChecked(FEnvironment->GetSaveIndex());
    chkRepeat->setChecked(FEnvironment->GetRepeat());
    chkSlideCaption->setChecked(FEnvironment->GetSlideCaption());
    // The two radio buttons exclude each other because they share a parent, so checking one clears
    // the other. A sequence type that is neither Next nor Previous leaves both as they were.
    if (FEnvironment->GetSequenceType() == TStep::Next)
        rdoForward->setChecked(true);
    else if (FEnvironment->GetSequenceType() == TStep::Previous)
        rdoReverse->setChecked(true);
}

// Writes to the copy only; the caller's settings change when it takes the copy back. Before the
// first SetSettings there is nothing to write to, and the dialog is accepted with Settings still
// empty.
void TciOptionView::btnOKClick()
{
    if (FEnvironment) {
        FEnvironment->SetSlideDelay(cseDelay->GetValue());
        FEnvironment->GetFilter().SetJpg(chkJPG->isChecked());
        FEnvironment->GetFilter().SetBmp(chkBMP->isChecked());
        FEnvironment->SetSaveIndex(chkSaveIndex->isChecked());
        FEnvironment->SetRepeat(chkRepeat->isChecked());
        FEnvironment->SetSlideCaption(chkSlideCaption->isChecked());
        // Reverse is not asked: whenever Forward is unchecked, Previous is stored.
        FEnvironment->SetSequenceType(rdoForward->isChecked() ? TStep::Next : TStep::Previous);
    }
    accept();
}

// Together with cseDelayChange this forms a loop that stops by itself, as QSlider emits
// valueChanged only when its value differs. Dragging to 2500 sets the spin edit to 2500; its
// change sets the slider to 2500 again, which emits nothing.
void TciOptionView::TrackBar1Change()
{
    cseDelay->SetValue(TrackBar1->value());
}

void TciOptionView::cseDelayChange()
{
    TrackBar1->setValue(cseDelay->GetValue());
}

// Only the first opening is centred over the main window; later ones stay
// where the dialog was left.
void TciOptionView::showEvent(QShowEvent* event)
{
    // The dialog is placed before the base class sees the event, because QDialog chooses a
    // position itself for a dialog that has not been moved.
    if (!FPlaced) {
        FPlaced = true;
        CentreOverOwner(this);
    }
    QDialog::showEvent(event);
}
