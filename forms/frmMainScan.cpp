#include "frmMain.h"

#include "BackgroundScan.h"
#include "CommandLine.h"
#include "ErrorGuard.h"
#include "MessageBox.h"

#include <QAction>
#include <QTimer>

#include <utility>

// Scan Files and the other commands that rebuild the list walk the scan
// folder on a worker thread: the window keeps handling events and shows how
// many pictures were found; Escape or Scan Files again stops the walk and
// keeps the list as it was.

void TciMain::ConnectScan()
{
    FScan = new TBackgroundScan(this);
    FScan->setObjectName(QStringLiteral("ScanJob"));
    ConnectGuarded(FScan, &TBackgroundScan::Progress, this, [this](int found) { ScanProgress(found); });
    ConnectGuarded(FScan, &TBackgroundScan::Finished, this,
                   [this](const std::shared_ptr<TStringList>& found) { ScanLanded(found, FWalkNumber); });
    ConnectGuarded(FScan, &TBackgroundScan::Cancelled, this, [this] { ScanCancelled(); });
}

void TciMain::tbnReloadFilesClick()
{
    if (FScan->IsRunning()) {
        FScan->Cancel();
        return;
    }
    StartScan(FView->GetScanPath(), {});
}

void TciMain::StartScan(const std::string& folder, TScanFollowUp followUp)
{
    // A walk still running is stopped first: its cancellation clears the
    // follow-up it had, not this one.
    if (FScan->IsRunning())
        FScan->Cancel();
    ShowStatusMessage(QStringLiteral("Scaning"));
    pbPreview->setCursor(Qt::WaitCursor);
    FScanFollowUp = std::move(followUp);
    ++FWalkNumber;
    FScan->Start(folder, FView->GetFilter(), FView->FolderCalls());
}

void TciMain::ScanProgress(int found)
{
    ShowStatusMessage(QStringLiteral("Scaning %1").arg(found));
}

// A walk that ends while a question or a dialog is open waits for its
// answer: the answer may be about the picture or the entry on screen (the
// file the overwrite question named, the picture Save Picture As writes),
// which the new list must not change under it. A later walk drops it.
void TciMain::ScanLanded(const std::shared_ptr<TStringList>& found, unsigned walk)
{
    if (FDestroyed || walk != FWalkNumber)
        return;
    if (ModalQuestionOpen()) {
        QTimer::singleShot(kHeldWalkRetryMs, this, [this, found, walk] { Guarded([&] { ScanLanded(found, walk); }); });
        return;
    }
    ScanFinished(std::move(*found));
}

// The new list, the picture it makes current and "Scaned"; then whatever the
// command that asked for the walk says last.
void TciMain::ScanFinished(TStringList found)
{
    pbPreview->setCursor(Qt::ArrowCursor);
    const TScanFollowUp followUp = std::exchange(FScanFollowUp, {});
    FPreloader->Drop();
    FView->SetScanResult(std::move(found));
    if (followUp.placeIndex)
        followUp.placeIndex();
    ShowCurrent(TUnsavedEntry::KeepWhenStillShown);
    if (!followUp.quiet)
        ShowStatusMessage(QStringLiteral("Scaned"));
    if (!followUp.message.isEmpty())
        ShowStatusMessage(followUp.message);
    RefreshArchive();
}

void TciMain::ScanCancelled()
{
    pbPreview->setCursor(Qt::ArrowCursor);
    FScanFollowUp = {};
    ShowStatusMessage(QStringLiteral("Scan cancelled"));
}

// A folder named on the command line becomes the scan folder and is scanned;
// a picture's folder is, and the picture becomes current.
void TciMain::OpenPath(const std::string& path)
{
    Guarded([&] {
        const TStartTarget target = ResolveStartPath(path, FView->GetFilter());
        FView->SetScanPath(target.folder);
        StartScan(target.folder, {[this, picture = target.picture] {
                                      const int index = picture.empty() ? -1 : FView->IndexOf(picture);
                                      FView->SetIndex(index >= 0 ? index : 0);
                                  },
                                  {}});
    });
}
