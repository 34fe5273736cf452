#include "PictureSession.h"
#include "FileChange.h"
#include "GatedFolderCalls.h"
#include "IniFile.h"
#include "Paths.h"
#include "TempDir.h"
#include "UserFolders.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

// A program folder with pictures, a list and settings of the test's choosing,
// and a session over it without any window: what the session says it shows
// is what the signals carry.
class PictureSession : public ::testing::Test {
protected:
    std::string Jpeg(const std::string& name, int width, int height)
    {
        const std::string path = dir.Write(name, "");
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        EXPECT_TRUE(image.save(QString::fromStdString(path), "JPG"));
        return path;
    }
    void List(const std::vector<std::string>& paths)
    {
        std::string text;
        for (const auto& path : paths)
            text += path + "\r\n";
        dir.Write("ScanFiles.ini", text);
    }
    void Settings(bool repeat = false)
    {
        TIniFile ini(dir.File("tavrin.ini"));
        ini.WriteBool("View", "SaveIndex", false);
        ini.WriteBool("View", "Repeat", repeat);
        ini.UpdateFile();
    }
    TPictureSession& Start()
    {
        session = std::make_unique<TPictureSession>(FoldersBesideProgram(dir.File("tavrin")));
        session->SetPreviewArea([] { return TPictureSession::TPreviewArea{QSize(400, 300), 1.0}; });
        session->SetLandingGate([this] { return hold; });
        QObject::connect(session.get(), &TPictureSession::CurrentChanged,
                         [this](const TCurrentPicture& current) { shown.push_back(current); });
        QObject::connect(session.get(), &TPictureSession::StatusMessage,
                         [this](const QString& text) { words.push_back(text); });
        session->ReadAhead(1.0);
        session->LoadList();
        session->ShowFirst();
        session->ReleaseReadAhead();
        return *session;
    }
    bool WaitForScan(int ms = 10000)
    {
        QElapsedTimer clock;
        clock.start();
        while (session->ScanRunning() && clock.elapsed() < ms)
            QTest::qWait(2);
        return !session->ScanRunning();
    }
    const TCurrentPicture& Last() const { return shown.back(); }

    TempDir dir;
    // A folder-call gate for walks caught while they run. It goes after the
    // worker's owner, whose end joins a stopped walk still on its way out.
    GatedFolderCalls gate;
    std::unique_ptr<TPictureSession> session;
    std::vector<TCurrentPicture> shown;
    std::vector<QString> words;
    bool hold = false;
};

TEST_F(PictureSession, StepsCarryThePictureItsDiaryFileAndWrapOnlyWithRepeat)
{
    Settings();
    List({Jpeg("a.jpg", 40, 30), Jpeg("b.jpg", 60, 20)});
    TPictureSession& s = Start();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(Last().index, 0);
    EXPECT_FALSE(Last().step);

    s.Step(TStep::Next);
    EXPECT_EQ(Last().index, 1);
    EXPECT_EQ(Last().count, 2);
    EXPECT_TRUE(Last().step);
    EXPECT_EQ(Last().picturePath, dir.File("b.jpg"));
    EXPECT_EQ(Last().docPath, dir.File("b.doc"));
    EXPECT_EQ(Last().fileName, "b.jpg");
    ASSERT_TRUE(Last().picture);
    EXPECT_EQ(Last().picture->file->NaturalSize(), QSize(60, 20));
    EXPECT_FALSE(Last().error);

    s.Step(TStep::Next);  // the end, without Repeat
    EXPECT_EQ(Last().index, 1);
    TEnvironment edited = s.Settings();
    edited.SetRepeat(true);
    s.ApplyOptions(edited);
    s.Step(TStep::Next);
    EXPECT_EQ(Last().index, 0);
}

TEST_F(PictureSession, MissingAndBrokenPicturesAreCarriedToTheViewNotThrown)
{
    Settings();
    const std::string gone = Jpeg("gone.jpg", 40, 30);
    List({Jpeg("a.jpg", 40, 30), gone, dir.Write("broken.jpg", "not a picture")});
    TPictureSession& s = Start();
    ASSERT_TRUE(DeleteFile(gone));

    s.Step(TStep::Next);
    EXPECT_TRUE(Last().missing);
    EXPECT_FALSE(Last().picture);
    EXPECT_FALSE(Last().error);

    s.Step(TStep::Next);
    EXPECT_FALSE(Last().missing);
    EXPECT_FALSE(Last().picture);
    EXPECT_TRUE(Last().error);
    EXPECT_EQ(Last().docPath, dir.File("broken.doc"));  // the entry still follows
}

