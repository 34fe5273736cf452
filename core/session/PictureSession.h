#pragma once
#include "DisplayPicture.h"
#include "ProgramFolders.h"
#include "ReattachOffer.h"
#include "SharedDiary.h"
#include "Step.h"
#include "caEnvironment.h"
#include "caView.h"

#include <QDate>
#include <QObject>
#include <QRect>
#include <QSize>
#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct TNeighbours;
class TBackgroundScan;
class TDiaryIndexKeeper;
class TPreloader;
class TStartupReadAhead;
class TSlideShow;

// The current picture as the view paints it: where it stands in the list,
// the files it is read from, and the picture decoded for the preview.
struct TCurrentPicture {
    int index = -1;
    int count = 0;
    std::string folder;    // the picture's folder, as the title shows it
    std::string fileName;  // its name, as the name panel shows it
    // The picture and its diary file; empty when the list is.
    std::string picturePath;
    std::string docPath;
    // The earlier picture in the list whose diary file docPath also is
    // (photo.jpg beside photo.jpeg); empty when it is this picture's alone.
    std::string diaryOwner;
    // The day a new entry for the picture starts on (PictureTakenDate): set
    // only when no diary file is at docPath, so that an entry never shows
    // the date of the one shown before it.
    std::optional<QDate> newEntryDate;
    // Decoded for the preview; none when there is no picture, the file is
    // missing, or it could not be decoded (error says why).
    std::optional<TShownPicture> picture;
    bool missing = false;  // the list names a file that is not there
    std::exception_ptr error;
    // A step made it current (a button, a key, a tick, a Find result): a
    // running show stops before a failure is reported, else every tick
    // behind the open error box would open another.
    bool step = false;
};

// What Delete did with one of the current picture's two files.
enum class TFileFate {
    Missing,         // not there to begin with
    Trashed,         // in the Trash, where a file manager can restore it
    DeletedForGood,  // no Trash took it, and the person said to delete it
    KeptByAnswer,    // no Trash took it, and the person said to keep it
    Protected,       // without write bits: left where it is
    NotDeleted,      // deleting it for good failed: still where it is
};

struct TDeleteResult {
    TFileFate picture = TFileFate::Missing;
    TFileFate diary = TFileFate::Missing;
    // What the person is told once the command is done: a file that stayed
    // although it was to go, or the one of the two that did not go with the
    // other. Empty when everything went as asked.
    QString report;
};

// Asked about a file no Trash takes (reason says why): whether to delete it
// for good.
using TAskDeleteForGood = std::function<bool(const std::string& path, const std::string& reason)>;

// What became of the diary files offered for moving beside their pictures.
struct TReattachResult {
    int moved = 0;
    QString report;  // why each file that was to move stayed; empty when all moved
};

// Where the window was and what it showed, for the settings file.
struct TWindowPlace {
    QRect area;
    int previewHeight = 0;
    bool docVisible = true;
};

// One run of the program without its widgets: the picture list and the
// settings, the slide show, the decoders (start-up read-ahead and
// preloader), the walk of the scan folder and the archive index. The main
// window owns one, forwards the user's commands to it and paints what its
// signals carry; everything here runs without a window, so the behaviour of
// stepping, scanning, deleting and the archive is tested without one.
//
// Each value has one owner: the settings hold the scan folder, the file
// types, Repeat and the show's delay and direction; the list holds the
// pictures and the index.
class TPictureSession : public QObject {
    Q_OBJECT
public:
    // The preview's size in logical pixels and its device pixel ratio, read
    // whenever a picture is decoded for it.
    struct TPreviewArea {
        QSize size;
        qreal ratio = 1.0;
    };

    // folders: where the settings file, the list file and the first scan
    // are (decided once at start-up). Reads the settings.
    explicit TPictureSession(TProgramFolders folders, QObject* parent = nullptr);
    // Waits for decodes and walks still running; writes nothing (Finish does).
    ~TPictureSession() override;

