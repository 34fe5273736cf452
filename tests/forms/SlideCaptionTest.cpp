#include "SlideCaption.h"
#include "DiaryFixtures.h"
#include "Paths.h"
#include "UserDates.h"
#include "ViewerFixture.h"
#include "caDiaryFile.h"

#include <QAccessible>
#include <QLocale>
#include <QTimer>

namespace {

using std::chrono::year;

// A show over three pictures: the first with a long entry, the second with a
// short Chinese one, the third with none.
class SlideCaptions : public ViewerFixture {
protected:
    void SetUp() override
    {
        Defaults(true, 3000);
        first = Jpeg("a.jpg", 40, 30);
        second = Jpeg("b.jpg", 40, 30);
        third = Jpeg("c.jpg", 40, 30);
        List({first, second, third});
        // 54 words: 16.2 s at 200 words a minute.
        std::string words = "Morning by the harbour";
        for (int i = 4; i <= 50; ++i)
            words += " w" + std::to_string(i);
        Entry(first, year{2024} / 5 / 17, TWeather::Rain, words + "\n\nThe second paragraph.");
        Entry(second, year{2023} / 1 / 2, TWeather::Sun, "今天天氣很好");
    }
    static void Entry(const std::string& picture, std::chrono::year_month_day date, TWeather weather,
                      const std::string& text)
    {
        WriteDiaryFile(ChangeFileExt(picture, ".doc"), ComposeDiary(date, weather, Body(text), UserDateSeparator()));
    }
    void Captions(bool on)
    {
        TIniFile ini = Settings();
        ini.WriteBool("View", "SlideCaption", on);
        ini.UpdateFile();
    }
    static TSlideCaption* Band(const TciMain& window) { return Part<TSlideCaption>(window, "SlideCaption"); }
    static QTimer* Timer(const TciMain& window) { return Part<QTimer>(window, "tmrSlide"); }
    static void Tick(const TciMain& window) { QMetaObject::invokeMethod(Timer(window), "timeout"); }

    std::string first, second, third;
};

// Off, the default: no band and the show's own delay for every picture,
// the long entry's included.
TEST_F(SlideCaptions, OffShowsNoBandAndKeepsTheDelay)
{
    auto window = Start();
    Command(*window, "tbnSlideShow")->trigger();
    for (int picture = 0; picture < 3; ++picture) {
        SCOPED_TRACE(picture);
        EXPECT_EQ(window->Session().List().GetIndex(), picture);
        EXPECT_TRUE(Band(*window)->isHidden());
        EXPECT_EQ(Timer(*window)->interval(), 3000);
        EXPECT_TRUE(Timer(*window)->isActive());
        if (picture < 2)
            Tick(*window);
    }
}

// On: each picture's own entry over it, the show held on the long one until
// it is read, the delay again for a short entry, no band for a picture
// without an entry, and none once the show stops.
TEST_F(SlideCaptions, OnCaptionsEachPictureWithItsOwnEntry)
{
    Captions(true);
    auto window = Start();
    TSlideCaption* band = Band(*window);
    EXPECT_TRUE(band->isHidden()) << "no band before the show";
    Command(*window, "tbnSlideShow")->trigger();

    const QLocale locale;
    ASSERT_FALSE(band->isHidden());
    EXPECT_EQ(band->Header(), locale.toString(QDate(2024, 5, 17), QLocale::LongFormat) + QStringLiteral("  ·  Rain"));
    ASSERT_FALSE(band->Lines().isEmpty());
    EXPECT_TRUE(band->Lines().first().startsWith(QStringLiteral("Morning by the harbour")))
        << band->Lines().first().toStdString();
    EXPECT_LE(band->Lines().size(), TSlideCaption::kMaxLines);
    EXPECT_TRUE(band->Lines().last().endsWith(QChar(0x2026))) << "more follows: " << band->Lines().last().toStdString();
    EXPECT_EQ(Timer(*window)->interval(), 16200);  // 54 words at 300 ms
    EXPECT_TRUE(Timer(*window)->isActive());
    // Across the bottom of the preview, over the picture.
    QWidget* preview = Part<QWidget>(*window, "pbPreview");
    EXPECT_EQ(band->parentWidget(), preview);
    EXPECT_EQ(band->geometry().bottom(), preview->rect().bottom());
    EXPECT_EQ(band->width(), preview->width());
    // A screen reader reads what the band shows.
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(band);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->text(QAccessible::Name),
              band->Header() + QLatin1Char('\n') + band->Lines().join(QLatin1Char('\n')));
    EXPECT_EQ(accessible->text(QAccessible::Description), QStringLiteral("Caption"));

