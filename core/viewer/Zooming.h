#pragma once
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QSize>

// How a picture lands in the preview once the person zooms it: the zoom is
// displayed over natural size, in logical pixels as the fitting is, and
// moves in steps of a quarter between the fitted zoom (at most 1:1) and
// 1600%. Pure geometry, so that the rules are tested without a window.

inline constexpr double kZoomStep = 1.25;
inline constexpr double kMaxZoom = 16.0;
// The least zoom for a picture so large that its fitted zoom is smaller.
inline constexpr double kMinZoom = 0.01;
// The widest or highest a zoomed picture becomes (Qt's largest widget).
inline constexpr int kMaxZoomedSide = 16777215;

// The zoom of the fitted picture, as the status bar reads it.
double FitZoom(QSize natural, QSize preview);

// The zoom steps away from zoom (negative steps zoom out), kept between the
// fitted zoom (never above 1:1, never below kMinZoom) and kMaxZoom (less for
// a picture that would grow beyond kMaxZoomedSide). A step that passes 1:1
// stops there, so that stepping always finds the picture's own size.
double StepZoom(double zoom, int steps, QSize natural, QSize preview);

// The same bounds for a zoom asked for directly (1:1).
double BoundZoom(double zoom, QSize natural, QSize preview);

// The picture's size at zoom, rounded to whole pixels, at least one pixel.
QSize ZoomedSize(QSize natural, double zoom);

// Where a picture of size shown lies when its top-left corner is wanted at
// topLeft: along a side where it is larger than the preview it covers the
// preview without a gap; along a side where it is not, it is centred.
QRect ClampView(QPoint topLeft, QSize shown, QSize preview);

// The picture shown at from, resized to to, with the point of the picture
// under anchor (preview coordinates) still under it; then clamped.
QRect ZoomAbout(const QRect& from, QSize to, QPointF anchor, QSize preview);

// The device pixels worth decoding for a picture shown at shown logical
// pixels: never more than the picture has.
QSize DetailPixels(QSize natural, QSize shown, double ratio);
