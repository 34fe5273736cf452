/*
 * Works out sizes and positions for a zoomed picture, from its natural size and the preview's. The
 * functions keep no state; the caller passes in the current zoom or rectangle and keeps what comes
 * back. StepZoom and BoundZoom hold a zoom within bounds that LowestZoom and HighestZoom derive
 * from the picture, and ZoomAbout ends in ClampView.
 */
#include "Zooming.h"

#include "Fitting.h"

#include <algorithm>
#include <cmath>

namespace {

double LowestZoom(QSize natural, QSize preview)
{
    return std::clamp(FitZoom(natural, preview), kMinZoom, 1.0);
}

double HighestZoom(QSize natural)
{
    // The 1 keeps the division defined for an empty size. A side of 2000000 pixels gives about
    // 8.39, which replaces kMaxZoom.
    const int side = std::max({natural.width(), natural.height(), 1});
    return std::min(kMaxZoom, static_cast<double>(kMaxZoomedSide) / side);
}

// Centred when it fits, else from the far edge to the near one.
int ClampSide(int start, int shown, int preview)
{
    if (shown <= preview)
        return (preview - shown) / 2;
    // With 1000 shown in a preview of 800, start stays within -200 to 0.
    return std::clamp(start, preview - shown, 0);
}

}  // namespace

double FitZoom(QSize natural, QSize preview)
{
    return ZoomRatio(natural, FitRect(natural, preview).size());
}

double BoundZoom(double zoom, QSize natural, QSize preview)
{
    const double lowest = LowestZoom(natural, preview);
    // std::clamp needs ordered bounds, so the upper one is raised to lowest if it falls below.
    return std::clamp(zoom, lowest, std::max(lowest, HighestZoom(natural)));
}

double StepZoom(double zoom, int steps, QSize natural, QSize preview)
{
    const double next = zoom * std::pow(kZoomStep, steps);
    // A little leeway, so that 80% times 1.25 does not step over 100% by a
    // rounding error.
    constexpr double kLeeway = 1e-9;
    if ((zoom < 1.0 - kLeeway && next > 1.0 + kLeeway) || (zoom > 1.0 + kLeeway && next < 1.0 - kLeeway))
        return BoundZoom(1.0, natural, preview);
    return BoundZoom(next, natural, preview);
}

QSize ZoomedSize(QSize natural, double zoom)
{
    const auto side = [zoom](int length) {
        return static_cast<int>(std::clamp(std::lround(length * zoom), 1L, static_cast<long>(kMaxZoomedSide)));
    };
    return {side(natural.width()), side(natural.height())};
}

QRect ClampView(QPoint topLeft, QSize shown, QSize preview)
{
    return {ClampSide(topLeft.x(), shown.width(), preview.width()),
            ClampSide(topLeft.y(), shown.height(), preview.height()), shown.width(), shown.height()};
}

QRect ZoomAbout(const QRect& from, QSize to, QPointF anchor, QSize preview)
{
    // The anchor's place in the picture, as a share of each side.
    const double u = from.width() > 0 ? (anchor.x() - from.x()) / from.width() : 0.5;
    const double v = from.height() > 0 ? (anchor.y() - from.y()) / from.height() : 0.5;
    const QPoint topLeft(static_cast<int>(std::lround(anchor.x() - u * to.width())),
                         static_cast<int>(std::lround(anchor.y() - v * to.height())));
    return ClampView(topLeft, to, preview);
}

QSize DetailPixels(QSize natural, QSize shown, double ratio)
{
    // The floor of one pixel comes last, so it holds even for an empty natural size.
    return (QSizeF(shown) * ratio).toSize().boundedTo(natural).expandedTo(QSize(1, 1));
}
