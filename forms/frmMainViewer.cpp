#include "frmMain.h"

#include "ImageControl.h"
#include "Exception.h"
#include "Paths.h"

#include <QAction>
#include <QImageReader>
#include <QLocale>
#include <QSplitter>
#include <QTimer>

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
    QImageReader reader(QString::fromStdString(path));
    QImage picture = reader.read();
    if (picture.isNull())
        throw Exception("Cannot load " + path + ": " + reader.errorString().toStdString());
    Image->SetPicture(std::move(picture));
    Image->resize(Image->Picture().size());
    FView->PictureHeight = Image->height();
    FView->PictureWidth = Image->width();
    FitPicture();
}

void TciMain::FitPicture()
{
    const int W = Image->width();
    const int H = Image->height();
    const int PW = pbPreview->width();
    const int PH = pbPreview->height();
    int newWidth = W;
    int newHeight = H;
    if (PW < 1 || PH < 1) {
        // A preview area without room shows nothing rather than divide by zero.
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
    Image->move((PW - newWidth) / 2, (PH - newHeight) / 2);
    Image->resize(newWidth, newHeight);
    const double zoom = FView->ZoomRatio(newHeight, newWidth) * 100;
    FZoomText = QLocale().toString(zoom, 'f', 1) + QLatin1Char('%');
}

void TciMain::FormResize()
{
    if (!FView)
        return;
    ShowPicture();
    ArrangeStatusPanels();
}

void TciMain::Splitter1Moved()
{
    ShowPicture();
}

void TciMain::btnVisibleDocClick()
{
    Panel1->setVisible(Panel1->isHidden());
    ppmVisableDoc->setChecked(!Panel1->isHidden());
    ShowPicture();
}

void TciMain::FormKeyDown(int key, Qt::KeyboardModifiers)
{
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
    ShowCurrent();
}

void TciMain::tbnNextClick()
{
    if (!FView->Next())
        SetSlideShow(false);
    ShowCurrent();
}

void TciMain::ppmSlideShowClick()
{
    // The item toggles its own check mark as it is triggered.
    SetSlideShow(ppmSlideShow->isChecked());
}

void TciMain::tbnSlideShowClick()
{
    SetSlideShow(tbnSlideShow->isChecked());
}

void TciMain::SetSlideShow(bool on)
{
    tbnSlideShow->setChecked(on);
    ppmSlideShow->setChecked(on);
    tmrSlide->setInterval(std::max(0, FEnvironment->GetSlideDelay()));
    for (QAction* command : {tbnPrevious, ppmPrevious, tbnNext, ppmNext, tbnSaveDoc, tbnSavePicAs, ppmSavePicAs,
                             tbnOption, tbnReloadFiles, btnDelete, btnVisibleDoc})
        command->setEnabled(!on);
    // A delay of 0 or below never ticks: the show can be started and stopped
    // but never steps.
    if (on && FEnvironment->GetSlideDelay() > 0)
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
