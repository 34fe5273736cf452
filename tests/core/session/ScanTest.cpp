/*
 * Checks which files a folder walk adds to a TView and in what order. Each test builds a small
 * tree in its own TempDir, runs ScanDirectory over it and looks at the entries the view then
 * holds, which are full paths starting with the folder as it was passed in. Where order is not the
 * point, both sides are sorted before they are compared; one test repeats the walk with plain
 * directory calls to check the order itself.
 */
#include "TempDir.h"
#include "caView.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <set>

namespace {

std::vector<std::string> Entries(const TView& view)
{
    std::vector<std::string> entries;
    for (int i = 0; i < view.Count(); ++i)
        entries.push_back(view.Strings(i));
    return entries;
}

std::vector<std::string> Sorted(std::vector<std::string> v)
{
    std::sort(v.begin(), v.end());
    return v;
}

struct FilterCase {
    // Becomes the last part of the test's name, so it must be unique among the cases and hold no
    // spaces.
    const char* name;
    bool jpg;
    bool bmp;
    std::vector<std::string> found;  // relative to the root
};

class ScanFilter : public ::testing::TestWithParam<FilterCase> {};

// A folder is walked whatever its name and is not an entry itself: empty.jpg adds nothing, and
// holiday.jpg gives only the k.bmp inside it. The files are empty, so the name alone decides. The
// last extension counts, in any letter case: e.jpg.txt stays out, c.Jpg comes in.
TEST_P(ScanFilter, AdmitsExactlyTheChosenExtensions)
{
    TempDir dir;
    for (const char* name :
         {"a.jpg", "b.JPG", "c.Jpg", "d.jpeg", "e.jpg.txt", "f.bmp", "g.BMP", "h.png", "noext", ".hidden.jpg", ".jpg",
          "sub/i.jpg", ".secret/j.jpg", "holiday.jpg/k.bmp", "l.JPE", "m.jfif", "n.jif", "o.mjpeg"})
        dir.Write(name, "");
    dir.MakeDir("empty.jpg");
    TView view(dir.Path() + "/");
    TScanFilter filter;
    filter.SetJpg(GetParam().jpg);
    filter.SetBmp(GetParam().bmp);
    view.ScanDirectory(dir.Path(), filter);
    std::vector<std::string> expected;
    for (const auto& name : GetParam().found)
        expected.push_back(dir.Path() + "/" + name);
    // Sorting keeps duplicates, so a file added twice would still fail here.
    EXPECT_EQ(Sorted(Entries(view)), Sorted(expected));
}

// n.jif, o.mjpeg, h.png, e.jpg.txt and noext are in no case's list, so they must stay out under
// every filter. Both is the two single lists joined: 10 + 3 = 13 entries.
INSTANTIATE_TEST_SUITE_P(Filters, ScanFilter,
                         ::testing::Values(FilterCase{"JpgOnly",
                                                      true,
                                                      false,
                                                      {"a.jpg", "b.JPG", "c.Jpg", "d.jpeg", ".hidden.jpg", ".jpg",
                                                       "sub/i.jpg", ".secret/j.jpg", "l.JPE", "m.jfif"}},
                                           FilterCase{"BmpOnly", false, true, {"f.bmp", "g.BMP", "holiday.jpg/k.bmp"}},
                                           FilterCase{"Both",
                                                      true,
                                                      true,
                                                      {"a.jpg", "b.JPG", "c.Jpg", "d.jpeg", ".hidden.jpg", ".jpg",
                                                       "sub/i.jpg", ".secret/j.jpg", "l.JPE", "m.jfif", "f.bmp",
                                                       "g.BMP", "holiday.jpg/k.bmp"}},
                                           FilterCase{"Neither", false, false, {}}),
                         [](const auto& info) { return std::string(info.param.name); });

// The walk is depth first in the order the file system lists the entries:
// a sub-folder's pictures stand where the sub-folder was met.
TEST(Scan, DepthFirstInFileSystemOrder)
{
    TempDir dir;
    for (const char* name : {"a.jpg", "m/x.jpg", "m/y.jpg", "m/n/z.jpg", "q.jpg", "r/s.jpg"})
        dir.Write(name, "");
    std::vector<std::string> expected;
    // A std::function rather than auto, because the lambda calls itself for sub-folders.
    std::function<void(const std::string&)> walk = [&](const std::string& folder) {
        DIR* d = opendir(folder.c_str());
        while (const dirent* e = readdir(d)) {
            const std::string name = e->d_name;
            if (name == "." || name == "..")
                continue;
            const std::string full = folder + "/" + name;
            struct stat st {};
            stat(full.c_str(), &st);
            // Going down at once is what fixes the order: if the folder lists a.jpg, m, q.jpg,
            // then the pictures of m land between a.jpg and q.jpg.
            if (S_ISDIR(st.st_mode))
                walk(full);
            else
                expected.push_back(full);
        }
        closedir(d);
    };
    walk(dir.Path());

    TView view(dir.Path() + "/");
    view.Add("kept");  // the walk appends; it never clears
    view.ScanDirectory(dir.Path(), TScanFilter{});
    expected.insert(expected.begin(), "kept");
    EXPECT_EQ(Entries(view), expected);
}

// The walk joins folder and name with a slash of its own, so a folder given as "/t/" yields
// "/t//a.jpg". POSIX reads repeated slashes as one, and reading the bytes back proves that the
// path still opens.
TEST(Scan, TrailingSeparatorIsDoubledAndPathsStillOpen)
{
    TempDir dir;
    dir.Write("a.jpg", "x");
    TView view(dir.Path() + "/");
    view.ScanDirectory(dir.Path() + "/", TScanFilter{});
    ASSERT_EQ(Entries(view), std::vector<std::string>{dir.Path() + "//a.jpg"});
    EXPECT_EQ(ReadFileBytes(view.Strings(0)), "x");
}

// The link loop leads back to pics, and a.jpg must not appear again through it. A linked folder's
// pictures are listed under the link's path, so b.jpg is found twice under different names: as
// other-link/b.jpg and through the file link c.jpg. The dangling d.jpg has a fitting extension but
// no target, and is left out.
TEST(Scan, LinksAreFollowedButLoopsAndDanglingLinksAddNothing)
{
    TempDir dir;
    dir.Write("pics/a.jpg", "");
    dir.Write("other/b.jpg", "");
    ASSERT_EQ(symlink((dir.Path() + "/pics").c_str(), dir.File("pics/loop").c_str()), 0);
    ASSERT_EQ(symlink((dir.Path() + "/other").c_str(), dir.File("pics/other-link").c_str()), 0);
    ASSERT_EQ(symlink((dir.Path() + "/other/b.jpg").c_str(), dir.File("pics/c.jpg").c_str()), 0);
    ASSERT_EQ(symlink("/nonexistent/d.jpg", dir.File("pics/d.jpg").c_str()), 0);
    TView view(dir.Path() + "/");
    view.ScanDirectory(dir.File("pics"), TScanFilter{});
    EXPECT_EQ(Sorted(Entries(view)),
              Sorted({dir.File("pics/a.jpg"), dir.File("pics/c.jpg"), dir.File("pics/other-link/b.jpg")}));
}

TEST(Scan, MissingOrUnreadableFoldersAddNothing)
{
    TempDir dir;
    dir.Write("ok/a.jpg", "");
    dir.Write("file.jpg", "");
    TView view(dir.Path() + "/");
    view.ScanDirectory(dir.File("missing"), TScanFilter{});
    view.ScanDirectory(dir.File("file.jpg"), TScanFilter{});  // not a folder
    view.ScanDirectory("", TScanFilter{});
    EXPECT_EQ(view.Count(), 0);
    // The same view then takes a good folder, so the three fruitless walks before it left it
    // usable.
    view.ScanDirectory(dir.File("ok"), TScanFilter{});
    EXPECT_EQ(view.Count(), 1);
}

}  // namespace
