#include "DiaryIndexKeeper.h"

#include <QCoreApplication>

#include <functional>

TDiaryIndexKeeper::TDiaryIndexKeeper(std::string databasePath, std::string dateSeparator, QObject* parent)
    : QObject(parent), FDatabasePath(std::move(databasePath)), FDateSeparator(std::move(dateSeparator))
{
    FThread.setObjectName(QStringLiteral("DiaryIndex"));
    FWorker = new QObject();
    FWorker->moveToThread(&FThread);
    connect(&FThread, &QThread::finished, FWorker, &QObject::deleteLater);

    auto opened = std::make_shared<std::promise<void>>();
    FOpened = opened->get_future().share();
    // The database is opened as the thread's first act, before any job and
    // even when the keeper closes at once: the connection is this thread's.
    const auto open = [this, opened] {
        try {
            FWriter = std::make_unique<TDiaryIndex>(FDatabasePath, FDateSeparator);
            PublishDatabase();
        } catch (const std::exception& error) {
            // Out of memory, say: queries must not wait for ever.
            FWriter.reset();
            Deliver(&TDiaryIndexKeeper::NoteRaised,
                    QCoreApplication::translate("DiaryIndex", "The archive index is not available: %1")
                        .arg(QString::fromLocal8Bit(error.what())));
        }
        opened->set_value();
        if (FWriter && !FWriter->Note().empty())
            Deliver(&TDiaryIndexKeeper::NoteRaised, QString::fromStdString(FWriter->Note()));
    };
    connect(&FThread, &QThread::started, FWorker, open, Qt::DirectConnection);
    FThread.start(QThread::LowPriority);
}

TDiaryIndexKeeper::~TDiaryIndexKeeper()
{
    // Jobs still queued are dropped, and a refresh running stops.
    FDelivery.Supersede();
    FYearWorker.reset();
    // The reader lets go first: an index kept for the run goes with the
    // writer, files and folder.
    FReader.reset();
    // The connection is closed on the thread that opened it.
    RunOnWorker([this] { FWriter.reset(); });
    FThread.quit();
    FThread.wait();
}

template <typename Job>
void TDiaryIndexKeeper::Post(Job job)
{
    FDelivery.DeliverTo(FWorker, FLife, std::move(job));
}

// Runs job on the worker after every job asked so far, and waits for it.
void TDiaryIndexKeeper::RunOnWorker(std::function<void()> job)
{
    std::promise<void> ran;
    std::future<void> done = ran.get_future();
    FDelivery.DeliverTo(FWorker, FDelivery.Current(), [&job, &ran] {
        job();
        ran.set_value();
    });
    done.wait();
}

// Signals are emitted on the keeper's own thread, so that a receiver
// connected right after construction misses nothing and a keeper destroyed
// with deliveries pending simply drops them.
template <typename Signal, typename... Args>
void TDiaryIndexKeeper::Deliver(Signal signal, Args... args)
{
    FDelivery.Deliver(FLife, [this, signal, args...] { (this->*signal)(args...); });
}

void TDiaryIndexKeeper::Refresh(std::vector<std::string> picturePaths)
{
    StartRefresh([paths = std::move(picturePaths)]() mutable { return std::move(paths); });
}

namespace {

std::function<std::vector<std::string>()> PathsOf(TStringList pictures)
{
    return [list = std::move(pictures)] {
        std::vector<std::string> paths;
        paths.reserve(static_cast<std::size_t>(list.Count()));
        for (int i = 0; i < list.Count(); ++i)
            paths.push_back(list.Strings(i));
        return paths;
    };
}

}  // namespace

void TDiaryIndexKeeper::Refresh(TStringList pictures)
{
    StartRefresh(PathsOf(std::move(pictures)));
}

// The search runs on this thread right after the refresh: it needs the rows
// the refresh left, and the window never waits for either.
void TDiaryIndexKeeper::RefreshAfterWalk(TStringList pictures, std::string scanFolder, unsigned walk)
{
    StartRefresh(PathsOf(std::move(pictures)),
                 [this, scanFolder = std::move(scanFolder), walk](const std::vector<std::string>& paths,
                                                                  const std::function<bool()>& cancelled) {
                     std::vector<TReattachOffer> offers = FWriter->FindMovedPictures(paths, scanFolder, cancelled);
                     if (!offers.empty() && !cancelled())
                         Deliver(&TDiaryIndexKeeper::ReattachFound, std::move(offers), walk);
                 });
}

void TDiaryIndexKeeper::Reattached(std::string oldDocPath, std::string newDocPath, std::string picturePath)
{
    Post([this, oldDocPath = std::move(oldDocPath), newDocPath = std::move(newDocPath),
          picturePath = std::move(picturePath)] {
        if (Closing() || !FWriter)
            return;
        const std::string note = FWriter->Reattached(oldDocPath, newDocPath, picturePath);
        if (!note.empty())
            Deliver(&TDiaryIndexKeeper::NoteRaised, QString::fromStdString(note));
        Deliver(&TDiaryIndexKeeper::IndexChanged);
    });
}

void TDiaryIndexKeeper::Decline(std::vector<TReattachOffer> offers)
{
    Post([this, offers = std::move(offers)] {
        if (Closing() || !FWriter)
            return;
        const std::string note = FWriter->Decline(offers);
        if (!note.empty())
            Deliver(&TDiaryIndexKeeper::NoteRaised, QString::fromStdString(note));
    });
}

