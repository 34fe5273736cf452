#include "frmMain.h"

#include "Fitting.h"
#include "ImageControl.h"

#include <QAction>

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
}

// A key the window acts on is taken (the form's Key := 0): it must not go on
// to the control with the focus, which may be the hidden editor, and type a
// line break into the entry just loaded.
bool TciMain::FormKeyDown(int key, Qt::KeyboardModifiers)
{
    // Escape stops a running walk of the scan folder, whatever has the focus.
    if (key == Qt::Key_Escape && FSession->CancelScan())
        return true;
    // With the diary panel shown the keys belong to the editor.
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
