#include "AtomicFile.h"
#include "Drafts.h"
#include "TempDir.h"
#include "caDiaryFile.h"

#include <QDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <string>

namespace {

using namespace std::chrono;

RichDocument Entry(const std::string& text)
{
    RichDocument body;
    body.paragraphs.push_back(Paragraph{{TextRun{text, TextFormat()}}});
    return ComposeDiary(year{2024} / 3 / 5, TWeather::Rain, body, "/");
}

std::string TextOf(const TDraft& draft)
{
    return ParseDiary(draft.document, "/").body.PlainText();
}

}  // namespace

// What one run keeps, the next finds: path bytes that are no UTF-8, the
// state of the diary file the draft began from, and the entry itself.
TEST(DraftStore, WhatOneRunKeepsTheNextRestores)
{
    TempDir dir;
    const std::string folder = dir.File("drafts");
    const std::string latin1 = dir.File("caf\xe9.doc");
    const std::string fresh = dir.File("new.doc");
    dir.Write("caf\xe9.doc", "{\\rtf1 x}");
    {
        TDraftStore store(folder);
        EXPECT_EQ(store.Keep({latin1, dir.File("caf\xe9.jpg"), StampOf(latin1), Entry("one")}), "");
        EXPECT_EQ(store.Keep({fresh, dir.File("new.jpg"), std::nullopt, Entry("two")}), "");
        EXPECT_EQ(store.Keep({fresh, dir.File("new.jpg"), std::nullopt, Entry("two, again")}), "");
    }
    TDraftStore next(folder);
    EXPECT_EQ(next.Restore(), 2);
    ASSERT_TRUE(next.Has(latin1));
    EXPECT_EQ(next.Find(latin1)->picturePath, dir.File("caf\xe9.jpg"));
    EXPECT_FALSE(ChangedSince(latin1, next.Find(latin1)->base));
    EXPECT_EQ(TextOf(*next.Find(latin1)), "one");
    EXPECT_EQ(TextOf(*next.Find(fresh)), "two, again");
    // The list may spell the same file otherwise by the next run.
    EXPECT_TRUE(next.Has(dir.Path() + "//./new.doc"));
    EXPECT_FALSE(ChangedSince(fresh, next.Find(fresh)->base));

    next.Drop(latin1);
    EXPECT_EQ(TDraftStore(folder).Restore(), 1);
    next.DropAll();
    EXPECT_TRUE(QDir(QString::fromStdString(folder)).isEmpty());
}

// Only complete drafts of ours come back: half of one (a crash between its
// two writes), a note of someone else's, a note moved to another name.
TEST(DraftStore, RestoreLeavesWhatIsNoCompleteDraftAlone)
{
    TempDir dir;
    const std::string folder = dir.File("drafts");
    const std::string doc = dir.File("a.doc");
    TDraftStore(folder).Keep({doc, dir.File("a.jpg"), std::nullopt, Entry("kept")});
    const QStringList files = QDir(QString::fromStdString(folder)).entryList(QDir::Files);
    ASSERT_EQ(files.size(), 2);
    const std::string hash = files[0].section('.', 0, 0).toStdString();

    dir.Write("drafts/0000.info", "Tavrin draft 1\nDiaryFile=%2Fx.doc\nPicture=\nBase=\n");  // no entry
    dir.Write("drafts/1111.info", "something else entirely\n");
    dir.Write("drafts/2222.rtf", "{\\rtf1 no note}");
    dir.Write("drafts/3333.info", ReadFileBytes(folder + "/" + hash + ".info"));  // not its name
    dir.Write("drafts/4444.info", "Tavrin draft 1\nDiaryFile=%2Fy.doc\nBase=1 2 x\n");
    TDraftStore store(folder);
    EXPECT_EQ(store.Restore(), 1);
    EXPECT_TRUE(store.Has(doc));
}

// A draft began before its diary file changed on disk, was created or went.
TEST(DraftStore, ChangedSinceSeesEveryWriteButNotAChangeOfMode)
{
    TempDir dir;
    const std::string doc = dir.Write("a.doc", "one");
    const TDraftBase base = StampOf(doc);
    EXPECT_FALSE(ChangedSince(doc, base));
    ASSERT_EQ(chmod(doc.c_str(), 0600), 0);
    EXPECT_FALSE(ChangedSince(doc, base));
    WriteFileAtomic(doc, "two");
    EXPECT_TRUE(ChangedSince(doc, base));
    EXPECT_TRUE(ChangedSince(doc, std::nullopt));
    std::remove(doc.c_str());
    EXPECT_TRUE(ChangedSince(doc, base));
    EXPECT_FALSE(ChangedSince(doc, std::nullopt));
}
