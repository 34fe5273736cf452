#include "ModalDriver.h"
#include <QTimer>
#include "ViewerFixture.h"

#include "DiaryIndexKeeper.h"
#include "FolderWalk.h"
#include "Paths.h"
#include "RichText.h"
#include "caDiaryFile.h"
#include "frmReattachView.h"

#include <QListWidget>
#include <QPushButton>

#include <filesystem>

namespace {

// Pictures renamed and moved in a file manager between two walks: the
// window offers their diary files, and the person's checks decide.
class ReattachWindow : public ViewerFixture {
protected:
    void SetUp() override
    {
        Defaults(true);
        TIniFile ini = Settings();
        ini.WriteString("View", "ScanPath", dir.MakeDir("pics"));
        ini.UpdateFile();
    }
    std::string Entry(const std::string& picture, const std::string& text)
    {
        const std::string doc = ChangeFileExt(picture, ".doc");
        RichDocument body;
        body.paragraphs.push_back(Paragraph{{TextRun{text, TextFormat{}}}});
        WriteDiaryFile(doc, ComposeDiary(std::chrono::year_month_day{std::chrono::year(2024), std::chrono::month(5),
                                                                     std::chrono::day(1)},
                                         TWeather::Sun, body, "/"));
        return doc;
    }
    static std::string TextOf(const std::string& doc) { return ParseDiary(ReadDiaryFile(doc), "/").body.PlainText(); }
    std::string Move(const std::string& from, const std::string& name)
    {
        const std::string to = dir.File("pics/" + name);
        std::filesystem::create_directories(DirectoryPart(to));
        std::filesystem::rename(from, to);
        return to;
    }
    // Three pictures with entries, indexed; then renamed and moved.
    std::unique_ptr<TciMain> StartAndMove()
    {
        a = Jpeg("pics/a.jpg", 30, 20);
        b = Jpeg("pics/b.jpg", 40, 20);
        c = Jpeg("pics/c.jpg", 50, 20);
        aDoc = Entry(a, "words of a");
        bDoc = Entry(b, "words of b");
        cDoc = Entry(c, "words of c");
        List({a, b, c});
        auto window = Start();
        EXPECT_TRUE(WaitUntil([&] { return !window->Session().ScanRunning(); }));
        QTest::qWait(50);  // the first refresh waits for the first paint
        window->Session().Archive().WaitForIdle();
        aNew = Move(a, "a-renamed.jpg");
        bNew = Move(b, "2024/may/b.jpg");
        cNew = Move(c, "c-renamed.jpg");
        return window;
    }
    // Scan Files, and the walk's offer answered by answer from inside its
    // own event loop once it opens, some time after the walk.
    bool Rescan(TciMain& window, std::function<void(TciReattachView*)> answer)
    {
        bool answered = false;
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (auto* view = qobject_cast<TciReattachView*>(QApplication::activeModalWidget())) {
                poll.stop();
                answer(view);
                answered = true;
            }
        });
        poll.start();
        Command(window, "tbnReloadFiles")->trigger();
        EXPECT_TRUE(WaitForScan(window));
        return WaitUntil([&] { return answered; }, 5000);
    }

    ModalWatchdog watchdog;
    std::string a, b, c, aDoc, bDoc, cDoc, aNew, bNew, cNew;
};

TEST_F(ReattachWindow, CheckedEntriesMoveUncheckedStayAndATakenPlaceIsReported)
{
    auto window = StartAndMove();
    // The walk keeps the number of the picture shown: a's new picture will
    // be the one on screen, with its empty entry, when the offer comes.
    TStringList order;
    ASSERT_TRUE(WalkFolder(dir.File("pics"), TScanFilter{}, order, {}));
    int aNumber = 0;
    for (int i = 0; i < order.Count(); ++i) {
        if (order.Strings(i) == aNew)
            aNumber = i + 1;
    }
    ASSERT_GT(aNumber, 0);
    window->Session().GoToNumber(aNumber);
    ASSERT_TRUE(Rescan(*window, [&](TciReattachView* view) {
        QListWidget* rows = view->lvFiles;
        ASSERT_EQ(rows->count(), 3);
        EXPECT_EQ(rows->item(0)->text(), QStringLiteral("b.jpg → 2024/may/b.jpg"));
        EXPECT_EQ(rows->item(1)->text(), QStringLiteral("a.jpg → a-renamed.jpg"));
        EXPECT_EQ(rows->item(2)->text(), QStringLiteral("c.jpg → c-renamed.jpg"));
        for (int i = 0; i < rows->count(); ++i)
            EXPECT_EQ(rows->item(i)->checkState(), Qt::Checked);
        EXPECT_FALSE(rows->accessibleName().isEmpty());
        EXPECT_FALSE(view->btnMove->accessibleName().isEmpty());
        EXPECT_FALSE(view->btnDismiss->accessibleName().isEmpty());
        // The person unchecks b with the keyboard; meanwhile another program
        // writes a diary file where c's would go.
        rows->setFocus();
        rows->setCurrentRow(0);
        QTest::keyClick(rows, Qt::Key_Space);
        EXPECT_EQ(rows->item(0)->checkState(), Qt::Unchecked);
        Entry(cNew, "written meanwhile");
        QTest::mouseClick(view->btnMove, Qt::LeftButton);
    }));
    ASSERT_TRUE(WaitUntil([&] { return std::filesystem::exists(dir.File("pics/a-renamed.doc")); }));
    EXPECT_EQ(TextOf(dir.File("pics/a-renamed.doc")), "words of a");
    EXPECT_FALSE(std::filesystem::exists(aDoc));
    EXPECT_EQ(TextOf(bDoc), "words of b");
    EXPECT_FALSE(std::filesystem::exists(ChangeFileExt(bNew, ".doc")));
    EXPECT_EQ(TextOf(cDoc), "words of c");
    EXPECT_EQ(TextOf(ChangeFileExt(cNew, ".doc")), "written meanwhile");
    ASSERT_EQ(boxes.Calls().size(), 1u);
    EXPECT_TRUE(boxes.Calls()[0].text.contains(QStringLiteral("is there already"))) << boxes.Calls()[0].text.toStdString();

    // a's new picture, on screen, shows the words that arrived.
    ASSERT_EQ(window->Session().List().GetCurrentPath(), aNew);
    EXPECT_EQ(Editor(*window)->toPlainText(), QStringLiteral("words of a"));

    // b was declined, c has a diary file: the next walk offers nothing.
    Command(*window, "tbnReloadFiles")->trigger();
    ASSERT_TRUE(WaitForScan(*window));
    window->Session().Archive().WaitForIdle();
    QTest::qWait(100);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(ReattachWindow, DismissMovesNothingAndIsNotAskedAgain)
{
    auto window = StartAndMove();
    ASSERT_TRUE(Rescan(*window, [](TciReattachView* view) { QTest::keyClick(view, Qt::Key_Escape); }));
    window->Session().Archive().WaitForIdle();
    for (const std::string* doc : {&aDoc, &bDoc, &cDoc})
        EXPECT_TRUE(std::filesystem::exists(*doc)) << *doc;
    EXPECT_TRUE(boxes.Calls().empty());

    Command(*window, "tbnReloadFiles")->trigger();
    ASSERT_TRUE(WaitForScan(*window));
    window->Session().Archive().WaitForIdle();
    QTest::qWait(100);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

}  // namespace