// Only a picture without a diary file carries the day a new entry starts
// on; without an EXIF date that is the day its file was modified. A Find
// result is described the same way as a step.
TEST_F(PictureSession, OnlyAPictureWithoutAnEntryCarriesItsDay)
{
    Settings();
    const std::string withEntry = Jpeg("a.jpg", 40, 30);
    dir.Write("a.doc", R"({\rtf1\ansi 2002/12/14||1||\par Body\par})");
    const std::string withoutEntry = Jpeg("b.jpg", 40, 30);
    QFile file(QString::fromStdString(withoutEntry));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(QDateTime(QDate(2018, 3, 4), QTime(12, 0)), QFileDevice::FileModificationTime));
    file.close();
    const std::string gone = Jpeg("gone.jpg", 40, 30);
    List({withEntry, withoutEntry, gone});
    TPictureSession& s = Start();
    EXPECT_EQ(Last().newEntryDate, std::nullopt);

    s.Step(TStep::Next);
    EXPECT_EQ(Last().newEntryDate, QDate(2018, 3, 4));
    s.GoToPath(withEntry);
    ASSERT_EQ(Last().index, 0);
    EXPECT_EQ(Last().newEntryDate, std::nullopt);
    s.GoToPath(withoutEntry);
    ASSERT_EQ(Last().index, 1);
    EXPECT_EQ(Last().newEntryDate, QDate(2018, 3, 4));

    // A picture that is gone has no day to give.
    ASSERT_TRUE(DeleteFile(gone));
    s.Step(TStep::Next);
    ASSERT_TRUE(Last().missing);
    EXPECT_EQ(Last().newEntryDate, std::nullopt);
}

TEST_F(PictureSession, DeleteShowsTheNextPictureAtOnceThenRescans)
{
    Settings();
    List({Jpeg("a.jpg", 40, 30), Jpeg("b.jpg", 40, 30), Jpeg("c.jpg", 40, 30)});
    const std::string doc = dir.Write("b.doc", "{\\rtf1 b}");
    TPictureSession& s = Start();
    s.Step(TStep::Next);
    const size_t before = shown.size();

    const TDeleteResult result =
        s.DeleteCurrent(dir.File("b.jpg"), doc, [](const std::string& path, const std::string&) {
            ADD_FAILURE() << "asked to delete " << path << " for good";
            return false;
        });
    EXPECT_EQ(result.picture, TFileFate::Trashed);
    EXPECT_EQ(result.diary, TFileFate::Trashed);
    EXPECT_TRUE(result.report.isEmpty()) << result.report.toStdString();
    EXPECT_FALSE(FileExists(dir.File("b.jpg")));
    EXPECT_FALSE(FileExists(doc));
    EXPECT_TRUE(FindInTrash(dir.File("b.jpg")));
    EXPECT_TRUE(FindInTrash(doc));
    ASSERT_EQ(shown.size(), before + 1);
    EXPECT_EQ(Last().picturePath, dir.File("c.jpg"));
    ASSERT_TRUE(WaitForScan());
    EXPECT_EQ(s.List().Count(), 2);
    EXPECT_EQ(Last().picturePath, dir.File("c.jpg"));
    EXPECT_EQ(words.back(), "Deleted");
}

// Picture first, then its diary file, each on its own. A file no Trash takes
// goes for good only on a Yes; what stays stays in the list, and a command
// that leaves one of the two behind, or meets a file it may not touch, says
// so in its report.
enum class Setting {
    Trash,                // a home Trash can be had
    NoTrash,              // none can
    ProtectedPicture,     // a Trash, and a picture without write bits
    ProtectedWhileAsked,  // no Trash, and the picture loses its write bits while asked about
};

struct DeleteFateCase {
    const char* name;
    Setting setting;
    std::string_view answers;  // to "delete for good?" in turn: Yes or No
    TFileFate picture, diary;
    const char* report;  // words of the report; none is due when null
};

