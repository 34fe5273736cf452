/*
 * Triggers the main window's save-as and delete commands on files in a temporary folder, then
 * checks the disk, the recorded message boxes, the list and the status panels. A test writes
 * pictures, names them with List, opens the window with Start and triggers an action by name.
 * Answers to message boxes are queued, and the handler for the save dialog is set up, before the
 * trigger, because the command asks while it runs. The table-driven save tests keep one window for
 * all their cases, while the delete tests open a new one per case; both put the files back in
 * between so that no case inherits another's result.
 */
#include "FileChange.h"
#include "ImageControl.h"
#include "MainWindowParts.h"
#include "ModalDriver.h"
#include "Paths.h"
#include "UserFolders.h"
#include "ViewerFixture.h"

#include <QAction>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QTimer>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <functional>

namespace {

QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}

// Uses lstat so that anything under the name counts: a file, a folder, or a symbolic link whose
// target is missing.
bool Exists(const std::string& path)
{
    struct stat st {};
    return lstat(path.c_str(), &st) == 0;
}

std::vector<std::string> Entries(TView& view)
{
    std::vector<std::string> entries;
    for (int i = 0; i < view.Count(); ++i)
        entries.push_back(view.Strings(i));
    return entries;
}

// Takes the list by value, so the caller's order is untouched. Used where two lists must hold the
// same paths but their order is not part of the check.
std::vector<std::string> Sorted(std::vector<std::string> items)
{
    std::sort(items.begin(), items.end());
    return items;
}

// Fails the test when the command opens any modal window at all.
void ExpectNoModal()
{
    // The zero timer fires at the next turn of an event loop. If the command opens a modal window,
    // that is the window's own loop, and closing the window there lets the command return instead
    // of blocking the test. Otherwise the caller has to process events itself.
    QTimer::singleShot(0, [] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            ADD_FAILURE() << "unexpected modal " << modal->metaObject()->className();
            modal->close();
        }
    });
}

class FileCommands : public ViewerFixture {
protected:
    void SetUp() override { Defaults(true); }