    Tick(*window);
    EXPECT_EQ(window->Session().List().GetIndex(), 1);
    ASSERT_FALSE(band->isHidden());
    EXPECT_EQ(band->Header(), locale.toString(QDate(2023, 1, 2), QLocale::LongFormat) + QStringLiteral("  ·  Sun"));
    EXPECT_EQ(band->Lines(), QStringList{QStringLiteral("今天天氣很好")});
    EXPECT_EQ(Timer(*window)->interval(), 3000) << "six characters read in well under the delay";

    // What is typed into the entry during the show is what the band shows;
    // the hold stays as it was set for the picture.
    Part<QTextEdit>(*window, "rcEdit")->setPlainText(QStringLiteral("明天去海邊"));
    EXPECT_EQ(band->Lines(), QStringList{QStringLiteral("明天去海邊")});

    Tick(*window);
    EXPECT_EQ(window->Session().List().GetIndex(), 2);
    EXPECT_TRUE(band->isHidden()) << "the third picture has no entry";
    EXPECT_EQ(Timer(*window)->interval(), 3000);

    Command(*window, "tbnSlideShow")->trigger();
    window->Session().List().SetIndex(0);
    window->Session().ShowPictureAgain();
    EXPECT_TRUE(band->isHidden());
}

// Full screen shows the same preview: the band spans the screen's width at
// its bottom, in a larger type.
TEST_F(SlideCaptions, FullScreenCaptionsAcrossTheScreen)
{
    Captions(true);
    auto window = Start();
    TSlideCaption* band = Band(*window);
    Command(*window, "tbnSlideShow")->trigger();
    const int windowBand = band->height();
    Command(*window, "ppmFullScreen")->trigger();
    QWidget* preview = Part<QWidget>(*window, "pbPreview");
    ASSERT_TRUE(WaitUntil([&] { return preview->width() == window->screen()->geometry().width(); }));
    ASSERT_FALSE(band->isHidden());
    EXPECT_EQ(band->width(), preview->width());
    EXPECT_EQ(band->geometry().bottom(), preview->rect().bottom());
    EXPECT_GE(band->height(), windowBand);
    Command(*window, "ppmFullScreen")->trigger();
}

// Light text on a dark band over a white picture: the band under the text
// stays dark enough for white to read on it, and the picture shows through.
TEST_F(SlideCaptions, TheBandIsDarkOverAWhitePicture)
{
    QImage white(400, 300, QImage::Format_RGB32);
    white.fill(Qt::white);
    const std::string path = dir.File("white.jpg");
    ASSERT_TRUE(white.save(QString::fromStdString(path), "JPG"));
    Entry(path, year{2024} / 5 / 17, TWeather::Overcast, "A white wall.");
    List({path});
    Captions(true);
    auto window = Start();
    PreviewOf(*window, QSize(400, 300));
    Command(*window, "tbnSlideShow")->trigger();
    TSlideCaption* band = Band(*window);
    ASSERT_FALSE(band->isHidden());
    const QImage shot = Part<QWidget>(*window, "pbPreview")->grab().toImage();
    // Bottom right: band, and no text.
    const QColor under = shot.pixelColor(shot.width() - 3, shot.height() - 3);
    EXPECT_LE(under.lightness(), 80) << under.name().toStdString();
    EXPECT_GT(under.lightness(), 20) << "the picture shows through";
    const QColor above = shot.pixelColor(shot.width() / 2, 5);
    EXPECT_GE(above.lightness(), 240) << "the picture above the band is untouched";
}

}  // namespace
