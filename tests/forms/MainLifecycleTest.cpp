/*
 * Takes the main window through whole runs in a temporary folder and checks what it reads at the
 * start and writes at the end. A test lays out pictures, tavrin.ini and ScanFiles.ini first, since
 * the window reads them while it starts. Start then shows the window and waits for its scan, and
 * Finish closes and destroys it; only after that do the tests read the stored files. The messages
 * the program would show are recorded in boxes, so a test can tell a quiet run from a reported
 * error.
 */
#include "IniFile.h"
#include "MainWindowParts.h"
#include "MessageBoxRecorder.h"
#include "TempDir.h"
#include "frmMain.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QStandardPaths>
#include <QTest>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <array>
#include <memory>
#include <utility>

namespace {

// A program folder with a few real pictures beside the "executable".
class MainLifecycle : public ::testing::Test {
protected:
    // An ASSERT in a helper leaves only the helper: if the save fails the test is marked as failed
    // but still goes on.
    void Picture(const std::string& name, int width = 40, int height = 30)
    {
        const std::string path = dir.File(name);
        // QImage::save creates no folders, so this empty file is written first to bring a folder
        // such as "sub" into being; the picture then replaces it.
        dir.Write(name, "");
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        ASSERT_TRUE(image.save(QString::fromStdString(path), "JPG"));
    }
    // Returns once the scan has ended, so the caller can check the list and the status panels at
    // once.
    std::unique_ptr<TciMain> Start()
    {
        auto window = std::make_unique<TciMain>(Exe());
        window->show();
        QApplication::processEvents();
        EXPECT_TRUE(WaitForScan(*window));
        return window;
    }
    // Closes and destroys the window as the end of a run does.
    void Finish(std::unique_ptr<TciMain> window)
    {
        // Closing comes first because the settings and the list are written then. The window is
        // passed by value, so the caller's pointer is empty afterwards and references into the
        // window are no longer valid.
        window->close();
        window.reset();
    }
    // No file of this name is created; the path only tells the window which folder is the
    // program's.
    std::string Exe() const { return dir.File("tavrin"); }
    // A new object for each call, so it reads what is on disk at that moment.
    TIniFile Settings() const { return TIniFile(dir.File("tavrin.ini")); }