const DeleteFateCase kDeleteFates[] = {
    {"both to the Trash", Setting::Trash, "", TFileFate::Trashed, TFileFate::Trashed, nullptr},
    {"both deleted", Setting::NoTrash, "YY", TFileFate::DeletedForGood, TFileFate::DeletedForGood, nullptr},
    {"both kept", Setting::NoTrash, "NN", TFileFate::KeptByAnswer, TFileFate::KeptByAnswer, nullptr},
    {"the entry kept", Setting::NoTrash, "YN", TFileFate::DeletedForGood, TFileFate::KeptByAnswer,
     "\nIts diary file \"%d\" stays where it is."},
    {"the picture kept", Setting::NoTrash, "NY", TFileFate::KeptByAnswer, TFileFate::DeletedForGood,
     "The picture \"%p\" stays where it is.\n"},
    {"a protected picture", Setting::ProtectedPicture, "", TFileFate::Protected, TFileFate::Trashed,
     "The picture \"%p\" is write-protected and stays where it is.\nIts diary file \"%d\" went to the Trash."},
    {"protected while asked", Setting::ProtectedWhileAsked, "YY", TFileFate::NotDeleted, TFileFate::DeletedForGood,
     "The picture \"%p\" could not be deleted ("},
};

TEST_F(PictureSession, DeleteAsksBeforeDeletingForGoodAndReportsWhatStayed)
{
    for (const DeleteFateCase& c : kDeleteFates) {
        SCOPED_TRACE(c.name);
        TempDir home;
        const bool trash = c.setting == Setting::Trash || c.setting == Setting::ProtectedPicture;
        std::optional<ScopedVariable> data;
        std::optional<NoHomeTrash> noTrash;
        if (trash)
            data.emplace("XDG_DATA_HOME", home.File("data"));
        else
            noTrash.emplace(home.File("data"));
        Settings();
        const std::string b = Jpeg("b.jpg", 40, 30);
        List({Jpeg("a.jpg", 40, 30), b, Jpeg("c.jpg", 40, 30)});
        const std::string doc = dir.Write("b.doc", "{\\rtf1 b}");
        if (c.setting == Setting::ProtectedPicture)
            chmod(b.c_str(), 0444);
        TPictureSession& s = Start();
        s.Step(TStep::Next);

        std::vector<std::string> asked;
        const TDeleteResult result = s.DeleteCurrent(b, doc, [&](const std::string& path, const std::string& reason) {
            EXPECT_NE(reason.find("no Trash"), std::string::npos) << reason;
            if (c.setting == Setting::ProtectedWhileAsked && path == b)
                chmod(path.c_str(), 0444);
            asked.push_back(path);
            return asked.size() <= c.answers.size() && c.answers[asked.size() - 1] == 'Y';
        });

        EXPECT_EQ(result.picture, c.picture);
        EXPECT_EQ(result.diary, c.diary);
        EXPECT_EQ(asked, trash ? std::vector<std::string>() : std::vector<std::string>({b, doc}));
        const auto gone = [](TFileFate fate) {
            return fate == TFileFate::Trashed || fate == TFileFate::DeletedForGood;
        };
        EXPECT_EQ(FileExists(b), !gone(c.picture));
        EXPECT_EQ(FileExists(doc), !gone(c.diary));
        EXPECT_EQ(FindInTrash(b).has_value(), c.picture == TFileFate::Trashed);
        EXPECT_EQ(FindInTrash(doc).has_value(), c.diary == TFileFate::Trashed);
        if (c.report) {
            const QString expected = QString::fromUtf8(c.report)
                                         .replace(QStringLiteral("%p"), QString::fromStdString(b))
                                         .replace(QStringLiteral("%d"), QString::fromStdString(doc));
            EXPECT_TRUE(result.report.contains(expected)) << result.report.toStdString();
        } else {
            EXPECT_TRUE(result.report.isEmpty()) << result.report.toStdString();
        }
        // At once: a picture that stayed is still listed and shown.
        EXPECT_EQ(s.List().Count(), gone(c.picture) ? 2 : 3);
        EXPECT_EQ(Last().picturePath, gone(c.picture) ? dir.File("c.jpg") : b);
        ASSERT_TRUE(WaitForScan());
        EXPECT_EQ(s.List().Count(), gone(c.picture) ? 2 : 3);
        EXPECT_EQ(words.back(), "Deleted");

        session.reset();
        chmod(b.c_str(), 0644);
        std::filesystem::remove(b);
        std::filesystem::remove(doc);
        shown.clear();
        words.clear();
    }
}

