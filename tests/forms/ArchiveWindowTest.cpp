#include "DiaryFixtures.h"
#include "DiaryIndexKeeper.h"
#include "ModalDriver.h"
#include "Paths.h"
#include "UserDates.h"
#include "ViewerFixture.h"
#include "caDiaryFile.h"
#include "frmFindView.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTextEdit>
#include <QTimer>
#include <QTreeView>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <utility>

#include <unistd.h>

namespace {

using namespace std::chrono;

// A home folder of the test's own while it lives, so that the user's folders
// (documents, settings) are known and empty.
class TempHome : public TempDir {
public:
    TempHome() : FHome(qgetenv("HOME")), FConfig(qgetenv("XDG_CONFIG_HOME"))
    {
        qputenv("HOME", QByteArray::fromStdString(Path()));
        qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(File(".config")));
    }
    ~TempHome()
    {
        qputenv("HOME", FHome);
        if (FConfig.isNull())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", FConfig);
    }

private:
    QByteArray FHome, FConfig;
};

// The main window over pictures with diary entries: its archive index is
// refreshed after start-up, and Find in Diary, On This Day, the results'
// slide show and Export Diary work from the window's own commands.
class ArchiveWindow : public ViewerFixture {
protected:
    void SetUp() override
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        Defaults(true, 1000);
        a = Picture("a.jpg", year{2001} / 6 / 2, "a walk by the sea");
        b = Picture("b.jpg", year{2003} / 6 / 2, "hills and fog");
        c = Picture("c.jpg", year{2005} / 6 / 2, "the sea again");
        List({a, b, c});
    }
    void TearDown() override { QLocale::setDefault(QLocale::c()); }

    std::string Picture(const std::string& name, year_month_day date, const std::string& text)
    {
        const std::string path = Jpeg(name, 40, 30);
        WriteDiaryFile(ChangeFileExt(path, ".doc"), ComposeDiary(date, TWeather::Sun, Body(text), "/"));
        return path;
    }
    // Starts the window and waits for its first refresh of the index.
    std::unique_ptr<TciMain> StartIndexed()
    {
        auto window = Start();
        auto* archive = window->findChild<TDiaryIndexKeeper*>(QStringLiteral("Archive"));
        EXPECT_NE(archive, nullptr);
        QTest::qWait(10);  // the refresh is asked after the first paint
        archive->WaitForIdle();
        return window;
    }
    static TciFindView* FindWindow(TciMain& window) { return window.findChild<TciFindView*>("ciFindView"); }
    // Types into the find window and waits for the results it shows.
    static void Search(TciFindView& view, const QString& text)
    {
        QSignalSpy shown(&view, &TciFindView::ResultsShown);
        auto* edit = Part<QLineEdit>(view, "txtFind");
        edit->clear();
        QTest::keyClicks(edit, text);
        ASSERT_TRUE(shown.wait(5000));
    }
    static std::vector<QString> Pictures(TciFindView& view)
    {
        auto* list = Part<QTreeView>(view, "lvResults");
        std::vector<QString> names;
        for (int row = 0; row < list->model()->rowCount(); ++row)
            names.push_back(list->model()->index(row, 1).data().toString());
        return names;
    }
    // Runs Export Diary, handing its file dialog to answer once the index has
    // finished its work and the dialog has come; returns when the command is
    // back, the book written or not.
    static void Export(TciMain& window, const std::function<void(QFileDialog&)>& answer)
    {
        bool asked = false;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog || std::exchange(asked, true))
                return;
            answer(*dialog);
        });
        poll.start(10);
        Command(window, "ppmExport")->trigger();
        ASSERT_TRUE(QTest::qWaitFor([&] { return asked && Command(window, "ppmExport")->isEnabled(); }, 20000));
    }
    // Types the target into the dialog's name box, as a person does, and
    // accepts: selectFile() leaves the box alone while it has the focus.
    static void Choose(QFileDialog& dialog, const std::string& path)
    {
        auto* name = dialog.findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(name, nullptr);
        name->setText(QString::fromStdString(path));
        static_cast<QDialog&>(dialog).accept();
    }
    static void OpenRow(TciFindView& view, int row)
    {
        auto* list = Part<QTreeView>(view, "lvResults");
        list->setFocus();
        list->setCurrentIndex(list->model()->index(row, 0));
        QTest::keyClick(list, Qt::Key_Return);
    }

    std::string a, b, c;
};

// The index holds the saved files: a result whose entry has changes not
// yet saved says so.
TEST_F(ArchiveWindow, AResultWhoseEntryHasADraftIsMarked)
{
    auto window = StartIndexed();
    QTest::keyClicks(Editor(*window), "unsaved ");
    Command(*window, "tbnNext")->trigger();  // a's changes become its draft
    Command(*window, "tbnFind")->trigger();
    TciFindView* view = FindWindow(*window);
    ASSERT_NE(view, nullptr);
    Search(*view, "sea");
    EXPECT_EQ(Pictures(*view), (std::vector<QString>{"a.jpg (draft)", "c.jpg"}));
}

