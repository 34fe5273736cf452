#include "DiaryFixtures.h"
#include "DiaryIndex.h"
#include "PictureFingerprint.h"
#include "Paths.h"
#include "RtfWriter.h"
#include "TempDir.h"
#include "caDiaryFile.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Bytes of the given size whose every byte depends on seed and place, so
// that two pictures differ wherever their seeds differ.
std::string Bytes(std::size_t size, unsigned seed)
{
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 131 + seed * 7919 + (i >> 9)) & 0xFF);
    return bytes;
}

TEST(PictureFingerprint, TellsPicturesApartBySizeAndBothEnds)
{
    TempDir dir;
    const std::string big = Bytes(300 << 10, 1);
    const auto changedAt = [&big](std::size_t at) {
        std::string copy = big;
        copy[at] = static_cast<char>(copy[at] ^ 0x5A);
        return copy;
    };
    const struct {
        const char* name;
        std::string first;
        std::string second;
        bool same;
    } cases[] = {
        {"the same bytes under another name", big, big, true},
        {"one byte longer", big, big + "x", false},
        {"same size, first byte differs", big, changedAt(0), false},
        {"same size, last byte differs", big, changedAt(big.size() - 1), false},
        {"same size, differs at the tail's start", big, changedAt(big.size() - (64 << 10)), false},
        // The middle is not read: what the fingerprint's speed costs.
        {"same size, differs in the middle only", big, changedAt(150 << 10), true},
        {"small file, last byte differs", Bytes(1000, 2), Bytes(999, 2) + "!", false},
        {"empty files", "", "", true},
    };
    for (const auto& c : cases) {
        const std::optional<TPictureFingerprint> first = FingerprintOf(dir.Write("a.jpg", c.first));
        const std::optional<TPictureFingerprint> second = FingerprintOf(dir.Write("b.jpg", c.second));
        ASSERT_TRUE(first && second) << c.name;
        EXPECT_EQ(*first == *second, c.same) << c.name;
        EXPECT_EQ(first->size, static_cast<std::int64_t>(c.first.size())) << c.name;
    }
    EXPECT_FALSE(FingerprintOf(dir.File("missing.jpg")));
    EXPECT_FALSE(FingerprintOf(dir.Path()));  // a folder
}

class ReattachIndex : public ::testing::Test {
protected:
    void SetUp() override { std::filesystem::create_directories(dir.File("cache")); }
    std::string Picture(const std::string& name, unsigned seed, std::size_t size = 100 << 10)
    {
        return dir.Write("pics/" + name, Bytes(size, seed));
    }
    std::string Entry(const std::string& picture, std::string_view text)
    {
        const std::string doc = ChangeFileExt(picture, ".doc");
        WriteDiaryFile(doc, ComposeDiary(Day(2020, 1, 2), TWeather::Sun, Body(text), "/"));
        return doc;
    }
    void Rename(const std::string& from, const std::string& to)
    {
        std::filesystem::create_directories(DirectoryPart(to));
        std::filesystem::rename(from, to);
    }
    std::vector<TReattachOffer> Offers(const std::vector<std::string>& list)
    {
        const RefreshSummary summary = index.Refresh(list);
        EXPECT_FALSE(summary.failed) << summary.note;
        return index.FindMovedPictures(list, dir.File("pics"));
    }

    TempDir dir;
    TDiaryIndex index{dir.File("cache/index.sqlite"), "/"};
};

