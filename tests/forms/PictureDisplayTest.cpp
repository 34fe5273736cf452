/*
 * Runs the real main window against small picture files made on the spot and checks what the
 * preview, the status bar and the message boxes say about them. A test writes its pictures, puts
 * them in the list, starts the window, gives the preview a fixed size and then steps with the
 * toolbar commands. Results are read back from the picture control's geometry, the status panels
 * and the shared record of message boxes. Helper functions damage the bytes of a good JPEG to
 * cover files that fail to load or load only partly.
 */
#include "ImageControl.h"
#include "JpegMarkers.h"
#include "MainWindowParts.h"
#include "ViewerFixture.h"

#include <QAction>
#include <QBuffer>
#include <QLabel>
#include <QLocale>
#include <QTextEdit>
#include <QTimer>

#include <cstdio>

namespace {

class PictureDisplay : public ViewerFixture {
protected:
    // Starts without the diary panel, which would otherwise take part of the client area; the test
    // that needs the panel turns it on by command.
    void SetUp() override { Defaults(false); }

    // The window showing the only picture, of the given natural size, in a
    // preview area of the given size.
    std::unique_ptr<TciMain> Show(QSize natural, QSize preview)
    {
        // The list is in place before Start, and the preview gets its size only on the running
        // window, so the step that follows shows the picture in the final area.
        List({Jpeg("p.jpg", natural.width(), natural.height())});
        auto window = Start();
        PreviewOf(*window, preview);
        Command(*window, "tbnNext")->trigger();  // the only picture, shown again
        return window;
    }
};

// The window fits with the fitting rules (tested on their own) and shows the
// result: the picture's place, its natural size and zoom in the status bar,
// decoded no larger than the DCT scale covering the shown size.
TEST_F(PictureDisplay, FitsCentresAndReportsTheZoom)
{
    // A small picture is not enlarged: 200x100 in 600x300 stays as it is, at x = (600 - 200) / 2 =
    // 200 and y = (300 - 100) / 2 = 100. For 1600x1200 the height decides: 300 / 1200 = 0.25 is
    // less than 600 / 1600 = 0.375, which gives 400x300 at x = 100.
    const struct {
        QSize natural;
        QRect shown;
        const char* zoom;
    } cases[] = {{{200, 100}, {200, 100, 200, 100}, "100.0%"}, {{1600, 1200}, {100, 0, 400, 300}, "25.0%"}};
    for (const auto& c : cases) {
        auto window = Show(c.natural, {600, 300});
        EXPECT_TRUE(boxes.Calls().empty());
        EXPECT_EQ(Picture(*window)->geometry(), c.shown);
        EXPECT_EQ(StatusText(*window, 3).toStdString(),
                  std::to_string(c.natural.width()) + "x" + std::to_string(c.natural.height()));
        EXPECT_EQ(StatusText(*window, 4), QString::fromLatin1(c.zoom));
        const QSize decoded = Picture(*window)->Picture().size();
        EXPECT_GE(decoded.width(), c.shown.width());
        EXPECT_GE(decoded.height(), c.shown.height());
        // Only a picture shown at half size or less must be decoded smaller: 400 * 2 <= 1600 holds
        // for the second case, while the first needs its full 200 pixels.
        if (c.shown.width() * 2 <= c.natural.width()) {
            EXPECT_LT(decoded.width(), c.natural.width());
        }
    }
}

TEST_F(PictureDisplay, ResizingTheWindowRefitsThePicture)
{
    auto window = Show({1200, 600}, {600, 300});
    EXPECT_EQ(StatusText(*window, 4), QStringLiteral("50.0%"));
    window->resize(300, 300);
    // The width now decides: 300 / 1200 = 0.25 gives 300x150, centred at y = (300 - 150) / 2 = 75.
    EXPECT_EQ(Picture(*window)->geometry(), QRect(0, 75, 300, 150));
    EXPECT_EQ(StatusText(*window, 4), QStringLiteral("25.0%"));  // at once, not from the next step on
    Command(*window, "tbnNext")->trigger();
    EXPECT_EQ(StatusText(*window, 4), QStringLiteral("25.0%"));
}

TEST_F(PictureDisplay, ZoomUsesTheLocaleDecimalSeparator)
{
    // The default locale belongs to the whole process, so it is put back at the end for the tests
    // that follow. The check in between is an EXPECT, because a failed ASSERT would return before
    // that.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    auto window = Show({1600, 1200}, {600, 300});
    EXPECT_EQ(StatusText(*window, 4), QStringLiteral("25,0%"));
    QLocale::setDefault(saved);
}

TEST_F(PictureDisplay, PreviewWithoutHeightShowsNothing)
{
    auto window = Show({200, 100}, {600, 300});
    Command(*window, "ppmVisableDoc")->trigger();
    // The diary panel takes the whole client area.
    auto* splitter = Part<QSplitter>(*window, "Splitter1");
    splitter->setSizes({0, splitter->height()});
    // A splitter can hold a child at its minimum size; without a height of exactly 0 the checks
    // below would test nothing.
    ASSERT_EQ(Part<QWidget>(*window, "pbPreview")->height(), 0);
    Command(*window, "tbnNext")->trigger();
    EXPECT_TRUE(Picture(*window)->size().isEmpty());
    // The picture did load, so the panels keep its natural size and a zoom of zero, unlike a
    // missing file, which leaves both empty.
    EXPECT_EQ(StatusText(*window, 4), QStringLiteral("0.0%"));
    EXPECT_EQ(StatusText(*window, 3), QStringLiteral("200x100"));
    EXPECT_TRUE(boxes.Calls().empty());
}

// The size and zoom panels follow the picture shown: none, none to read.
TEST_F(PictureDisplay, MissingFileEmptiesThePreviewAndItsValues)
{
    List({Jpeg("a.jpg", 1600, 1200), Jpeg("b.jpg", 200, 100)});
    auto window = Start();
    PreviewOf(*window, {600, 300});
    EXPECT_TRUE(Command(*window, "ppmActualSize")->isEnabled());
    // The file goes only after the list has been read, so the step reaches an entry with nothing
    // behind it.
    ASSERT_EQ(std::remove(dir.File("b.jpg").c_str()), 0);
    Command(*window, "tbnNext")->trigger();
    EXPECT_EQ(window->Session().List().GetIndex(), 1);
    EXPECT_FALSE(Picture(*window)->HasPicture());
    EXPECT_EQ(StatusPanel(*window, 3)->text(), QString());
    EXPECT_EQ(StatusPanel(*window, 4)->text(), QString());
    EXPECT_FALSE(Command(*window, "ppmActualSize")->isEnabled());
    // The step's status refresh has already replaced the word...
    EXPECT_EQ(StatusPanel(*window, 5)->text(), QString());
    // ...which a resize leaves standing.
    window->resize(500, 300);
    EXPECT_EQ(StatusPanel(*window, 5)->text(), QStringLiteral("Not Exists"));
    EXPECT_EQ(StatusPanel(*window, 4)->text(), QString());
    EXPECT_TRUE(boxes.Calls().empty());
}

// Bytes that stand in for a picture file, made from a good JPEG.
struct BadFile {
    const char* name;
    // Gets the bytes of a sound JPEG and returns those to write; a plain pointer is enough, since
    // none of the makers captures anything.
    std::string (*make)(const std::string& good);
    bool shown;  // libjpeg shows what it has, with grey for the rest
};

std::string PngBytes(const std::string&)
{
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

// Returns the offset of the first such marker, or npos if there is none. The braces build a string
// of two characters, not a repeated one.
size_t FindMarker(const std::string& jpeg, unsigned char code)
{
    return jpeg.find(std::string{static_cast<char>(kJpegMarker), static_cast<char>(code)});
}

// Keeps the headers and drops the scan, so the size can be read but there are no pixels to decode.
std::string UpToScan(const std::string& good)
{
    return good.substr(0, FindMarker(good, kJpegSos));
}

std::string ZeroHeight(const std::string& good)
{
    std::string bytes = good;
    const auto sof = FindMarker(bytes, kJpegSof0);
    // After the two marker bytes come two of length and one of precision, so the height is at
    // offsets 5 and 6. The marker must be present, which holds for a baseline JPEG.
    bytes[sof + 5] = 0;
    bytes[sof + 6] = 0;
    return bytes;
}

std::string ScrambledScan(const std::string& good)
{
    std::string bytes = good;
    // With three colour components the scan header takes 14 bytes, marker included, so 20 lands
    // inside the compressed data and leaves the header whole.
    const auto scan = FindMarker(bytes, kJpegSos) + 20;
    // Changes every third byte of a stretch of 200, at most 67 bytes, and stays off the last two
    // bytes of the file, where the end marker is.
    for (size_t i = scan; i < scan + 200 && i + 2 < bytes.size(); i += 3)
        bytes[i] = static_cast<char>(bytes[i] ^ 0x5A);
    return bytes;
}

const BadFile kBadFiles[] = {
    {"zero bytes", [](const std::string&) { return std::string(); }, false},
    {"text", [](const std::string&) { return std::string("Dear diary,\nnot a picture.\n"); }, false},
    {"PNG named .jpg", PngBytes, false},
    {"header only", UpToScan, false},
    {"height zero", ZeroHeight, false},
    {"truncated", [](const std::string& good) { return good.substr(0, good.size() * 2 / 3); }, true},
    {"scrambled scan data", ScrambledScan, true},
};

TEST_F(PictureDisplay, BrokenFilesReportOrShowPartlyAndTheProgramGoesOn)
{
    const std::string good = Jpeg("good.jpg", 1600, 1200);
    const std::string source = ReadFileBytes(Jpeg("source.jpg", 800, 400));
    const std::string bad = dir.File("bad.jpg");
    for (const BadFile& c : kBadFiles) {
        SCOPED_TRACE(c.name);
        // The rounds share one fixture, so settings, list, bad file and box record are set afresh
        // for each.
        Defaults(false);
        List({good, bad});
        dir.Write("bad.jpg", c.make(source));
        boxes.Clear();
        auto window = Start();
        PreviewOf(*window, {600, 300});
        // Marks the first picture's entry, so that text left in the editor after the step would be
        // noticed.
        Editor(*window)->setPlainText(QStringLiteral("the entry of good.jpg"));
        Command(*window, "tbnNext")->trigger();

        // The status bar and the diary entry belong to the new picture either way.
        EXPECT_EQ(StatusPanel(*window, 0)->text(), QStringLiteral("2/2"));
        EXPECT_EQ(StatusPanel(*window, 1)->text(), QStringLiteral(" bad.jpg"));
        EXPECT_FALSE(Editor(*window)->toPlainText().contains(QStringLiteral("good.jpg")));
        if (c.shown) {
            // The streamed message is evaluated only on failure, when there is a call for front()
            // to return.
            EXPECT_TRUE(boxes.Calls().empty()) << boxes.Calls().front().text.toStdString();
            EXPECT_TRUE(Picture(*window)->HasPicture());
            EXPECT_TRUE(StatusText(*window, 3).startsWith(QStringLiteral("800x")));
            EXPECT_EQ(StatusText(*window, 4), QStringLiteral("75.0%"));
        } else {
            ASSERT_EQ(boxes.Calls().size(), 1u);
            EXPECT_EQ(boxes.Calls()[0].caption, QStringLiteral("Tavrin"));
            EXPECT_TRUE(boxes.Calls()[0].text.contains(QString::fromStdString(bad)))
                << boxes.Calls()[0].text.toStdString();
            EXPECT_FALSE(Picture(*window)->HasPicture());
            EXPECT_EQ(StatusText(*window, 4), QString());
            EXPECT_EQ(StatusPanel(*window, 3)->text(), QString());
        }
        Command(*window, "tbnPrevious")->trigger();
        EXPECT_TRUE(Picture(*window)->HasPicture());
        EXPECT_EQ(StatusPanel(*window, 1)->text(), QStringLiteral(" good.jpg"));
    }
}

TEST_F(PictureDisplay, SlideShowStopsAtABrokenPictureBeforeItsBox)
{
    Defaults(false, 10, 1, true);
    const std::string broken = dir.Write("broken.jpg", "no picture here");
    List({Jpeg("a.jpg", 80, 60), broken, Jpeg("c.jpg", 80, 60)});
    auto window = Start();
    // Asks the state at the moment the box opens.
    bool runningAtBox = true;
    int shown = 0;
    SetMessageBoxAnswerer([&](const MessageBoxCall&) {
        runningAtBox = Part<QTimer>(*window, "tmrSlide")->isActive() || Command(*window, "tbnSlideShow")->isChecked();
        ++shown;
        return MessageBoxResult::Ok;
    });
    Command(*window, "tbnSlideShow")->trigger();
    ASSERT_TRUE(WaitUntil([&] { return !Command(*window, "tbnSlideShow")->isChecked(); }));
    // Gives a timer still running the time to step on, which would show in the index or the box
    // count below.
    QTest::qWait(60);
    // Replaces the answerer that refers to local variables, since the window is destroyed after
    // them.
    SetMessageBoxAnswerer([](const MessageBoxCall&) { return MessageBoxResult::Ok; });
    EXPECT_EQ(shown, 1);
    EXPECT_FALSE(runningAtBox);
    EXPECT_EQ(window->Session().List().GetIndex(), 1);
    EXPECT_FALSE(Command(*window, "ppmSlideShow")->isChecked());
    EXPECT_TRUE(Command(*window, "tbnNext")->isEnabled());
}

TEST_F(PictureDisplay, ABrokenPictureWithABrokenEntryReportsBothAndShowsTheNewPicturesStatus)
{
    Defaults(false);
    const std::string broken = dir.Write("broken.jpg", "no picture here");
    // Shares the picture's base name, so it is its diary entry; the abc stands where a number is
    // expected. Both failures must arrive in a single box.
    dir.Write("broken.doc", R"({\rtf1\ansi 2002/12/14||abc||\par Body\par})");
    List({Jpeg("a.jpg", 80, 60), broken});
    auto window = Start();
    Command(*window, "tbnNext")->trigger();

    ASSERT_EQ(boxes.Calls().size(), 1u);
    const QString text = boxes.Calls()[0].text;
    EXPECT_TRUE(text.contains(QString::fromStdString("Cannot load " + broken))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("'abc' is not a valid integer value."))) << text.toStdString();
    EXPECT_EQ(StatusPanel(*window, 0)->text(), QStringLiteral("2/2"));
    EXPECT_EQ(StatusPanel(*window, 1)->text(), QStringLiteral(" broken.jpg"));
    EXPECT_EQ(ShownTitle(*window).toStdString(), "[" + window->Session().List().GetCurrentDir() + "]");
}

}  // namespace