    TempDir dir;
    MessageBoxRecorder boxes;
};

TEST_F(MainLifecycle, FirstStartScansTheProgramFolderAndWritesBothFilesAtExit)
{
    Picture("a.jpg");
    Picture("sub/b.jpg");
    auto window = Start();
    // The text after << is evaluated only when the check fails, so element 0 is not touched while
    // the list is empty.
    EXPECT_TRUE(boxes.Calls().empty()) << boxes.Calls()[0].text.toStdString();
    TView& view = window->Session().List();
    ASSERT_EQ(view.Count(), 2);
    EXPECT_EQ(view.GetIndex(), 0);
    EXPECT_EQ(window->Session().Settings().GetScanPath(), dir.Path());
    // Defaults of a first run.
    EXPECT_EQ(window->geometry(), QRect(300, 150, 686, 700));
    EXPECT_TRUE(Part<QWidget>(*window, "Panel1")->isVisible());
    EXPECT_TRUE(Command(*window, "ppmVisableDoc")->isChecked());
    EXPECT_FALSE(Command(*window, "ppmSlideShow")->isChecked());
    EXPECT_EQ(Part<QComboBox>(*window, "cboFont")->currentText(), "Time New Roman");
    EXPECT_EQ(Part<QComboBox>(*window, "cboSize")->currentText(), "12");
    // The program folder ends in a separator, so its pictures carry a doubled one.
    EXPECT_EQ(ShownTitle(*window).toStdString(), "[" + view.GetCurrentDir() + "]");
    EXPECT_EQ(StatusPanel(*window, 0)->text(), "1/2");
    EXPECT_EQ(StatusPanel(*window, 3)->text(), "40x30");
    EXPECT_EQ(StatusPanel(*window, 4)->text(), "100.0%");

    // Moves to index 1, so that the index stored at exit differs from the one at the start.
    view.Next(false);
    // Put together before Finish, because view refers to a list that goes away with the window.
    const std::string list = view.Strings(0) + "\r\n" + view.Strings(1) + "\r\n";
    Finish(std::move(window));
    EXPECT_TRUE(boxes.Calls().empty());
    EXPECT_EQ(ReadFileBytes(dir.File("ScanFiles.ini")), list);
    const TIniFile ini = Settings();
    // Here and below the fallback differs from the value expected, so a missing key fails the
    // check. -9 also differs from -1, which the program stores when it keeps no index.
    EXPECT_EQ(ini.ReadInteger("View", "PicIndex", -9), 1);
    EXPECT_EQ(ini.ReadInteger("Form", "Width", 0), 686);
    EXPECT_EQ(ini.ReadInteger("Form", "Top", 0), 150);
    EXPECT_EQ(ini.ReadString("View", "ScanPath", ""), dir.Path());
    EXPECT_EQ(ini.ReadInteger("View", "SeguenceType", 0), 1);
    EXPECT_EQ(ini.ReadString("File Filter", "BMP", ""), "0");
}

// The settings text a run starts with, the index it must show, and the index it must have stored
// when it ends.
struct IndexCase {
    const char* name;
    const char* settings;
    int shown;
    int storedAtExit;
};

class MainStoredIndex : public MainLifecycle, public ::testing::WithParamInterface<IndexCase> {};

TEST_P(MainStoredIndex, IsAppliedOrReplaced)
{
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg"})
        Picture(name);
    // With a list file present the indexes do not depend on the order in which a scan would find
    // the pictures.
    dir.Write("ScanFiles.ini", dir.File("a.jpg") + "\r\n" + dir.File("b.jpg") + "\r\n" + dir.File("c.jpg") + "\r\n");
    dir.Write("tavrin.ini", GetParam().settings);
    auto window = Start();
    EXPECT_EQ(window->Session().List().GetIndex(), GetParam().shown);
    Finish(std::move(window));
    EXPECT_EQ(Settings().ReadInteger("View", "PicIndex", -9), GetParam().storedAtExit);
}

// Three pictures give the indexes 0 to 2. A stored 2 is used; 7 and -1 are replaced by 0, and that
// 0 is stored at exit. With SaveIndex=0 the stored 2 is ignored and -1 is written. The case names
// become part of the test names, so they may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Settings, MainStoredIndex,
                         ::testing::Values(IndexCase{"Stored", "[View]\nPicIndex=2\n", 2, 2},
                                           IndexCase{"BeyondTheEnd", "[View]\nPicIndex=7\n", 0, 0},
                                           IndexCase{"None", "[View]\nPicIndex=-1\n", 0, 0},
                                           IndexCase{"SaveIndexOff", "[View]\nSaveIndex=0\nPicIndex=2\n", 0, -1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainLifecycle, HiddenDiaryPanelAndStoredGeometry)
{
    dir.Write("tavrin.ini", "[Form]\nDocVisible=0\nTop=20\nLeft=30\nWidth=700\nHeight=400\n");
    auto window = Start();
    EXPECT_FALSE(Part<QWidget>(*window, "Panel1")->isVisible());
    EXPECT_FALSE(Command(*window, "ppmVisableDoc")->isChecked());
    // QRect takes x before y, so Left comes first here although the settings text has Top first.
    EXPECT_EQ(window->geometry(), QRect(30, 20, 700, 400));
    // No pictures: the empty status.
    EXPECT_EQ(ShownTitle(*window), "[]");
    EXPECT_EQ(StatusPanel(*window, 0)->text(), "0/0");
    EXPECT_EQ(StatusPanel(*window, 1)->text(), " ");
    EXPECT_EQ(StatusPanel(*window, 3)->text(), "0x0");
    EXPECT_EQ(StatusPanel(*window, 4)->text(), "");
    // The panels' widths come from a tenth of the window's width: 700 / 10 = 70, and three times
    // that for the file name.
    EXPECT_EQ(StatusPanel(*window, 0)->width(), 70);
    EXPECT_EQ(StatusPanel(*window, 1)->width(), 210);
    Finish(std::move(window));
    EXPECT_EQ(Settings().ReadInteger("Form", "DocVisible", 1), 0);
}

TEST_F(MainLifecycle, StartUpScanCoversTheProgramFolderNotTheStoredOne)
{
    Picture("here.jpg");
    Picture("elsewhere/there.jpg");
    dir.Write("ScanFiles.ini", "");
    dir.Write("tavrin.ini", "[View]\nScanPath=" + dir.File("elsewhere") + "\n");
    auto window = Start();
    // Two pictures mean that the program folder and its subfolder were scanned; the stored folder
    // alone would give one. Even so, the stored path must stay as it was, because the reload below
    // uses it.
    ASSERT_EQ(window->Session().List().Count(), 2);
    EXPECT_EQ(window->Session().Settings().GetScanPath(), dir.File("elsewhere"));

    Command(*window, "tbnReloadFiles")->trigger();
    ASSERT_TRUE(WaitForScan(*window));
    ASSERT_EQ(window->Session().List().Count(), 1);
    EXPECT_EQ(window->Session().List().Strings(0), dir.File("elsewhere") + "/there.jpg");
    EXPECT_EQ(StatusPanel(*window, 5)->text(), "Scaned");
    EXPECT_TRUE(Command(*window, "tbnReloadFiles")->isEnabled());
    // The busy cursor must be gone once the scan has ended.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    Finish(std::move(window));
}

TEST_F(MainLifecycle, UnreadableListFileStopsTheShowAfterTheError)
{
    Picture("a.jpg");
    // A list file that exists but cannot be read: a pipe, which would block.
    ASSERT_EQ(mkfifo(dir.File("ScanFiles.ini").c_str(), 0644), 0);
    auto window = Start();
    // Must hold before element 0 is read below.
    ASSERT_EQ(boxes.Calls().size(), 1u);
    EXPECT_TRUE(boxes.Calls()[0].text.contains("ScanFiles.ini"));
    EXPECT_EQ(boxes.Calls()[0].caption, "Tavrin");
    // The plain title and the empty list show that the start went no further than the error: a.jpg
    // lies in the folder but was not scanned.
    EXPECT_EQ(window->windowTitle(), "Tavrin");
    EXPECT_EQ(window->Session().List().Count(), 0);
    Finish(std::move(window));
}

TEST_F(MainLifecycle, AFolderNamedLikeTheListFileIsNoListAndTheFolderIsScanned)
{
    Picture("a.jpg");
    dir.MakeDir("ScanFiles.ini");
    auto window = Start();
    // Checked before the exit, so the single message counted after Finish must come from writing
    // the list.
    EXPECT_TRUE(boxes.Calls().empty());
    ASSERT_EQ(window->Session().List().Count(), 1);
    EXPECT_EQ(StatusPanel(*window, 0)->text(), "1/1");
    Finish(std::move(window));
    // Writing the list over a folder fails, and is reported.
    ASSERT_EQ(boxes.Calls().size(), 1u);
    EXPECT_TRUE(boxes.Calls()[0].text.contains("ScanFiles.ini"));
}

TEST_F(MainLifecycle, RefusedSettingsFileIsReportedAndTheListFileNotWritten)
{
    Picture("a.jpg");
    // Write returns the full path, which the expected message repeats.
    const std::string ini = dir.Write("tavrin.ini", "[Form]\nTop=10\n");
    chmod(ini.c_str(), 0444);
    auto window = Start();
    // The settings are written before the list, and a failure there ends the saving. So there is
    // one message, the settings file keeps its old bytes and no list file appears.
    Finish(std::move(window));
    ASSERT_EQ(boxes.Calls().size(), 1u);
    EXPECT_EQ(boxes.Calls()[0].text.toStdString(), "Unable to write to " + ini + ".");
    EXPECT_EQ(ReadFileBytes(ini), "[Form]\nTop=10\n");
    // The keyword struct is needed because the function stat hides the type of the same name.
    struct stat st {};
    EXPECT_NE(stat(dir.File("ScanFiles.ini").c_str(), &st), 0);
}

TEST_F(MainLifecycle, StatusPanelsFollowTheWindowWidthBothWays)
{
    auto window = Start();
    ASSERT_TRUE(Part<QWidget>(*window, "Panel1")->isVisible());
    // The panels follow the outer width, frame included.
    const int frame = window->frameGeometry().width() - window->width();
    const auto expectWidth = [&](int width, const std::array<int, 6>& panels) {
        window->resize(width - frame, 500);
        QApplication::processEvents();
        // The panels never hold the window at a width of their own.
        ASSERT_EQ(window->frameGeometry().width(), width) << "the window refused a width of " << width;
        for (size_t i = 0; i < panels.size(); ++i)
            EXPECT_EQ(StatusPanel(*window, i)->width(), panels[i]) << width << " panel " << i;
    };
    // A tenth of the width, rounded down, is multiplied by 1, 3, 1, 2, 1 and 2: 686 gives 68, and
    // 3 x 68 = 204. Multiplying before dividing would give 205. The widths then grow, shrink and
    // return to 686, so a panel that only ever grew would be caught.
    expectWidth(686, {68, 204, 68, 136, 68, 136});
    expectWidth(1200, {120, 360, 120, 240, 120, 240});
    expectWidth(1100, {110, 330, 110, 220, 110, 220});
    expectWidth(900, {90, 270, 90, 180, 90, 180});
    expectWidth(686, {68, 204, 68, 136, 68, 136});
    EXPECT_LE(Part<QWidget>(*window, "StatusBar1")->minimumSizeHint().width(), 0);

    // The diary panel's minimum width would keep the window from becoming as narrow as the next
    // step asks.
    Command(*window, "ppmVisableDoc")->trigger();
    QApplication::processEvents();  // the layout forgets the hidden panel's minimum
    // 9 / 10 is 0 in integer division, so each panel has to accept a width of nothing.
    expectWidth(9, {0, 0, 0, 0, 0, 0});
    Finish(std::move(window));
}

// What a screen reader hears over the accessibility interface: each value
// shown as the name, the panel's role as the description.
TEST_F(MainLifecycle, AScreenReaderReadsTheValuesTheStatusBarAndToolBarsShow)
{
    Picture("a.jpg");
    Picture("b.jpg", 80, 60);
    // The list file fixes the order, so one step forward surely lands on b.jpg as 2/2.
    dir.Write("ScanFiles.ini", dir.File("a.jpg") + "\r\n" + dir.File("b.jpg") + "\r\n");
    auto window = Start();
    Command(*window, "tbnNext")->trigger();
    // A control without an interface gives a text that matches none of the expected ones, so the
    // check fails instead of crashing on a null pointer.
    const auto read = [](QWidget* control, QAccessible::Text text) {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
        return accessible ? accessible->text(text) : QStringLiteral("<no interface>");
    };
    // The file name panel puts a space before the name. An empty panel has an empty name but still
    // a description, so a listener can tell which panel it is.
    const std::array<std::pair<QString, QString>, 6> expected{{{"2/2", "Position"},
                                                               {" b.jpg", "File name"},
                                                               {"", "Panel 2"},
                                                               {"80x60", "Picture size"},
                                                               {"100.0%", "Zoom"},
                                                               {"", "Message"}}};
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(read(StatusPanel(*window, i), QAccessible::Name), expected[i].first) << i;
        EXPECT_EQ(read(StatusPanel(*window, i), QAccessible::Description), expected[i].second) << i;
    }
    // Saving fills the last panel, which was empty above; the change must reach the screen reader
    // too.
    Command(*window, "tbnSaveDoc")->trigger();
    EXPECT_EQ(read(StatusPanel(*window, 5), QAccessible::Name), "Saved");

    EXPECT_EQ(read(Part<QLabel>(*window, "lbDayOfWeek"), QAccessible::Name),
              Part<QLabel>(*window, "lbDayOfWeek")->text());
    EXPECT_EQ(read(Part<QLabel>(*window, "lbDayOfWeek"), QAccessible::Description), "Day of week");
    EXPECT_EQ(read(Part<QLabel>(*window, "Label1"), QAccessible::Name), "Date");
    EXPECT_EQ(read(Part<QDateEdit>(*window, "dtpDate"), QAccessible::Name), "Date Select");
    EXPECT_EQ(read(Part<QDateEdit>(*window, "dtpDate"), QAccessible::Value),
              Part<QDateEdit>(*window, "dtpDate")->text());
    // An editable combo box reads its text as its name; the label that names
    // it comes as a relation, as the desktop's bridge hands it on.
    const auto labelOf = [](QWidget* control) {
        // Returns the name of the first label related to the control, or an empty string if there
        // is none, which then fails the comparison.
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
        for (const auto& [other, relation] : accessible->relations(QAccessible::Label))
            return other->text(QAccessible::Name);
        return QString();
    };
    EXPECT_EQ(labelOf(Part<QComboBox>(*window, "cboFont")), "Font");
    EXPECT_EQ(read(Part<QComboBox>(*window, "cboFont"), QAccessible::Value), "Time New Roman");
    EXPECT_EQ(labelOf(Part<QComboBox>(*window, "cboSize")), "Font Size");
    EXPECT_EQ(read(Part<QComboBox>(*window, "cboSize"), QAccessible::Value), "12");
    Finish(std::move(window));
}

// Sets an environment variable for one test.
class ScopedEnv {
public:
    // The old value is read in the initialiser list, before the body overwrites it. The name is
    // kept as a pointer, so it must outlive the object; the string literals used below do.
    ScopedEnv(const char* name, const std::string& value)
        : FName(name), FOld(qgetenv(name)), FHad(qEnvironmentVariableIsSet(name))
    {
        qputenv(name, QByteArray::fromStdString(value));
    }
    ~ScopedEnv()
    {
        // qgetenv returns an empty array both for an unset variable and for an empty one, so FHad
        // decides whether to restore the value or remove the variable.
        if (FHad)
            qputenv(FName, FOld);
        else
            qunsetenv(FName);
    }

private:
    const char* FName;
    QByteArray FOld;
    bool FHad;
};

// An installed program cannot write beside itself: its settings and its list
// live in the user's configuration folder, and a first start scans the
// user's Pictures folder, not the program's.
TEST_F(MainLifecycle, AReadOnlyProgramFolderKeepsSettingsAndListInTheConfigurationFolder)
{
    // These two objects last until the end of the test and so cover both runs in it.
    const ScopedEnv home("HOME", dir.MakeDir("home"));
    const ScopedEnv config("XDG_CONFIG_HOME", dir.File("home/.config"));
    Picture("home/Pictures/a.jpg");
    Picture("bin/beside-the-program.jpg");
    const std::string bin = dir.File("bin");
    // Only after the picture has been placed, as the folder takes no new files from here on.
    chmod(bin.c_str(), 0555);
    // Asked for after the two variables are set, because the location is worked out from the
    // environment. encodeName turns it into the bytes used for file names.
    const std::string configFolder =
        QFile::encodeName(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation)).toStdString();

