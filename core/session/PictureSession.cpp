#include "PictureSession.h"

#include "BackgroundScan.h"
#include "CommandLine.h"
#include "DiaryIndexKeeper.h"
#include "DiaryReattach.h"
#include "FileChange.h"
#include "Paths.h"
#include "PictureDate.h"
#include "Preloader.h"
#include "SlideShow.h"
#include "SlideTiming.h"
#include "StartupReadAhead.h"
#include "UserDates.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>
#include <QStringList>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <utility>

namespace {

// A refresh that reads this many diary files is a first build (or one after
// the index was thrown away): long enough to be worth a progress message.
constexpr int kShownRefresh = 200;

std::string ArchiveDatabasePath()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    // A folder that cannot be made leaves the index in memory for the run,
    // which the keeper says in the message panel.
    QDir().mkpath(folder);
    return PathFromQString(folder + QStringLiteral("/diary-index.sqlite"));
}

// How one of Delete's two files ended; cause says why deleting it for good
// failed.
struct TFileEnd {
    TFileFate fate = TFileFate::Missing;
    std::string cause;
};

// To the Trash; where no Trash takes the file, deleted for good only on the
// person's word.
TFileEnd RemoveFile(const std::string& path, const TAskDeleteForGood& askDeleteForGood)
{
    const TTrashResult trash = MoveToTrash(path);
    switch (trash.outcome) {
    case TTrashOutcome::Trashed:
        return {TFileFate::Trashed, {}};
    case TTrashOutcome::Missing:
        return {TFileFate::Missing, {}};
    case TTrashOutcome::Protected:
        return {TFileFate::Protected, {}};
    case TTrashOutcome::NoTrash:
        break;
    }
    if (!askDeleteForGood || !askDeleteForGood(path, trash.reason))
        return {TFileFate::KeptByAnswer, {}};
    if (DeleteFile(path))
        return {TFileFate::DeletedForGood, {}};
    return {TFileFate::NotDeleted, std::strerror(errno)};
}

bool Gone(TFileFate fate)
{
    return fate == TFileFate::Trashed || fate == TFileFate::DeletedForGood;
}

bool Stayed(TFileFate fate)
{
    return fate == TFileFate::KeptByAnswer || fate == TFileFate::Protected || fate == TFileFate::NotDeleted;
}

bool Refused(TFileFate fate)
{
    return fate == TFileFate::Protected || fate == TFileFate::NotDeleted;
}

QString FateSentence(const QString& file, const TFileEnd& end)
{
    switch (end.fate) {
    case TFileFate::Trashed:
        return QCoreApplication::translate("TciMain", "%1 went to the Trash.").arg(file);
    case TFileFate::DeletedForGood:
        return QCoreApplication::translate("TciMain", "%1 was deleted for good.").arg(file);
    case TFileFate::KeptByAnswer:
        return QCoreApplication::translate("TciMain", "%1 stays where it is.").arg(file);
    case TFileFate::Protected:
        return QCoreApplication::translate("TciMain", "%1 is write-protected and stays where it is.").arg(file);
    case TFileFate::NotDeleted:
        return QCoreApplication::translate("TciMain", "%1 could not be deleted (%2) and stays where it is.")
            .arg(file, QString::fromLocal8Bit(end.cause));
    case TFileFate::Missing:
        break;
    }
    return {};
}

// Due when a file stayed against the person's Yes, or when one of the two
// went and the other stayed: nothing is left half done unsaid. Every file
// that was there is named with what became of it.
QString DeleteReport(const std::string& picturePath, const TFileEnd& picture, const std::string& docPath,
                     const TFileEnd& diary)
{
    const bool split = (Gone(picture.fate) && Stayed(diary.fate)) || (Stayed(picture.fate) && Gone(diary.fate));
    if (!split && !Refused(picture.fate) && !Refused(diary.fate))
        return {};
    QStringList sentences;
    if (picture.fate != TFileFate::Missing)
        sentences << FateSentence(
            QCoreApplication::translate("TciMain", "The picture \"%1\"").arg(QStringFromPath(picturePath)), picture);
    if (diary.fate != TFileFate::Missing) {
        const QString file = sentences.isEmpty() ? QCoreApplication::translate("TciMain", "The diary file \"%1\"")
                                                 : QCoreApplication::translate("TciMain", "Its diary file \"%1\"");
        sentences << FateSentence(file.arg(QStringFromPath(docPath)), diary);
    }
    return sentences.join(QLatin1Char('\n'));
}

}  // namespace

