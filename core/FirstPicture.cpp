#include "FirstPicture.h"

#include "Fitting.h"
#include "JpegDecoder.h"
#include "caView.h"

#include <utility>

bool DecodesAlike(const TPictureFile& file, QSize a, QSize b)
{
    if (file.Format() != TPictureFormat::Jpeg)
        return true;
    // The scale is chosen on the picture as stored; turning both sizes alike
    // chooses the same one, so the upright sizes serve as well.
    return JpegScaleEighths(file.NaturalSize(), a) == JpegScaleEighths(file.NaturalSize(), b);
}

TFirstPicture::TFirstPicture(std::string listPath, int index, TOrientationRule rule, QSize preview, qreal pixelRatio)
    : FRule(rule), FWorker([this, listPath = std::move(listPath), index, preview, pixelRatio] {
          Read(listPath, index, preview, pixelRatio);
      })
{
}

void TFirstPicture::Read(const std::string& listPath, int index, QSize preview, qreal pixelRatio)
{
    try {
        const std::optional<std::string> path = TView::CurrentAfterLoad(listPath, index);
        if (!path)
            return;
        TPictureFile file = TPictureFile::Open(*path, FRule);
        // Sized as the window sizes the picture it shows.
        const QSize shown = FitRect(file.NaturalSize(), preview).size();
        const QSize pixels = (QSizeF(shown) * pixelRatio).toSize().expandedTo(QSize(1, 1));
        QImage picture = file.Decode(pixels);
        FResult.emplace(TReadAhead{std::move(file), std::move(picture), pixels});
    } catch (...) {
        // Nothing read ahead: the window reads the picture itself and meets
        // whatever went wrong there.
    }
}

std::optional<TReadAhead> TFirstPicture::Take(const std::string& path, TOrientationRule rule)
{
    if (FWorker.joinable())
        FWorker.join();
    std::optional<TReadAhead> result = std::exchange(FResult, std::nullopt);
    if (result && result->file.Path() == path && rule == FRule)
        return result;
    return std::nullopt;
}
