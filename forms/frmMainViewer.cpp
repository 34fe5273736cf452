#include "frmMain.h"

#include "Fitting.h"
#include "ImageControl.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTextEdit>

// Everything that can fail came before this (the session decoded the
// picture), so a broken file leaves the previous picture's size and zoom
// values.
void TciMain::ShowPicture(const TCurrentPicture& current)
{
    Image->Clear();
    if (current.missing)
        ShowStatusMessage(QStringLiteral("Not Exists"));
    if (!current.picture)
        return;
    const QSize natural = current.picture->file->NaturalSize();
    Image->SetPicture(current.picture->file, current.picture->picture);
    // The control takes the picture's natural size first, as an auto-sized
    // image control would; the fitting starts from there.
    Image->resize(natural);
    FPictureSize = Image->size();
    FitPicture();
}

void TciMain::FitPicture()
{
    const QRect shown = FitRect(Image->size(), pbPreview->size());
    Image->move(shown.topLeft());
    Image->resize(shown.size());
    FZoomText = ZoomText(ZoomRatio(FPictureSize, shown.size()));
    // A picture fitted anew (the window or the diary panel resized) reads
    // its true zoom at once, not from the next step on.
    StatusPanels[4]->setText(FZoomText);
}

// A key the window acts on is taken (the form's Key := 0): it must not go on
// to the control with the focus, which may be the hidden editor, and type a
// line break into the entry just loaded.
namespace {

// A control in sight that takes typed text or moves its own cursor with the
// keys.
bool TakesTyping(const QWidget* focus)
{
    if (!focus || !focus->isVisible())
        return false;
    return qobject_cast<const QTextEdit*>(focus) || qobject_cast<const QLineEdit*>(focus) ||
           qobject_cast<const QAbstractSpinBox*>(focus) || qobject_cast<const QComboBox*>(focus);
}

}  // namespace

bool TciMain::FormKeyDown(int key, Qt::KeyboardModifiers shift)
{
    // Escape stops a running walk of the scan folder, whatever has the focus.
    if (key == Qt::Key_Escape && FSession->CancelScan())
        return true;
    // Where one types (the entry, the date, a box), every key is the field's.
    if (TakesTyping(QApplication::focusWidget()))
        return false;
    if (shift == Qt::NoModifier) {
        // The keys every picture viewer has; the steps follow the rules of
        // the buttons (off while a show runs).
        switch (key) {
        case Qt::Key_Left:
        case Qt::Key_PageUp:
            if (tbnPrevious->isEnabled())
                tbnPreviousClick();
            return true;
        case Qt::Key_Right:
        case Qt::Key_PageDown:
            if (tbnNext->isEnabled())
                tbnNextClick();
            return true;
        case Qt::Key_Home:
        case Qt::Key_End:
            if (tbnNext->isEnabled())
                FSession->GoToEnd(key == Qt::Key_End ? TStep::Next : TStep::Previous);
            return true;
        case Qt::Key_F5:
            tbnSlideShow->trigger();
            return true;
        default:
            break;
        }
    }
    // With the diary panel shown the remaining keys belong to the editor.
    if (!Panel1->isHidden())
        return false;
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        tbnNextClick();
        return true;
    }
    if (key == Qt::Key_Backspace) {
        tbnPreviousClick();
        return true;
    }
    return false;
}

void TciMain::tbnPreviousClick()
{
    FSession->Step(TStep::Previous);
}

void TciMain::tbnNextClick()
{
    FSession->Step(TStep::Next);
}

void TciMain::ppmSlideShowClick()
{
    ppmSlideShow->setChecked(!ppmSlideShow->isChecked());
    FSession->SetShow(ppmSlideShow->isChecked());
}

void TciMain::tbnSlideShowClick()
{
    // The button has already toggled itself.
    FSession->SetShow(tbnSlideShow->isChecked());
}

// After every start and stop of the show: its buttons and the commands it
// disables follow.
void TciMain::ShowSlideShowState(bool running)
{
    tbnSlideShow->setChecked(running);
    ppmSlideShow->setChecked(running);
    for (const char* name : kCommandsOffDuringShow)
        findChild<QAction*>(QString::fromLatin1(name))->setEnabled(!running);
}

// The preview shows the wait cursor while the scan folder is walked.
void TciMain::ShowScanState(bool running)
{
    pbPreview->setCursor(running ? Qt::WaitCursor : Qt::ArrowCursor);
}
