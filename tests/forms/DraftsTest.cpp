#include "DiaryWindow.h"
#include "Drafts.h"
#include "MainWindowParts.h"
#include "Paths.h"
#include "caDiaryFile.h"

#include <QDir>
#include <QProcess>
#include <QTextEdit>
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

// Changes to an entry that are not saved yet: kept as a draft when another
// picture is shown, written to the drafts folder, shown again with their
// picture, restored after a crash, and settled by one question at close.

namespace {

QString StatusMessage(const TciMain& window)
{
    return StatusPanel(window, 5)->text();
}

std::string BodyOf(const RichDocument& document)
{
    return ParseDiary(document, "/").body.PlainText();
}

std::string BodyOf(const std::string& path)
{
    return BodyOf(ReadDiaryFile(path));
}

// The drafts' entries on disk, by file name.
QStringList DraftFiles()
{
    return QDir(QString::fromStdString(TDraftStore::DefaultFolder())).entryList({"*.rtf"}, QDir::Files);
}

// Each test starts with no drafts of an earlier one.
void ClearDrafts()
{
    QDir(QString::fromStdString(TDraftStore::DefaultFolder())).removeRecursively();
}

bool Marked(const TciMain& window)
{
    return ShownTitle(window).endsWith("]*");
}

const char* const kOld = R"({\rtf1\ansi 2002/12/14||1||\par old\par})";

}  // namespace

// Two pictures, the first with an entry, and no drafts of an earlier test.
class Drafts : public ::testing::Test {
protected:
    Drafts()
    {
        ClearDrafts();
        t.Pictures({"a.jpg", "b.jpg"});
        doc = t.dir.Write("a.doc", kOld);
    }

    DiaryWindow t;
    std::string doc;
};

// Typed, stepped away, stepped back: the typed text is there again, marked,
// and the diary file is untouched until Save Doc, which ends the draft.
TEST_F(Drafts, ChangesFollowTheirPictureUntilSaved)
{
    TciMain& window = t.Start();
    EXPECT_FALSE(Marked(window));
    QTest::keyClicks(Editor(window), "new ");
    EXPECT_TRUE(Marked(window)) << ShownTitle(window).toStdString();
    EXPECT_EQ(StatusMessage(window), "Unsaved");

    Command(window, "tbnNext")->trigger();
    EXPECT_EQ(t.EditorText(), "");
    EXPECT_FALSE(Marked(window));
    EXPECT_EQ(ReadFileBytes(doc), kOld);
    // On disk as the diary file would hold it, header included.
    ASSERT_EQ(DraftFiles().size(), 1);
    const std::string draft = TDraftStore::DefaultFolder() + "/" + DraftFiles()[0].toStdString();
    EXPECT_EQ(BodyOf(draft), "new old");
    EXPECT_EQ(ReadDiaryFile(draft).paragraphs.front().PlainText(), "2002/12/14||1||");

    Command(window, "tbnPrevious")->trigger();
    EXPECT_EQ(t.EditorText(), "new old");
    EXPECT_TRUE(Marked(window));
    EXPECT_EQ(StatusMessage(window), "Unsaved");
    EXPECT_EQ(ReadFileBytes(doc), kOld);

    t.boxes.Queue(MessageBoxResult::Yes);  // "File exists! Want to rewrite?"
    Command(window, "tbnSaveDoc")->trigger();
    EXPECT_EQ(BodyOf(doc), "new old");
    EXPECT_TRUE(DraftFiles().isEmpty());
    EXPECT_FALSE(Marked(window));
    EXPECT_EQ(StatusMessage(window), "Saved");
    Command(window, "tbnNext")->trigger();
    Command(window, "tbnPrevious")->trigger();
    EXPECT_FALSE(Marked(window));
    EXPECT_TRUE(DraftFiles().isEmpty());
}

