/*
 * Tests the folder list on its own and then the main window's scan-folder command with its two
 * dialogs, all on real folders in a temporary directory. The list tests open a folder and compare
 * the tree, its label and its path with the disk. The command tests run modal dialogs, each with a
 * loop of its own, so the steps to perform inside are registered with WhenModal before the action
 * that opens the dialog. Nested dialogs follow the same rule, and the results are read from the
 * session once the command has returned.
 */
#include "FolderList.h"
#include "MainWindowParts.h"
#include "MessageBoxRecorder.h"
#include "ModalDriver.h"
#include "TempDir.h"
#include "frmFolderSelectView.h"
#include "frmMain.h"
#include "frmNewFolderView.h"

#include <QAccessible>
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Paths are std::string in the fixtures and QString in the widgets; the bytes are read as UTF-8.
QString Q(const std::string& s)
{
    return QString::fromStdString(s);
}

// Takes the current item as the opened folder, which holds right after SetDirectory or Update.
// Once an entry has been highlighted, that entry is current and its own children would be listed.
// Without a current item the result is empty.
QStringList ChildNames(const TFolderList& list)
{
    QStringList names;
    if (const QTreeWidgetItem* opened = list.currentItem()) {
        for (int i = 0; i < opened->childCount(); ++i)
            names << opened->child(i)->text(0);
    }
    return names;
}

// Finds an entry of the opened folder by its exact name. A miss is recorded as a failure and gives
// null, so a caller has to check before using the item.
QTreeWidgetItem* Child(const TFolderList& list, const QString& name)
{
    const QTreeWidgetItem* opened = list.currentItem();
    for (int i = 0; opened && i < opened->childCount(); ++i) {
        if (opened->child(i)->text(0) == name)
            return opened->child(i);
    }
    ADD_FAILURE() << "no entry " << name.toStdString();
    return nullptr;
}

// Sends mouse events instead of calling click(), so the button is worked the way a user works it.
void Click(QPushButton* button)
{
    QTest::mouseClick(button, Qt::LeftButton);
}

void ExpectAccessibleNames(QWidget* dialog)
{
    // Looks at the dialog's own controls only. Inner parts, such as the list inside a combo box,
    // are left out because they need no name of their own.
    for (QWidget* control : dialog->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
        ASSERT_NE(accessible, nullptr);
        EXPECT_FALSE(accessible->text(QAccessible::Name).isEmpty()) << control->objectName().toStdString();
    }
}

// A picture folder with a few sub-folders, one of them hidden.
class FolderListTest : public ::testing::Test {
protected:
    FolderListTest()
    {
        // Made in an order other than the one expected in the list, with mixed case, so that the
        // tests notice missing sorting.
        for (const char* name : {"pics/b", "pics/A", "pics/c", "pics/.hidden"})
            dir.MakeDir(name);
        dir.Write("pics/note.txt", "not a folder");
        // Fixed before a folder is opened, because the label's text is shortened to the list's
        // width.
        list.resize(161, 249);
        list.SetDirLabel(&label);
    }

    TempDir dir;
    TFolderList list;
    QLabel label;
};

TEST_F(FolderListTest, ShowsTheChainOfParentsAndTheVisibleSubFolders)
{
    list.SetDirectory(Q(dir.File("pics")));
    EXPECT_EQ(list.Directory(), Q(dir.File("pics")));
    // The hidden folder and the file note.txt are both left out.
    EXPECT_EQ(ChildNames(list), QStringList({"A", "b", "c"}));
    EXPECT_EQ(TFolderList::PathOf(list.currentItem()), Q(dir.File("pics")));

    QStringList chain;
    // Climbs from the opened folder to the root and puts each path in front, so the chain reads
    // from the root down.
    for (const QTreeWidgetItem* item = list.currentItem(); item; item = item->parent())
        chain.prepend(TFolderList::PathOf(item));
    QStringList expected{"/"};
    QString path;
    // Builds the same chain from the path alone: /tmp/t/pics would give "/", "/tmp", "/tmp/t" and
    // "/tmp/t/pics".
    for (const QString& part : Q(dir.File("pics")).split(u'/', Qt::SkipEmptyParts))
        expected << (path += u'/' + part);
    EXPECT_EQ(chain, expected);
    EXPECT_EQ(list.topLevelItemCount(), 1);
}

