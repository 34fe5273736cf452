/*
 * Works out where a picture lands in the preview and gives the resulting scale as a ratio and as
 * text, without any state.
 */
#include "Fitting.h"

QRect FitRect(QSize natural, QSize preview)
{
    const int W = natural.width();
    const int H = natural.height();
    const int PW = preview.width();
    const int PH = preview.height();
    int newWidth = W;
    int newHeight = H;
    // Tested first because the divisions below need both sides nonzero.
    if (PW < 1 || PH < 1) {
        newWidth = 0;
        newHeight = 0;
    } else if (W > PW || H > PH) {
        const double a = static_cast<double>(W) / PW;
        const double b = static_cast<double>(H) / PH;
        // 800x400 in 400x300 gives a = 2 and b = 1.33, so the width decides: 400x200, placed at
        // 0,50.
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

QString ZoomText(double ratio, const QLocale& locale)
{
    return locale.toString(ratio * 100, 'f', 1) + QLatin1Char('%');
}

double ZoomRatio(QSize natural, QSize shown)
{
    return natural.height() == 0 ? 0.0 : static_cast<double>(shown.height()) / natural.height();
}
