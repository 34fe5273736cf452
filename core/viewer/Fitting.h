#pragma once
#include <QLocale>
#include <QRect>
#include <QSize>
#include <QString>

// How a picture lands in the preview area: at its natural size when it fits,
// else shrunk in proportion until it fits, never enlarged, and centred.
// Integer pixels throughout, every quotient truncated toward zero, the
// tighter of the two limits deciding (the height when both are equal). A
// preview area without width or height shows nothing and divides by nothing.
QRect FitRect(QSize natural, QSize preview);

// Displayed height over natural height; 0 before any picture was measured.
double ZoomRatio(QSize natural, QSize shown);

// The zoom the status bar shows, from a ratio of displayed to natural size:
// ratio x 100 with one decimal and the locale's decimal separator, then "%"
// ("25.0%", "25,0%").
QString ZoomText(double ratio, const QLocale& locale = QLocale());