TEST_F(FolderListTest, DirectoryIsWrittenWithoutATrailingSeparatorExceptTheRoot)
{
    const struct {
        // Each way of writing a folder has to read back in one form: without a trailing or doubled
        // separator and with ".." resolved. The root is the exception, as its separator is all
        // there is.
        std::string set;
        QString read;
    } cases[] = {
        {dir.File("pics/"), Q(dir.File("pics"))},
        {dir.File("pics//b/"), Q(dir.File("pics/b"))},
        {dir.File("pics/b/.."), Q(dir.File("pics"))},
        {"/", "/"},
        {"//", "/"},
    };
    for (const auto& c : cases) {
        list.SetDirectory(Q(c.set));
        EXPECT_EQ(list.Directory(), c.read) << c.set;
    }
}

TEST_F(FolderListTest, AMissingFolderIsRefusedAndTheListStays)
{
    list.SetDirectory(Q(dir.File("pics")));
    // A folder that does not exist, a file and an empty path. Each has to throw before the list
    // changes, as the checks after the loop show.
    for (const std::string& bad : {dir.File("gone"), dir.File("pics/note.txt"), std::string()})
        EXPECT_THROW(list.SetDirectory(Q(bad)), std::exception) << bad;
    EXPECT_EQ(list.Directory(), Q(dir.File("pics")));
    EXPECT_EQ(ChildNames(list), QStringList({"A", "b", "c"}));
}

TEST_F(FolderListTest, UpdateRereadsTheOpenedFolder)
{
    list.SetDirectory(Q(dir.File("pics")));
    // One folder is added and one removed behind the list's back, so a list that only adds or only
    // drops entries fails.
    dir.MakeDir("pics/B2");
    QDir().rmdir(Q(dir.File("pics/c")));
    list.Update();
    EXPECT_EQ(list.Directory(), Q(dir.File("pics")));
    // Upper and lower case sort together: "b" comes before "B2", whereas an order by character
    // codes would put "B2" first.
    EXPECT_EQ(ChildNames(list), QStringList({"A", "b", "B2"}));
}

TEST_F(FolderListTest, TheLabelShowsTheOpenedFolderShortenedToTheListsWidth)
{
    const std::string deep = dir.MakeDir("pics/a-rather-long-folder-name/and-another-long-one/and-one-more");
    list.SetDirectory(Q(deep));
    // Measured with the label's own font, since the limit is a width in pixels and not a number of
    // characters.
    EXPECT_LE(label.fontMetrics().horizontalAdvance(label.text()), list.width());
    EXPECT_NE(label.text(), Q(deep));
    // The last letter of "and-one-more" is kept, so the shortening takes its part from further
    // forward and the opened folder stays recognisable.
    EXPECT_TRUE(label.text().endsWith(u'e')) << label.text().toStdString();
    list.SetDirectory("/");
    EXPECT_EQ(label.text(), "/");
}

// A folder's name is text, never markup; a screen reader reads the path whole.
TEST(FolderLabels, ShowAFoldersNameAsItStands)
{
    TempDir dir;
    const std::string folder = dir.MakeDir("<b>x");
    TFolderList list;
    QLabel label;
    list.SetDirLabel(&label);
    list.SetDirectory(Q(folder));
    EXPECT_EQ(label.textFormat(), Qt::PlainText);
    EXPECT_TRUE(label.text().endsWith("<b>x")) << label.text().toStdString();
    // The name is the full path even where the visible text is shortened.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&label)->text(QAccessible::Name), Q(folder));

    TciNewFolderView dialog;
    dialog.SetParentDir(Q(folder));
    EXPECT_EQ(dialog.lbPath->textFormat(), Qt::PlainText);
    QAccessibleInterface* path = QAccessible::queryAccessibleInterface(dialog.lbPath);
    EXPECT_EQ(path->text(QAccessible::Name), Q(folder));
    EXPECT_EQ(path->text(QAccessible::Description), "Current Folder");
}