TPictureSession::TPictureSession(TProgramFolders folders, QObject* parent)
    : QObject(parent), FFolders(std::move(folders))
{
    FPreloader = new TPreloader(this);
    FPreloader->setObjectName(QStringLiteral("Preloader"));
    connect(FPreloader, &TPreloader::ShownDecoded, this, [this](const std::string& path) { ShownDecoded(path); });
    FView = std::make_unique<TView>(FFolders.listFolder);
    FEnvironment = std::make_unique<TEnvironment>(FFolders.settingsFile, FFolders.settingsScanFolder);
    FSlideShow = new TSlideShow(
        *FView, [this] { return FEnvironment->GetSequenceType(); }, [this] { return FEnvironment->GetRepeat(); },
        this);
    // A tick steps as Previous and Next do.
    connect(FSlideShow, &TSlideShow::StepRequested, this, [this](TStep step) { Step(step); });
    connect(FSlideShow, &TSlideShow::RunningChanged, this, &TPictureSession::ShowRunningChanged);

    FScan = new TBackgroundScan(this);
    FScan->setObjectName(QStringLiteral("ScanJob"));
    connect(FScan, &TBackgroundScan::Progress, this,
            [this](int found) { emit StatusMessage(QCoreApplication::translate("TciMain", "Scaning %1").arg(found)); });
    connect(FScan, &TBackgroundScan::Finished, this,
            [this](const std::shared_ptr<TStringList>& found) { ScanLanded(found, FWalkNumber); });
    connect(FScan, &TBackgroundScan::Cancelled, this, [this] { ScanCancelled(); });

    FArchive = new TDiaryIndexKeeper(ArchiveDatabasePath(), UserDateSeparator(), this);
    FArchive->setObjectName(QStringLiteral("Archive"));
    connect(FArchive, &TDiaryIndexKeeper::ProgressChanged, this,
            [this](int done, int total) { ArchiveProgress(done, total); });
    connect(FArchive, &TDiaryIndexKeeper::RefreshFinished, this,
            [this](bool completed, int, int) { ArchiveRefreshed(completed); });
    connect(FArchive, &TDiaryIndexKeeper::NoteRaised, this, &TPictureSession::StatusMessage);
    connect(FArchive, &TDiaryIndexKeeper::ReattachFound, this,
            [this](const std::vector<TReattachOffer>& offers, unsigned walk) { ReattachLanded(offers, walk); });
}

TPictureSession::~TPictureSession()
{
    // The show and the walk go first: nothing may tick or arrive into what
    // is released after them. The preloader waits for a decode in flight;
    // the keeper cancels a refresh still running.
    delete FSlideShow;
    delete FScan;
    delete FPreloader;
    delete FArchive;
}

bool TPictureSession::ShowRunning() const
{
    return FSlideShow && FSlideShow->IsRunning();
}

bool TPictureSession::ScanRunning() const
{
    return FScan && FScan->IsRunning();
}

int TPictureSession::StoredIndex() const
{
    return FEnvironment->GetSaveIndex() ? FEnvironment->GetPicIndex() : 0;
}

TPreviewTarget TPictureSession::Target() const
{
    const TPreviewArea area = FPreviewArea ? FPreviewArea() : TPreviewArea{};
    return {area.size, area.ratio, OrientationRuleFor(FEnvironment->GetAutoRotate())};
}

// The list file and the entry the stored index names, fitted into the
// preview the stored geometry gives: the whole window when the diary panel
// is hidden, else the stored preview height. The entry's path, when the
// settings keep it, lets its decode start before the list is read. Decode
// checks both guesses.
void TPictureSession::ReadAhead(qreal pixelRatio)
{
    const QSize preview(FEnvironment->GetWidth(),
                        FEnvironment->GetDocVisible() ? FEnvironment->GetPreviewHeight() : FEnvironment->GetHeight());
    FReadAhead = std::make_unique<TStartupReadAhead>(FView->ListPath(), StoredIndex(), FEnvironment->GetPicPath(),
                                                     OrientationRuleFor(FEnvironment->GetAutoRotate()), preview,
                                                     pixelRatio);
}

void TPictureSession::LoadList()
{
    if (FReadAhead)
        FReadAhead->HandListTo(*FView);
    else
        FView->LoadList();
    FSharedDiaries.ListChanged();
    FFirstWalk = FView->Count() < 1;
}

