#include "DiaryFixtures.h"
#include "ViewerFixture.h"

#include "Paths.h"
#include "RichText.h"
#include "caDiaryFile.h"

#include <QTextCursor>
#include <QTextEdit>

#include <chrono>
#include <string>

namespace {

// photo.jpg and photo.jpeg both lead to photo.doc. The first keeps it as
// usual; the second says whose diary file it also is, and Save Doc writes its
// entry there only on the person's Yes: No leaves the file as it was and the
// typed words unsaved on screen.
class SharedDiaryWindow : public ViewerFixture {
protected:
    void SetUp() override
    {
        Defaults(true);
        first = Jpeg("photo.jpg", 40, 30);
        second = Jpeg("photo.jpeg", 30, 40);
        WriteDiaryFile(dir.File("photo.doc"),
                       ComposeDiary(Day(2024, 5, 1), TWeather::Sun, ::Body("first words"), "/"));
        List({first, second});
    }
    std::string Body() const { return ParseDiary(ReadDiaryFile(dir.File("photo.doc")), "/").body.PlainText(); }

    std::string first;
    std::string second;
};

TEST_F(SharedDiaryWindow, SaveDocOfTheSecondPictureAsksBeforeWritingTheSharedFile)
{
    auto window = Start();
    const QString note = QStringLiteral("photo.doc is also the diary of photo.jpg");
    EXPECT_NE(StatusText(*window, 5), note);
    Command(*window, "tbnNext")->trigger();
    ASSERT_EQ(StatusText(*window, 1), " photo.jpeg");
    EXPECT_EQ(StatusText(*window, 5), note);
    EXPECT_EQ(Editor(*window)->toPlainText(), "first words");

    TypeAtEnd(*window, " and the second's");
    const std::string before = ReadFileBytes(dir.File("photo.doc"));
    boxes.Queue(MessageBoxResult::No);
    Command(*window, "tbnSaveDoc")->trigger();
    ASSERT_EQ(boxes.Calls().size(), 1u);
    EXPECT_TRUE(boxes.Calls()[0].text.startsWith(note)) << boxes.Calls()[0].text.toStdString();
    EXPECT_TRUE(boxes.Calls()[0].text.contains("photo.jpeg"));
    EXPECT_EQ(boxes.Calls()[0].flags, kWarningQuestion);
    EXPECT_EQ(ReadFileBytes(dir.File("photo.doc")), before);
    EXPECT_EQ(Editor(*window)->toPlainText(), "first words and the second's");
    EXPECT_TRUE(ShownTitle(*window).contains('*'));

    boxes.Queue(MessageBoxResult::Yes);
    boxes.Queue(MessageBoxResult::Yes);  // "File exists! Want to rewrite?"
    Command(*window, "tbnSaveDoc")->trigger();
    EXPECT_EQ(Body(), "first words and the second's");

    // The first picture saves as any picture does.
    Command(*window, "tbnPrevious")->trigger();
    ASSERT_EQ(StatusText(*window, 1), " photo.jpg");
    EXPECT_NE(StatusText(*window, 5), note);
    TypeAtEnd(*window, ", and the first's");
    boxes.Clear();
    boxes.Queue(MessageBoxResult::Yes);
    Command(*window, "tbnSaveDoc")->trigger();
    ASSERT_EQ(boxes.Calls().size(), 1u);
    EXPECT_EQ(boxes.Calls()[0].text, "File exists! Want to rewrite?");
    EXPECT_EQ(Body(), "first words and the second's, and the first's");

    // Delete says whose diary file would go with the picture.
    boxes.Clear();
    boxes.Queue(MessageBoxResult::No);
    Command(*window, "btnDelete")->trigger();
    ASSERT_EQ(boxes.Calls().size(), 1u);
    EXPECT_TRUE(boxes.Calls()[0].text.contains("photo.doc is also the diary of photo.jpeg."))
        << boxes.Calls()[0].text.toStdString();
    EXPECT_TRUE(FileExists(first));
    EXPECT_TRUE(FileExists(dir.File("photo.doc")));
}

}  // namespace