    // Writes a small bitmap whose red and green differ from pixel to pixel, so a shifted or
    // flipped copy would not compare equal. The largest values are 8 * 28 = 224 and 4 * 50 = 200,
    // both within a colour byte.
    std::string Bmp(const std::string& name)
    {
        const std::string path = dir.Write(name, "");
        QImage image(9, 5, QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                image.setPixel(x, y, qRgb(x * 28, y * 50, 77));
        // The format is named outright, so the content is BMP whatever the spelling of the
        // extension.
        EXPECT_TRUE(image.save(Q(path), "BMP"));
        return path;
    }

    // Steps to the picture at index as a user does: back from the next one,
    // or on from the last one, which shows it again.
    void Show(TciMain& window, int index)
    {
        TView& view = window.Session().List();
        // With three pictures, index 0 is reached by setting 1 and stepping back. Index 2 has no
        // next one, so the list is set to 2 and stepped on, which stays there. The picture of a
        // one-entry list counts as the last.
        const bool last = index + 1 >= view.Count();
        view.SetIndex(last ? index : index + 1);
        Command(window, last ? "tbnNext" : "tbnPrevious")->trigger();
        // A fatal assertion in a helper ends only the helper; the calling test goes on with its
        // next line.
        ASSERT_EQ(view.GetIndex(), index);
    }

    ModalWatchdog watchdog;
};

// What the save dialog showed when it opened.
struct DialogSeen {
    // The flags below start out as the opposite of what the tests expect, so a dialog that never
    // opened fails the checks instead of passing by default.
    QString fileName;
    QStringList filters;
    bool nonNative = false;
    bool saves = false;
    bool asksOverwrite = true;
};

// How the test answers the save dialog.
enum class Answer {
    Save,   // types the path and presses Save
    Force,  // closes the dialog as accepted with the path, whatever it names
    Cancel,
};

// Adds the scripted answer to the save dialog; the tests below differ in the target, the answer
// and the files already on disk.
class SavePictureAs : public FileCommands {
protected:
    // Runs the command through command (the tool button unless told
    // otherwise) and answers the dialog with target.
    DialogSeen Save(TciMain& window, const std::string& target, Answer answer = Answer::Save,
                    QAction* command = nullptr)
    {
        DialogSeen seen;
        // The handler has to be in place before the trigger further down, which does not return
        // until the dialog is closed. It fills seen by reference, so the result is complete when
        // Save returns it. An assertion that fails inside leaves only the handler.
        WhenModal<QFileDialog>([&](QFileDialog* dialog) {
            // The name box and the button box are found by the object names Qt gives them in its
            // own dialog. A native dialog has no such child widgets, which is one reason the tests
            // insist on the non-native one.
            auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(edit, nullptr);
            seen.fileName = edit->text();
            seen.filters = dialog->nameFilters();
            seen.nonNative = dialog->testOption(QFileDialog::DontUseNativeDialog);
            seen.saves = dialog->acceptMode() == QFileDialog::AcceptSave;
            seen.asksOverwrite = !dialog->testOption(QFileDialog::DontConfirmOverwrite);
            if (answer == Answer::Cancel) {
                // Rejects before anything is typed, so with Cancel the target never reaches the
                // dialog.
                dialog->reject();
                return;
            }
            // Typed as a person types: into the focused name box, replacing the
            // suggested name and its selection in the file list.
            dialog->activateWindow();
            // Keyboard focus takes effect only in the active window, and activation is a request
            // that the window system may grant later, hence the wait.
            ASSERT_TRUE(QTest::qWaitFor([dialog] { return dialog->isActiveWindow(); }));
            edit->setFocus();
            edit->setText(Q(target));
            if (answer == Answer::Force) {
                // Calling done directly skips the dialog's accept step, which would enter a folder
                // instead of returning its name. The cast is needed because QFileDialog makes done
                // protected while QDialog leaves it public.
                static_cast<QDialog*>(dialog)->done(QDialog::Accepted);
                return;
            }
            auto* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
            ASSERT_NE(buttons, nullptr);
            QPushButton* save = buttons->button(QDialogButtonBox::Save);
            ASSERT_NE(save, nullptr);
            QTest::mouseClick(save, Qt::LeftButton);
        });
        (command ? command : Command(window, "tbnSavePicAs"))->trigger();
        return seen;
    }
};

TEST_F(SavePictureAs, WritesJpegBytesAsReadAndBitmapsAsBmpWhateverTheName)
{
    const std::string jpeg = Jpeg("pics/a.jpg", 40, 30);
    const std::string bmp = Bmp("pics/B.BMP");
    List({jpeg, bmp});
    auto window = Start();
    const std::vector<std::string> listed = Entries(window->Session().List());

    const struct {
        const char* name;
        int index;
        const char* target;
        // The filter follows the extension of the source and keeps its case: "B.BMP" gives "*.BMP"
        // even when the target is called "bitmap.jpg".
        const char* filter;
    } cases[] = {
        {"jpeg", 0, "out/copy.jpg", "*.jpg"},
        {"jpeg without extension", 0, "out/copy", "*.jpg"},
        {"bitmap", 1, "out/copy.bmp", "*.BMP"},
        {"bitmap under a jpeg name", 1, "out/bitmap.jpg", "*.BMP"},
    };
    dir.MakeDir("out");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The command saves the current picture, so each case selects its own first.
        Show(*window, c.index);
        const std::string source = window->Session().List().Strings(c.index);
        const std::string target = dir.File(c.target);
        // The menu item runs the same command.
        const DialogSeen seen =
            Save(*window, target, Answer::Save, c.index == 0 ? Command(*window, "ppmSavePicAs") : nullptr);

        EXPECT_EQ(seen.fileName.toStdString(), FileNamePart(source));
        EXPECT_EQ(seen.filters, QStringList{QString::fromLatin1(c.filter)});
        EXPECT_TRUE(seen.nonNative);
        EXPECT_TRUE(seen.saves);
        // The dialog's own overwrite question is off because the command asks for itself; with
        // both on, the user would be asked twice.
        EXPECT_FALSE(seen.asksOverwrite);
        EXPECT_TRUE(boxes.Calls().empty());
        if (c.index == 0) {
            // Equal bytes prove that the JPEG was copied and not decoded and encoded again, which
            // would lose quality and metadata.
            EXPECT_EQ(ReadFileBytes(target), ReadFileBytes(source));
        } else {
            // "BM" is the signature at the start of a BMP file. The reader is told the format
            // because one target ends in ".jpg", and both images are converted to one pixel format
            // so that only the pixels are compared.
            EXPECT_EQ(ReadFileBytes(target).substr(0, 2), "BM");
            EXPECT_EQ(QImage(Q(target), "BMP").convertToFormat(QImage::Format_RGB32),
                      QImage(Q(source)).convertToFormat(QImage::Format_RGB32));
        }
        // Each target in the table is a new name, so there was no old file to keep.
        EXPECT_FALSE(Exists(BackupPath(target)));
        // Nothing else follows: no status, no change of the list.
        EXPECT_EQ(StatusPanel(*window, 5)->text(), QString());
        EXPECT_EQ(Entries(window->Session().List()), listed);
        EXPECT_EQ(window->Session().List().GetIndex(), c.index);
    }
}