    // Start cannot be used here: it takes the program to be in the top folder, whereas this one
    // lies in bin.
    auto window = std::make_unique<TciMain>(bin + "/tavrin");
    window->show();
    QApplication::processEvents();
    ASSERT_TRUE(WaitForScan(*window));
    ASSERT_EQ(window->Session().List().Count(), 1);
    // Only the user's picture is listed; the one beside the program is left out.
    EXPECT_EQ(window->Session().List().Strings(0), dir.File("home/Pictures") + "/a.jpg");
    Finish(std::move(window));
    EXPECT_TRUE(boxes.Calls().empty()) << boxes.Calls()[0].text.toStdString();
    EXPECT_EQ(TIniFile(configFolder + "/tavrin.ini").ReadString("View", "ScanPath", ""), dir.File("home/Pictures"));
    EXPECT_EQ(ReadFileBytes(configFolder + "/ScanFiles.ini"), dir.File("home/Pictures") + "/a.jpg\r\n");

    // A configuration folder that refuses the write still says so at exit.
    chmod(configFolder.c_str(), 0555);
    // Finish took over the first window, so the pointer is empty and can take a second one.
    window = std::make_unique<TciMain>(bin + "/tavrin");
    window->show();
    QApplication::processEvents();
    ASSERT_TRUE(WaitForScan(*window));
    Finish(std::move(window));
    // Both folders are opened again before the checks, since a failing ASSERT would leave the test
    // at once and the temporary folder could not be emptied.
    chmod(configFolder.c_str(), 0755);
    chmod(bin.c_str(), 0755);
    ASSERT_FALSE(boxes.Calls().empty());
    // The settings are written first, so the first message names tavrin.ini and not the list.
    EXPECT_EQ(boxes.Calls()[0].text.toStdString(), "Unable to write to " + configFolder + "/tavrin.ini.");
}

}  // namespace
