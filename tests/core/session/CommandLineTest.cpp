/*
 * Follows a start path from the raw arguments to a scan target. ParseCommandLine sorts the
 * arguments into flags, one path and an error text, and reports mistakes in its result;
 * ResolveStartPath then takes a path and a scan filter to the folder to scan and, where the path
 * names a picture, to that picture, and raises Exception when it can open neither. The tests build
 * real files, links and a pipe in a temporary folder, because the answers depend on what the disk
 * holds and on which picture types the filter has chosen.
 */
#include "CommandLine.h"
#include "Exception.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

TEST(CommandLine, ReadsOptionsAndOnePath)
{
    // An error does not discard the path: "--frobnicate /pics" yields both the message and
    // "/pics", and of two paths the first is kept. After "--" a leading dash is part of a name,
    // and a lone "-" is a path too.
    struct Case {
        std::vector<std::string> arguments;
        bool help, version;
        std::string path, error;
    } const cases[] = {
        {{}, false, false, "", ""},
        {{"--help"}, true, false, "", ""},
        {{"-h"}, true, false, "", ""},
        {{"--version"}, false, true, "", ""},
        {{"/pics"}, false, false, "/pics", ""},
        {{"--", "-odd name.jpg"}, false, false, "-odd name.jpg", ""},
        {{"-"}, false, false, "-", ""},
        {{"--frobnicate", "/pics"}, false, false, "/pics", "unknown option --frobnicate"},
        {{"/a", "/b"}, false, false, "/a", "only one path can be opened: /b"},
    };
    for (const Case& c : cases) {
        const TCommandLine line = ParseCommandLine(c.arguments);
        // The case without arguments needs a label of its own, since it has no first element to
        // read.
        SCOPED_TRACE(c.arguments.empty() ? "(none)" : c.arguments[0]);
        EXPECT_EQ(line.help, c.help);
        EXPECT_EQ(line.version, c.version);
        EXPECT_EQ(line.path, c.path);
        EXPECT_EQ(line.error, c.error);
    }
    EXPECT_NE(UsageText().find("Usage: tavrin [PATH]"), std::string::npos);
}

TEST(CommandLine, APathLeadsToAFolderToScanAndPerhapsAPicture)
{
    TempDir dir;
    const std::string picture = dir.Write("trip/One.JPG", "");
    TScanFilter filter;

    // A folder gives an empty picture, and its trailing slash is dropped.
    TStartTarget target = ResolveStartPath(dir.File("trip/"), filter);
    EXPECT_EQ(target.folder, dir.File("trip"));
    EXPECT_EQ(target.picture, "");

    target = ResolveStartPath(dir.File("trip/../trip/One.JPG"), filter);
    EXPECT_EQ(target.folder, dir.File("trip"));
    EXPECT_EQ(target.picture, picture);

    // Relative to the working folder.
    const std::filesystem::path previous = std::filesystem::current_path();
    // The working folder belongs to the whole process, so it is put back right after the call and
    // before the check. The relative path must come out absolute.
    std::filesystem::current_path(dir.Path());
    target = ResolveStartPath("trip/One.JPG", filter);
    std::filesystem::current_path(previous);
    EXPECT_EQ(target.picture, picture);

    dir.Write("trip/old.bmp", "");
    // BMP is off in a default filter, which would refuse this same path.
    filter.SetBmp(true);
    EXPECT_EQ(ResolveStartPath(dir.File("trip/old.bmp"), filter).picture, dir.File("trip/old.bmp"));
}

// Every name of the JPEG type is a picture to open, as the walk lists it;
// none is while the JPEG type is not chosen.
TEST(CommandLine, EveryJpegNameIsAPictureToOpen)
{
    TempDir dir;
    // Results are paths with links resolved, so the expected ones start from the resolved root in
    // case the temporary folder is itself reached through a link.
    const std::string root = std::filesystem::canonical(dir.Path()).string();
    TScanFilter jpegOff;
    jpegOff.SetJpg(false);
    for (const char* name : {"a.jpeg", "b.JPE", "c.jfif", "d.JPEG", "e.jpg"}) {
        SCOPED_TRACE(name);
        dir.Write(name, "");
        EXPECT_EQ(ResolveStartPath(dir.File(name), TScanFilter()).picture, root + "/" + name);
        // With its type switched off an existing picture is refused; the call does not fall back
        // to scanning the folder around it.
        EXPECT_THROW(ResolveStartPath(dir.File(name), jpegOff), Exception);
    }
    EXPECT_NE(UsageText().find(".jpg, .jpeg, .jpe, .jfif, .bmp"), std::string::npos);
}