// An existing target: the question, then the backup beside it unless the
// backup name is taken, then the picture.
struct OverwriteCase {
    const char* name;
    MessageBoxResult answer;
    // Runs after the old target has been written and before the command, so it can occupy the
    // backup name.
    std::function<void(const TempDir&)> arrange;  // beside "out/beach.jpg" holding "old"
    const char* targetAfter;                      // "picture" for the picture's bytes
    const char* backupAfter;                      // nullptr: no backup file
};

const OverwriteCase kOverwriteCases[] = {
    {"yes", MessageBoxResult::Yes, [](const TempDir&) {}, "picture", "old"},
    {"no", MessageBoxResult::No, [](const TempDir&) {}, "old", nullptr},
    {"yes with a backup already there", MessageBoxResult::Yes,
     [](const TempDir& d) { d.Write("out/beach.BAK", "older"); }, "picture", "older"},
    {"yes with a folder under the backup name", MessageBoxResult::Yes,
     [](const TempDir& d) { d.Write("out/beach.BAK/inside.txt", "kept"); }, "picture", nullptr},
};

TEST_F(SavePictureAs, AsksBeforeReplacingAndKeepsTheOldFileAsBackup)
{
    const std::string jpeg = Jpeg("a.jpg", 40, 30);
    List({jpeg});
    auto window = Start();
    for (const OverwriteCase& c : kOverwriteCases) {
        SCOPED_TRACE(c.name);
        // Clears the target and any backup of the previous case. A leftover "beach.BAK" would turn
        // a plain overwrite into the case where the backup name is taken.
        std::filesystem::remove_all(dir.File("out"));
        const std::string target = dir.Write("out/beach.jpg", "old");
        c.arrange(dir);
        boxes.Clear();
        boxes.Queue(c.answer);

        Save(*window, target);

        ASSERT_EQ(boxes.Calls().size(), 1u);
        EXPECT_EQ(boxes.Calls()[0].text, QStringLiteral("File exists! Want to rewrite?"));
        EXPECT_EQ(boxes.Calls()[0].caption, QStringLiteral("Warning"));
        EXPECT_EQ(static_cast<unsigned>(boxes.Calls()[0].flags), 0x134u);
        // Building a std::string makes this a comparison of text; two char pointers would compare
        // addresses.
        const std::string expected = c.targetAfter == std::string("picture") ? ReadFileBytes(jpeg) : c.targetAfter;
        EXPECT_EQ(ReadFileBytes(target), expected);
        const std::string backup = dir.File("out/beach.BAK");
        if (c.backupAfter) {
            EXPECT_EQ(ReadFileBytes(backup), c.backupAfter);
        } else if (Exists(backup)) {
            // Reached when no backup file is expected but something has the name. The folder must
            // still hold its file; a backup wrongly made after "no" has no such entry inside and
            // fails here as well.
            EXPECT_EQ(ReadFileBytes(backup + "/inside.txt"), "kept");
        }
    }
}

// Targets that cannot be written: the write error reaches the standard error
// box and every file stays as it was.
struct RefusedCase {
    const char* name;
    std::function<std::string(const TempDir&)> arrange;  // returns the target
    Answer answer;
    // Decides the number of boxes: the overwrite question and the error, or the error alone. A
    // folder under the name does not count as an existing file and brings no question.
    bool asks;  // the target exists as a file
};

