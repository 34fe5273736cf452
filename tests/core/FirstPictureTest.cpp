#include "FirstPicture.h"

#include "JpegFixtures.h"
#include "TempDir.h"

#include <QBuffer>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// A program folder with three pictures and a list naming them.
class FirstPicture : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* name : {"a.jpg", "b.jpg", "c.jpg"})
            paths.push_back(dir.Write(name, EncodeJpeg(PhotoLike(800, 600))));
        List(paths[0] + "\r\n" + paths[1] + "\r\n" + paths[2] + "\r\n");
    }
    void List(const std::string& text) { dir.Write("ScanFiles.ini", text); }
    std::string ListPath() const { return dir.File("ScanFiles.ini"); }

    TempDir dir;
    std::vector<std::string> paths;
};

TEST_F(FirstPicture, HandsOverTheStoredEntryDecodedAsTheWindowWould)
{
    TFirstPicture first(ListPath(), 1, TOrientationRule::FollowExif, QSize(300, 300), 1.0);
    std::optional<TReadAhead> ahead = first.Take(paths[1], TOrientationRule::FollowExif);
    ASSERT_TRUE(ahead);
    EXPECT_EQ(ahead->file.Path(), paths[1]);
    // 800 x 600 fitted into 300 x 300 shows 300 x 225.
    EXPECT_EQ(ahead->decodedFor, QSize(300, 225));
    const TPictureFile fresh = TPictureFile::Open(paths[1]);
    EXPECT_EQ(ahead->file.Bytes(), fresh.Bytes());
    EXPECT_EQ(ahead->picture, fresh.Decode(QSize(300, 225)));
    // Once only.
    EXPECT_FALSE(first.Take(paths[1], TOrientationRule::FollowExif));

    // A high-density screen needs twice the pixels.
    TFirstPicture dense(ListPath(), 1, TOrientationRule::FollowExif, QSize(300, 300), 2.0);
    EXPECT_EQ(dense.Take(paths[1], TOrientationRule::FollowExif)->decodedFor, QSize(600, 450));
}

// Anything but the picture asked for, read the way asked for, is not handed
// over; nothing the worker meets is thrown at the window.
TEST_F(FirstPicture, NothingButThePictureAskedFor)
{
    const std::string three = ReadFileBytes(ListPath());
    const std::string broken = dir.Write("broken.jpg", "no picture");
    const auto follow = TOrientationRule::FollowExif;
    const auto asStored = TOrientationRule::AsStored;
    struct Case {
        const char* name;
        std::optional<std::string> list;  // nothing: no list file
        int index;
        TOrientationRule made, asked;
        std::string path;  // asked for
        bool handed;
    } cases[] = {
        {"another picture", three, 1, follow, follow, paths[2], false},
        {"another rule", three, 1, follow, asStored, paths[1], false},
        {"index beyond the list gives the first", three, 7, asStored, asStored, paths[0], true},
        {"negative index gives the first", three, -1, follow, follow, paths[0], true},
        {"no list file", std::nullopt, 0, follow, follow, paths[0], false},
        {"empty list", "", 0, follow, follow, paths[0], false},
        {"broken picture", broken + "\r\n", 0, follow, follow, broken, false},
        {"missing picture", dir.File("gone.jpg") + "\n", 0, follow, follow, dir.File("gone.jpg"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        unlink(ListPath().c_str());
        if (c.list)
            List(*c.list);
        TFirstPicture first(ListPath(), c.index, c.made, QSize(300, 300), 1.0);
        EXPECT_EQ(first.Take(c.path, c.asked).has_value(), c.handed);
    }
    // A list file that is a pipe is refused, not waited on.
    unlink(ListPath().c_str());
    ASSERT_EQ(mkfifo(ListPath().c_str(), 0644), 0);
    TFirstPicture first(ListPath(), 0, follow, QSize(300, 300), 1.0);
    EXPECT_FALSE(first.Take(paths[0], follow));
}

// Two display sizes decode alike exactly when the decoder gives pictures of
// one size for both: the same DCT scale. Checked against the decoder itself,
// for a picture stored on its side too (the scale is chosen on the stored
// picture, the sizes asked for are upright).
TEST(FirstPictureDecodesAlike, ExactlyWhenTheDecoderGivesOneSize)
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