// An empty list is filled by a walk of the first scan folder (not the
// stored one, which applies from the next walk on). The walk runs while the
// window comes up; the stored index is applied to what it found.
void TPictureSession::ShowFirst()
{
    FView->SetIndex(StoredIndex());
    ShowCurrent();
    if (FFirstWalk)
        StartScan(FFolders.firstScanFolder, {[this] { FView->SetIndex(StoredIndex()); }, {}, true});
}

void TPictureSession::ReleaseReadAhead()
{
    FReadAhead.reset();
}

TCurrentPicture TPictureSession::Describe() const
{
    TCurrentPicture current;
    current.index = FView->GetIndex();
    current.count = FView->Count();
    current.folder = FView->GetCurrentDir();
    current.fileName = FView->GetCurrentFileName();
    current.picturePath = FView->GetCurrentPath();
    current.docPath = FView->GetCurrentDocPath();
    if (FView->IsValidIndex())
        current.diaryOwner = FSharedDiaries.OwnerOf(*FView, FView->GetIndex());
    return current;
}

// Start-up's picture may have been read already, while the window was
// built; else the preloader has it or decodes it. A failure is carried to
// the view, which reports it once the entry and the status have followed.
void TPictureSession::Decode(TCurrentPicture& current)
{
    if (FView->Count() < 1)
        return;
    const std::string& path = current.picturePath;
    const TPreviewTarget target = Target();
    // The pictures the next steps may want are decoded while this one is
    // looked at.
    TNeighbours next = NextPictures();
    FPreloader->Prepare(path, std::move(next.decode), target, std::move(next.keep));
    FStandInShown = false;
    if (!FileExists(path)) {
        current.missing = true;
        return;
    }
    try {
        std::optional<TShownPicture> ahead = FReadAhead ? FReadAhead->TakePicture(path, target) : std::nullopt;
        current.picture = ahead ? std::move(*ahead) : FPreloader->Load(path, target);
        FStandInShown = current.picture->standIn;
    } catch (...) {
        current.error = std::current_exception();
    }
}

// Two ahead while the steps keep going one way (a show always does), one
// each way otherwise. A single worker, on a single processor core, could
// only decode the second ahead with the time the window needs.
TNeighbours TPictureSession::NextPictures() const
{
    const bool show = ShowRunning();
    const TStep direction = show ? FEnvironment->GetSequenceType() : FLastStep;
    const bool travelling = FPreloader->Workers() > 1 && (show || FStepBefore == FLastStep);
    return NeighbourPaths(*FView, direction, FEnvironment->GetRepeat(), travelling);
}

void TPictureSession::StepTaken(TStep step)
{
    FStepBefore = std::exchange(FLastStep, step);
}

// The decode of the picture shown as a stand-in has landed: the picture
// itself replaces it, or its error is told, provided it is still the
// current picture, and never inside a question's event loop.
void TPictureSession::ShownDecoded(const std::string& path)
{
    if (FFinished || !FStandInShown || !FView->IsValidIndex() || FView->GetCurrentPath() != path)
        return;
    if (FHoldLanding && FHoldLanding()) {
        QTimer::singleShot(kHeldWalkRetryMs, this, [this, path] { ShownDecoded(path); });
        return;
    }
    TCurrentPicture current = Describe();
    Decode(current);
    // As a failing step does: a running show stops before the box opens.
    if (current.error)
        SetShow(false);
    emit PictureChanged(current);
}

void TPictureSession::ShowCurrent(bool step)
{
    TCurrentPicture current = Describe();
    // Only a picture without an entry has its head read for a date, and only
    // when it becomes current (not when the preview changes size).
    if (!current.docPath.empty() && !FileExists(current.docPath))
        current.newEntryDate = PictureTakenDate(current.picturePath);
    current.step = step;
    Decode(current);
    emit CurrentChanged(current);
    // Asked once: the answer Describe had holds while the picture is still
    // the current one.
    const bool still = FView->IsValidIndex() && FView->GetCurrentPath() == current.picturePath;
    TellSharedDiary(still ? std::optional<std::string>(current.diaryOwner) : std::nullopt);
}

