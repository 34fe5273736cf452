#pragma once
#include "DiaryIndex.h"
#include "StringList.h"
#include "Worker.h"

#include <QMutex>
#include <QObject>
#include <QThread>

#include <atomic>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <vector>

// Keeps the archive index fresh without the window ever waiting for it. It
// owns a worker thread holding the writing TDiaryIndex: refreshes, updates
// after Save Doc and forgets after Delete run there in the order asked, and a
// new refresh cancels one still running. Queries run on the calling thread
// over a connection of their own, so a refresh never blocks typing.
//
// The signals arrive through the keeper's own thread's event loop. Destroying
// the keeper cancels what runs and waits for the worker to end. The worker is
// a QThread of its own rather than a TWorker run: the writing connection must
// stay on the thread that opened it for the keeper's whole life. Jobs and
// signals still cross threads through TDelivery, under one run that lasts
// until the keeper closes.
class TDiaryIndexKeeper : public QObject {
    Q_OBJECT
public:
    // databasePath: the database file (QStandardPaths::CacheLocation in the
    // program, a temporary folder in tests); dateSeparator: the user's date
    // separator, for reading diary headers.
    TDiaryIndexKeeper(std::string databasePath, std::string dateSeparator, QObject* parent = nullptr);
    ~TDiaryIndexKeeper() override;

    // Brings the index in line with a snapshot of the picture list (full
    // paths in list order); supersedes a refresh still running.
    void Refresh(std::vector<std::string> picturePaths);
    // The same from a copy of the list itself: a copy of a compact list is a
    // few block copies, so the window's thread never spends time on a
    // million strings; they are made on the worker.
    void Refresh(TStringList pictures);
    // After a walk of scanFolder: the refresh, then the search for diary
    // files that pictures renamed or moved inside it left behind
    // (TDiaryIndex::FindMovedPictures), when the refresh completed. What it
    // finds comes as ReattachFound with walk, for the receiver to check
    // against the list it shows by then.
    void RefreshAfterWalk(TStringList pictures, std::string scanFolder, unsigned walk);
    // A diary file was moved beside the picture it belongs to.
    void Reattached(std::string oldDocPath, std::string newDocPath, std::string picturePath);
    // The person declined these moves; they are not offered again.
    void Decline(std::vector<TReattachOffer> offers);
    // After Save Doc: reads the diary file again.
    void Update(std::string docPath, std::string picturePath);
    // After Delete: drops the diary file's row.
    void Forget(std::string docPath);
    // Ends a running refresh; what it read so far stays.
    void Cancel();

    // Queries; call them on the thread that created the keeper. They wait
    // only for the database to be opened (milliseconds), never for a refresh.
    FindResult Find(const FindQuery& query);
    FindResult OnThisDay(unsigned month, unsigned day, int year);
    // The entries of one year for the calendar, answered by YearAnswered. It
    // runs on a worker of its own over a reading connection of its own, so
    // that neither the window nor a refresh waits for it; a later ask
    // supersedes an earlier one, whose answer is dropped.
    void AskYear(int year);

    // Runs every job asked so far and returns; for tests and an orderly end.
    void WaitForIdle();
    // Calls then on the keeper's thread once every job asked so far has run,
    // without waiting for them; dropped when the keeper goes first.
    void AfterPending(std::function<void()> then);

signals:
    // Files read and files to read while a refresh reads, at most a few
    // times a second.
    void ProgressChanged(int done, int total);
    // A refresh ended: completed is false when it was cancelled or failed.
    void RefreshFinished(bool completed, int read, int removed);
    // The index changed (a refresh wrote rows, an update or a forget ran):
    // a shown result list may be stale.
    void IndexChanged();
    // A short text for the message panel.
    void NoteRaised(const QString& note);
    // Diary files left behind and the pictures they belong to, found after
    // the refresh RefreshAfterWalk asked for with walk; never empty.
    void ReattachFound(const std::vector<TReattachOffer>& offers, unsigned walk);
    // The answer to the latest AskYear: year's entries by date.
    void YearAnswered(int year, const FindResult& result);

private:
    template <typename Job>
    void Post(Job job);
    // then: run on the worker after a refresh that completed, with its
    // paths and its cancellation.
    using AfterRefresh =
        std::function<void(const std::vector<std::string>& paths, const std::function<bool()>& cancelled)>;
    void StartRefresh(std::function<std::vector<std::string>()> picturePaths, AfterRefresh then = {});
    template <typename Signal, typename... Args>
    void Deliver(Signal signal, Args... args);
    void RunOnWorker(std::function<void()> job);
    bool Closing() const { return !FDelivery.IsCurrent(FLife); }
    TDiaryIndex* Reader();
    void PublishDatabase();  // on the worker, after the writer opened or rebuilt
    std::string IndexNote();

    QThread FThread;
    QObject* FWorker = nullptr;            // lives on FThread; runs the jobs
    std::unique_ptr<TDiaryIndex> FWriter;  // created, used and destroyed on FThread
    std::unique_ptr<TDiaryIndex> FReader;  // on the keeper's thread
    int FReaderGeneration = -1;
    std::shared_future<void> FOpened;
    QMutex FDatabaseLock;         // guards the two below, set by the worker
    QString FDatabaseName;        // what the writer uses; empty when nothing
    int FDatabaseGeneration = 0;  // the writer's TDiaryIndex::Generation()
    std::string FDatabaseNote;    // why the index is kept for this run only; empty when it is not
    std::atomic<unsigned> FRefreshNumber{0};
    // Jobs go to FWorker, signals come back here; the keeper's closing
    // supersedes FLife, and what is still queued for it is dropped.
    TDelivery FDelivery{this};
    const TRun FLife = FDelivery.Supersede();
    std::string FDatabasePath;
    std::string FDateSeparator;
    // Answers AskYear; goes first when the keeper closes, before the
    // database it reads.
    std::unique_ptr<TWorker> FYearWorker = std::make_unique<TWorker>(this);
};