const RefusedCase kRefusedCases[] = {
    {"new name in a folder without write bits",
     [](const TempDir& d) {
         d.MakeDir("locked");
         // Mode 0555 still lets the folder be listed and entered but allows no new entry in it.
         // Root is not bound by these bits, so the case needs an ordinary user.
         chmod(d.File("locked").c_str(), 0555);
         return d.File("locked/beach.jpg");
     },
     Answer::Save, false},
    {"existing name in a folder without write bits",
     [](const TempDir& d) {
         // The old file has to be written before the folder is locked, or the setup itself would
         // be refused.
         const std::string target = d.Write("locked/beach.jpg", "old");
         chmod(d.File("locked").c_str(), 0555);
         return target;
     },
     Answer::Save, true},
    {"file without write bits",
     [](const TempDir& d) {
         const std::string target = d.Write("out/beach.jpg", "old");
         // The folder stays writable, and renaming a new file over this one would need no more
         // than that. The refusal therefore has to come from the write bits of the file itself.
         chmod(target.c_str(), 0444);
         return target;
     },
     Answer::Save, true},
    // The dialog opens a folder typed into it; one that appears under the
    // name after the dialog closed must survive the write.
    {"a folder under the name",
     [](const TempDir& d) {
         // Makes "beach.jpg" a folder with a file in it, so the loss of its content would show.
         d.Write("out/beach.jpg/inside.txt", "old");
         return d.File("out/beach.jpg");
     },
     Answer::Force, false},
};

TEST_F(SavePictureAs, RefusedTargetsShowTheErrorAndLoseNothing)
{
    const std::string jpeg = Jpeg("a.jpg", 40, 30);
    List({jpeg});
    auto window = Start();
    for (const RefusedCase& c : kRefusedCases) {
        SCOPED_TRACE(c.name);
        std::filesystem::permissions(dir.Path(), std::filesystem::perms::owner_all);
        const std::string target = c.arrange(dir);
        // Noted before the command runs, since afterwards the disk shows only the result. It
        // selects which of the three survival checks below applies.
        const bool wasFile = !std::filesystem::is_directory(target) && Exists(target);
        boxes.Clear();
        boxes.Queue(MessageBoxResult::Yes);

        Save(*window, target, c.answer);

        ASSERT_EQ(boxes.Calls().size(), c.asks ? 2u : 1u);
        const MessageBoxCall& error = boxes.Calls().back();
        EXPECT_EQ(error.caption, QStringLiteral("Tavrin"));
        EXPECT_EQ(error.flags, MessageBoxFlag::Ok | MessageBoxFlag::IconStop);
        // Only the start of the text is fixed; the reason that follows depends on the case.
        EXPECT_TRUE(error.text.startsWith(Q("Cannot create file \"" + target + "\". "))) << error.text.toStdString();
        if (wasFile)
            EXPECT_EQ(ReadFileBytes(target), "old");
        else if (c.answer == Answer::Force)
            EXPECT_EQ(ReadFileBytes(target + "/inside.txt"), "old");
        else
            EXPECT_FALSE(Exists(target));
        EXPECT_FALSE(Exists(BackupPath(target)));
        // A refused write must not leave its temporary file beside the target either.
        for (const auto& entry : std::filesystem::directory_iterator(DirectoryPart(target)))
            EXPECT_EQ(entry.path().filename().string().find(".tavrin-tmp-"), std::string::npos);
        // Entries cannot be removed from a folder without write bits, so they are restored first.
        // Later cases use the same folder names again and need them gone.
        chmod(DirectoryPart(target).c_str(), 0755);
        std::filesystem::remove_all(DirectoryPart(target));
    }
}

TEST_F(SavePictureAs, CancelWritesNothing)
{
    List({Jpeg("a.jpg", 40, 30)});
    auto window = Start();
    const std::string target = dir.Write("beach.jpg", "old");
    Save(*window, target, Answer::Cancel);
    EXPECT_TRUE(boxes.Calls().empty());
    EXPECT_EQ(ReadFileBytes(target), "old");
    EXPECT_FALSE(Exists(dir.File("beach.BAK")));
}