// Said after the window has shown the picture and its entry, which clear
// the message panel, and again after a walk's last word: the person reads
// it before typing into an entry another picture has too. known: the
// current picture's owner, when the caller has it.
void TPictureSession::TellSharedDiary(const std::optional<std::string>& known)
{
    if (!FView->IsValidIndex())
        return;
    const std::string owner = known ? *known : FSharedDiaries.OwnerOf(*FView, FView->GetIndex());
    if (!owner.empty())
        emit StatusMessage(SharedDiaryNote(FView->GetCurrentDocPath(), owner));
}

void TPictureSession::ShowPictureAgain()
{
    TCurrentPicture current = Describe();
    Decode(current);
    emit PictureChanged(current);
}

void TPictureSession::Step(TStep step)
{
    StepTaken(step);
    FSlideShow->Step(step);
    ShowCurrent(true);
}

// The first or last picture, as a step makes a picture current; nothing in
// an empty list.
void TPictureSession::GoToEnd(TStep toward)
{
    if (FView->Count() < 1)
        return;
    StepTaken(toward);
    FView->SetIndex(toward == TStep::Next ? FView->Count() - 1 : 0);
    ShowCurrent(true);
}

bool TPictureSession::GoToNumber(int number)
{
    if (number < 1 || number > FView->Count())
        return false;
    const int index = number - 1;
    StepTaken(index < FView->GetIndex() ? TStep::Previous : TStep::Next);
    FView->SetIndex(index);
    ShowCurrent(true);
    return true;
}

// A result becomes the current picture as a step would make it; a picture the
// list no longer holds is looked for by a new walk of the scan folder first.
void TPictureSession::GoToPath(const std::string& path)
{
    const int index = FView->IndexOf(path);
    if (index >= 0) {
        FView->SetIndex(index);
        ShowCurrent(true);
        return;
    }
    StartScan(FEnvironment->GetScanPath(), {[this, path] {
                                                const int found = FView->IndexOf(path);
                                                if (found >= 0)
                                                    FView->SetIndex(found);
                                            },
                                            {}});
}

// A folder named on the command line becomes the scan folder and is scanned;
// a picture's folder is, and the picture becomes current.
void TPictureSession::OpenPath(const std::string& path)
{
    const TStartTarget target = ResolveStartPath(path, FEnvironment->GetFilter());
    FEnvironment->SetScanPath(target.folder);
    StartScan(target.folder, {[this, picture = target.picture] {
                                  const int index = picture.empty() ? -1 : FView->IndexOf(picture);
                                  FView->SetIndex(index >= 0 ? index : 0);
                              },
                              {}});
}

void TPictureSession::ToggleScan()
{
    if (CancelScan())
        return;
    StartScan(FEnvironment->GetScanPath(), {});
}

bool TPictureSession::CancelScan()
{
    if (!FScan->IsRunning())
        return false;
    FScan->Cancel();
    return true;
}

// The show reads its delay now.
void TPictureSession::SetShow(bool on)
{
    if (on)
        FSlideShow->Start(FEnvironment->GetSlideDelay());
    else
        FSlideShow->Stop();
}

// The usual show with the usual delay and direction, over the pictures in
// their order, starting with the first at once.
void TPictureSession::StartRouteShow(std::vector<std::string> picturePaths)
{
    FSlideShow->StartRoute(std::move(picturePaths), FEnvironment->GetSlideDelay());
    Step(FEnvironment->GetSequenceType() == TStep::Previous ? TStep::Previous : TStep::Next);
}

void TPictureSession::HoldForCaption(const std::string& docPath, QStringView entryText)
{
    if (!ShowRunning() || !FEnvironment->GetSlideCaption() || !FView->IsValidIndex() ||
        FView->GetCurrentDocPath() != docPath)
        return;
    FSlideShow->Hold(SlideHoldMs(FSlideShow->Delay(), entryText));
}

void TPictureSession::EntrySaved(const std::string& docPath, const std::string& picturePath)
{
    FArchive->Update(docPath, picturePath);
    emit StatusMessage(QCoreApplication::translate("TciMain", "Saved"));
}

std::string TPictureSession::DiaryOwnerOf(const std::string& picturePath)
{
    const int index = FView->IndexOf(picturePath);
    return index < 0 ? std::string() : FSharedDiaries.OwnerOf(*FView, index);
}

std::vector<std::string> TPictureSession::DiarySharersOf(const std::string& picturePath)
{
    return FSharedDiaries.OthersOf(*FView, FView->IndexOf(picturePath));
}

