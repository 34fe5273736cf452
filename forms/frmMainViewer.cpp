#include "frmMain.h"

#include "BackgroundScan.h"
#include "FirstPicture.h"
#include "Fitting.h"
#include "ImageControl.h"
#include "Paths.h"
#include "Picture.h"

#include <QAction>

void TciMain::ShowPicture()
{
    Image->Clear();
    if (FView->Count() < 1)
        return;
    const std::string path = FView->GetCurrentPath();
    const TPreviewTarget target{pbPreview->size(), Image->devicePixelRatioF(),
                                OrientationRuleFor(FEnvironment->GetAutoRotate())};
    // The pictures the next step may want are decoded while this one is
    // looked at.
    FPreloader->Prepare(path, NeighbourPaths(*FView, FLastStep), target);
    if (!FileExists(path)) {
        ShowStatusMessage(QStringLiteral("Not Exists"));
        return;
    }
    // Everything that can fail comes before anything is changed, so that a
    // broken file leaves the previous picture's size and zoom values.
    TShownPicture shown;
    // Start-up's picture may have been read already, while the window was built.
    if (std::optional<TReadAhead> ahead = FFirstPicture ? FFirstPicture->Take(path, target.rule) : std::nullopt) {
        const QSize pixels = DisplayPixels(ahead->file.NaturalSize(), target);
        QImage decoded = DecodesAlike(ahead->file, ahead->decodedFor, pixels) ? std::move(ahead->picture)
                                                                              : ahead->file.Decode(pixels);
        shown = {std::make_shared<const TPictureFile>(std::move(ahead->file)), std::move(decoded)};
    } else {
        shown = FPreloader->Load(path, target);
    }
    FFirstPicture.reset();
    const QSize natural = shown.file->NaturalSize();
    Image->SetPicture(std::move(shown.file), std::move(shown.picture));
    // The control takes the picture's natural size first, as an auto-sized
    // image control would; the fitting starts from there.
    Image->resize(natural);
    FView->PictureHeight = Image->height();
    FView->PictureWidth = Image->width();
    FitPicture();
}

void TciMain::FitPicture()
{
    const QRect shown = FitRect(Image->size(), pbPreview->size());
    Image->move(shown.topLeft());
    Image->resize(shown.size());
    FZoomText = ZoomText(FView->ZoomRatio(shown.height(), shown.width()));
}

// A key the window acts on is taken (the form's Key := 0): it must not go on
// to the control with the focus, which may be the hidden editor, and type a
// line break into the entry just loaded.
bool TciMain::FormKeyDown(int key, Qt::KeyboardModifiers)
{
    // Escape stops a running walk of the scan folder, whatever has the focus.
    if (key == Qt::Key_Escape && FScan && FScan->IsRunning()) {
        FScan->Cancel();
        return true;
    }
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
    FLastStep = TStep::Previous;
    FSlideShow->Step(TStep::Previous);
    ShowStep();
}

void TciMain::tbnNextClick()
{
    FLastStep = TStep::Next;
    FSlideShow->Step(TStep::Next);
    ShowStep();
}

// A step that cannot be shown stops a running show before its error is
// reported: otherwise every tick behind the open error box would open another.
void TciMain::ShowStep()
{
    try {
        ShowCurrent();
    } catch (...) {
        SetSlideShow(false);
        throw;
    }
}

void TciMain::ppmSlideShowClick()
{
    ppmSlideShow->setChecked(!ppmSlideShow->isChecked());
    SetSlideShow(ppmSlideShow->isChecked());
}

void TciMain::tbnSlideShowClick()
{
    // The button has already toggled itself.
    SetSlideShow(tbnSlideShow->isChecked());
}

// The show reads its delay now; its buttons and the commands it disables
// follow through ShowSlideShowState.
void TciMain::SetSlideShow(bool on)
{
    if (on)
        FSlideShow->Start(FEnvironment->GetSlideDelay());
    else
        FSlideShow->Stop();
}

void TciMain::ShowSlideShowState(bool running)
{
    tbnSlideShow->setChecked(running);
    ppmSlideShow->setChecked(running);
    for (const char* name : kCommandsOffDuringShow)
        findChild<QAction*>(QString::fromLatin1(name))->setEnabled(!running);
}
