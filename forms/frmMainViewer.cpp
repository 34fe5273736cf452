#include "frmMain.h"

#include "DiaryEntry.h"
#include "FullScreen.h"
#include "PreviewZoom.h"
#include "SlideCaption.h"
#include "frmGoToView.h"
#include "frmKeysView.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTextEdit>

// Everything that can fail came before this (the session decoded the
// picture). The zoom places what it shows and the size and zoom panels
// follow it: a picture that could not be shown leaves the preview and both
// panels empty. An empty list reads "0x0".
void TciMain::ShowPicture(const TCurrentPicture& current, bool again)
{
    if (current.missing)
        ShowStatusMessage(tr("Not Exists"));
    FZoom->Show(current.picture, again);
    StatusPanels[3]->setText(current.count > 0 ? FZoom->ShownSizeText() : QStringLiteral("0x0"));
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
    if (FullScreenKeyDown(key, shift))
        return true;
    // Where one types (the entry, the date, a box), every key is the field's.
    if (TakesTyping(QApplication::focusWidget()))
        return false;
    if (ZoomKeyDown(key, shift))
        return true;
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
        case Qt::Key_Delete:
            if (btnDelete->isEnabled())
                btnDeleteClick();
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

// Ctrl+G: a picture by its number, as a step reaches it (not while a show
// runs, as the step buttons).
void TciMain::actGoToClick()
{
    const TView& list = FSession->List();
    if (!tbnNext->isEnabled() || list.Count() < 1)
        return;
    TciGoToView box(list.GetIndex() + 1, list.Count(), this);
    if (box.exec() == QDialog::Accepted)
        FSession->GoToNumber(box.Number());
}

void TciMain::actKeysClick()
{
    if (!FKeysView)
        FKeysView = new TciKeysView(this);
    FKeysView->ShowKeys();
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
    ShowCaption(true);
}

// The caption reads the entry as the window shows it (a draft, or changes
// typed during the show, included), and only while that entry is the one of
// the current picture's diary file.
void TciMain::ShowCaption(bool hold)
{
    const TView& list = FSession->List();
    const bool wanted = FSession->ShowRunning() && FSession->Settings().GetSlideCaption();
    if (!wanted || !list.IsValidIndex() || FDiary->Path() != list.GetCurrentDocPath() || !FDiary->HasEntry()) {
        FCaption->Clear();
        return;
    }
    const QString text = FDiary->Text();
    FCaption->ShowEntry(FDiary->Date(), FDiary->Weather(), text);
    if (hold)
        FSession->HoldForCaption(FDiary->Path(), text);
}

// The preview shows the wait cursor while the scan folder is walked.
void TciMain::ShowScanState(bool running)
{
    pbPreview->setCursor(running ? Qt::WaitCursor : Qt::ArrowCursor);
}

// F11 whatever has the focus: it types nothing, and in full screen the editor
// is out of sight anyway. Escape only leaves full screen, after a walk.
bool TciMain::FullScreenKeyDown(int key, Qt::KeyboardModifiers shift)
{
    if (key == Qt::Key_F11 && shift == Qt::NoModifier) {
        FFullScreen->Toggle();
        return true;
    }
    if (key == Qt::Key_Escape && FFullScreen->IsActive()) {
        FFullScreen->Leave();
        return true;
    }
    return false;
}
