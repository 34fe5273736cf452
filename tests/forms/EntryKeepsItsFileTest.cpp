/*
 * Holds folder walks at a gate so that a delete, typing or an open question falls at a known
 * moment of the walk, then checks which diary file received the text. A test writes its entries
 * and the cached list, starts the window, and puts the gate on the session's list before the
 * command that starts the walk. The gate is a local declared after the window and is destroyed
 * before it, which is why each test hands the list a null pointer once the walk is through.
 */
#include "GatedFolderCalls.h"
#include "ViewerFixture.h"

#include "FolderWalk.h"
#include "Paths.h"
#include "RichText.h"
#include "caDiaryFile.h"

#include <QAction>
#include <QLabel>
#include <QTextCursor>
#include <QTextEdit>

#include <filesystem>

namespace {

// Reads with the same "/" that Entry passes to ComposeDiary, so that a header written by the one
// is understood by the other.
std::string BodyOf(const std::string& path)
{
    return ParseDiary(ReadDiaryFile(path), "/").body.PlainText();
}

std::string DocOf(const std::string& picture)
{
    return ChangeFileExt(picture, ".doc");
}

// The entry on screen belongs to the diary file it was loaded from: a walk
// that ends, a delete or a question left open never lets it reach another
// picture's diary file, and never drops what was typed.
class EntryKeepsItsFile : public ViewerFixture {
protected:
    void SetUp() override
    {
        // The scan path has to be in the settings file before a test calls Start, so that the
        // window's walks cover pics and find the same files as WalkOrder.
        Defaults(true);
        TIniFile ini = Settings();
        ini.WriteString("View", "ScanPath", dir.MakeDir("pics"));
        ini.UpdateFile();
    }
    // Writes an entry beside picture through the diary file's own writer.
    void Entry(const std::string& picture, const std::string& text)
    {
        // Every entry starts as Sun, which the last test relies on: one click on tbnWeather has to
        // turn it into Overcast.
        WriteDiaryFile(DocOf(picture),
                       ComposeDiary(std::chrono::year_month_day{std::chrono::year(2024), std::chrono::month(5),
                                                                std::chrono::day(1)},
                                    TWeather::Sun, PlainDocument(text), "/"));
    }
    static RichDocument PlainDocument(const std::string& text)
    {
        // One paragraph with one run, so PlainText gives back exactly the text passed in.
        RichDocument document;
        document.paragraphs.push_back(Paragraph{{TextRun{text, TextFormat{}}}});
        return document;
    }
    // The pictures of pics in the order a walk finds them.
    std::vector<std::string> WalkOrder()
    {
        // Asks a real walk for the order instead of assuming a.jpg before b.jpg, as a folder may
        // list its files in any order.
        TStringList found;
        EXPECT_TRUE(WalkFolder(dir.File("pics"), TScanFilter{}, found, {}));
        std::vector<std::string> order;
        for (int i = 0; i < found.Count(); ++i)
            order.push_back(found.Strings(i));
        return order;
    }
    // Tells only that the scan job has stopped running, not that its list has been applied; the
    // overwrite test depends on that difference. The window must have a child named ScanJob, since
    // the result of findChild is used unchecked.
    static bool WalkDelivered(TciMain& window)
    {
        return !window.findChild<QObject*>(QStringLiteral("ScanJob"))->property("running").toBool();
    }
};

TEST_F(EntryKeepsItsFile, DeleteShowsTheNextEntryAtOnceAndSaveDocWritesOnlyThere)
{
    std::vector<std::string> pictures;
    for (const char* name : {"p1.jpg", "p2.jpg", "p3.jpg"})
        pictures.push_back(Jpeg(std::string("pics/") + name, 20, 10));
    Entry(pictures[1], "p2's words");
    Entry(pictures[2], "p3's words");
    List(pictures);
    auto window = Start();
    // Index 2 is p3, so Previous steps to index 1 and shows p2, which leaves p3 as the next
    // picture after the delete.
    window->Session().List().SetIndex(2);
    Command(*window, "tbnPrevious")->trigger();
    ASSERT_EQ(Editor(*window)->toPlainText(), "p2's words");

    // The rescan that follows the delete waits at the gate.
    GatedFolderCalls gate;
    window->Session().List().SetFolderCalls(&gate);
    boxes.Queue(MessageBoxResult::Yes);
    Command(*window, "btnDelete")->trigger();
    // From here until gate.Open the rescan cannot deliver, so the checks in between see what the
    // delete alone did to the window.
    ASSERT_TRUE(gate.WaitEntered());

    EXPECT_EQ(StatusText(*window, 1), " p3.jpg");
    EXPECT_EQ(Editor(*window)->toPlainText(), "p3's words");
    TypeAtEnd(*window, " and more");
    boxes.Queue(MessageBoxResult::Yes);  // "File exists! Want to rewrite?"
    Command(*window, "tbnSaveDoc")->trigger();
    EXPECT_EQ(boxes.Calls().back().text, "File exists! Want to rewrite?");
    EXPECT_EQ(BodyOf(DocOf(pictures[2])), "p3's words and more");
    // p2's diary file went with its picture, and saving the text typed under p3 must not create it
    // again.
    EXPECT_FALSE(std::filesystem::exists(DocOf(pictures[1])));

    gate.Open();
    ASSERT_TRUE(WaitUntil([&] { return StatusText(*window, 5) == "Deleted"; }, 20000));
    window->Session().List().SetFolderCalls(nullptr);
    EXPECT_EQ(window->Session().List().Count(), 2);
    // Checked a second time because the rescan's list has now come in, and applying it must not
    // write to p3's diary file.
    EXPECT_EQ(BodyOf(DocOf(pictures[2])), "p3's words and more");
}

// The walk's list puts another picture at the index shown; it ends while
// Save Doc's overwrite question is open.
TEST_F(EntryKeepsItsFile, AWalkEndingDuringTheOverwriteQuestionWaitsForTheAnswer)
{
    Jpeg("pics/a.jpg", 20, 10);
    Jpeg("pics/b.jpg", 30, 10);
    const std::vector<std::string> walked = WalkOrder();
    ASSERT_EQ(walked.size(), 2u);
    // The cached list is the walk's order reversed. If the walk finds a then b, the window starts
    // on b at index 0, and the new list puts a at that same index.
    const std::string shown = walked[1];
    const std::string other = walked[0];
    Entry(shown, "first words");
    List({shown, other});
    auto window = Start();
    ASSERT_EQ(Editor(*window)->toPlainText(), "first words");
    TypeAtEnd(*window, ", then more");

    GatedFolderCalls gate;
    window->Session().List().SetFolderCalls(&gate);
    Command(*window, "tbnReloadFiles")->trigger();
    ASSERT_TRUE(gate.WaitEntered());

    bool heldBack = false;
    // Runs while the question box is up. A failed ASSERT leaves only this lambda, but heldBack
    // then stays false and the test still fails below.
    boxes.WhileOpen([&] {
        gate.Open();
        ASSERT_TRUE(WaitUntil([&] { return WalkDelivered(*window); }, 20000));
        // Gives the event loop time to apply a list that is wrongly not held back; checking at
        // once could miss it.
        QTest::qWait(200);
        heldBack = window->Session().List().Strings(0) == shown &&
                   StatusText(*window, 1).toStdString() == " " + FileNamePart(shown);
    });
    boxes.Queue(MessageBoxResult::Yes);
    Command(*window, "tbnSaveDoc")->trigger();
    ASSERT_EQ(boxes.Calls().size(), 1u);
    EXPECT_EQ(boxes.Calls()[0].text, "File exists! Want to rewrite?");
    EXPECT_TRUE(heldBack) << "the walk's list was applied while the question was open";
    EXPECT_EQ(BodyOf(DocOf(shown)), "first words, then more");
    EXPECT_FALSE(std::filesystem::exists(DocOf(other)));

    // Once answered, the walk's list comes in, by the index as Scan Files
    // keeps it.
    ASSERT_TRUE(WaitUntil([&] { return StatusText(*window, 5) == "Scaned"; }));
    window->Session().List().SetFolderCalls(nullptr);
    // The index stays 0 while the picture at it changes from shown to other, so the text typed
    // before must be found only in shown's diary file.
    EXPECT_EQ(window->Session().List().Strings(0), other);
    EXPECT_EQ(StatusText(*window, 1).toStdString(), " " + FileNamePart(other));
    EXPECT_EQ(BodyOf(DocOf(shown)), "first words, then more");
}

TEST_F(EntryKeepsItsFile, WhatIsTypedDuringAWalkStaysWhenTheSamePictureIsShownAfter)
{
    const std::string picture = Jpeg("pics/a.jpg", 20, 10);
    Entry(picture, "kept");
    List({picture});
    auto window = Start();

    GatedFolderCalls gate;
    window->Session().List().SetFolderCalls(&gate);
    Command(*window, "tbnReloadFiles")->trigger();
    ASSERT_TRUE(gate.WaitEntered());
    // Both the text and the weather are changed while the walk is held, so neither is in the diary
    // file when the new list arrives. Loading the entry again from disk would bring back "kept"
    // and Sun.
    TypeAtEnd(*window, " and typed while walking");
    Command(*window, "tbnWeather")->trigger();
    gate.Open();
    ASSERT_TRUE(WaitUntil([&] { return StatusText(*window, 5) == "Scaned"; }, 20000));
    window->Session().List().SetFolderCalls(nullptr);

    EXPECT_EQ(Editor(*window)->toPlainText(), "kept and typed while walking");
    EXPECT_EQ(Command(*window, "tbnWeather")->data().toInt(), 1);
    boxes.Queue(MessageBoxResult::Yes);
    Command(*window, "tbnSaveDoc")->trigger();
    const DiaryEntry saved = ParseDiary(ReadDiaryFile(DocOf(picture)), "/");
    EXPECT_EQ(saved.body.PlainText(), "kept and typed while walking");
    EXPECT_EQ(saved.weather, TWeather::Overcast);
}

}  // namespace
