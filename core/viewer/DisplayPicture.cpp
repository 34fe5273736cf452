#include "DisplayPicture.h"

#include "Fitting.h"
#include "JpegDecoder.h"

#include <utility>

QSize DisplayPixels(QSize natural, const TPreviewTarget& target)
{
    const QSize shown = FitRect(natural, target.area).size();
    // Logical size times ratio, rounded: 400x200 at 1.5 becomes 600x300. A side of 0 is raised to
    // 1.
    return (QSizeF(shown) * target.ratio).toSize().expandedTo(QSize(1, 1));
}

TShownPicture DecodeForDisplay(const std::string& path, const TPreviewTarget& target, TDisplayFit fit,
                               const std::stop_token& cancel)
{
    return DecodeForDisplay(std::make_shared<const TPictureFile>(TPictureFile::Open(path, target.rule)), target, fit,
                            cancel);
}

TShownPicture DecodeForDisplay(std::shared_ptr<const TPictureFile> file, const TPreviewTarget& target, TDisplayFit fit,
                               const std::stop_token& cancel)
{
    const QSize natural = file->NaturalSize();
    const QSize pixels = DisplayPixels(natural, target);
    QImage picture = file->Decode(pixels, cancel);
    // DisplayPixels gives at least 1x1 even when the fit is empty, so emptiness is tested apart
    // and such a picture stays as decoded. The aspect ratio is ignored because pixels already
    // carries it, rounded.
    if (fit == TDisplayFit::Exact && !FitRect(natural, target.area).isEmpty() && picture.size() != pixels)
        picture = picture.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return {std::move(file), std::move(picture)};
}

bool HasStandIn(const TPictureFile& file, const TPreviewTarget& target)
{
    // The format is tested first, so a scale is computed for JPEGs alone.
    return file.Format() == TPictureFormat::Jpeg && file.Progressive() &&
           JpegScaleEighths(file.NaturalSize(), DisplayPixels(file.NaturalSize(), target)) > 1;
}

TShownPicture DecodeStandIn(std::shared_ptr<const TPictureFile> file, const TPreviewTarget& target)
{
    const QSize pixels = DisplayPixels(file->NaturalSize(), target);
    // The smallest display size chooses the eighth scale.
    QImage picture = file->Decode(QSize(1, 1));
    if (picture.size() != pixels)
        picture = picture.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return {std::move(file), std::move(picture), true};
}

bool DecodesAlike(const TPictureFile& file, QSize a, QSize b)
{
    if (file.Format() != TPictureFormat::Jpeg)
        return true;
    // The scale is chosen on the picture as stored; turning both sizes alike
    // chooses the same one, so the upright sizes serve as well.
    return JpegScaleEighths(file.NaturalSize(), a) == JpegScaleEighths(file.NaturalSize(), b);
}