TEST_F(SavePictureAs, AnEmptyListOpensNoDialog)
{
    auto window = Start();
    ASSERT_EQ(window->Session().List().Count(), 0);
    ExpectNoModal();
    Command(*window, "tbnSavePicAs")->trigger();
    // If the command opened nothing, no event loop has run yet and the timer of ExpectNoModal is
    // still waiting; this lets it fire before the test ends.
    QApplication::processEvents();
    EXPECT_TRUE(boxes.Calls().empty());
}

// A picture whose file was gone when it was shown leaves the preview empty:
// the command still moves the target aside, and writes nothing.
TEST_F(SavePictureAs, WithoutAPictureShownNothingIsWritten)
{
    List({dir.File("gone.jpg")});
    auto window = Start();
    // Makes sure the case is really set up: the list names a picture, but none is loaded.
    ASSERT_EQ(Picture(*window)->PictureFile(), nullptr);
    const std::string target = dir.Write("out/beach.jpg", "old");
    boxes.Queue(MessageBoxResult::Yes);
    const DialogSeen seen = Save(*window, target);
    EXPECT_EQ(seen.fileName, QStringLiteral("gone.jpg"));
    EXPECT_FALSE(Exists(target));
    EXPECT_EQ(ReadFileBytes(dir.File("out/beach.BAK")), "old");
    // The overwrite question is the only box, so the command reports no error although it wrote
    // nothing.
    EXPECT_EQ(boxes.Calls().size(), 1u);
}

// Three pictures in "pics", the scan folder; "p1.doc" belongs to a picture
// that is never deleted.
class DeleteFiles : public FileCommands {
protected:
    // The settings and the list are written before any window exists, because the window reads
    // them when it starts. The scan path matters since a delete is followed by a new scan of that
    // folder.
    void SetUp() override
    {
        FileCommands::SetUp();
        for (const char* name : {"p1.jpg", "p2.jpg", "p3.jpg"})
            pictures.push_back(Jpeg(std::string("pics/") + name, 20, 10));
        dir.Write("pics/p1.doc", "a bystander's entry");
        TIniFile ini = Settings();
        ini.WriteString("View", "ScanPath", dir.File("pics"));
        ini.UpdateFile();
        List(pictures);
    }

    std::vector<std::string> OnDisk() const
    {
        // Collects just the pictures, so diary files do not disturb the comparison with the list.
        // Sorting is needed because a directory iterator promises no order.
        std::vector<std::string> paths;
        for (const auto& entry : std::filesystem::directory_iterator(dir.File("pics"))) {
            if (entry.path().extension() == ".jpg")
                paths.push_back(entry.path().string());
        }
        return Sorted(paths);
    }

    std::vector<std::string> pictures;
};

struct DeleteCase {
    const char* name;
    MessageBoxResult answer;
    int index;
    bool diary;        // the current picture has a diary file
    bool pictureGone;  // its picture file went after it was shown
    bool readOnly;     // its picture file has no write bits
    // The position once the scan is over. Deleting index 1 of three leaves index 1, now the
    // following picture; deleting index 2 leaves only 0 and 1, and the selection wraps to 0.
    int indexAfter;
    bool reported;  // a box says afterwards what stayed
};

const DeleteCase kDeleteCases[] = {
    {"yes with diary", MessageBoxResult::Yes, 1, true, false, false, 1, false},
    {"yes without diary", MessageBoxResult::Yes, 1, false, false, false, 1, false},
    {"no", MessageBoxResult::No, 1, true, false, false, 1, false},
    {"the last picture", MessageBoxResult::Yes, 2, true, false, false, 0, false},
    {"picture already gone", MessageBoxResult::Yes, 1, true, true, false, 1, false},
    {"picture without write bits", MessageBoxResult::Yes, 1, true, false, true, 1, true},
};

