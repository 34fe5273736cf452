#pragma once
#include "Picture.h"

#include <QImage>
#include <QSize>

#include <memory>
#include <stop_token>
#include <string>

// Where pictures are shown: the preview area in logical pixels, the screen's
// device pixel ratio, and whether JPEGs are turned upright.
struct TPreviewTarget {
    QSize area;
    qreal ratio = 1.0;
    TOrientationRule rule = TOrientationRule::FollowExif;

    bool operator==(const TPreviewTarget&) const = default;
};

// The device pixels a picture of the given natural size covers when it is
// fitted into the target's area; at least one pixel each way, so that a
// preview without room still decodes at the smallest scale.
QSize DisplayPixels(QSize natural, const TPreviewTarget& target);

// A picture ready for the preview: the file as it was read (shared, because
// the preview and the preloader may both hold it) and the picture, decoded
// for the pixels it covers.
struct TShownPicture {
    std::shared_ptr<const TPictureFile> file;
    QImage picture;
    // A quick, blurred stand-in (DecodeStandIn) shown while the picture
    // itself is still being decoded.
    bool standIn = false;
};

// How far DecodeForDisplay takes the picture. Exact scales it to exactly the
// pixels it covers, so that a picture decoded ahead is painted without any
// work left. Covering leaves it as the decoder gives it, at least as large,
// for a caller that may still show it at another size that decodes alike
// (DecodesAlike): the preview scales it as it paints.
enum class TDisplayFit { Exact, Covering };

// The one way a picture is decoded for display: read (unless it was read
// already), turned as target.rule says, decoded at the smallest scale that
// covers DisplayPixels and fitted as fit says. Runs on any thread. Throws
// what TPictureFile::Open and Decode throw (EDecodeCancelled once a stop is
// requested through cancel).
TShownPicture DecodeForDisplay(const std::string& path, const TPreviewTarget& target,
                               TDisplayFit fit = TDisplayFit::Exact, const std::stop_token& cancel = {});
// The file's rule is the one it was opened with; target.rule is not looked at.
TShownPicture DecodeForDisplay(std::shared_ptr<const TPictureFile> file, const TPreviewTarget& target,
                               TDisplayFit fit = TDisplayFit::Exact, const std::stop_token& cancel = {});

// Whether the picture's decode for target takes long enough to be worth a
// stand-in: a progressive JPEG shown larger than an eighth of its size,
// which reads every coefficient of every block. At an eighth its decode
// reads the DC coefficients alone and is the stand-in itself.
bool HasStandIn(const TPictureFile& file, const TPreviewTarget& target);

// The stand-in: the picture drawn from its DC coefficients alone (an
// eighth of its size, a small part of the decode's work), scaled up to the
// pixels it covers. Runs on any thread; throws what Decode throws.
TShownPicture DecodeStandIn(std::shared_ptr<const TPictureFile> file, const TPreviewTarget& target);

// Whether file.Decode gives the same picture for display sizes a and b: a
// bitmap is always decoded whole, a JPEG at the DCT scale the size chooses.
bool DecodesAlike(const TPictureFile& file, QSize a, QSize b);
