#include "DisplayPicture.h"

#include "Exception.h"
#include "JpegFixtures.h"
#include "TempDir.h"

#include <QBuffer>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The shown picture's pixels: Exact scales the decode at the smallest
// covering scale to them, Covering leaves that decode as it is; a preview
// without room decodes at the smallest scale and scales nothing. A file read
// already decodes as its path does.
TEST(DecodeForDisplay, GivesThePixelsShown)
{
    TempDir dir;
    const std::string path = dir.File("p.jpg");
    ASSERT_TRUE(QImage(1000, 750, QImage::Format_RGB32).save(QString::fromStdString(path), "JPG"));
    const struct {
        const char* name;
        TPreviewTarget target;
        QSize pixels;
    } cases[] = {
        {"shrunk, decoded at 4/8", {{600, 300}, 1.0}, {400, 300}},
        {"twice the pixels, decoded at 7/8", {{600, 300}, 2.0}, {800, 600}},
        {"fits", {{2000, 2000}, 1.0}, {1000, 750}},
        {"no room", {{600, 0}, 1.0}, {125, 94}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TShownPicture exact = DecodeForDisplay(path, c.target);
        EXPECT_EQ(exact.picture.size(), c.pixels);
        ASSERT_TRUE(exact.file);
        EXPECT_EQ(exact.file->Path(), path);
        EXPECT_EQ(DecodeForDisplay(exact.file, c.target).picture, exact.picture);

        const TShownPicture covering = DecodeForDisplay(exact.file, c.target, TDisplayFit::Covering);
        EXPECT_EQ(covering.file, exact.file);
        EXPECT_EQ(covering.picture, exact.file->Decode(DisplayPixels(exact.file->NaturalSize(), c.target)));
        EXPECT_EQ(DecodeForDisplay(path, c.target, TDisplayFit::Covering).picture, covering.picture);
    }
}

// The target's rule decides how a camera picture stored on its side is
// opened, and so the pixels it covers; a file that cannot be shown fails with
// the loader's error.
TEST(DecodeForDisplay, FollowsTheRuleAndFailsAsTheLoaderDoes)
{
    TempDir dir;
    const std::string turned =
        dir.Write("turned.jpg", EncodeJpeg(PhotoLike(80, 60), {.App1 = ExifPayload(CameraTiff(false, 6))}));
    const TPreviewTarget follow{{2000, 2000}, 1.0, TOrientationRule::FollowExif};
    const TPreviewTarget asStored{{2000, 2000}, 1.0, TOrientationRule::AsStored};
    EXPECT_EQ(DecodeForDisplay(turned, follow).picture.size(), QSize(60, 80));
    EXPECT_EQ(DecodeForDisplay(turned, asStored).picture.size(), QSize(80, 60));

    for (const std::string& path :
         {dir.Write("broken.jpg", "no picture"), dir.File("gone.jpg"), dir.Write("notes.txt", "text")}) {
        SCOPED_TRACE(path);
        EXPECT_THROW(DecodeForDisplay(path, follow), Exception);
    }
}

// Two display sizes decode alike exactly when the decoder gives pictures of
// one size for both: the same DCT scale. Checked against the decoder itself,
// for a picture stored on its side too (the scale is chosen on the stored
// picture, the sizes asked for are upright).
TEST(DecodesAlike, ExactlyWhenTheDecoderGivesOneSize)
{
    const std::string upright = EncodeJpeg(PhotoLike(800, 600));
    const std::string turned =
        EncodeJpeg(PhotoLike(800, 600), {.App1 = ExifPayload(CameraTiff(false, 6))});  // shown 600 x 800
    QImage bitmap(80, 60, QImage::Format_RGB32);
    bitmap.fill(Qt::red);
    QByteArray bmp;
    QBuffer buffer(&bmp);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(bitmap.save(&buffer, "BMP"));

    const TPictureFile files[] = {TPictureFile::FromBytes("/p/upright.jpg", upright),
                                  TPictureFile::FromBytes("/p/turned.jpg", turned),
                                  TPictureFile::FromBytes("/p/b.bmp", bmp.toStdString())};
    ASSERT_EQ(files[1].NaturalSize(), QSize(600, 800));
    const QSize sizes[] = {{100, 75},  {99, 74},   {101, 75},  {75, 100},    {76, 101}, {150, 150},
                           {400, 300}, {401, 300}, {800, 600}, {2000, 2000}, {}};
    for (const TPictureFile& file : files) {
        std::vector<QSize> decoded;
        for (const QSize size : sizes)
            decoded.push_back(file.Decode(size).size());
        for (size_t a = 0; a < std::size(sizes); ++a)
            for (size_t b = 0; b < std::size(sizes); ++b)
                EXPECT_EQ(DecodesAlike(file, sizes[a], sizes[b]), decoded[a] == decoded[b])
                    << file.Path() << ": " << sizes[a].width() << "x" << sizes[a].height() << " and "
                    << sizes[b].width() << "x" << sizes[b].height();
    }
}

}  // namespace
