#include "SharedDiary.h"

#include <gtest/gtest.h>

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

}  // namespace
