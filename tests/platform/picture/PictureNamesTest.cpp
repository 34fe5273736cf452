#include "PictureNames.h"
#include "JpegFixtures.h"
#include "Picture.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// The one rule every part of the program asks: by the extension after the
// last dot of the file name, ASCII letters in any case.
TEST(PictureNames, TheExtensionDecidesTheFileType)
{
    constexpr std::optional<TPictureFormat> jpeg = TPictureFormat::Jpeg;
    constexpr std::optional<TPictureFormat> bmp = TPictureFormat::Bmp;
    constexpr std::optional<TPictureFormat> none = std::nullopt;
    const struct {
        const char* name;
        std::optional<TPictureFormat> format;
    } cases[] = {
        {"photo.jpg", jpeg},   {"photo.JPG", jpeg},
        {"photo.jpeg", jpeg},  {"photo.JPEG", jpeg},
        {"photo.Jpeg", jpeg},  {"photo.jpe", jpeg},
        {"PHOTO.JPE", jpeg},   {"photo.jfif", jpeg},
        {"photo.JfIf", jpeg},  {"/pics/a.b.jpeg", jpeg},
        {".jpg", jpeg},  // a hidden file's name is its extension
        {"/pics/.jfif", jpeg}, {"old.bmp", bmp},
        {"OLD.BMP", bmp},      {"photo.jpg.txt", none},
        {"photo.jpgx", none},  {"photo.xjpg", none},
        {"photojpg", none},    {"photo.jif", none},
        {"photo.mjpeg", none}, {"photo.jp", none},
        {"photo.jpeg ", none}, {"/pics.jpeg/photo", none},
        {"/pics.jpg/", none},  {"photo.JF\xc4\xb0\x46", none},  // a dotted capital I is no ASCII letter
        {"photo.png", none},   {"", none},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PictureFormatOfName(c.name), c.format);
        EXPECT_EQ(IsJpegName(c.name), c.format == jpeg);
        EXPECT_EQ((TPictureNames{true, false}.Admits(c.name)), c.format == jpeg);
        EXPECT_EQ((TPictureNames{false, true}.Admits(c.name)), c.format == bmp);
        EXPECT_FALSE((TPictureNames{false, false}.Admits(c.name)));
    }
}

// Every name of the JPEG type opens and decodes as a JPEG, whatever its case.
TEST(PictureNames, EveryJpegNameOpensAndDecodesAsJpeg)
{
    TempDir dir;
    const std::string bytes = EncodeJpeg(PhotoLike(48, 32));
    for (const char* name : {"a.jpg", "b.JPEG", "c.jpe", "d.JFIF", "e.Jfif"}) {
        SCOPED_TRACE(name);
        const TPictureFile file = TPictureFile::Open(dir.Write(name, bytes));
        EXPECT_EQ(file.Format(), TPictureFormat::Jpeg);
        EXPECT_EQ(file.NaturalSize(), QSize(48, 32));
        EXPECT_EQ(file.Decode().size(), QSize(48, 32));
    }
}

}  // namespace