// The draft is written a moment after the last change, without a step; a
// change taken back again leaves none behind.
TEST_F(Drafts, WrittenAMomentAfterTheLastChange)
{
    TciMain& window = t.Start();
    QTest::keyClicks(Editor(window), "x");
    EXPECT_TRUE(DraftFiles().isEmpty());
    EXPECT_TRUE(QTest::qWaitFor([] { return !DraftFiles().isEmpty(); }, 5000));

    QTest::keyClick(Editor(window), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_FALSE(Marked(window));
    Command(window, "tbnNext")->trigger();
    EXPECT_TRUE(DraftFiles().isEmpty());
}

// Another program rewrote the diary file after the draft began: the draft is
// still shown, the status says so, and Save Doc replaces the file only when
// the person says so.
TEST_F(Drafts, AFileChangedUnderItsDraftIsReplacedOnlyWhenAsked)
{
    TciMain& window = t.Start();
    QTest::keyClicks(Editor(window), "mine ");
    Command(window, "tbnNext")->trigger();
    const std::string theirs = R"({\rtf1\ansi 2002/12/14||0||\par theirs, longer than before\par})";
    t.dir.Write("a.doc", theirs);

    Command(window, "tbnPrevious")->trigger();
    EXPECT_EQ(t.EditorText(), "mine old");
    EXPECT_TRUE(Marked(window));
    EXPECT_EQ(StatusMessage(window), "Unsaved; the diary file changed on disk");

    t.boxes.Queue(MessageBoxResult::No);
    Command(window, "tbnSaveDoc")->trigger();
    ASSERT_EQ(t.boxes.Calls().size(), 1u);
    EXPECT_TRUE(t.boxes.Calls()[0].text.startsWith("The diary file changed on disk"));
    EXPECT_TRUE(t.boxes.Calls()[0].text.contains(QString::fromStdString(doc)));
    EXPECT_EQ(ReadFileBytes(doc), theirs);
    EXPECT_TRUE(Marked(window));

    t.boxes.Clear();
    t.boxes.Queue(MessageBoxResult::Yes);
    t.boxes.Queue(MessageBoxResult::Yes);  // "File exists! Want to rewrite?"
    Command(window, "tbnSaveDoc")->trigger();
    ASSERT_EQ(t.boxes.Calls().size(), 2u);
    EXPECT_EQ(t.boxes.Calls()[1].text, "File exists! Want to rewrite?");
    EXPECT_EQ(BodyOf(doc), "mine old");
    EXPECT_FALSE(Marked(window));
}

// Revert Entry drops the draft and shows the file again, when asked.
TEST_F(Drafts, RevertEntryShowsTheFileAgain)
{
    TciMain& window = t.Start();
    QTest::keyClicks(Editor(window), "new ");
    Command(window, "tbnNext")->trigger();
    Command(window, "tbnPrevious")->trigger();

    t.boxes.Queue(MessageBoxResult::No);
    Command(window, "ppmRevertEntry")->trigger();
    EXPECT_EQ(t.EditorText(), "new old");
    EXPECT_EQ(DraftFiles().size(), 1);

    t.boxes.Queue(MessageBoxResult::Yes);
    Command(window, "ppmRevertEntry")->trigger();
    EXPECT_EQ(t.EditorText(), "old");
    EXPECT_FALSE(Marked(window));
    EXPECT_TRUE(DraftFiles().isEmpty());
}

// Closing with drafts asks once, naming how many entries and which pictures.
struct CloseCase {
    const char* name;
    int answer;  // the button: Save All, Keep as Drafts, Discard, Cancel
    bool closes;
    bool saved;       // both entries are in their diary files
    int draftsAfter;  // drafts left on disk
};

void PrintTo(const CloseCase& c, std::ostream* out)
{
    *out << c.name;
}

class DraftsAtClose : public ::testing::TestWithParam<CloseCase> {};

TEST_P(DraftsAtClose, OneQuestionSettlesThemAll)
{
    const CloseCase& c = GetParam();
    ClearDrafts();
    DiaryWindow t;
    t.Pictures({"a.jpg", "b.jpg", "c.jpg"});
    const std::string aDoc = t.dir.Write("a.doc", kOld);
    const std::string bDoc = t.dir.File("b.doc");
    TciMain& window = t.Start();
    QTest::keyClicks(Editor(window), "first ");
    Command(window, "tbnNext")->trigger();
    QTest::keyClicks(Editor(window), "second");  // still in the editor, not yet a draft

    t.boxes.Queue(ChoiceAnswer(c.answer));
    EXPECT_EQ(window.close(), c.closes);
    ASSERT_EQ(t.boxes.Calls().size(), 1u);
    const MessageBoxCall& question = t.boxes.Calls()[0];
    EXPECT_EQ(question.choices, (QStringList{"Save All", "Keep as Drafts", "Discard", "Cancel"}));
    EXPECT_TRUE(question.text.startsWith("2 diary entries have changes that are not saved"))
        << question.text.toStdString();
    EXPECT_TRUE(question.text.contains("a.jpg") && question.text.contains("b.jpg")) << question.text.toStdString();
    EXPECT_FALSE(question.text.contains("c.jpg"));

    if (c.saved) {
        EXPECT_EQ(BodyOf(aDoc), "first old");
        EXPECT_EQ(BodyOf(bDoc), "second");
    } else {
        EXPECT_EQ(ReadFileBytes(aDoc), kOld);
        EXPECT_FALSE(FileExists(bDoc));
    }
    EXPECT_EQ(DraftFiles().size(), c.draftsAfter);
    EXPECT_EQ(window.isVisible(), !c.closes);
    if (!c.closes) {
        EXPECT_EQ(t.EditorText(), "second");
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, DraftsAtClose,
                         ::testing::Values(CloseCase{"SaveAll", 0, true, true, 0},
                                           CloseCase{"KeepAsDrafts", 1, true, false, 2},
                                           CloseCase{"Discard", 2, true, false, 0},
                                           CloseCase{"Cancel", 3, false, false, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

// Kept at close, the drafts come back at the next start: counted in the
// status bar and shown, marked, with their pictures.
TEST_F(Drafts, KeptAtCloseTheyComeBackAtTheNextStart)
{
    TciMain& first = t.Start();
    QTest::keyClicks(Editor(first), "kept ");
    Command(first, "tbnNext")->trigger();
    QTest::keyClicks(Editor(first), "also kept");
    t.boxes.Queue(ChoiceAnswer(1));
    ASSERT_TRUE(first.close());
    t.window.reset();

    TciMain& second = t.Start();
    EXPECT_EQ(StatusMessage(second), "2 drafts restored");
    EXPECT_EQ(t.EditorText(), "also kept");  // the picture shown last
    EXPECT_TRUE(Marked(second));
    Command(second, "tbnPrevious")->trigger();
    EXPECT_EQ(t.EditorText(), "kept old");
    EXPECT_TRUE(Marked(second));
    EXPECT_EQ(ReadFileBytes(t.dir.File("a.doc")), kOld);
}

// Killed while an entry has changes (SIGKILL: nothing of the program runs):
// the next start finds the draft it wrote and shows it, marked.
TEST_F(Drafts, ADraftOutlivesAKilledRun)
{

    QProcess typist;
    typist.start(TAVRIN_DRAFT_TYPIST, {QString::fromStdString(t.dir.File("tavrin")), "typed before the crash "});
    ASSERT_TRUE(typist.waitForStarted(10000));
    ASSERT_TRUE(typist.waitForReadyRead(30000)) << typist.readAllStandardError().toStdString();
    ASSERT_EQ(typist.readAllStandardOutput().trimmed(), "r");
    ::kill(static_cast<pid_t>(typist.processId()), SIGKILL);
    ASSERT_TRUE(typist.waitForFinished(10000));
    EXPECT_EQ(typist.exitStatus(), QProcess::CrashExit);

    TciMain& window = t.Start();
    EXPECT_EQ(StatusMessage(window), "1 draft restored");
    EXPECT_EQ(t.EditorText(), "typed before the crash old");
    EXPECT_TRUE(Marked(window));
    EXPECT_EQ(ReadFileBytes(doc), kOld);
}
