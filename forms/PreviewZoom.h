#pragma once
#include "DisplayPicture.h"

#include <QObject>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QSize>
#include <QString>

#include <memory>
#include <optional>

class QWidget;
class TDetailDecoder;
class TImageControl;
struct TDetailPicture;

// The zoom of the preview area: every newly shown picture is fitted; the
// person may show it at 1:1, zoom it in steps about the preview's centre or
// the mouse pointer, pan it by dragging with the left button or by steps,
// and fit it again. It owns that state and places the picture control; the
// geometry's rules are in Zooming.h. A zoomed view shows the picture it
// already has, scaled, at once, and asks its detail decoder (a child named
// "DetailDecoder") for a sharper one, which replaces it when it lands and
// still matches the picture and the scale on screen. The main window owns
// one, hands it every picture it shows and maps its keys to the commands
// here; the mouse reaches it through an event filter on the preview area,
// the picture control letting it through.
class TPreviewZoom : public QObject {
    Q_OBJECT
public:
    TPreviewZoom(QWidget* preview, TImageControl* image, QObject* parent);

    // The picture to show; none empties the preview. again: the picture on
    // show, decoded anew for a preview that changed size: a zoomed view
    // keeps its zoom (its place clamped to the new preview) and the sharper
    // of the two pictures.
    void Show(const std::optional<TShownPicture>& picture, bool again);

    bool HasPicture() const { return FFile != nullptr; }
    // The status bar's words for the picture shown: its natural size
    // ("WxH") and its zoom; both empty while none is shown.
    QString ShownSizeText() const;
    QString ShownZoomText() const;

    // The commands; without a picture they do nothing.
    void Fit();
    void ActualSize();
    // Steps of kZoomStep, in (positive) or out, about the preview's centre
    // or about anchor.
    void ZoomSteps(int steps);
    void ZoomSteps(int steps, QPointF anchor);
    // The view moves a tenth of the preview along dx and dy (each -1, 0 or
    // 1). False when the picture does not reach past the preview that way:
    // the step is not this command's to take.
    bool PanStep(int dx, int dy);

signals:
    // The picture shown, its size or its zoom changed.
    void ViewChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class TMode { Fit, Zoomed };
    void Place();
    void ZoomTo(double zoom, QPointF anchor);
    void Move(const QRect& shown);
    bool CanPan() const;
    QSize WantedPixels() const;
    void RequestDetail();
    void ForgetDetail();
    void Landed(const TDetailPicture& detail);
    void ShowCursor();
    bool MouseEvent(QEvent* event);

    QWidget* FPreview;
    TImageControl* FImage;
    TDetailDecoder* FDecoder;
    // The picture on show, as the control holds it; null when none is.
    std::shared_ptr<const TPictureFile> FFile;
    // The control shows a stand-in, which the picture itself replaces
    // whatever the zoom.
    bool FStandIn = false;
    QSize FNatural;
    TMode FMode = TMode::Fit;
    double FZoom = 1.0;  // while zoomed
    // The pixels of the detail decode asked for and not landed; invalid
    // when none is.
    QSize FRequested;
    bool FDragging = false;
    QPoint FDragFrom;
    // What a fine-stepping wheel turned short of a whole step.
    int FWheelRest = 0;
};
