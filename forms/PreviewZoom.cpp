#include "PreviewZoom.h"

#include "DetailDecoder.h"
#include "Fitting.h"
#include "ImageControl.h"
#include "Zooming.h"

#include <QMouseEvent>
#include <QWheelEvent>
#include <QWidget>

#include <algorithm>
#include <utility>

namespace {

// One notch of a common mouse wheel.
constexpr int kWheelStep = 120;
// Shift and the arrows move the view by this share of the preview.
constexpr int kPanShare = 10;

// The same picture: the same file, read alike and turned alike.
bool SamePicture(const TPictureFile& a, const TPictureFile& b)
{
    return &a == &b || (a.Path() == b.Path() && a.Orientation() == b.Orientation() &&
                        a.NaturalSize() == b.NaturalSize() && a.Bytes() == b.Bytes());
}

}  // namespace

TPreviewZoom::TPreviewZoom(QWidget* preview, TImageControl* image, QObject* parent)
    : QObject(parent), FPreview(preview), FImage(image), FDecoder(new TDetailDecoder(this))
{
    FDecoder->setObjectName(QStringLiteral("DetailDecoder"));
    connect(FDecoder, &TDetailDecoder::Decoded, this, &TPreviewZoom::Landed);
    FPreview->installEventFilter(this);
}

void TPreviewZoom::Show(const std::optional<TShownPicture>& picture, bool again)
{
    FDragging = false;
    FWheelRest = 0;
    const bool keep = again && picture && FFile && FMode == TMode::Zoomed && SamePicture(*FFile, *picture->file);
    if (!keep) {
        FMode = TMode::Fit;
        ForgetDetail();
    }
    if (!picture) {
        FFile.reset();
        FStandIn = false;
        FNatural = {};
        FImage->Clear();
        ShowCursor();
        emit ViewChanged();
        return;
    }
    // Zoomed, the picture held may be sharper than the one decoded for the
    // new preview; never sharper than a stand-in's own picture.
    if (!keep || FStandIn || FImage->Picture().width() < picture->picture.width()) {
        FFile = picture->file;
        FImage->SetPicture(picture->file, picture->picture);
        FStandIn = picture->standIn;
    }
    FNatural = FFile->NaturalSize();
    Place();
}

QString TPreviewZoom::ShownSizeText() const
{
    return FFile ? QStringLiteral("%1x%2").arg(FNatural.width()).arg(FNatural.height()) : QString();
}

QString TPreviewZoom::ShownZoomText() const
{
    return FFile ? ZoomText(ZoomRatio(FNatural, FImage->size())) : QString();
}

void TPreviewZoom::Fit()
{
    if (!FFile)
        return;
    FMode = TMode::Fit;
    ForgetDetail();
    Place();
}

void TPreviewZoom::ActualSize()
{
    if (FFile)
        ZoomTo(BoundZoom(1.0, FNatural, FPreview->size()), QRectF(FPreview->rect()).center());
}

void TPreviewZoom::ZoomSteps(int steps)
{
    ZoomSteps(steps, QRectF(FPreview->rect()).center());
}

void TPreviewZoom::ZoomSteps(int steps, QPointF anchor)
{
    if (!FFile || steps == 0)
        return;
    const QSize preview = FPreview->size();
    const double zoom = FMode == TMode::Zoomed ? FZoom : FitZoom(FNatural, preview);
    ZoomTo(StepZoom(zoom, steps, FNatural, preview), anchor);
}

bool TPreviewZoom::PanStep(int dx, int dy)
{
    const QSize preview = FPreview->size();
    if (!FFile || (dx != 0 && FImage->width() <= preview.width()) || (dy != 0 && FImage->height() <= preview.height()))
        return false;
    const QPoint step(dx * std::max(1, preview.width() / kPanShare), dy * std::max(1, preview.height() / kPanShare));
    // The view moves one way, the picture the other.
    Move(ClampView(FImage->pos() - step, FImage->size(), preview));
    return true;
}

void TPreviewZoom::Place()
{
    const QSize preview = FPreview->size();
    if (FMode == TMode::Fit)
        Move(FitRect(FNatural, preview));
    else
        Move(ClampView(FImage->pos(), ZoomedSize(FNatural, FZoom), preview));
}

