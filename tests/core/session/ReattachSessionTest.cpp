#include "DiaryFixtures.h"
#include "DiaryIndexKeeper.h"
#include "IniFile.h"
#include "Paths.h"
#include "PictureSession.h"
#include "TempDir.h"
#include "UserFolders.h"
#include "caDiaryFile.h"

#include <QElapsedTimer>
#include <QImage>
#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// A session over a scan folder "pics" that is walked with Scan Files; what
// it offers after a walk is collected as the window would receive it.
class ReattachSession : public ::testing::Test {
protected:
    // A JPEG whose bytes depend on shade, so that pictures differ.
    std::string Jpeg(const std::string& name, int shade)
    {
        const std::string path = dir.Write("pics/" + name, "");
        QImage image(32, 24, QImage::Format_RGB32);
        image.fill(QColor(shade, 255 - shade, 90));
        EXPECT_TRUE(image.save(QString::fromStdString(path), "JPG"));
        return path;
    }
    std::string Entry(const std::string& picture, const std::string& text)
    {
        const std::string doc = ChangeFileExt(picture, ".doc");
        WriteDiaryFile(doc, ComposeDiary(Day(2021, 6, 1), TWeather::Sun, Body(text), "/"));
        return doc;
    }
    static std::string TextOf(const std::string& doc) { return ParseDiary(ReadDiaryFile(doc), "/").body.PlainText(); }
    std::string Move(const std::string& from, const std::string& name)
    {
        const std::string to = dir.File("pics/" + name);
        std::filesystem::create_directories(DirectoryPart(to));
        std::filesystem::rename(from, to);
        return to;
    }
    TPictureSession& Start()
    {
        TIniFile ini(dir.File("tavrin.ini"));
        ini.WriteBool("View", "SaveIndex", false);
        ini.WriteString("View", "ScanPath", dir.File("pics"));
        ini.UpdateFile();
        dir.Write("ScanFiles.ini", "");
        session = std::make_unique<TPictureSession>(FoldersBesideProgram(dir.File("tavrin")));
        session->SetPreviewArea([] { return TPictureSession::TPreviewArea{QSize(200, 150), 1.0}; });
        session->SetLandingGate([this] { return hold; });
        session->SetUnsavedCheck([this](const std::string& doc) { return unsaved == doc; });
        QObject::connect(session.get(), &TPictureSession::ReattachOffered,
                         [this](const std::vector<TReattachOffer>& offers) { offered.push_back(offers); });
        QObject::connect(session.get(), &TPictureSession::CurrentChanged,
                         [this](const TCurrentPicture& current) { shown.push_back(current); });
        session->ReadAhead(1.0);
        session->LoadList();
        session->ShowFirst();
        session->ReleaseReadAhead();
        Walk();
        return *session;
    }
    // Scan Files, and everything the index does after it, landed.
    void Walk()
    {
        if (!session->ScanRunning())
            session->ToggleScan();
        QElapsedTimer clock;
        clock.start();
        while (session->ScanRunning() && clock.elapsed() < 10000)
            QTest::qWait(2);
        ASSERT_FALSE(session->ScanRunning());
        Settle();
    }
    void Settle()
    {
        QTest::qWait(20);
        session->Archive().WaitForIdle();
        QTest::qWait(20);
        session->Archive().WaitForIdle();
        QCoreApplication::processEvents();
    }

    TempDir dir;
    std::unique_ptr<TPictureSession> session;
    std::vector<std::vector<TReattachOffer>> offered;
    std::vector<TCurrentPicture> shown;
    std::string unsaved;
    bool hold = false;
};