// A walk that ends while a question is open waits for the answer; a walk
// started meanwhile drops it.
TEST_F(PictureSession, AWalkLandsOnlyOnceTheGateOpens)
{
    Settings();
    List({Jpeg("a.jpg", 40, 30)});
    TPictureSession& s = Start();
    Jpeg("b.jpg", 40, 30);
    hold = true;
    s.ToggleScan();
    ASSERT_TRUE(WaitForScan());
    const size_t before = shown.size();
    QTest::qWait(120);
    EXPECT_EQ(shown.size(), before);
    EXPECT_EQ(s.List().Count(), 1);

    hold = false;
    QElapsedTimer clock;
    clock.start();
    while (shown.size() == before && clock.elapsed() < 5000)
        QTest::qWait(5);
    EXPECT_EQ(s.List().Count(), 2);
    EXPECT_EQ(words.back(), "Scaned");
}

TEST_F(PictureSession, EscapeCancelsTheWalkAndKeepsTheList)
{
    Settings();
    List({Jpeg("a.jpg", 40, 30)});
    TPictureSession& s = Start();
    Jpeg("b.jpg", 40, 30);
    EXPECT_FALSE(s.CancelScan());
    s.List().SetFolderCalls(&gate);
    s.ToggleScan();
    ASSERT_TRUE(gate.WaitEntered());
    EXPECT_EQ(words.back(), "Scaning");
    EXPECT_TRUE(s.CancelScan());
    EXPECT_EQ(words.back(), "Scan cancelled");
    gate.Open();
    ASSERT_TRUE(WaitForScan());
    QTest::qWait(50);
    s.List().SetFolderCalls(nullptr);
    EXPECT_EQ(s.List().Count(), 1);
}

TEST_F(PictureSession, OpeningAPictureScansItsFolderAndShowsIt)
{
    Settings();
    dir.MakeDir("trip");
    Jpeg("trip/x.jpg", 40, 30);
    const std::string y = Jpeg("trip/y.jpg", 40, 30);
    TPictureSession& s = Start();
    s.OpenPath(y);
    ASSERT_TRUE(WaitForScan());
    QElapsedTimer clock;
    clock.start();
    while (Last().picturePath != y && clock.elapsed() < 5000)
        QTest::qWait(5);
    EXPECT_EQ(Last().picturePath, y);
    EXPECT_EQ(s.Settings().GetScanPath(), dir.File("trip"));
}

// Every name of the JPEG type is walked, opened and shown, with its diary
// file named as a ".jpg" picture's is.
TEST_F(PictureSession, PicturesOfEveryJpegNameAreListedOpenedAndShown)
{
    Settings();
    dir.MakeDir("trip");
    const std::vector<std::string> pictures{Jpeg("trip/a.jpeg", 40, 30), Jpeg("trip/B.JPE", 50, 20),
                                            Jpeg("trip/c.jfif", 30, 60)};
    TPictureSession& s = Start();
    for (const std::string& picture : pictures) {
        SCOPED_TRACE(picture);
        s.OpenPath(picture);
        ASSERT_TRUE(WaitForScan());
        EXPECT_EQ(s.List().Count(), 3);
        EXPECT_EQ(Last().picturePath, picture);
        EXPECT_EQ(Last().docPath, ChangeFileExt(picture, ".doc"));
        ASSERT_TRUE(Last().picture);
        EXPECT_EQ(Last().picture->file->Format(), TPictureFormat::Jpeg);
        EXPECT_FALSE(Last().error);
    }
}