// The picture first, then its diary file, each on its own: a file that
// stays does not hold back the other. The list and the archive follow what
// left the disk. The list is rebuilt by a full scan afterwards, which keeps
// the index number: the picture that followed becomes current.
TDeleteResult TPictureSession::DeleteCurrent(const std::string& picturePath, const std::string& docPath,
                                             const TAskDeleteForGood& askDeleteForGood)
{
    FPreloader->Drop();
    const TFileEnd picture = RemoveFile(picturePath, askDeleteForGood);
    const TFileEnd diary = RemoveFile(docPath, askDeleteForGood);
    if (Gone(picture.fate) && FView->IsValidIndex()) {
        FView->Delete(FView->GetIndex());
        FSharedDiaries.ListChanged();
    }
    // What the session keeps about the entry goes with its diary file.
    if (Gone(diary.fate))
        FArchive->Forget(docPath);
    // The picture that took the deleted one's place is shown with its entry
    // at once, not when the walk ends: until then the editor would hold the
    // deleted picture's entry while the list names another picture. Then
    // Scan Files in full, and "Deleted" once the walk is done.
    FView->SetIndex(FView->GetIndex());
    ShowCurrent();
    StartScan(FEnvironment->GetScanPath(), {{}, QCoreApplication::translate("TciMain", "Deleted")});
    return {picture.fate, diary.fate, DeleteReport(picturePath, picture, docPath, diary)};
}

// Only records the folder; the list is rebuilt by the next Scan Files.
void TPictureSession::SetScanFolder(const std::string& folder)
{
    FEnvironment->SetScanPath(folder);
}

// Repeat applies from the next step; the file types from the next walk.
void TPictureSession::ApplyOptions(const TEnvironment& edited)
{
    *FEnvironment = edited;
}

void TPictureSession::DropDecoded()
{
    FPreloader->Drop();
}

// A walk still running is stopped first: its cancellation clears the
// follow-up it had, not this one.
void TPictureSession::StartScan(const std::string& folder, TScanFollowUp followUp)
{
    if (FScan->IsRunning())
        FScan->Cancel();
    emit StatusMessage(QCoreApplication::translate("TciMain", "Scaning"));
    emit ScanRunningChanged(true);
    FScanFollowUp = std::move(followUp);
    ++FWalkNumber;
    FWalkFolder = folder;
    FScan->Start(folder, FEnvironment->GetFilter(), FView->FolderCalls());
}

// A walk that ends while a question or a dialog is open waits for its
// answer: the answer may be about the picture or the entry on screen (the
// file the overwrite question named, the picture Save Picture As writes),
// which the new list must not change under it. A later walk drops it.
void TPictureSession::ScanLanded(const std::shared_ptr<TStringList>& found, unsigned walk)
{
    if (FFinished || walk != FWalkNumber)
        return;
    if (FHoldLanding && FHoldLanding()) {
        QTimer::singleShot(kHeldWalkRetryMs, this, [this, found, walk] { ScanLanded(found, walk); });
        return;
    }
    try {
        ScanFinished(std::move(*found));
    } catch (const std::exception& error) {
        emit ErrorRaised(QString::fromUtf8(error.what()));
    }
}

// The new list, the picture it makes current and "Scaned"; then whatever the
// command that asked for the walk says last.
void TPictureSession::ScanFinished(TStringList found)
{
    emit ScanRunningChanged(false);
    const TScanFollowUp followUp = std::exchange(FScanFollowUp, {});
    FPreloader->Drop();
    FView->SetScanResult(std::move(found));
    FSharedDiaries.ListChanged();
    if (followUp.placeIndex)
        followUp.placeIndex();
    ShowCurrent();
    if (!followUp.quiet)
        emit StatusMessage(QCoreApplication::translate("TciMain", "Scaned"));
    if (!followUp.message.isEmpty())
        emit StatusMessage(followUp.message);
    if (!followUp.quiet || !followUp.message.isEmpty())
        TellSharedDiary();
    FArchive->RefreshAfterWalk(static_cast<const TStringList&>(*FView), FWalkFolder, FWalkNumber);
}