// The scan-folder command of the main window, driven through its dialogs.
class ScanFolderCommand : public ::testing::Test {
protected:
    ScanFolderCommand()
    {
        for (const char* name : {"pics/b", "pics/A", "pics/c"})
            dir.MakeDir(name);
        window = std::make_unique<TciMain>(dir.File("tavrin"));
        // A marker that no command would write, so a test can tell whether the title was touched.
        window->setWindowTitle("[before]");
    }
    // The session's list, used to see whether a command rescanned.
    TView& View() { return window->Session().List(); }
    // Runs the command; action works the folder dialog from inside its loop.
    void ScanDir(const std::function<void(TciFolderSelectView*)>& action)
    {
        // Registered first, because trigger returns only after the dialog has closed. By the next
        // line of a test the action has therefore run.
        WhenModal<TciFolderSelectView>(action);
        Command(*window, "tbnScanDir")->trigger();
    }

    TempDir dir;
    MessageBoxRecorder boxes;
    std::unique_ptr<TciMain> window;
    ModalWatchdog watchdog;
};

TEST_F(ScanFolderCommand, OkRecordsTheOpenedFolderWithoutRescanning)
{
    // Set with a trailing separator and expected back without one, since Ok records the folder as
    // the list writes it.
    window->Session().SetScanFolder(dir.File("pics/"));
    // Taken before the command so that the comparison afterwards shows whether the list of
    // pictures was read anew.
    const int count = View().Count();
    const int index = View().GetIndex();
    ScanDir([&](TciFolderSelectView* d) {
        EXPECT_EQ(d->windowTitle(), "Select Folder");
        EXPECT_EQ(d->size(), QSize(289, 327));
        EXPECT_EQ(d->DirectoryListBox1->Directory(), Q(dir.File("pics")));
        EXPECT_EQ(d->lbPath->toolTip(), Q(dir.File("pics")));
        ExpectAccessibleNames(d);
        Click(d->btnOK);
    });
    EXPECT_EQ(window->Session().Settings().GetScanPath(), dir.File("pics"));
    EXPECT_EQ(ShownTitle(*window).toStdString(), "[" + dir.File("pics") + "]");
    EXPECT_EQ(View().Count(), count);
    EXPECT_EQ(View().GetIndex(), index);
    EXPECT_TRUE(boxes.Calls().empty());
}

TEST_F(ScanFolderCommand, ExitTheCloseBoxAndEscapeChangeNothing)
{
    window->Session().SetScanFolder(dir.File("pics"));
    const std::function<void(TciFolderSelectView*)> endings[] = {
        [](TciFolderSelectView* d) { Click(d->btnCancel); },
        [](TciFolderSelectView* d) { d->close(); },
        [](TciFolderSelectView* d) {
            // Escape has no meaning here; the dialog stays until Exit.
            QTest::keyClick(d, Qt::Key_Escape);
            EXPECT_TRUE(d->isVisible());
            Click(d->btnCancel);
        },
    };
    for (const auto& ending : endings) {
        ScanDir([&](TciFolderSelectView* d) {
            // Moves to another folder before leaving, so that a choice kept by mistake would show
            // in the scan path.
            d->DirectoryListBox1->SetDirectory(Q(dir.File("pics/b")));
            ending(d);
        });
        EXPECT_EQ(window->Session().Settings().GetScanPath(), dir.File("pics"));
        EXPECT_EQ(window->windowTitle(), "[before]");
    }
}

// A single click only highlights an entry; double-click and Enter open it,
// and Ok takes the opened folder.
TEST_F(ScanFolderCommand, OkTakesTheOpenedFolderNotTheHighlightedOne)
{
    enum class Gesture { Click, DoubleClick, Enter };
    const struct {
        Gesture gesture;
        const char* chosen;
    } cases[] = {{Gesture::Click, "pics"}, {Gesture::DoubleClick, "pics/b"}, {Gesture::Enter, "pics/b"}};
    for (const auto& c : cases) {
        // Set again for each gesture, because the round before may have recorded pics/b.
        window->Session().SetScanFolder(dir.File("pics"));
        ScanDir([&](TciFolderSelectView* d) {
            TFolderList* list = d->DirectoryListBox1;
            QTreeWidgetItem* entry = Child(*list, "b");
            ASSERT_NE(entry, nullptr);
            const QPoint at = list->visualItemRect(entry).center();
            switch (c.gesture) {
            case Gesture::Click:
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
                // The entry is now the current item, yet the path checked below still has to be
                // pics.
                EXPECT_EQ(list->currentItem(), entry);
                break;
            case Gesture::DoubleClick:
                // The window system delivers a click ahead of the double click, and the list has
                // to cope with both.
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
                QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
                break;
            case Gesture::Enter:
                list->setFocus();
                list->setCurrentItem(entry);
                QTest::keyClick(list, Qt::Key_Return);
                break;
            }
            EXPECT_EQ(d->lbPath->toolTip(), Q(dir.File(c.chosen)));
            Click(d->btnOK);
        });
        EXPECT_EQ(window->Session().Settings().GetScanPath(), dir.File(c.chosen)) << static_cast<int>(c.gesture);
    }
}

