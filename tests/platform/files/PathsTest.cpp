#include "Paths.h"
#include "TempDir.h"
#include "Utf8.h"

#include <QFile>

#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

namespace {

// Names as the disk may hold them, valid UTF-8 or not.
const struct {
    const char* name;
    std::string bytes;
} kNames[] = {
    {"plain", "/pics/beach.jpg"},
    {"accented", "/pics/caf\xC3\xA9.jpg"},
    {"outside the first plane", "/pics/\xF0\x9F\x8C\x8A.jpg"},
    {"a replacement character of its own", "/pics/\xEF\xBF\xBD.jpg"},
    {"not UTF-8 at all", "\xFF\xFE.jpg"},
    {"Latin-1", "/pics/caf\xE9"},
    {"sequence cut short", "/pics/\xE2\x82x.jpg"},
    {"cut short at the end", "/pics/\xF0\x9F\x98"},
    {"overlong slash", "/pics/\xC0\xAF.jpg"},
    {"encoded surrogate", "/pics/\xED\xA0\x80.jpg"},
    {"beyond U+10FFFF", "/pics/\xF4\x90\x80\x80"},
    {"escape right after a four-byte character", "\xF0\x9F\x8C\x8A\xFF"},
    {"empty", ""},
};

TEST(Paths, EveryNameSurvivesTheTripThroughQtText)
{
    for (const auto& c : kNames)
        EXPECT_EQ(PathFromQString(QStringFromPath(c.bytes)), c.bytes) << c.name;
}

// Qt's own file calls get the bytes they got from QFile::decodeName before:
// what failed to open still fails, and nothing new is opened instead.
TEST(Paths, QtFileCallsSeeWhatDecodeNameGaveThem)
{
    for (const auto& c : kNames) {
        const QByteArray bytes = QByteArray::fromStdString(c.bytes);
        EXPECT_EQ(QFile::encodeName(QStringFromPath(c.bytes)), QFile::encodeName(QFile::decodeName(bytes))) << c.name;
        EXPECT_EQ(QStringFromPath(c.bytes).size(), QFile::decodeName(bytes).size()) << c.name;
    }
}

TEST(Paths, ValidUtf8IsTheTextQtReadsAndWrites)
{
    const QString text = QStringLiteral("/pics/caf\u00E9 \U0001F30A/\u65E5\u8A18.jpg");
    const std::string bytes = QFile::encodeName(text).toStdString();
    EXPECT_EQ(QStringFromPath(bytes), text);
    EXPECT_EQ(PathFromQString(text), bytes);
}

TEST(Paths, BytesOutsideUtf8BecomeEscapesOfTheirOwn)
{
    const QString text = QStringFromPath("\xFF\xFE.jpg");
    ASSERT_EQ(text.size(), 6);
    EXPECT_EQ(text[0].unicode(), 0xDCFF);
    EXPECT_EQ(text[1].unicode(), 0xDCFE);
    EXPECT_EQ(text.mid(2), QStringLiteral(".jpg"));
    // A low surrogate that completes a pair is a character, not an escape.
    EXPECT_EQ(PathFromQString(QString::fromUcs4(U"\U0001F30A", 1)), "\xF0\x9F\x8C\x8A");
}

// A dropped URL leads to the bytes of its file, whatever their encoding; only
// a file on this machine, named by an absolute path, is a path at all.
TEST(Paths, AFileUrlGivesTheBytesOfItsPath)
{
    const struct {
        const char* url;
        std::optional<std::string> path;
    } cases[] = {
        {"file:///pics/beach.jpg", "/pics/beach.jpg"},
        {"file:///pics/caf%C3%A9/a%20b%23%25.jpg", "/pics/caf\xC3\xA9/a b#%.jpg"},
        {"file:///pics/caf%E9/%FF.jpg", "/pics/caf\xE9/\xFF.jpg"},
        {"file://localhost/pics/a.jpg", "/pics/a.jpg"},
        {"file:///pics/", "/pics/"},
        {"file://server/pics/a.jpg", std::nullopt},
        {"http://example.org/a.jpg", std::nullopt},
        {"file:a.jpg", std::nullopt},
        {"file:///pics/a%00b.jpg", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PathFromLocalUrl(QUrl::fromEncoded(c.url)), c.path) << c.url;
    // What Qt makes of a name it can spell leads back to that name.
    for (const auto& c : kNames) {
        if (IsValidUtf8(c.bytes) && !c.bytes.empty() && c.bytes[0] == '/') {
            EXPECT_EQ(PathFromLocalUrl(QUrl::fromLocalFile(QStringFromPath(c.bytes))), c.bytes) << c.name;
        }
    }
}

// A relative path reads from the working folder, as the text it is; the
// bytes are kept whatever their encoding.
TEST(Paths, ARelativePathIsJoinedOntoTheWorkingFolder)
{
    const std::unique_ptr<char, decltype(&std::free)> saved(getcwd(nullptr, 0), &std::free);
    ASSERT_TRUE(saved);
    {
        const TempDir dir;
        ASSERT_EQ(chdir(dir.Path().c_str()), 0);
        EXPECT_EQ(AbsolutePath("pics/caf\xE9.jpg"), dir.Path() + "/pics/caf\xE9.jpg");
        EXPECT_EQ(AbsolutePath("../up/./a.jpg"), dir.Path() + "/../up/./a.jpg");
        EXPECT_EQ(AbsolutePath("/pics/a.jpg"), "/pics/a.jpg");
        EXPECT_EQ(AbsolutePath(""), "");
        ASSERT_EQ(chdir("/"), 0);
        EXPECT_EQ(AbsolutePath("pics"), "/pics");
        // A working folder that was deleted leads nowhere.
        const std::string gone = dir.MakeDir("gone");
        ASSERT_EQ(chdir(gone.c_str()), 0);
        ASSERT_EQ(rmdir(gone.c_str()), 0);
        errno = 0;
        EXPECT_EQ(AbsolutePath("a.jpg"), std::nullopt);
        EXPECT_EQ(errno, ENOENT);
        EXPECT_EQ(AbsolutePath("/pics/a.jpg"), "/pics/a.jpg");
    }
    ASSERT_EQ(chdir(saved.get()), 0);
}

}  // namespace