TEST_F(ReattachSession, RenamedAndMovedPicturesGetTheirEntriesOnlyWhereChecked)
{
    const std::string a = Jpeg("a.jpg", 10);
    const std::string b = Jpeg("b.jpg", 120);
    const std::string c = Jpeg("c.jpg", 240);
    const std::string aDoc = Entry(a, "words of a");
    const std::string bDoc = Entry(b, "words of b");
    const std::string cDoc = Entry(c, "words of c");
    TPictureSession& s = Start();
    EXPECT_TRUE(offered.empty());

    const std::string aNew = Move(a, "a-renamed.jpg");
    const std::string bNew = Move(b, "2021/june/b.jpg");
    const std::string cNew = Move(c, "c-renamed.jpg");
    Walk();
    ASSERT_EQ(offered.size(), 1u);
    const std::vector<TReattachOffer> offers = offered[0];
    ASSERT_EQ(offers.size(), 3u);
    EXPECT_EQ(offers[0].picturePath, bNew);
    // As the first walk, of the program folder, spelt it.
    EXPECT_EQ(std::filesystem::path(offers[0].docPath).lexically_normal(), bDoc);
    EXPECT_EQ(offers[1].picturePath, aNew);
    EXPECT_EQ(offers[2].picturePath, cNew);

    // The person unchecks c: a and b move, c stays and is not offered again.
    const TReattachResult result = s.Reattach(offers, {true, true, false});
    EXPECT_EQ(result.moved, 2);
    EXPECT_EQ(result.report, "");
    EXPECT_FALSE(std::filesystem::exists(aDoc));
    EXPECT_FALSE(std::filesystem::exists(bDoc));
    EXPECT_EQ(TextOf(dir.File("pics/a-renamed.doc")), "words of a");
    EXPECT_EQ(TextOf(dir.File("pics/2021/june/b.doc")), "words of b");
    EXPECT_EQ(TextOf(cDoc), "words of c");
    EXPECT_FALSE(std::filesystem::exists(dir.File("pics/c-renamed.doc")));

    Settle();
    FindQuery query;
    query.text = "words";
    std::vector<std::string> found;
    for (const FoundEntry& entry : s.Archive().Find(query).entries)
        found.push_back(entry.docPath);
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (std::vector<std::string>{dir.File("pics/2021/june/b.doc"), dir.File("pics/a-renamed.doc")}));

    offered.clear();
    Walk();
    EXPECT_TRUE(offered.empty());
}

TEST_F(ReattachSession, ADiaryFileAlreadyInPlaceIsNeverReplacedAndIsReported)
{
    const std::string a = Jpeg("a.jpg", 10);
    const std::string aDoc = Entry(a, "old words");
    TPictureSession& s = Start();
    const std::string aNew = Move(a, "sub/a2.jpg");
    Walk();
    ASSERT_EQ(offered.size(), 1u);
    ASSERT_EQ(offered[0].size(), 1u);

    // Between the offer and the answer another program writes a diary file
    // at the new place.
    const std::string taken = Entry(aNew, "written meanwhile");
    const TReattachResult result = s.Reattach(offered[0], {true});
    EXPECT_EQ(result.moved, 0);
    EXPECT_TRUE(result.report.contains(QString::fromStdString(taken))) << result.report.toStdString();
    EXPECT_TRUE(result.report.contains(QStringLiteral("is there already"))) << result.report.toStdString();
    EXPECT_EQ(TextOf(taken), "written meanwhile");
    EXPECT_EQ(TextOf(aDoc), "old words");
}

// The offer lands only while no question is open, and never for an entry
// with unsaved changes; the entry on screen is shown again from the file
// that arrived.
TEST_F(ReattachSession, TheOfferWaitsForAnOpenQuestionAndLeavesUnsavedEntriesAlone)
{
    const std::string a = Jpeg("a.jpg", 10);
    const std::string b = Jpeg("b.jpg", 200);
    Entry(a, "words of a");
    Entry(b, "words of b");
    TPictureSession& s = Start();
    const std::string aNew = Move(a, "z-a.jpg");
    const std::string bNew = Move(b, "z-b.jpg");
    unsaved = ChangeFileExt(bNew, ".doc");  // typed into b's new, empty entry

    // A question opens as the walk's list lands.
    QObject::connect(&s, &TPictureSession::ScanRunningChanged, [this](bool running) {
        if (!running)
            hold = true;
    });
    Walk();
    QTest::qWait(150);
    EXPECT_TRUE(offered.empty());
    hold = false;
    QElapsedTimer clock;
    clock.start();
    while (offered.empty() && clock.elapsed() < 5000)
        QTest::qWait(5);
    ASSERT_EQ(offered.size(), 1u);
    ASSERT_EQ(offered[0].size(), 1u);
    EXPECT_EQ(offered[0][0].picturePath, aNew);

    // a's new picture is on screen, its entry empty and unchanged: after
    // the move it shows the words that arrived.
    s.GoToPath(aNew);
    ASSERT_EQ(shown.back().picturePath, aNew);
    const std::size_t before = shown.size();
    EXPECT_EQ(s.Reattach(offered[0], {true}).moved, 1);
    ASSERT_GT(shown.size(), before);
    EXPECT_EQ(shown.back().docPath, ChangeFileExt(aNew, ".doc"));
    EXPECT_FALSE(shown.back().newEntryDate);

    // Changes typed into a's entry after the offer: nothing moves.
    unsaved = ChangeFileExt(aNew, ".doc");
    const TReattachResult late = s.Reattach(offered[0], {true});
    EXPECT_EQ(late.moved, 0);
    EXPECT_TRUE(late.report.contains(QStringLiteral("not yet saved"))) << late.report.toStdString();
}

}  // namespace