TEST_F(ScanFolderCommand, AMissingScanFolderStartsAtTheCurrentDirectory)
{
    window->Session().SetScanFolder(dir.File("gone"));
    ScanDir([](TciFolderSelectView* d) {
        // A scan folder that no longer exists raises no message; the dialog simply begins
        // elsewhere.
        EXPECT_EQ(d->DirectoryListBox1->Directory(), QDir::currentPath());
        Click(d->btnCancel);
    });
    // Leaving with Exit keeps the recorded path even though the folder is missing. Starting
    // elsewhere must not rewrite it.
    EXPECT_EQ(window->Session().Settings().GetScanPath(), dir.File("gone"));
    EXPECT_TRUE(boxes.Calls().empty());
}

TEST_F(ScanFolderCommand, TheDriveBoxOpensAVolumesRootAndSwallowsErrors)
{
    window->Session().SetScanFolder(dir.File("pics"));
    ScanDir([&](TciFolderSelectView* d) {
        QComboBox* drives = d->DriveComboBox1;
        // The root comes first, whether the mount table lists it or not.
        const int root = drives->findData(QStringLiteral("/"));
        ASSERT_EQ(root, 0);
        // The box keeps the volume it showed when the list moved on its own.
        const int shown = drives->currentIndex();
        EXPECT_GE(shown, 0);

        // An extra entry whose folder does not exist stands in for a volume that cannot be opened.
        // Choosing it has to leave the list where it was, without a message box.
        drives->addItem(QStringLiteral("/gone"), Q(dir.File("gone")));
        drives->setCurrentIndex(drives->count() - 1);
        EXPECT_EQ(d->DirectoryListBox1->Directory(), Q(dir.File("pics")));

        // The box stands on the extra entry by now, so choosing the root is a change even if the
        // root was shown at first.
        drives->setCurrentIndex(root);
        EXPECT_EQ(d->DirectoryListBox1->Directory(), "/");
        Click(d->btnOK);
    });
    EXPECT_EQ(window->Session().Settings().GetScanPath(), "/");
    EXPECT_TRUE(boxes.Calls().empty());
}

TEST_F(ScanFolderCommand, NewFolderMakesEveryLevelAndTheListStaysOnItsFolder)
{
    window->Session().SetScanFolder(dir.File("pics"));
    ScanDir([&](TciFolderSelectView* d) {
        // The second name has three levels, and all of them have to be made at once.
        for (const char* name : {"fresh", "x/y/z"}) {
            // Waits for the inner dialog, so it has to be registered before the button is clicked:
            // the click returns only when that dialog has closed.
            WhenModal<TciNewFolderView>([&](TciNewFolderView* n) {
                EXPECT_EQ(n->windowTitle(), "New Folder");
                EXPECT_EQ(n->lbPath->text(), Q(dir.File("pics")));
                EXPECT_TRUE(n->txtNewFolder->text().isEmpty());
                EXPECT_EQ(n->focusWidget(), n->txtNewFolder);
                ExpectAccessibleNames(n);
                QTest::keyClicks(n->txtNewFolder, QString::fromLatin1(name));
                QTest::keyClick(n->txtNewFolder, Qt::Key_Return);  // Ok is the default button
                EXPECT_FALSE(n->isVisible());
            });
            Click(d->btnNewFloder);
        }
        EXPECT_EQ(d->DirectoryListBox1->Directory(), Q(dir.File("pics")));
        // Only x appears from the nested name, as y and z lie deeper than the opened folder's own
        // entries.
        EXPECT_EQ(ChildNames(*d->DirectoryListBox1), QStringList({"A", "b", "c", "fresh", "x"}));
        Click(d->btnCancel);
    });
    EXPECT_TRUE(QFileInfo(Q(dir.File("pics/fresh"))).isDir());
    EXPECT_TRUE(QFileInfo(Q(dir.File("pics/x/y/z"))).isDir());
    EXPECT_TRUE(boxes.Calls().empty());
}

