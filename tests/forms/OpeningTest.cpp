#include "ViewerFixture.h"

#include "EmptyListHint.h"
#include "Paths.h"

#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
#include <QUrl>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// The URL a file manager drops for path: its bytes percent-encoded, whatever
// their encoding.
QUrl FileUrl(const std::string& path)
{
    return QUrl::fromEncoded("file://" + QByteArray::fromStdString(path).toPercentEncoding("/"));
}

// Drags urls over the preview and lets go there, as a file manager's drop
// reaches the window: false when the window refused the drag or the drop.
bool Drop(TciMain& window, const QList<QUrl>& urls)
{
    QMimeData mime;
    mime.setUrls(urls);
    const QPoint at = Part<QWidget>(window, "pbPreview")->mapTo(&window, QPoint(20, 20));
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &enter);
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &drop);
    return drop.isAccepted();
}

// A folder or a picture dropped on the window opens as `tavrin PATH` does;
// what names no local file or folder is refused before the drop.
class OpenByDrop : public ViewerFixture {
protected:
    void SetUp() override
    {
        Defaults(false);
        List({Jpeg("a.jpg", 40, 30)});
    }
    static std::string Current(TciMain& window)
    {
        const TView& list = window.Session().List();
        return list.IsValidIndex() ? list.Strings(list.GetIndex()) : std::string();
    }
    // The drop's path opened: its folder is the scan folder, the walk is
    // over and the picture is current, or the first one for a folder (picture
    // empty).
    static bool Opened(TciMain& window, const std::string& folder, const std::string& picture)
    {
        return ViewerFixture::WaitUntil(
            [&] {
                const TView& list = window.Session().List();
                return window.Session().Settings().GetScanPath() == folder && !window.Session().ScanRunning() &&
                       (picture.empty() ? list.GetIndex() == 0 : Current(window) == picture);
            },
            20000);
    }
};

TEST_F(OpenByDrop, AFolderOrAPictureDroppedOpensAsThePathDoes)
{
    Jpeg("trip/one.jpg", 40, 30);
    const std::string two = Jpeg("trip/two.jpeg", 50, 20);
    // Qt cannot name the file to write it: it is written under a plain name
    // and renamed.
    dir.MakeDir("caf\xe9");
    const std::string odd = dir.File("caf\xe9/\xe9t\xe9.JPE");
    ASSERT_EQ(std::rename(Jpeg("odd.jpg", 30, 30).c_str(), odd.c_str()), 0);
    auto window = Start();
    const struct {
        const char* name;
        QList<QUrl> urls;
        std::string folder, picture;
    } cases[] = {
        {"a picture", {FileUrl(two)}, dir.File("trip"), two},
        {"a folder", {FileUrl(dir.File("trip"))}, dir.File("trip"), std::string()},
        {"a name that is not UTF-8", {FileUrl(odd)}, dir.File("caf\xe9"), odd},
        {"the first of several", {FileUrl(two), FileUrl(dir.File("a.jpg"))}, dir.File("trip"), two},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        window->OpenPath(dir.File("a.jpg"));
        ASSERT_TRUE(Opened(*window, dir.Path(), dir.File("a.jpg")));
        ASSERT_TRUE(Drop(*window, c.urls));
        ASSERT_TRUE(Opened(*window, c.folder, c.picture));
        EXPECT_EQ(window->Session().List().Count(), c.folder == dir.File("trip") ? 2 : 1);
        ASSERT_TRUE(Picture(*window)->HasPicture());
        EXPECT_EQ(Picture(*window)->PictureFile()->Path(), Current(*window));
        EXPECT_EQ(StatusText(*window, 1), QStringLiteral(" ") + QStringFromPath(FileNamePart(Current(*window))));
    }
    EXPECT_TRUE(boxes.Calls().empty());
}

// Only a file or folder on this machine is taken; a file that is no picture
// is refused by the opening with the command line's reason, and no drop is
// taken while that box is open.
TEST_F(OpenByDrop, WhatIsNoLocalFolderOrPictureIsRefused)
{
    const std::string notes = dir.Write("notes.txt", "words");
    const std::string folder = dir.File("trip");
    Jpeg("trip/one.jpg", 40, 30);
    auto window = Start();
    const struct {
        const char* name;
        QList<QUrl> urls;
    } refused[] = {
        {"a web page", {QUrl(QStringLiteral("https://example.org/a.jpg"))}},
        {"another machine's file", {QUrl(QStringLiteral("file://server/pics/a.jpg"))}},
        {"a web page before a folder", {QUrl(QStringLiteral("https://example.org/")), FileUrl(folder)}},
        {"no URL", {}},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(Drop(*window, c.urls));
    }

    bool droppedBehindTheBox = true;
    boxes.WhileOpen([&] { droppedBehindTheBox = Drop(*window, {FileUrl(folder)}); });
    ASSERT_TRUE(Drop(*window, {FileUrl(notes)}));
    ASSERT_TRUE(WaitUntil([&] { return !boxes.Calls().empty(); }));
    EXPECT_TRUE(boxes.Calls()[0].text.contains("neither a folder nor a picture"))
        << boxes.Calls()[0].text.toStdString();
    EXPECT_FALSE(droppedBehindTheBox);
    QTest::qWait(50);
    EXPECT_EQ(boxes.Calls().size(), 1u);
    EXPECT_FALSE(window->Session().ScanRunning());
    EXPECT_EQ(window->Session().List().Count(), 1);
    EXPECT_EQ(window->Session().Settings().GetScanPath(), dir.Path());
}

// With no picture in the list the preview says what Tavrin does and how to
// choose a folder; the words go with the first picture and come back when
// the list is empty again.
using EmptyListHint = ViewerFixture;

TEST_F(EmptyListHint, ShowsWhileTheListIsEmptyCentredInThePreview)
{
    Defaults(true);
    auto window = Start();
    ASSERT_EQ(window->Session().List().Count(), 0);
    auto* hint = Part<QLabel>(*window, "lbEmptyHint");
    auto* preview = Part<QWidget>(*window, "pbPreview");
    const auto centred = [&] {
        return hint->isVisible() && hint->parentWidget() == preview &&
               hint->geometry().center() == preview->rect().center() && hint->wordWrap() &&
               hint->alignment() == Qt::AlignCenter;
    };
    EXPECT_TRUE(centred());
    EXPECT_EQ(hint->text(), TEmptyListHint::Text());
    EXPECT_TRUE(hint->text().contains("Tavrin keeps a diary entry beside each of your pictures."));
    EXPECT_TRUE(hint->text().contains("Choose a folder with Set Scan Directory (Ctrl+O) or drop one here."));
    EXPECT_EQ(hint->accessibleName(), hint->text());
    EXPECT_FALSE(hint->accessibleDescription().isEmpty());
    window->resize(500, 420);
    QApplication::processEvents();
    EXPECT_TRUE(centred());

    Jpeg("a.jpg", 40, 30);
    Command(*window, "tbnReloadFiles")->trigger();
    ASSERT_TRUE(WaitForScan(*window));
    ASSERT_EQ(window->Session().List().Count(), 1);
    EXPECT_FALSE(hint->isVisible());

    window->OpenPath(dir.MakeDir("empty"));
    ASSERT_TRUE(WaitForScan(*window));
    ASSERT_EQ(window->Session().List().Count(), 0);
    EXPECT_TRUE(centred());
    EXPECT_TRUE(boxes.Calls().empty());
}

}  // namespace
