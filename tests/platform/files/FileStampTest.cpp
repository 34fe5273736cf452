#include "FileStamp.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <functional>

namespace {

// The archive index stores size and modification time as they come out
// here, so the nanosecond count must not drift from build to build.
TEST(FileStamp, StatFieldsBecomeTheStamp)
{
    const struct {
        const char* name;
        timespec modified;
        timespec changed;
        std::int64_t modifiedNs;
        std::int64_t changedNs;
    } cases[] = {
        {"the epoch", {0, 0}, {0, 0}, 0, 0},
        {"seconds and nanoseconds", {1700000000, 123456789}, {1700000001, 5}, 1700000000123456789, 1700000001000000005},
        {"before the epoch", {-1, 500000000}, {-2, 0}, -500000000, -2000000000},
        {"past 2038", {4102444800, 999999999}, {4102444800, 0}, 4102444800999999999, 4102444800000000000},
    };
    for (const auto& c : cases) {
        struct stat st {};
        st.st_dev = 7;
        st.st_ino = 42;
        st.st_size = 5000000000;
        st.st_mtim = c.modified;
        st.st_ctim = c.changed;
        EXPECT_EQ(StampOf(st), (TFileStamp{7, 42, 5000000000, c.modifiedNs, c.changedNs})) << c.name;
    }
}

// Only a regular file has a stamp; a link is judged by what it points to.
TEST(FileStamp, OnlyARegularFileHasOne)
{
    TempDir dir;
    const std::string file = dir.Write("beach.jpg", "12345");
    dir.MakeDir("folder");
    ASSERT_EQ(symlink(file.c_str(), dir.File("link.jpg").c_str()), 0);
    ASSERT_EQ(symlink(dir.File("gone.jpg").c_str(), dir.File("dangling.jpg").c_str()), 0);

    const std::optional<TFileStamp> stamp = StampOf(file);
    ASSERT_TRUE(stamp);
    EXPECT_EQ(stamp->size, 5);
    struct stat st {};
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    EXPECT_EQ(*stamp, StampOf(st));
    EXPECT_EQ(StampOf(dir.File("link.jpg")), stamp);
    for (const char* name : {"folder", "dangling.jpg", "missing.jpg"})
        EXPECT_FALSE(StampOf(dir.File(name))) << name;
}

}  // namespace