// Ctrl+F reaches the window even from the editor; what Save Doc writes is
// found at once; a result opens as a step would show it.
TEST_F(ArchiveWindow, FindInDiaryFindsSavedWordsAndOpensAResult)
{
    auto window = StartIndexed();
    Editor(*window)->setFocus();
    QTest::keyClick(Editor(*window), Qt::Key_F, Qt::ControlModifier);
    TciFindView* view = FindWindow(*window);
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->isVisible());
    EXPECT_EQ(view->Mode(), TciFindView::TMode::Find);
    EXPECT_EQ(Editor(*window)->toPlainText(), "a walk by the sea") << "the key was not typed into the entry";

    Search(*view, "sea");
    EXPECT_EQ(Pictures(*view), (std::vector<QString>{"a.jpg", "c.jpg"}));

    // The entry shown is rewritten and saved: the index follows at once.
    Editor(*window)->setPlainText("a walk by the lake");
    boxes.Queue(MessageBoxResult::Yes);  // "File exists! Want to rewrite?"
    Command(*window, "tbnSaveDoc")->trigger();
    window->findChild<TDiaryIndexKeeper*>("Archive")->WaitForIdle();
    Search(*view, "lake");
    ASSERT_EQ(Pictures(*view), (std::vector<QString>{"a.jpg"}));

    Search(*view, "sea");
    OpenRow(*view, 0);
    EXPECT_EQ(window->Session().List().GetIndex(), 2);
    EXPECT_EQ(StatusText(*window, 0), "3/3");
    EXPECT_EQ(Editor(*window)->toPlainText(), "the sea again");
    EXPECT_EQ(boxes.Calls().size(), 1u);
}

// A result whose picture the list no longer holds is found by a new walk.
TEST_F(ArchiveWindow, AResultOutsideTheListIsFoundByANewWalk)
{
    List({a, b});
    auto window = StartIndexed();
    const std::string d = Picture("d.jpg", year{2004} / 1 / 1, "lighthouse");
    window->findChild<TDiaryIndexKeeper*>("Archive")->Refresh({a, b, d});
    window->findChild<TDiaryIndexKeeper*>("Archive")->WaitForIdle();
    Command(*window, "tbnFind")->trigger();
    TciFindView* view = FindWindow(*window);
    Search(*view, "lighthouse");
    OpenRow(*view, 0);
    ASSERT_TRUE(WaitForScan(*window));
    EXPECT_EQ(window->Session().List().Count(), 4);
    EXPECT_EQ(window->Session().List().Strings(window->Session().List().GetIndex()), d);
    EXPECT_EQ(Editor(*window)->toPlainText(), "lighthouse");
}

// The results' slide show shows the first result at once and then follows
// the results with the usual delay, ending after the last; the results
// list selects the row of the picture shown.
TEST_F(ArchiveWindow, TheResultsSlideShowFollowsTheResults)
{
    auto window = StartIndexed();
    Command(*window, "tbnFind")->trigger();
    TciFindView* view = FindWindow(*window);
    Search(*view, "sea");
    auto* list = Part<QTreeView>(*view, "lvResults");
    const auto selectedRow = [&] {
        const QModelIndexList rows = list->selectionModel()->selectedRows();
        return rows.size() == 1 && rows[0] == list->currentIndex() ? rows[0].row() : -1;
    };
    list->setCurrentIndex(list->model()->index(1, 0));  // c, chosen before the show
    QTest::mouseClick(Part<QPushButton>(*view, "btnSlideShow"), Qt::LeftButton);
    EXPECT_EQ(window->Session().List().GetIndex(), 0);
    EXPECT_EQ(selectedRow(), 0);
    EXPECT_TRUE(Command(*window, "tbnSlideShow")->isChecked());
    auto* timer = Part<QTimer>(*window, "tmrSlide");
    EXPECT_EQ(timer->interval(), 1000);
    QMetaObject::invokeMethod(timer, "timeout");
    EXPECT_EQ(window->Session().List().GetIndex(), 2);  // c, not b
    EXPECT_EQ(selectedRow(), 1);
    QMetaObject::invokeMethod(timer, "timeout");
    EXPECT_EQ(window->Session().List().GetIndex(), 2);
    EXPECT_FALSE(Command(*window, "tbnSlideShow")->isChecked());

    // Steps after the show leave the list alone.
    Command(*window, "tbnPrevious")->trigger();
    Command(*window, "tbnPrevious")->trigger();
    EXPECT_EQ(window->Session().List().GetIndex(), 0);
    EXPECT_EQ(selectedRow(), 1);
}

