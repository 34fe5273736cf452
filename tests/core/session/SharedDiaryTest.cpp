#include "SharedDiary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

// Entries that differ only in their extension lead to one diary file; each
// later one names the first, which names none.
TEST(SharedDiaries, EachLaterPictureOfADiaryFileNamesTheFirst)
{
    const struct {
        const char* entry;
        const char* owner;
    } cases[] = {
        {"/p/photo.jpg", ""},
        {"/p/x.jpg", ""},
        {"/p/photo.jpeg", "/p/photo.jpg"},
        {"/q/photo.jpe", ""},  // another folder, another diary file
        {"/p/PHOTO.JPG", ""},  // PHOTO.doc is not photo.doc
        {"/p/photo.JFIF", "/p/photo.jpg"},
        {"/p/photo.bmp", "/p/photo.jpg"},
        {"/p/photo.jpg", ""},  // the same picture listed twice
        {"/p/PHOTO.jpe", "/p/PHOTO.JPG"},
        {"/p/photo.x.jpg", ""},
        {"/a.b/c", ""},
        {"/a.b/c.jpg", "/a.b/c"},
        {"/p/x.jpg.jpg", ""},
    };
    TStringList list;
    for (const auto& c : cases)
        list.Add(c.entry);
    TSharedDiaries shared;
    for (int i = 0; i < list.Count(); ++i) {
        SCOPED_TRACE(cases[i].entry);
        EXPECT_EQ(shared.OwnerOf(list, i), cases[i].owner);
    }
    EXPECT_EQ(shared.OwnerOf(list, -1), "");
    EXPECT_EQ(shared.OwnerOf(list, list.Count()), "");

    using Names = std::vector<std::string>;
    EXPECT_EQ(shared.OthersOf(list, 0), (Names{"/p/photo.jpeg", "/p/photo.JFIF", "/p/photo.bmp"}));
    EXPECT_EQ(shared.OthersOf(list, 2), (Names{"/p/photo.jpg", "/p/photo.JFIF", "/p/photo.bmp"}));
    EXPECT_EQ(shared.OthersOf(list, 1), Names{});
    EXPECT_EQ(shared.OthersOf(list, list.Count()), Names{});
}

// A list taken in place of another is looked at again, told or not when it
// holds another number of entries.
TEST(SharedDiaries, FollowsTheListItIsAskedAbout)
{
    TStringList list;
    list.Add("/p/a.jpeg");
    list.Add("/p/a.jpg");
    TSharedDiaries shared;
    EXPECT_EQ(shared.OwnerOf(list, 1), "/p/a.jpeg");

    list.Clear();
    list.Add("/p/a.jpg");
    list.Add("/p/b.jpg");
    shared.ListChanged();
    EXPECT_EQ(shared.OwnerOf(list, 1), "");

    list.Add("/p/b.jfif");
    EXPECT_EQ(shared.OwnerOf(list, 2), "/p/b.jpg");
    EXPECT_EQ(SharedDiaryNote("/p/b.doc", "/p/b.jpg"), "b.doc is also the diary of b.jpg");
}

// A list a walk made (each folder's pictures together) is looked at folder
// by folder, any other list as a whole, and the first question about a
// list by a look at the entries before it; all find what comparing every
// entry with every earlier one finds.
TEST(SharedDiaries, FolderByFolderOrWholeTheAnswersAreTheSame)
{
    const std::vector<std::string> folders = {"/p/", "/p.q/", "/p/q/", "", "/r/2024-01-01 a.b/"};
    const std::vector<std::string> names = {"photo", "photo.x", "PHOTO", "a", "a.jpg", "", "a/"};
    const std::vector<std::string> extensions = {".jpg", ".jpeg", ".JPG", ".bmp", ""};
    std::mt19937 random(20261218);
    const auto pick = [&random](const std::vector<std::string>& from) {
        return from[std::uniform_int_distribution<size_t>(0, from.size() - 1)(random)];
    };
    const auto stem = [](const std::string& entry) {
        const size_t slash = entry.rfind('/'), dot = entry.rfind('.');
        return dot == std::string::npos || (slash != std::string::npos && dot < slash) ? entry : entry.substr(0, dot);
    };
    for (int round = 0; round < 200; ++round) {
        const bool walked = round % 2 == 0;
        std::vector<std::string> entries;
        std::vector<std::string> order = folders;
        std::shuffle(order.begin(), order.end(), random);
        for (const std::string& folder : order)
            for (int n = std::uniform_int_distribution<int>(0, 12)(random); n > 0; --n)
                entries.push_back(folder + pick(names) + pick(extensions));
        if (!walked)
            std::shuffle(entries.begin(), entries.end(), random);
        TStringList list;
        for (const std::string& entry : entries)
            list.Add(entry);
        TSharedDiaries shared;
        for (int i = 0; i < list.Count(); ++i) {
            std::string owner;
            for (int j = 0; j < i && owner.empty(); ++j)
                if (stem(entries[j]) == stem(entries[i])) {
                    // The first entry with the stem keeps the file; the
                    // same picture listed again shares nothing.
                    if (entries[j] != entries[i])
                        owner = entries[j];
                    break;
                }
            ASSERT_EQ(TSharedDiaries().OwnerOf(list, i), owner) << "first question, entry " << i;
            ASSERT_EQ(shared.OwnerOf(list, i), owner) << (walked ? "walked" : "shuffled") << " list, entry " << i;
        }
    }
}

}  // namespace
