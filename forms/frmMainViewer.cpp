#include "frmMain.h"

#include "BackgroundScan.h"
#include "FirstPicture.h"
#include "Fitting.h"
#include "ImageControl.h"
#include "Paths.h"
#include "Picture.h"

#include <QAction>

std::string TciMain::GetPicturePath() const
{
    return FView->GetCurrentDir() + FView->GetCurrentFileName();
}

void TciMain::ShowPicture()
{
    Image->Clear();
    if (FView->Count() < 1)
        return;
    const std::string path = GetPicturePath();
    if (!FileExists(path)) {
        ShowStatusMessage(QStringLiteral("Not Exists"));
        return;
    }
    // Everything that can fail comes before anything is changed, so that a
    // broken file leaves the previous picture's size and zoom values.
    const TOrientationRule rule = OrientationRuleFor(FEnvironment->GetAutoRotate());
    // Start-up's picture may have been read already, while the window was built.
    std::optional<TReadAhead> ahead = FFirstPicture ? FFirstPicture->Take(path, rule) : std::nullopt;
    FFirstPicture.reset();
    TPictureFile file = ahead ? std::move(ahead->file) : TPictureFile::Open(path, rule);
    const QSize natural = file.NaturalSize();
    const QSize shown = FitRect(natural, pbPreview->size()).size();
    const QSize pixels = (QSizeF(shown) * Image->devicePixelRatioF()).toSize().expandedTo(QSize(1, 1));
    QImage decoded =
        ahead && DecodesAlike(file, ahead->decodedFor, pixels) ? std::move(ahead->picture) : file.Decode(pixels);
    Image->SetPicture(std::move(file), std::move(decoded));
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

void TciMain::FormKeyDown(int key, Qt::KeyboardModifiers)
{
    // Escape stops a running walk of the scan folder, whatever has the focus.
    if (key == Qt::Key_Escape && FScan && FScan->IsRunning()) {
        FScan->Cancel();
        return;
    }
    // With the diary panel shown the keys belong to the editor.
    if (!Panel1->isHidden())
        return;
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        tbnNextClick();
    else if (key == Qt::Key_Backspace)
        tbnPreviousClick();
}

void TciMain::tbnPreviousClick()
{
    FSlideShow->Step(TStep::Previous);
    ShowStep();
}

void TciMain::tbnNextClick()
{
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