TEST_F(ReattachIndex, RenamedAndMovedPicturesAreFoundByTheFingerprintTakenWhenIndexed)
{
    const std::string a = Picture("a.jpg", 1);
    const std::string b = Picture("b.jpg", 2);
    const std::string c = Picture("c.jpg", 3);
    const std::string aDoc = Entry(a, "beach");
    const std::string bDoc = Entry(b, "hills");
    Entry(c, "stays");
    EXPECT_TRUE(Offers({a, b, c}).empty());
    EXPECT_EQ(index.PrintOf(aDoc), FingerprintOf(a));

    const std::string renamed = dir.File("pics/a-renamed.jpg");
    const std::string moved = dir.File("pics/2020/trip/b.jpg");
    const std::string other = Picture("new.jpg", 4);  // a picture of its own, without an entry
    Rename(a, renamed);
    Rename(b, moved);
    const std::vector<TReattachOffer> offers = Offers({renamed, c, other, moved});
    ASSERT_EQ(offers.size(), 2u);
    EXPECT_EQ(offers[0], (TReattachOffer{bDoc, b, moved, dir.File("pics/2020/trip/b.doc")}));
    EXPECT_EQ(offers[1], (TReattachOffer{aDoc, a, renamed, dir.File("pics/a-renamed.doc")}));
    // Nothing moved by the search itself.
    EXPECT_TRUE(std::filesystem::exists(aDoc));
    EXPECT_FALSE(std::filesystem::exists(offers[1].newDocPath));

    // Moved by the caller and told: the entry is the new picture's, and the
    // old diary file is no longer looked for.
    Rename(aDoc, offers[1].newDocPath);
    EXPECT_EQ(index.Reattached(aDoc, offers[1].newDocPath, renamed), "");
    EXPECT_FALSE(index.PrintOf(aDoc));
    EXPECT_EQ(index.PrintOf(offers[1].newDocPath), FingerprintOf(renamed));
    // Declined: not offered again, although nothing changed on disk.
    EXPECT_EQ(index.Decline({offers[0]}), "");
    EXPECT_TRUE(Offers({renamed, c, other, moved}).empty());
    FindQuery all;
    std::vector<std::string> found;
    for (const FoundEntry& entry : index.Find(all).entries)
        found.push_back(entry.picturePath);
    EXPECT_EQ(found, (std::vector<std::string>{renamed, c}));
}

// Only a diary file without its picture, inside the folder walked, matched
// by exactly one picture that has no entry, is offered.
TEST_F(ReattachIndex, OnlyAnUnambiguousMatchInsideTheScanFolderIsOffered)
{
    const std::string a = Picture("a.jpg", 1);
    const std::string b = Picture("b.jpg", 2);
    const std::string c = Picture("c.jpg", 3);
    const std::string d = Picture("d.jpg", 4);
    const std::string e = Picture("e.jpg", 5);
    const std::string aDoc = Entry(a, "copied twice");
    Entry(b, "its picture stays in place");
    Entry(c, "renamed onto a picture with an entry");
    const std::string dDoc = Entry(d, "goes away");
    Entry(e, "same size, other bytes");
    ASSERT_TRUE(Offers({a, b, c, d, e}).empty());

    // a: two copies, neither the one. b: out of the list but still there.
    // c: its new name has an entry already. d: its diary file is gone too.
    // e: a picture of its size but other bytes takes its place.
    std::filesystem::copy_file(a, dir.File("pics/copy1.jpg"));
    std::filesystem::copy_file(b, dir.File("pics/b-copy.jpg"));
    Rename(a, dir.File("pics/copy2.jpg"));
    const std::string cNew = dir.File("pics/c2.jpg");
    Rename(c, cNew);
    Entry(cNew, "already here");
    const std::string dNew = dir.File("pics/d2.jpg");
    Rename(d, dNew);
    std::filesystem::remove(dDoc);
    std::filesystem::remove(e);
    const std::string eOther = Picture("e2.jpg", 6);
    EXPECT_TRUE(Offers({dir.File("pics/copy1.jpg"), dir.File("pics/copy2.jpg"), dir.File("pics/b-copy.jpg"), cNew,
                        dNew, eOther})
                    .empty());
    EXPECT_FALSE(index.PrintOf(dDoc));  // the fingerprint of a diary file that is gone goes too
    EXPECT_TRUE(index.PrintOf(aDoc));

    // A walk of another folder leaves the diary files of this one alone.
    std::filesystem::remove(dir.File("pics/copy1.jpg"));
    const std::vector<std::string> list{dir.File("pics/copy2.jpg")};
    index.Refresh(list);
    EXPECT_TRUE(index.FindMovedPictures(list, dir.File("elsewhere")).empty());
    ASSERT_EQ(index.FindMovedPictures(list, dir.File("pics") + "/").size(), 1u);
}

}  // namespace
