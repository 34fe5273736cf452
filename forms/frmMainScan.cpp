#include "frmMain.h"

#include "ErrorGuard.h"
#include "MessageBox.h"
#include "frmReattachView.h"

#include <QApplication>
#include <QTimer>

#include <utility>

namespace {

// How often a handed-over path looks again whether the question in its way
// has been answered.
constexpr int kHandOverRetryMs = 50;

}  // namespace

// Scan Files and the other commands that rebuild the list walk the scan
// folder on a worker thread: the window keeps handling events and shows how
// many pictures were found; Escape or Scan Files again stops the walk and
// keeps the list as it was.
void TciMain::tbnReloadFilesClick()
{
    FSession->ToggleScan();
}

void TciMain::OpenPath(const std::string& path)
{
    Guarded([&] { FSession->OpenPath(path); });
}

// The person started the program again: they look for this window. A
// question still open stays in front of it and keeps the focus.
void TciMain::HandOver(const std::string& path)
{
    if (FDestroyed || isHidden())
        return;
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    raise();
    activateWindow();
    if (QWidget* question = QApplication::activeModalWidget()) {
        question->raise();
        question->activateWindow();
    }
    if (path.empty())
        return;
    // A later path takes the place of one still waiting: its walk would have
    // replaced that one's all the same.
    const bool waiting = !FHandedOver.empty();
    FHandedOver = path;
    if (!waiting)
        OpenHandedOver();
}

// Nothing may change what is on screen behind an open question (the walk's
// status, the list, the picture the question may be about): the path waits
// until it is answered, as a walk's result does.
void TciMain::OpenHandedOver()
{
    if (FDestroyed || isHidden() || FHandedOver.empty()) {
        FHandedOver.clear();
        return;
    }
    if (ModalQuestionOpen()) {
        QTimer::singleShot(kHandOverRetryMs, this, [this] { OpenHandedOver(); });
        return;
    }
    OpenPath(std::exchange(FHandedOver, {}));
}

// Nothing moves without the person's word: Move takes the checked rows, and
// what is not taken is not offered again. A file that stays against the
// answer (a diary file already at the place, a protected file) is named.
void TciMain::OfferReattach(const std::vector<TReattachOffer>& offers)
{
    TciReattachView view(offers, FSession->Settings().GetScanPath(), this);
    const bool accepted = view.exec() == QDialog::Accepted;
    const TReattachResult result =
        FSession->Reattach(offers, accepted ? view.Chosen() : std::vector<bool>(offers.size(), false));
    if (result.moved > 0)
        ShowStatusMessage(tr("Diary entries moved beside their pictures: %1").arg(result.moved));
    if (!result.report.isEmpty())
        MessageBox(result.report, tr("Warning"), MessageBoxFlag::Ok | MessageBoxFlag::IconWarning);
}
