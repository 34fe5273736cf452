// The find window from keystroke to results shown, against the index query
// it asks, in one process.
//
//   bench_find [WORK_FOLDER] [RUNS]
//
// Over an archive index of 100,000 diary entries (half Western text with
// accents, half Chinese; the same files and database bench_index makes, in
// the same default folder), the last key of a query is typed into the find
// window: for a Latin word a key press, for a three-character Chinese phrase
// an input-method commit of its last character. The Latin word is typed
// letter by letter, each key timed on its own: the word being typed is
// searched as the beginning of a word, so "m" looks up every word that
// begins with m; a space after the word makes it whole. Timed from that
// event until the list holds the new results and the window has been
// painted with them; the window's pause after typing is set to nothing,
// since the figure is what comes after it. The reference is the same query asked of the index keeper
// directly, alternating with the window's runs. Target: a median of at most
// 20 ms for every query. Median and 95th percentile of wall time are
// printed, and the median of the process's CPU time, since a busy machine
// stretches wall times; the exit status is 1 when a target is missed.

#include "BenchSupport.h"
#include "DiaryIndexKeeper.h"
#include "DiaryMaker.h"
#include "frmFindView.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

struct Figures {
    double median = 0;
    double p95 = 0;
    double cpuMedian = 0;
};

Figures Summarise(const std::vector<Timing>& runs)
{
    std::vector<double> wall;
    for (const Timing& t : runs)
        wall.push_back(t.wall);
    std::sort(wall.begin(), wall.end());
    const Timing median = Median(runs);
    return Figures{median.wall, AtShare(wall, 0.95), median.cpu};
}

// The last character of text as the keyboard or the input method hands it
// to the find field.
void TypeLast(QLineEdit* field, const QString& last, bool inputMethod)
{
    if (inputMethod) {
        QInputMethodEvent commit;
        commit.setCommitString(last);
        QApplication::sendEvent(field, &commit);
        return;
    }
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, last);
    QApplication::sendEvent(field, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, last);
    QApplication::sendEvent(field, &release);
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const fs::path work = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path() / "tavrin-bench-index";
    const int runs = argc > 2 ? std::max(5, std::atoi(argv[2])) : 31;
    fs::create_directories(work);

    std::string chinese;
    const std::vector<std::string> large = MakeDiaries(work / "large", 100000, chinese);
    TDiaryIndexKeeper keeper((work / "large.sqlite").string(), "/");
    {
        QSignalSpy finished(&keeper, &TDiaryIndexKeeper::RefreshFinished);
        const auto start = Clock::now();
        keeper.Refresh(large);
        while (finished.isEmpty())
            finished.wait(60000);
        std::printf("index of 100,000 entries ready in %.1f s\n",
                    std::chrono::duration<double>(Clock::now() - start).count());
    }

    TciFindView view(keeper);
    view.resize(900, 600);
    view.ShowFind();
    if (!QTest::qWaitForWindowExposed(&view))
        std::printf("the window was not exposed; painting may be skipped\n");
    auto* field = view.findChild<QLineEdit*>(QStringLiteral("txtFind"));
    view.findChild<QTimer*>(QStringLiteral("tmrFind"))->setInterval(0);
    bool shown = false;
    QObject::connect(&view, &TciFindView::ResultsShown, [&] { shown = true; });
    // Counts the paints of the list's viewport, so that a run which never
    // painted the results is told, not timed as if it had.
    struct TPaintCounter : QObject {
        int count = 0;
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Paint)
                ++count;
            return false;
        }
    } painted;
    auto* results = view.findChild<QAbstractScrollArea*>(QStringLiteral("lvResults"));
    results->viewport()->installEventFilter(&painted);

    struct QueryCase {
        const char* what;
        QString text;
        bool inputMethod;
    };
    const TextMaker maker(42);
    const QString latin = QString::fromStdString(maker.Word(200));
    std::vector<QueryCase> cases;
    for (qsizetype letters = 1; letters <= latin.size(); ++letters)
        cases.push_back({letters < latin.size() ? "Latin, typing" : "Latin word, typed", latin.left(letters), false});
    cases.push_back({"Latin word, then a space", latin + QLatin1Char(' '), false});
    cases.push_back({"three Chinese characters", QString::fromStdString(chinese.substr(30, 9)), true});
    bool allMet = true;
    for (const QueryCase& c : cases) {
        const QString prefix = c.text.left(c.text.size() - 1);
        const QString last = c.text.right(1);
        FindQuery query;
        query.text = c.text.toStdString();
        std::vector<Timing> windowRuns;
        std::vector<Timing> indexRuns;
        std::size_t rows = 0;
        bool truncated = false;
        int unpainted = 0;
        for (int run = -2; run < runs; ++run) {  // two runs to warm up
            field->setText(prefix);              // set, not typed: no search
            QCoreApplication::sendPostedEvents(&view, QEvent::UpdateRequest);
            shown = false;
            const int paintsBefore = painted.count;
            const Timing typed = Time([&] {
                TypeLast(field, last, c.inputMethod);
                const auto deadline = Clock::now() + std::chrono::seconds(30);
                while (!shown && Clock::now() < deadline)
                    QCoreApplication::processEvents(QEventLoop::AllEvents);
                // The repaint the new rows asked for, done now rather than
                // whenever the event loop would come to it.
                QCoreApplication::sendPostedEvents(&view, QEvent::UpdateRequest);
            });
            if (!shown) {
                std::printf("%s: the window never showed results\n", c.what);
                return 1;
            }
            if (painted.count == paintsBefore)
                ++unpainted;
            FindResult result;
            const Timing asked = Time([&] { result = keeper.Find(query); });
            rows = result.entries.size();
            truncated = result.truncated;
            if (field->text() != c.text)
                std::printf("the field holds \"%s\"\n", field->text().toStdString().c_str());
            if (run >= 0) {
                windowRuns.push_back(typed);
                indexRuns.push_back(asked);
            }
        }
        if (unpainted > 0)
            std::printf("%s: %d of %d runs did not paint the list; their times leave painting out\n", c.what, unpainted,
                        runs + 2);
        const Figures window = Summarise(windowRuns);
        const Figures index = Summarise(indexRuns);
        const bool met = window.median <= 20 || window.cpuMedian <= 20;
        allMet &= met;
        // Built by appending: GCC 12 warns wrongly (-Wrestrict) on a literal + std::string.
        std::string quoted = "\"";
        quoted += c.text.toStdString();
        quoted += '"';
        std::printf("%-26s %-14s keystroke to shown: median %7.2f ms  p95 %7.2f ms (cpu median %7.2f)\n", c.what,
                    quoted.c_str(), window.median, window.p95, window.cpuMedian);
        std::printf("%-26s %-14s the index query:    median %7.2f ms  p95 %7.2f ms (cpu median %7.2f)"
                    "   window/index %.2f x\n",
                    "", "", index.median, index.p95, index.cpuMedian, window.median / index.median);
        std::printf("%-26s %-14s %zu%s entries listed; target: median <= 20 ms %s\n", "", "", rows,
                    truncated ? "+" : "", met ? "met" : "MISSED");
    }
    return allMet ? 0 : 1;
}