TEST_F(DeleteFiles, DeletesPictureAndDiaryThenRescans)
{
    for (const DeleteCase& c : kDeleteCases) {
        SCOPED_TRACE(c.name);
        const std::string picture = pictures[static_cast<size_t>(c.index)];
        // The diary file shares the picture's name, so "pics/p2.jpg" goes with "pics/p2.doc".
        const std::string diary = ChangeFileExt(picture, ".doc");
        if (c.diary)
            dir.Write("pics/" + FileNamePart(diary), "the entry");
        // The window left the previous case's scan order behind.
        List(pictures);
        auto window = Start();
        Show(*window, c.index);
        // Removed only after it was shown, so the window still lists a picture that is no longer
        // on disk when the command starts.
        if (c.pictureGone)
            std::filesystem::remove(picture);
        if (c.readOnly)
            chmod(picture.c_str(), 0444);
        const std::vector<std::string> listBefore = Entries(window->Session().List());
        const QString statusBefore = StatusPanel(*window, 5)->text();
        boxes.Clear();
        boxes.Queue(c.answer);

        Command(*window, "btnDelete")->trigger();
        // The new scan goes on after the trigger returns, so the list, the index and the status
        // are read only once it has ended.
        ASSERT_TRUE(WaitForScan(*window));

        ASSERT_EQ(boxes.Calls().size(), c.reported ? 2u : 1u);
        // The question as it always was, then which picture goes to the
        // Trash and whether an entry goes with it.
        const QString question = boxes.Calls()[0].text;
        EXPECT_EQ(question.section(QLatin1Char('\n'), 0, 0),
                  QStringLiteral("Are you sure want to delete this file(s)?"));
        EXPECT_TRUE(question.contains(Q("\"" + FileNamePart(picture) + "\""))) << question.toStdString();
        EXPECT_EQ(question.contains(QStringLiteral("diary entry")), c.diary) << question.toStdString();
        // The Trash is mentioned as long as there is something to move: the diary file, or a
        // picture that is still on disk.
        EXPECT_EQ(question.contains(QStringLiteral("Trash")), c.diary || !c.pictureGone) << question.toStdString();
        EXPECT_EQ(boxes.Calls()[0].caption, QStringLiteral("Warning"));
        EXPECT_EQ(static_cast<unsigned>(boxes.Calls()[0].flags), 0x134u);
        if (c.reported) {
            const MessageBoxCall& report = boxes.Calls()[1];
            EXPECT_TRUE(report.text.contains(Q("\"" + picture + "\" is write-protected and stays where it is.")))
                << report.text.toStdString();
            EXPECT_EQ(report.flags, MessageBoxFlag::Ok | MessageBoxFlag::IconWarning);
        }
        const bool yes = c.answer == MessageBoxResult::Yes;
        // A picture stays if it was there and the answer was no or it is write-protected. In the
        // read-only case this gives true here and false for the diary file below, so the entry
        // goes although its picture stays.
        EXPECT_EQ(Exists(picture), !c.pictureGone && (!yes || c.readOnly));
        EXPECT_EQ(Exists(diary), c.diary && !yes);
        EXPECT_TRUE(Exists(dir.File("pics/p1.doc")));
        if (yes) {
            EXPECT_EQ(Sorted(Entries(window->Session().List())), OnDisk());
            EXPECT_EQ(StatusPanel(*window, 5)->text(), QStringLiteral("Deleted"));
        } else {
            EXPECT_EQ(Entries(window->Session().List()), listBefore);
            EXPECT_EQ(StatusPanel(*window, 5)->text(), statusBefore);
        }
        EXPECT_EQ(window->Session().List().GetIndex(), c.indexAfter);
        EXPECT_EQ(StatusPanel(*window, 1)->text().toStdString(),
                  " " + FileNamePart(window->Session().List().Strings(c.indexAfter)));

        // The window is closed before the files are put back, so the next case writes its list
        // after this window has left its own behind.
        window.reset();
        // Fails without effect when the picture was deleted; otherwise it undoes the read-only
        // case. The missing picture is then made again, so each case starts with all three.
        chmod(picture.c_str(), 0644);
        if (!Exists(picture))
            Jpeg("pics/" + FileNamePart(picture), 20, 10);
        std::filesystem::remove(diary);
    }
}