// photo.jpg and photo.jpeg both lead to photo.doc: the first in the list
// keeps it as usual, the second carries the first's name and says so in the
// message panel, after whatever else was said about it.
TEST_F(PictureSession, TheSecondPictureOfASharedDiaryFileIsToldWhoseItIs)
{
    Settings();
    const std::string first = Jpeg("photo.jpg", 40, 30);
    const std::string second = Jpeg("photo.jpeg", 40, 30);
    List({first, Jpeg("other.jpg", 40, 30), second});
    TPictureSession& s = Start();
    EXPECT_EQ(Last().picturePath, first);
    EXPECT_EQ(Last().diaryOwner, "");
    s.Step(TStep::Next);
    EXPECT_EQ(Last().diaryOwner, "");
    s.Step(TStep::Next);
    EXPECT_EQ(Last().picturePath, second);
    EXPECT_EQ(Last().docPath, dir.File("photo.doc"));
    EXPECT_EQ(Last().diaryOwner, first);
    const QString note = QStringLiteral("photo.doc is also the diary of photo.jpg");
    ASSERT_FALSE(words.empty());
    EXPECT_EQ(words.back(), note);
    EXPECT_EQ(std::count(words.begin(), words.end(), note), 1);
    EXPECT_EQ(s.DiaryOwnerOf(second), first);
    EXPECT_EQ(s.DiaryOwnerOf(first), "");

    // A walk lists the two in the file system's order; one that lands on
    // the later of them says so after its own last word.
    s.ToggleScan();
    ASSERT_TRUE(WaitForScan());
    const bool firstEarlier = s.List().IndexOf(first) < s.List().IndexOf(second);
    const std::string later = firstEarlier ? second : first;
    s.GoToPath(later);
    words.clear();
    s.ToggleScan();
    ASSERT_TRUE(WaitForScan());
    ASSERT_EQ(s.List().Strings(s.List().GetIndex()), later);
    EXPECT_EQ(Last().diaryOwner, firstEarlier ? first : second);
    ASSERT_GE(words.size(), 2u);
    EXPECT_EQ(words[words.size() - 2], "Scaned");
    EXPECT_EQ(words.back(), firstEarlier ? note : QStringLiteral("photo.doc is also the diary of photo.jpeg"));
}

// The show stays longer on a picture only for the caption of the current
// picture's own diary file, only with captions on and only while it runs.
TEST_F(PictureSession, ACaptionHoldsTheShowOnlyForTheCurrentEntryWithCaptionsOn)
{
    Settings();
    List({Jpeg("a.jpg", 40, 30), Jpeg("b.jpg", 40, 30)});
    TPictureSession& s = Start();
    auto* timer = s.findChild<QTimer*>(QStringLiteral("tmrSlide"));
    ASSERT_NE(timer, nullptr);
    QStringList words;
    for (int i = 0; i < 50; ++i)
        words.append(QStringLiteral("word"));
    const QString entry = words.join(QLatin1Char(' '));  // 15 s to read

    s.SetShow(true);
    s.HoldForCaption(dir.File("a.doc"), entry);
    EXPECT_EQ(timer->interval(), 3000) << "captions are off";

    TEnvironment edited = s.Settings();
    edited.SetSlideCaption(true);
    s.ApplyOptions(edited);
    s.HoldForCaption(dir.File("b.doc"), entry);
    EXPECT_EQ(timer->interval(), 3000) << "another picture's entry";
    s.HoldForCaption(dir.File("a.doc"), entry);
    EXPECT_EQ(timer->interval(), 15000);
    EXPECT_TRUE(timer->isActive());

    s.SetShow(false);
    s.HoldForCaption(dir.File("a.doc"), entry);
    EXPECT_FALSE(timer->isActive());
}

TEST_F(PictureSession, CloseAndFinishWriteThePlaceTheIndexAndTheList)
{
    TIniFile ini(dir.File("tavrin.ini"));
    ini.WriteBool("View", "SaveIndex", true);
    ini.WriteInteger("View", "PicIndex", 1);
    ini.UpdateFile();
    List({Jpeg("a.jpg", 40, 30), Jpeg("b.jpg", 40, 30), Jpeg("c.jpg", 40, 30)});
    TPictureSession& s = Start();
    EXPECT_EQ(Last().index, 1);
    s.Step(TStep::Next);
    s.SetShow(true);
    s.Close({QRect(11, 22, 333, 444), 200, false});
    EXPECT_FALSE(s.ShowRunning());
    s.Finish();

    const TIniFile saved(dir.File("tavrin.ini"));
    EXPECT_EQ(saved.ReadInteger("View", "PicIndex", -1), 2);
    EXPECT_EQ(saved.ReadInteger("Form", "Left", 0), 11);
    EXPECT_EQ(saved.ReadInteger("Form", "Top", 0), 22);
    EXPECT_EQ(saved.ReadInteger("Form", "Width", 0), 333);
    EXPECT_EQ(saved.ReadInteger("Form", "Height", 0), 444);
    EXPECT_EQ(saved.ReadInteger("Form", "PreviewHeight", 0), 200);
    EXPECT_FALSE(saved.ReadBool("Form", "DocVisible", true));
    EXPECT_TRUE(FileExists(dir.File("ScanFiles.ini")));
}

}  // namespace