void TPreviewZoom::ZoomTo(double zoom, QPointF anchor)
{
    const QSize preview = FPreview->size();
    if (preview.isEmpty())
        return;
    // Zoomed out as far as the fitted picture: it is fitted again, and
    // refitted as the preview changes.
    if (zoom <= FitZoom(FNatural, preview)) {
        Fit();
        return;
    }
    FMode = TMode::Zoomed;
    FZoom = zoom;
    Move(ZoomAbout(FImage->geometry(), ZoomedSize(FNatural, zoom), anchor, preview));
}

void TPreviewZoom::Move(const QRect& shown)
{
    FImage->setGeometry(shown);
    RequestDetail();
    ShowCursor();
    emit ViewChanged();
}

bool TPreviewZoom::CanPan() const
{
    return FFile && (FImage->width() > FPreview->width() || FImage->height() > FPreview->height());
}

QSize TPreviewZoom::WantedPixels() const
{
    return DetailPixels(FNatural, FImage->size(), FImage->devicePixelRatioF());
}

// Asked once per scale: the decode already asked for serves every zoom that
// decodes alike.
void TPreviewZoom::RequestDetail()
{
    if (FMode != TMode::Zoomed || !FFile)
        return;
    const QSize wanted = WantedPixels();
    const QSize held = FImage->Picture().size();
    if (held.width() >= wanted.width() && held.height() >= wanted.height())
        return;
    if (FRequested.isValid() && DecodesAlike(*FFile, FRequested, wanted))
        return;
    FRequested = wanted;
    FDecoder->Request(FFile, wanted);
}

void TPreviewZoom::ForgetDetail()
{
    FRequested = {};
    FDecoder->Forget();
}

// A decode lands after the person may have stepped on, fitted or zoomed to
// another scale: it is shown only for the picture and the scale still on
// screen.
void TPreviewZoom::Landed(const TDetailPicture& detail)
{
    if (!FFile || FMode != TMode::Zoomed || !FRequested.isValid() || !SamePicture(*FFile, *detail.file) ||
        !DecodesAlike(*FFile, detail.pixels, WantedPixels()))
        return;
    FRequested = {};
    FImage->SetPicture(FFile, detail.picture);
    FStandIn = false;
}

// The hand says the picture can be dragged; the wait cursor of a walk of
// the scan folder is left standing.
void TPreviewZoom::ShowCursor()
{
    const Qt::CursorShape shape = FPreview->cursor().shape();
    if (shape == Qt::WaitCursor)
        return;
    if (FDragging)
        FPreview->setCursor(Qt::ClosedHandCursor);
    else if (CanPan())
        FPreview->setCursor(Qt::OpenHandCursor);
    else if (shape == Qt::OpenHandCursor || shape == Qt::ClosedHandCursor)
        FPreview->setCursor(Qt::ArrowCursor);
}

bool TPreviewZoom::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != FPreview)
        return QObject::eventFilter(watched, event);
    if (event->type() == QEvent::Wheel) {
        const auto* wheel = static_cast<QWheelEvent*>(event);
        if (!FFile || !(wheel->modifiers() & Qt::ControlModifier))
            return false;
        FWheelRest += wheel->angleDelta().y();
        const int steps = FWheelRest / kWheelStep;
        FWheelRest -= steps * kWheelStep;
        ZoomSteps(steps, wheel->position());
        return true;
    }
    return MouseEvent(event);
}

// The left button drags a picture larger than the preview; every other
// button and the double click are left to the window.
bool TPreviewZoom::MouseEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton || !CanPan())
            return false;
        FDragging = true;
        FDragFrom = mouse->position().toPoint();
        ShowCursor();
        return true;
    }
    case QEvent::MouseMove: {
        if (!FDragging)
            return false;
        const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
        const QPoint moved = at - std::exchange(FDragFrom, at);
        if (FFile)
            Move(ClampView(FImage->pos() + moved, FImage->size(), FPreview->size()));
        return true;
    }
    case QEvent::MouseButtonRelease:
        if (!FDragging || static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton)
            return false;
        FDragging = false;
        ShowCursor();
        return true;
    default:
        return false;
    }
}