// Each refused name gets the error box; the dialog stays open and a good name
// typed over it then works.
TEST_F(ScanFolderCommand, RefusedNewFolderNamesKeepTheDialogOpen)
{
    dir.Write("pics/file.txt", "x");
    window->Session().SetScanFolder(dir.File("pics"));
    // Names that exist already, as folder or file, an empty one, the folder itself, one below a
    // file, one of 300 characters, which is over the usual limit of 255 for a file name, and one
    // with a null character inside.
    const QString refused[] = {"b",
                               "",
                               "b/",
                               ".",
                               "file.txt",
                               "file.txt/sub",
                               QString(300, u'n'),
                               QStringLiteral("nul") + QChar(0) + QStringLiteral("x")};
    ScanDir([&](TciFolderSelectView* d) {
        for (const QString& name : refused) {
            WhenModal<TciNewFolderView>([&](TciNewFolderView* n) {
                n->txtNewFolder->setText(name);
                // Cleared right before the click so that exactly one box can be put down to this
                // name.
                boxes.Clear();
                Click(n->Button1);
                ASSERT_EQ(boxes.Calls().size(), 1u) << name.toStdString();
                EXPECT_EQ(boxes.Calls()[0].text, "Could not create folder.");
                EXPECT_EQ(boxes.Calls()[0].caption, "Error");
                EXPECT_EQ(boxes.Calls()[0].flags, MessageBoxFlag::Ok | MessageBoxFlag::IconError);
                EXPECT_TRUE(n->isVisible());
                EXPECT_EQ(n->txtNewFolder->text(), name);

                // Selected so that the keys replace the refused name instead of adding to it.
                n->txtNewFolder->selectAll();
                QTest::keyClicks(n->txtNewFolder, QStringLiteral("again"));
                boxes.Clear();
                Click(n->Button1);
                EXPECT_TRUE(boxes.Calls().empty());
                EXPECT_FALSE(n->isVisible());
            });
            Click(d->btnNewFloder);
            // Removed so that "again" is free for the next round; it would be refused as existing
            // otherwise.
            ASSERT_TRUE(QDir().rmdir(Q(dir.File("pics/again"))));
        }
        Click(d->btnCancel);
    });
    // Had the name been cut at its null character, a folder called "nul" would be here.
    EXPECT_FALSE(QFileInfo::exists(Q(dir.File("pics/nul"))));
    EXPECT_EQ(QDir(Q(dir.File("pics"))).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList({"A", "b", "c"}));
}

TEST_F(ScanFolderCommand, CancellingANewFolderRereadsTheList)
{
    window->Session().SetScanFolder(dir.File("pics"));
    ScanDir([&](TciFolderSelectView* d) {
        // Both ways of cancelling, the button and Escape, each with a new folder of its own to
        // look for.
        for (const bool escape : {false, true}) {
            WhenModal<TciNewFolderView>([&](TciNewFolderView* n) {
                // Made behind the dialog's back; the re-read afterwards shows it.
                dir.MakeDir(escape ? "pics/other2" : "pics/other1");
                QTest::keyClicks(n->txtNewFolder, QStringLiteral("never"));
                if (escape)
                    QTest::keyClick(n->txtNewFolder, Qt::Key_Escape);
                else
                    Click(n->Button2);
                EXPECT_FALSE(n->isVisible());
            });
            Click(d->btnNewFloder);
        }
        EXPECT_EQ(d->DirectoryListBox1->Directory(), Q(dir.File("pics")));
        // Both folders show up, so the list was read again although nothing was made through the
        // dialog.
        EXPECT_EQ(ChildNames(*d->DirectoryListBox1), QStringList({"A", "b", "c", "other1", "other2"}));
        Click(d->btnOK);
    });
    // The typed name must not reach the disk when the dialog is cancelled.
    EXPECT_FALSE(QFileInfo::exists(Q(dir.File("pics/never"))));
    EXPECT_EQ(window->Session().Settings().GetScanPath(), dir.File("pics"));
}

}  // namespace