    // The view says where pictures are shown, and when a walk's result must
    // wait (a question about the picture or entry on screen is open).
    void SetPreviewArea(std::function<TPreviewArea()> area) { FPreviewArea = std::move(area); }
    void SetLandingGate(std::function<bool()> hold) { FHoldLanding = std::move(hold); }
    // The view says which diary files have changes not yet saved (a draft,
    // the entry on screen): a move that involves one is neither offered nor
    // made, so that no typed text ends up beside the wrong picture.
    void SetUnsavedCheck(std::function<bool(const std::string& docPath)> unsaved) { FUnsaved = std::move(unsaved); }

    const TView& List() const { return *FView; }
    // The list itself, for tests that arrange it (an index, stand-in
    // directory calls) without going through a command.
    TView& List() { return *FView; }
    const TEnvironment& Settings() const { return *FEnvironment; }
    TDiaryIndexKeeper& Archive() { return *FArchive; }
    bool ShowRunning() const;
    bool ScanRunning() const;
    // The picture on screen is a stand-in until its decode lands
    // (PictureChanged then shows the picture itself).
    bool ShowsStandIn() const { return FStandInShown; }
    // The index start-up applies: the stored one when the settings keep it.
    int StoredIndex() const;

    // Start-up, in this order. ReadAhead starts reading the list and the
    // picture start-up will show while the window builds itself; LoadList
    // takes the list (throws what reading it threw); ShowFirst makes the
    // stored index current and shows it, walking the first scan folder when
    // the list was empty; ReleaseReadAhead lets go of what was not used.
    void ReadAhead(qreal pixelRatio);
    void LoadList();
    void ShowFirst();
    void ReleaseReadAhead();
    // The archive's first refresh, once the first picture is on screen;
    // false when a first walk will refresh it as it ends.
    bool RefreshDue() const { return !FFirstWalk; }