// Names are bytes: one that is not valid UTF-8 is looked up as it was given.
TEST(CommandLine, ANameThatIsNotUtf8IsFoundAsItStands)
{
    TempDir dir;
    const std::string root = std::filesystem::canonical(dir.Path()).string();
    // In UTF-8 the byte E9 must be followed by two continuation bytes, which neither "/" nor "t"
    // is. A hex escape swallows every hex digit after it, so the character that follows each one
    // here must not be such a digit.
    const std::string folder = root + "/caf\xe9";
    const std::string picture = dir.Write("caf\xe9/\xe9t\xe9 \xff.jpg", "");

    TStartTarget target = ResolveStartPath(folder, TScanFilter());
    EXPECT_EQ(target.folder, folder);
    target = ResolveStartPath(picture, TScanFilter());
    EXPECT_EQ(target.folder, folder);
    EXPECT_EQ(target.picture, root + "/caf\xe9/\xe9t\xe9 \xff.jpg");
}

// ".." after a link leads above the link's target, as the disk resolves it;
// a picture that is itself a link keeps its name in its own folder, where the
// walk lists it.
TEST(CommandLine, LinksAreFollowedOnTheDiskBeforeDotDot)
{
    TempDir dir;
    const std::string root = std::filesystem::canonical(dir.Path()).string();
    dir.MakeDir("real/sub");
    dir.Write("real/pic.jpg", "");
    dir.Write("pic.jpg", "");  // where "link/../pic.jpg" leads on the text
    dir.Write("other/far.jpg", "");
    dir.MakeDir("pics");
    ASSERT_EQ(symlink(dir.File("real/sub").c_str(), dir.File("link").c_str()), 0);
    ASSERT_EQ(symlink(dir.File("other/far.jpg").c_str(), dir.File("pics/near.jpg").c_str()), 0);
    // In "link/./../sub/.." the link leads to real/sub, ".." to real, "sub" down again and the
    // last ".." back to real. Shortening the first path as text would find the other pic.jpg,
    // which exists, so only the expected folder tells the two readings apart.
    struct Case {
        std::string path, folder, picture;
    } const cases[] = {
        {dir.File("link/../pic.jpg"), root + "/real", root + "/real/pic.jpg"},
        {dir.File("link/.."), root + "/real", ""},
        {dir.File("link"), root + "/real/sub", ""},
        {dir.File("link/./../sub/.."), root + "/real", ""},
        {dir.File("pics/near.jpg"), root + "/pics", root + "/pics/near.jpg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const TStartTarget target = ResolveStartPath(c.path, TScanFilter());
        EXPECT_EQ(target.folder, c.folder);
        EXPECT_EQ(target.picture, c.picture);
    }
}

TEST(CommandLine, APathThatLeadsNowhereIsRefusedWithItsName)
{
    TempDir dir;
    dir.Write("notes.txt", "");
    dir.Write("old.bmp", "");
    // A pipe with a picture's name shows that the extension alone is not enough; opening one for
    // reading could block until a writer comes.
    ASSERT_EQ(mkfifo(dir.File("pipe.jpg").c_str(), 0644), 0);
    ASSERT_EQ(symlink(dir.File("gone.jpg").c_str(), dir.File("dangling.jpg").c_str()), 0);
    // Failed lookups carry the system's own error text, while things that exist but cannot be
    // opened get a message of the program's. An old.bmp is told apart from notes.txt because
    // choosing BMP would make it acceptable.
    struct Case {
        std::string path, says;
    } const cases[] = {
        {dir.File("missing.jpg"), "No such file or directory"},
        {dir.File("dangling.jpg"), "No such file or directory"},
        {dir.File("notes.txt/x.jpg"), "Not a directory"},
        {dir.File("notes.txt"), "neither a folder nor a picture"},
        {dir.File("old.bmp"), "once BMP is chosen"},
        {dir.File("pipe.jpg"), "neither a folder nor a picture"},
        {"/dev/null", "neither a folder nor a picture"},
        {"/" + std::string(4000, 'x'), "File name too long"},
        {"", "No such file or directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.substr(0, 80));
        try {
            ResolveStartPath(c.path, TScanFilter());
            // Records the failure and lets the loop go on to the remaining paths.
            ADD_FAILURE() << "accepted";
        } catch (const Exception& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find("Cannot open \"" + c.path + "\""), std::string::npos) << message.substr(0, 200);
            EXPECT_NE(message.find(c.says), std::string::npos) << message.substr(0, 200);
        }
    }
}

}  // namespace
