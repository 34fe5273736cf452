#include "frmMain.h"

#include "ImageControl.h"
#include "Paths.h"
#include "Picture.h"

#include <QAction>
#include <QLocale>
#include <QTimer>

#include <algorithm>

namespace {

// Where a picture of the natural size lands in a preview area of the given
// size: at its natural size when it fits, else shrunk in proportion until it
// fits, never enlarged; centred. Integer pixels throughout, every quotient
// truncated toward zero. A preview area without width or height shows
// nothing and divides by nothing.
QRect FitRect(QSize natural, QSize preview)
{
    const int W = natural.width();
    const int H = natural.height();
    const int PW = preview.width();
    const int PH = preview.height();
    int newWidth = W;
    int newHeight = H;
    if (PW < 1 || PH < 1) {
        newWidth = 0;
        newHeight = 0;
    } else if (W > PW || H > PH) {
        const double a = static_cast<double>(W) / PW;
        const double b = static_cast<double>(H) / PH;
        if (a > b) {
            newWidth = PW;
            newHeight = static_cast<int>(H / a);
        } else {
            newWidth = static_cast<int>(W / b);
            newHeight = PH;
        }
    }
    return QRect((PW - newWidth) / 2, (PH - newHeight) / 2, newWidth, newHeight);
}

// One step of Previous, Next or the slide show. A step that cannot be shown
// stops a running show before its error is reported: otherwise every tick
// behind the open error box would open another one.
void ShowStep(TciMain& window)
{
    try {
        window.ShowCurrent();
    } catch (...) {
        window.SetSlideShow(false);
        throw;
    }
}

} // namespace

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
    TPictureFile file = TPictureFile::Open(path);
    const QSize natural = file.NaturalSize();
    const QSize shown = FitRect(natural, pbPreview->size()).size();
    const QSize pixels = (QSizeF(shown) * Image->devicePixelRatioF()).toSize().expandedTo(QSize(1, 1));
    QImage decoded = file.Decode(pixels);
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
    const double zoom = FView->ZoomRatio(shown.height(), shown.width()) * 100;
    FZoomText = QLocale().toString(zoom, 'f', 1) + QLatin1Char('%');
}

void TciMain::FormKeyDown(int key, Qt::KeyboardModifiers)
{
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
    if (!FView->Previous())
        SetSlideShow(false);
    ShowStep(*this);
}

void TciMain::tbnNextClick()
{
    if (!FView->Next())
        SetSlideShow(false);
    ShowStep(*this);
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

void TciMain::SetSlideShow(bool on)
{
    tbnSlideShow->setChecked(on);
    ppmSlideShow->setChecked(on);
    const int delay = FEnvironment->GetSlideDelay();
    tmrSlide->setInterval(std::max(0, delay));
    for (QAction* command : {tbnPrevious, ppmPrevious, tbnNext, ppmNext, tbnSaveDoc, tbnSavePicAs, ppmSavePicAs,
                             tbnOption, tbnReloadFiles, btnDelete, btnVisibleDoc})
        command->setEnabled(!on);
    // A timer with no interval would fire on every pass of the event loop; a
    // delay of 0 or below never ticks, so such a show never steps but can
    // still be stopped.
    if (on && delay > 0)
        tmrSlide->start();
    else
        tmrSlide->stop();
}

void TciMain::tmrSlideTimer()
{
    const int sequence = FEnvironment->GetSequenceType();
    if (sequence == 1)
        tbnNextClick();
    else if (sequence == 2)
        tbnPreviousClick();
}