    // Commands.
    void Step(TStep step);                   // Previous, Next
    void GoToEnd(TStep toward);              // Home (Previous), End (Next)
    // The picture at number (1 for the first), as the position panel counts;
    // false, and nothing changes, when the list has no such picture.
    bool GoToNumber(int number);
    void GoToPath(const std::string& path);  // a Find result
    void OpenPath(const std::string& path);  // a folder or a picture
    void ToggleScan();                       // Scan Files: walk, or stop the walk
    bool CancelScan();                       // Escape: false when no walk runs
    void SetShow(bool on);                   // start or stop the slide show
    void StartRouteShow(std::vector<std::string> picturePaths);
    // The window captions the current picture with entryText, the entry of
    // the diary file docPath as shown: with captions on, a running show
    // stays on the picture long enough to read it (SlideHoldMs). Nothing
    // when docPath is not the current picture's diary file.
    void HoldForCaption(const std::string& docPath, QStringView entryText);
    void EntrySaved(const std::string& docPath, const std::string& picturePath);
    // The earlier picture whose diary file is also that of picturePath, as
    // TCurrentPicture::diaryOwner says it; empty when there is none or the
    // list does not hold picturePath.
    std::string DiaryOwnerOf(const std::string& picturePath);
    // Every other picture of the list whose diary file is that of
    // picturePath, the one that keeps it first.
    std::vector<std::string> DiarySharersOf(const std::string& picturePath);
    // Moves the picture and then its diary file to the Trash, shows what
    // is current afterwards and rescans; the paths are the ones the user was
    // asked about. A file no Trash takes is deleted for good only when
    // askDeleteForGood says so.
    TDeleteResult DeleteCurrent(const std::string& picturePath, const std::string& docPath,
                                const TAskDeleteForGood& askDeleteForGood);
    // The person's answer to ReattachOffered: the offers chosen move beside
    // their pictures, never over a diary file already there; the others are
    // declined and not offered again.
    TReattachResult Reattach(const std::vector<TReattachOffer>& offers, const std::vector<bool>& chosen);
    void SetScanFolder(const std::string& folder);
    // The Options dialog's edited copy of the settings.
    void ApplyOptions(const TEnvironment& edited);
    void RefreshArchive();
    // Decoded pictures are stale: the preview changed size, a file was written.
    void DropDecoded();
    // The preview changed: the current picture decoded again for it.
    void ShowPictureAgain();
    // The window closes: no tick after this; its place goes to the settings.
    void Close(const TWindowPlace& place);
    // Stops everything and writes the settings file and the list file;
    // throws when one cannot be written (the settings first).
    void Finish();

signals:
    // The current picture changed, or was shown again with its entry.
    void CurrentChanged(const TCurrentPicture& current);
    // Only the picture was decoded again (the preview changed size).
    void PictureChanged(const TCurrentPicture& current);
    // A word for the message panel.
    void StatusMessage(const QString& text);
    void ScanRunningChanged(bool running);
    void ShowRunningChanged(bool running);
    // A failure of something the session did on its own (a walk landing).
    void ErrorRaised(const QString& message);
    // After a walk: diary files its renamed or moved pictures left behind,
    // with the pictures they belong to. Emitted only while no question is
    // open and the list is the one they were found in; never empty.
    void ReattachOffered(const std::vector<TReattachOffer>& offers);

private:
    // What the end of a walk does beyond Scan Files' own steps: choose the
    // index in the new list, and a last status word.
    struct TScanFollowUp {
        std::function<void()> placeIndex;
        QString message;
        bool quiet = false;  // the start-up walk ends without "Scaned"
    };
    void ShowCurrent(bool step = false);
    // The note about a current picture that shares its diary file, for the
    // message panel; nothing when it does not.
    void TellSharedDiary(const std::optional<std::string>& known = std::nullopt);
    TCurrentPicture Describe() const;
    void Decode(TCurrentPicture& current);
    TPreviewTarget Target() const;
    // The neighbours worth decoding ahead, in the order they are likely to
    // be needed.
    TNeighbours NextPictures() const;
    void StepTaken(TStep step);
    void ShownDecoded(const std::string& path);
    void StartScan(const std::string& folder, TScanFollowUp followUp);
    void ScanLanded(const std::shared_ptr<TStringList>& found, unsigned walk);
    void ScanFinished(TStringList found);
    void ScanCancelled();
    void ArchiveProgress(int done, int total);
    void ArchiveRefreshed(bool completed);
    void ReattachLanded(std::vector<TReattachOffer> offers, unsigned walk);
    bool Unsaved(const TReattachOffer& offer) const;

    TProgramFolders FFolders;
    std::unique_ptr<TView> FView;
    // Told whenever the session takes another list; asked by Describe.
    mutable TSharedDiaries FSharedDiaries;
    std::unique_ptr<TEnvironment> FEnvironment;
    std::function<TPreviewArea()> FPreviewArea;
    std::function<bool()> FHoldLanding;
    std::function<bool(const std::string&)> FUnsaved;
    // Children, released before the list and the settings (Finish).
    TSlideShow* FSlideShow = nullptr;
    TBackgroundScan* FScan = nullptr;
    TPreloader* FPreloader = nullptr;
    TDiaryIndexKeeper* FArchive = nullptr;
    TScanFollowUp FScanFollowUp;
    // Moves on with every walk started, so that a walk's result held back
    // behind an open question is dropped once another walk has begun.
    unsigned FWalkNumber = 0;
    // The folder the current walk goes through: diary files left behind
    // are looked for inside it only.
    std::string FWalkFolder;
    static constexpr int kHeldWalkRetryMs = 50;
    bool FArchiveProgressShown = false;
    // The ways the last two steps went: the neighbours that way are decoded
    // first, and two of them while the steps keep going one way.
    TStep FLastStep = TStep::Next;
    std::optional<TStep> FStepBefore;
    // The current picture is on screen as a stand-in (ShowsStandIn).
    bool FStandInShown = false;
    // Read while the window is built; kept until the first show is over.
    std::unique_ptr<TStartupReadAhead> FReadAhead;
    bool FFirstWalk = false;  // the list was empty at start-up
    bool FFinished = false;
};
