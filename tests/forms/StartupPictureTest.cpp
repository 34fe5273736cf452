#include "DisplayPicture.h"
#include "Fitting.h"
#include "ImageControl.h"
#include "MainWindowParts.h"
#include "Picture.h"
#include "ViewerFixture.h"

namespace {

// Start-up reads its first picture ahead while the window is built, from a
// guess made from the settings. Whether the guess holds or not, the window
// must show what it would have shown reading the picture itself.
class StartupPicture : public ViewerFixture {
protected:
    void SetUp() override
    {
        for (const char* name : {"a.jpg", "b.jpg", "c.jpg"})
            paths.push_back(Jpeg(name, 1600, 1200));
        List(paths);
    }
    void Set(const char* section, const char* key, int value) const
    {
        TIniFile ini = Settings();
        ini.WriteInteger(section, key, value);
        ini.UpdateFile();
    }

    std::vector<std::string> paths;
};

TEST_F(StartupPicture, ShowsWhatReadingThePictureThenWouldShow)
{
    struct Case {
        const char* name;
        bool docVisible;
        bool saveIndex;
        int picIndex;
        int width;
        size_t shown;     // which picture
        bool guessHolds;  // the picture read ahead is decoded as the window needs it
    } cases[] = {
        {"stored index, diary hidden", false, true, 1, 686, 1, true},
        {"stored index, diary shown", true, true, 2, 686, 2, true},
        {"index not saved", true, false, 2, 686, 0, true},
        {"stored index beyond the list", false, true, 9, 686, 0, true},
        // The window cannot be as narrow as stored: its tool bars hold it wider.
        {"window wider than stored", true, true, 1, 10, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Defaults(c.docVisible);
        Set("View", "SaveIndex", c.saveIndex);
        Set("View", "PicIndex", c.picIndex);
        Set("Form", "Width", c.width);
        boxes.Clear();
        auto window = Start();
        EXPECT_TRUE(boxes.Calls().empty());
        ASSERT_EQ(window->Session().List().GetIndex(), static_cast<int>(c.shown));
        const TImageControl* image = Picture(*window);
        ASSERT_TRUE(image->HasPicture());
        EXPECT_EQ(image->PictureFile()->Path(), paths[c.shown]);
        const QSize pixels = (QSizeF(image->size()) * image->devicePixelRatioF()).toSize();
        EXPECT_EQ(image->Picture(), TPictureFile::Open(paths[c.shown]).Decode(pixels));
        EXPECT_EQ(StatusText(*window, 3), QStringLiteral("1600x1200"));

        // Both ways are taken: the guess made from the settings (Defaults:
        // height 700, preview height 400) holds or not as the case says.
        const QSize guessed = FitRect(QSize(1600, 1200), QSize(c.width, c.docVisible ? 400 : 700)).size();
        EXPECT_EQ(DecodesAlike(*image->PictureFile(), guessed * image->devicePixelRatioF(), pixels), c.guessHolds);
    }
}

TEST_F(StartupPicture, ABrokenFirstPictureIsReportedAsBefore)
{
    const std::string broken = dir.Write("broken.jpg", "no picture here");
    List({broken, paths[0]});
    Defaults(false);
    auto window = Start();
    std::string expected;
    try {
        TPictureFile::Open(broken);
    } catch (const std::exception& error) {
        expected = error.what();
    }
    ASSERT_FALSE(expected.empty());
    ASSERT_EQ(boxes.Calls().size(), 1u);
    EXPECT_EQ(boxes.Calls()[0].text.toStdString(), expected + ".");
    EXPECT_FALSE(Picture(*window)->HasPicture());
    EXPECT_EQ(StatusText(*window, 0), QStringLiteral("1/2"));
    Command(*window, "tbnNext")->trigger();
    EXPECT_TRUE(Picture(*window)->HasPicture());
}

}  // namespace