// The picture and its diary file land in the Trash with the records a file
// manager restores them from, and come back whole when restored.
TEST_F(DeleteFiles, DeleteMovesThePictureAndItsDiaryFileToTheTrash)
{
    // The home Trash lies under this variable's folder, so the test works in "data/Trash" below
    // its own folder and leaves the user's Trash alone.
    const ScopedVariable data("XDG_DATA_HOME", dir.File("data"));
    const std::string picture = pictures[1];
    const std::string diary = dir.Write("pics/p2.doc", "p2's entry");
    const std::string pictureBytes = ReadFileBytes(picture);
    auto window = Start();
    Show(*window, 1);
    boxes.Queue(MessageBoxResult::Yes);

    Command(*window, "btnDelete")->trigger();
    ASSERT_TRUE(WaitForScan(*window));

    ASSERT_FALSE(boxes.Calls().empty());
    // A second box means the move was refused, which can depend on the file system the test runs
    // on, so the test is skipped with the reason the box gave.
    if (boxes.Calls().size() > 1)
        GTEST_SKIP() << "this environment cannot trash: " << boxes.Calls()[1].text.toStdString();
    EXPECT_FALSE(Exists(picture));
    EXPECT_FALSE(Exists(diary));
    const std::vector<std::string> listed = Entries(window->Session().List());
    EXPECT_EQ(std::count(listed.begin(), listed.end(), picture), 0);
    EXPECT_EQ(listed.size(), 2u);
    for (const std::string& path : {picture, diary}) {
        SCOPED_TRACE(path);
        const std::optional<TrashEntry> entry = FindInTrash(path);
        ASSERT_TRUE(entry) << "not in " << HomeTrash();
        EXPECT_EQ(DirectoryPart(entry->file), dir.File("data/Trash/files/"));
        EXPECT_EQ(DirectoryPart(entry->info), dir.File("data/Trash/info/"));
        EXPECT_TRUE(QDateTime::fromString(Q(entry->deletionDate), Qt::ISODate).isValid()) << entry->deletionDate;
        // Restoring inside the loop puts both files back in place for the byte comparisons after
        // it.
        ASSERT_TRUE(RestoreFromTrash(*entry));
    }
    EXPECT_EQ(ReadFileBytes(picture), pictureBytes);
    EXPECT_EQ(ReadFileBytes(diary), "p2's entry");
}

// A file no Trash takes is named in a second question, No by default. Yes
// deletes it for good; No keeps it, and the list keeps naming a picture that
// stayed. One file going while the other stays is said in a last box.
struct ForGoodCase {
    const char* name;
    MessageBoxResult picture, diary;  // the answers to the two questions
    bool reported;
};

const ForGoodCase kForGoodCases[] = {
    {"both deleted", MessageBoxResult::Yes, MessageBoxResult::Yes, false},
    {"both kept", MessageBoxResult::No, MessageBoxResult::No, false},
    {"the entry kept", MessageBoxResult::Yes, MessageBoxResult::No, true},
};