void TDiaryIndexKeeper::StartRefresh(std::function<std::vector<std::string>()> picturePaths, AfterRefresh then)
{
    const unsigned number = ++FRefreshNumber;
    Post([this, number, picturePaths = std::move(picturePaths), then = std::move(then)] {
        const auto cancelled = [this, number] { return Closing() || FRefreshNumber != number; };
        if (cancelled() || !FWriter) {
            Deliver(&TDiaryIndexKeeper::RefreshFinished, false, 0, 0);
            return;
        }
        const std::vector<std::string> paths = picturePaths();
        const RefreshSummary summary = FWriter->Refresh(
            paths, [this](int done, int total) { Deliver(&TDiaryIndexKeeper::ProgressChanged, done, total); },
            cancelled);
        PublishDatabase();
        if (!summary.note.empty())
            Deliver(&TDiaryIndexKeeper::NoteRaised, QString::fromStdString(summary.note));
        if (summary.read > 0 || summary.removed > 0)
            Deliver(&TDiaryIndexKeeper::IndexChanged);
        const bool completed = !summary.cancelled && !summary.failed;
        Deliver(&TDiaryIndexKeeper::RefreshFinished, completed, summary.read, summary.removed);
        if (then && completed && FWriter && !cancelled())
            then(paths, cancelled);
    });
}

void TDiaryIndexKeeper::Update(std::string docPath, std::string picturePath)
{
    Post([this, docPath = std::move(docPath), picturePath = std::move(picturePath)] {
        if (Closing() || !FWriter)
            return;
        const std::string note = FWriter->Update(docPath, picturePath);
        if (!note.empty())
            Deliver(&TDiaryIndexKeeper::NoteRaised, QString::fromStdString(note));
        Deliver(&TDiaryIndexKeeper::IndexChanged);
    });
}

void TDiaryIndexKeeper::Forget(std::string docPath)
{
    Post([this, docPath = std::move(docPath)] {
        if (Closing() || !FWriter)
            return;
        const std::string note = FWriter->Forget(docPath);
        if (!note.empty())
            Deliver(&TDiaryIndexKeeper::NoteRaised, QString::fromStdString(note));
        Deliver(&TDiaryIndexKeeper::IndexChanged);
    });
}

void TDiaryIndexKeeper::Cancel()
{
    ++FRefreshNumber;
}

void TDiaryIndexKeeper::WaitForIdle()
{
    RunOnWorker([] {});
}

void TDiaryIndexKeeper::AfterPending(std::function<void()> then)
{
    Post([this, then = std::move(then)] { FDelivery.Deliver(FLife, then); });
}

void TDiaryIndexKeeper::PublishDatabase()
{
    const QMutexLocker lock(&FDatabaseLock);
    FDatabaseName = FWriter->IsOpen() ? FWriter->DatabaseName() : QString();
    FDatabaseGeneration = FWriter->Generation();
    // An index kept for the run only starts empty each time: every answer
    // says so, not just the message that went by once.
    FDatabaseNote = FWriter->IsOpen() && FWriter->InMemory() ? FWriter->Note() : std::string();
}

std::string TDiaryIndexKeeper::IndexNote()
{
    const QMutexLocker lock(&FDatabaseLock);
    return FDatabaseNote;
}

TDiaryIndex* TDiaryIndexKeeper::Reader()
{
    FOpened.wait();
    QString name;
    int generation = 0;
    {
        const QMutexLocker lock(&FDatabaseLock);
        name = FDatabaseName;
        generation = FDatabaseGeneration;
    }
    if (name.isEmpty())
        return nullptr;
    // After a rebuild the writer's database is a new file (or memory): the
    // reader's connection would still see the old one.
    if (!FReader || generation != FReaderGeneration || !FReader->IsOpen()) {
        FReader.reset();
        FReader = TDiaryIndex::OpenForReading(name);
        FReaderGeneration = generation;
    }
    return FReader.get();
}

namespace {

FindResult NotSearched(std::string note)
{
    FindResult result;
    result.note = std::move(note);
    return result;
}

}  // namespace

FindResult TDiaryIndexKeeper::Find(const FindQuery& query)
{
    if (QThread::currentThread() != thread())
        return NotSearched("The archive can only be searched from the window's thread.");
    TDiaryIndex* reader = Reader();
    if (!reader)
        return NotSearched(
            QCoreApplication::translate("DiaryIndex", "The archive index is not available.").toStdString());
    FindResult result = reader->Find(query);
    result.indexNote = IndexNote();
    return result;
}

FindResult TDiaryIndexKeeper::OnThisDay(unsigned month, unsigned day, int year)
{
    if (QThread::currentThread() != thread())
        return NotSearched("The archive can only be searched from the window's thread.");
    TDiaryIndex* reader = Reader();
    if (!reader)
        return NotSearched(
            QCoreApplication::translate("DiaryIndex", "The archive index is not available.").toStdString());
    FindResult result = reader->OnThisDay(month, day, year);
    result.indexNote = IndexNote();
    return result;
}

void TDiaryIndexKeeper::AskYear(int year)
{
    TWorker* const worker = FYearWorker.get();
    worker->Start([this, worker, year](std::stop_token, TRun run) {
        // The worker waits for the database to be opened, never the window.
        FOpened.wait();
        QString name;
        {
            const QMutexLocker lock(&FDatabaseLock);
            name = FDatabaseName;
        }
        FindResult result;
        if (name.isEmpty()) {
            result = NotSearched("The archive index is not available.");
        } else {
            // A connection belongs to the thread that opened it: this run's own.
            const std::unique_ptr<TDiaryIndex> reader = TDiaryIndex::OpenForReading(name);
            result = reader->EntriesOfYear(year);
        }
        result.indexNote = IndexNote();
        worker->Deliver(run, [this, year, result = std::move(result)] { emit YearAnswered(year, result); });
    });
}