// Found for the list of walk: still the list shown only while no later walk
// has begun (every change of the list comes with a walk; Delete starts one).
// Waits, as a walk's result does, while a question is open; a move whose
// diary file has unsaved changes is left out.
void TPictureSession::ReattachLanded(std::vector<TReattachOffer> offers, unsigned walk)
{
    if (FFinished || walk != FWalkNumber || FScan->IsRunning())
        return;
    if (FHoldLanding && FHoldLanding()) {
        QTimer::singleShot(kHeldWalkRetryMs, this,
                           [this, offers = std::move(offers), walk] { ReattachLanded(offers, walk); });
        return;
    }
    std::erase_if(offers, [this](const TReattachOffer& offer) { return Unsaved(offer); });
    if (!offers.empty())
        emit ReattachOffered(offers);
}

bool TPictureSession::Unsaved(const TReattachOffer& offer) const
{
    return FUnsaved && (FUnsaved(offer.docPath) || FUnsaved(offer.newDocPath));
}

// The editor holds the current picture's entry: when its diary file has just
// arrived, the entry is shown again from it (it had no changes, or the move
// would not have been made).
TReattachResult TPictureSession::Reattach(const std::vector<TReattachOffer>& offers, const std::vector<bool>& chosen)
{
    std::vector<TReattachOutcome> outcomes;
    std::vector<TReattachOffer> declined;
    bool currentArrived = false;
    for (std::size_t i = 0; i < offers.size(); ++i) {
        const TReattachOffer& offer = offers[i];
        if (i >= chosen.size() || !chosen[i]) {
            declined.push_back(offer);
            continue;
        }
        if (Unsaved(offer)) {
            outcomes.push_back({offer, {}, true, false});
            continue;
        }
        TReattachOutcome outcome = MoveDiaryBeside(offer);
        if (outcome.move.outcome == TMoveOutcome::Moved) {
            FArchive->Reattached(offer.docPath, offer.newDocPath, offer.picturePath);
            currentArrived = currentArrived || (FView->IsValidIndex() && FView->GetCurrentPath() == offer.picturePath);
        }
        outcomes.push_back(std::move(outcome));
    }
    if (!declined.empty())
        FArchive->Decline(std::move(declined));
    TReattachResult result;
    for (const TReattachOutcome& outcome : outcomes)
        result.moved += outcome.move.outcome == TMoveOutcome::Moved ? 1 : 0;
    result.report = ReattachReport(outcomes);
    if (currentArrived)
        ShowCurrent();
    return result;
}

void TPictureSession::ScanCancelled()
{
    emit ScanRunningChanged(false);
    FScanFollowUp = {};
    emit StatusMessage(QCoreApplication::translate("TciMain", "Scan cancelled"));
}

// A snapshot of the list: the index follows what the list held at this
// moment, while the list itself may change again.
void TPictureSession::RefreshArchive()
{
    FArchive->Refresh(static_cast<const TStringList&>(*FView));
}

void TPictureSession::ArchiveProgress(int done, int total)
{
    if (total < kShownRefresh)
        return;
    FArchiveProgressShown = true;
    emit StatusMessage(QCoreApplication::translate("TciMain", "Indexing diary %1/%2").arg(done).arg(total));
}

void TPictureSession::ArchiveRefreshed(bool completed)
{
    if (!std::exchange(FArchiveProgressShown, false))
        return;
    emit StatusMessage(completed ? QCoreApplication::translate("TciMain", "Diary indexed")
                                 : QCoreApplication::translate("TciMain", "Diary index not complete"));
}

void TPictureSession::Close(const TWindowPlace& place)
{
    SetShow(false);
    if (FEnvironment->GetSaveIndex()) {
        FEnvironment->SetPicIndex(FView->GetIndex());
        FEnvironment->SetPicPath(FView->GetCurrentPath());
    }
    FEnvironment->SetTop(place.area.top());
    FEnvironment->SetLeft(place.area.left());
    FEnvironment->SetHeight(place.area.height());
    FEnvironment->SetWidth(place.area.width());
    FEnvironment->SetPreviewHeight(place.previewHeight);
    FEnvironment->SetDocVisible(place.docVisible);
}

void TPictureSession::Finish()
{
    if (std::exchange(FFinished, true))
        return;
    delete std::exchange(FSlideShow, nullptr);
    delete std::exchange(FScan, nullptr);
    delete std::exchange(FPreloader, nullptr);
    delete std::exchange(FArchive, nullptr);
    // Each file is written before its owner goes, so that a refused write
    // reaches the user; a failed settings file stops the list file as well.
    FEnvironment->Save();
    FView->SaveList();
}