TEST_F(DeleteFiles, WithoutATrashDeletingForGoodIsAskedFileByFile)
{
    const NoHomeTrash noTrash(dir.File("data"));
    for (const ForGoodCase& c : kForGoodCases) {
        SCOPED_TRACE(c.name);
        const std::string picture = pictures[1];
        const std::string diary = dir.Write("pics/p2.doc", "p2's entry");
        List(pictures);
        auto window = Start();
        Show(*window, 1);
        Editor(*window)->setFocus();
        Editor(*window)->moveCursor(QTextCursor::End);
        // Leaves unsaved text at the very end of the entry; the check further down looks for it
        // there to tell whether the editor kept its content.
        QTest::keyClicks(Editor(*window), QStringLiteral(" typed"));
        boxes.Clear();
        // The answers are used in order: the general question, then the one for the picture, then
        // the one for the diary file.
        boxes.Queue(MessageBoxResult::Yes);
        boxes.Queue(c.picture);
        boxes.Queue(c.diary);

        Command(*window, "btnDelete")->trigger();

        // One general question and one for each of the two files make three; the closing report
        // makes four.
        ASSERT_EQ(boxes.Calls().size(), c.reported ? 4u : 3u);
        for (size_t i : {1u, 2u}) {
            const MessageBoxCall& question = boxes.Calls()[i];
            const std::string path = i == 1 ? picture : diary;
            EXPECT_TRUE(question.text.startsWith(Q("\"" + path + "\" cannot be moved to the Trash: there is no Trash")))
                << question.text.toStdString();
            EXPECT_TRUE(question.text.contains(QStringLiteral("Delete it for good?"))) << question.text.toStdString();
            EXPECT_EQ(question.caption, QStringLiteral("Warning"));
            EXPECT_EQ(question.flags, kWarningQuestion);
        }
        if (c.reported) {
            EXPECT_EQ(boxes.Calls()[3].text,
                      Q("The picture \"" + picture + "\" was deleted for good.\nIts diary file \"" + diary +
                        "\" stays where it is."));
        }
        const bool pictureKept = c.picture != MessageBoxResult::Yes;
        EXPECT_EQ(Exists(picture), pictureKept);
        EXPECT_EQ(Exists(diary), c.diary != MessageBoxResult::Yes);
        EXPECT_FALSE(FindInTrash(picture));
        // At once, before the walk: a picture that stayed is still listed and
        // shown; else the one that followed it is.
        const std::vector<std::string> listed = Entries(window->Session().List());
        EXPECT_EQ(std::count(listed.begin(), listed.end(), picture), pictureKept ? 1 : 0);
        EXPECT_EQ(StatusPanel(*window, 1)->text(), pictureKept ? QStringLiteral(" p2.jpg") : QStringLiteral(" p3.jpg"));
        // Nothing of the entry went: what was typed into it is still there.
        const bool entryKept = pictureKept && c.diary != MessageBoxResult::Yes;
        EXPECT_EQ(Editor(*window)->toPlainText().endsWith(QStringLiteral(" typed")), entryKept);
        // Waits only now, because the checks above are about the state before the scan replaces
        // the list.
        ASSERT_TRUE(WaitForScan(*window));
        EXPECT_EQ(Sorted(Entries(window->Session().List())), OnDisk());

        window.reset();
        if (!Exists(picture))
            Jpeg("pics/p2.jpg", 20, 10);
        std::filesystem::remove(diary);
    }
}

TEST_F(DeleteFiles, DeletingTheOnlyPictureLeavesNoCurrentPicture)
{
    // Shortening the list would not be enough: the scan after the delete reads the folder and
    // would bring these two back.
    std::filesystem::remove(pictures[1]);
    std::filesystem::remove(pictures[2]);
    List({pictures[0]});
    auto window = Start();
    boxes.Queue(MessageBoxResult::Yes);
    Command(*window, "btnDelete")->trigger();
    ASSERT_TRUE(WaitForScan(*window));
    EXPECT_FALSE(Exists(pictures[0]));
    // Here "p1.doc" belongs to the deleted picture, so it goes too.
    EXPECT_FALSE(Exists(dir.File("pics/p1.doc")));
    EXPECT_EQ(window->Session().List().Count(), 0);
    // An empty list has no valid position, which the index expresses as -1.
    EXPECT_EQ(window->Session().List().GetIndex(), -1);
    EXPECT_EQ(Picture(*window)->PictureFile(), nullptr);
    EXPECT_EQ(StatusPanel(*window, 0)->text(), QStringLiteral("0/0"));
    EXPECT_EQ(StatusPanel(*window, 5)->text(), QStringLiteral("Deleted"));
}

TEST_F(DeleteFiles, AnEmptyListAsksNothing)
{
    List({});
    TIniFile ini = Settings();
    // Replaces the scan path from SetUp, which would otherwise lead back to the folder with the
    // pictures.
    ini.WriteString("View", "ScanPath", dir.MakeDir("empty"));
    ini.UpdateFile();
    // The start-up scan of an empty list covers the program folder.
    std::filesystem::remove_all(dir.File("pics"));
    auto window = Start();
    // Checks that the start-up scan found nothing; with a picture listed, the command would
    // rightly ask.
    ASSERT_EQ(window->Session().List().Count(), 0);
    Command(*window, "btnDelete")->trigger();
    EXPECT_TRUE(boxes.Calls().empty());
    EXPECT_EQ(StatusPanel(*window, 5)->text(), QString());
}

}  // namespace