// On This Day opens on today's day; the shown entry's day is offered, and
// lists its own year with the others.
TEST_F(ArchiveWindow, OnThisDayListsTodayOrTheShownEntrysDayInEveryYear)
{
    const year_month_day today = LocalToday();
    // A year with 29 February, whatever day today is.
    const std::string d = Picture("d.jpg", year{2008} / today.month() / today.day(), "a year ago and more");
    List({a, b, c, d});
    auto window = StartIndexed();
    Command(*window, "tbnNext")->trigger();  // b, 2 June 2003
    Command(*window, "ppmOnThisDay")->trigger();
    TciFindView* view = FindWindow(*window);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Pictures(*view).empty(); }, 5000));
    EXPECT_EQ(view->Mode(), TciFindView::TMode::OnThisDay);
    const QString day = QLocale().toString(ToQDate(today), "d MMMM");
    if (today.month() == June && today.day() == std::chrono::day{2}) {
        GTEST_SKIP() << "today is the shown entry's day: the two cannot be told apart";
    }
    EXPECT_EQ(Pictures(*view), std::vector<QString>{"d.jpg"});
    EXPECT_EQ(view->windowTitle(), day + QString::fromUtf8(" \u2014 2008"));

    QSignalSpy shown(view, &TciFindView::ResultsShown);
    QTest::mouseClick(Part<QRadioButton>(*view, "rbShownEntry"), Qt::LeftButton);
    ASSERT_TRUE(shown.wait(5000));
    EXPECT_EQ(Pictures(*view), (std::vector<QString>{"c.jpg", "b.jpg", "a.jpg"}));
    EXPECT_EQ(view->windowTitle(), QString::fromUtf8("2 June \u2014 2001, 2003, 2005"));
}

// Export Diary asks for the book's place and form and writes it.
TEST_F(ArchiveWindow, ExportDiaryWritesEveryEntryAsOneBook)
{
    auto window = StartIndexed();
    const std::string book = dir.File("book.pdf");
    bool asked = false;
    // The dialog opens once the index has finished its work, so it is looked
    // for until it comes.
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog || asked)
            return;
        asked = true;
        EXPECT_EQ(dialog->nameFilters(), (QStringList{"PDF book (*.pdf)", "HTML folder (*)"}));
        Choose(*dialog, dir.File("book"));
    });
    answer.start(10);
    Command(*window, "ppmExport")->trigger();
    EXPECT_FALSE(Command(*window, "ppmExport")->isEnabled()) << "the window went on while the index worked";
    ASSERT_TRUE(QTest::qWaitFor([&] { return Command(*window, "ppmExport")->isEnabled(); }, 20000));
    EXPECT_TRUE(asked);
    ASSERT_TRUE(std::filesystem::exists(book));
    EXPECT_EQ(ReadFileBytes(book).substr(0, 5), "%PDF-");
    EXPECT_EQ(StatusText(*window, 5), "Exported 3 entries");
    EXPECT_TRUE(boxes.Calls().empty());
}

// The export dialog opens in the documents folder, then where the last book
// went. An HTML book is written into the scan folder (also when reached
// through a link) only once the user has agreed, since its reduced pictures
// would join the next scan.
TEST_F(ArchiveWindow, ExportDiaryKeepsItsBookOutOfTheScanFolderUnlessAgreed)
{
    TempHome home;
    const std::string documents = home.MakeDir("Documents");
    TempDir elsewhere;
    ASSERT_EQ(symlink(dir.Path().c_str(), elsewhere.File("scan").c_str()), 0);
    auto window = StartIndexed();
    struct Case {
        std::string opensIn, target;
        std::optional<MessageBoxResult> answer;  // to the warning, when one is asked
        std::string written;
    } const cases[] = {
        {documents, dir.File("Book"), MessageBoxResult::No, ""},
        {documents, elsewhere.File("Book"), std::nullopt, elsewhere.File("Book/index.html")},
        {elsewhere.Path(), elsewhere.File("scan/Book"), MessageBoxResult::Yes, dir.File("Book/index.html")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        boxes.Clear();
        if (c.answer)
            boxes.Queue(*c.answer);
        Export(*window, [&c](QFileDialog& dialog) {
            EXPECT_EQ(dialog.directory().absolutePath().toStdString(), c.opensIn);
            dialog.selectNameFilter("HTML folder (*)");
            Choose(dialog, c.target);
        });
        ASSERT_EQ(boxes.Calls().size(), c.answer ? 1u : 0u);
        if (c.answer) {
            const MessageBoxCall& box = boxes.Calls().front();
            EXPECT_EQ(box.caption, "Warning");
            EXPECT_EQ(box.flags, MessageBoxFlag::YesNo | MessageBoxFlag::IconWarning | MessageBoxFlag::DefButton2);
            EXPECT_TRUE(box.text.contains(QString::fromStdString(c.target))) << box.text.toStdString();
            EXPECT_TRUE(box.text.endsWith("Export there anyway?")) << box.text.toStdString();
        }
        if (c.written.empty())
            EXPECT_FALSE(std::filesystem::exists(dir.File("Book")));
        else
            EXPECT_TRUE(std::filesystem::exists(c.written));
    }
}

}  // namespace
