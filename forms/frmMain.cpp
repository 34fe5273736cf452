#include "frmMain.h"

#include "DiaryEntry.h"
#include "Drafts.h"
#include "EmptyListHint.h"
#include "ErrorGuard.h"
#include "Exception.h"
#include "FullScreen.h"
#include "ImageControl.h"
#include "MessageBox.h"
#include "PathDrop.h"
#include "Paths.h"
#include "SlideCaption.h"
#include "frmCalendarView.h"
#include "frmFindView.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDateEdit>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTextEdit>
#include <QTimer>

#include <optional>
#include <utility>

QString EntryTitle(const std::string& folder)
{
    // "[*]" is where the title shows "*" while the entry has unsaved
    // changes; one in the folder's name is doubled to stay text.
    QString name = QStringFromPath(folder);
    name.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
    return QStringLiteral("[%1][*]").arg(name);
}

TciMain::TciMain(const std::string& exePath, QWidget* parent) : QMainWindow(parent), FExePath(exePath)
{
    setWindowTitle(kApplicationTitle);
    // The create event comes before the controls: the settings it reads tell
    // which picture start-up will show, and that picture is read while the
    // controls are built.
    Guarded([this] { FormCreate(); });
    BuildLayout();
    FDiary = std::make_unique<TDiaryEntry>(TDiaryEntry::Controls{rcEdit, dtpDate, tbnWeather, lbDayOfWeek});
    FCaption = new TSlideCaption(pbPreview);
    FDrafts = std::make_unique<TDraftStore>(TDraftStore::DefaultFolder());
    FDraftTimer = new QTimer(this);
    FDraftTimer->setSingleShot(true);
    ConnectGuarded(FDraftTimer, &QTimer::timeout, this, [this] { KeepDraft(); });
    ConnectHandlers();
    ConnectSession();
    // The last of the window's parts: it places its menu item among the
    // others and its overlay over the picture. The place is what the
    // settings keep of the window.
    FFullScreen = new TFullScreen({this, pbPreview, Panel1, StatusPanels[0], FSession, PopupMenu1, ppmVisableDoc,
                                   [this](bool visible) { ShowDiaryPanel(visible); },
                                   [this] {
                                       return TWindowPlace{geometry(), pbPreview->height(), !Panel1->isHidden()};
                                   }},
                                  this);
    NameKeys();
}

TciMain::~TciMain()
{
    Guarded([this] { FormDestroy(); });
}

void TciMain::FormCreate()
{
    FSession = new TPictureSession(ChooseProgramFoldersForUser(FExePath), this);
    FSession->setObjectName(QStringLiteral("Session"));
    FSession->ReadAhead(qApp->devicePixelRatio());
}

void TciMain::ConnectSession()
{
    FSession->SetPreviewArea([this] {
        return TPictureSession::TPreviewArea{pbPreview->size(), Image->devicePixelRatioF()};
    });
    // A walk's result waits while a question about what is on screen is open.
    FSession->SetLandingGate([] { return ModalQuestionOpen(); });
    FSession->SetUnsavedCheck([this](const std::string& docPath) { return EntryUnsaved(docPath); });
    ConnectGuarded(FSession, &TPictureSession::CurrentChanged, this, [this](const TCurrentPicture& current) {
        FindViewFollows(current);
        ShowCurrent(current);
    });
    ConnectGuarded(FSession, &TPictureSession::PictureChanged, this, [this](const TCurrentPicture& current) {
        ShowPicture(current, true);
        if (current.error)
            std::rethrow_exception(current.error);
    });
    connect(FSession, &TPictureSession::StatusMessage, this, &TciMain::ShowStatusMessage);
    connect(FSession, &TPictureSession::ScanRunningChanged, this, &TciMain::ShowScanState);
    connect(FSession, &TPictureSession::ShowRunningChanged, this, &TciMain::ShowSlideShowState);
    ConnectGuarded(FSession, &TPictureSession::ReattachOffered, this,
                   [this](const std::vector<TReattachOffer>& offers) { OfferReattach(offers); });
    connect(FSession, &TPictureSession::ErrorRaised, this, [](const QString& message) { ShowErrorBox(message); });
    // An empty list says how to fill it; a folder or picture dropped on the
    // window is opened as one named on the command line.
    new TEmptyListHint(pbPreview, *FSession);
    new TPathDrop(this, [this](const std::string& path) { OpenPath(path); });
}

void TciMain::FormShow()
{
    // Whatever happens here, what was read ahead for this moment is not
    // kept beyond it.
    const auto release = qScopeGuard([this] { FSession->ReleaseReadAhead(); });
    FSession->LoadList();
    InitControls();
    // Drafts a former run left (kept at close, or written before a crash)
    // show with their pictures from the first one on.
    FRestoredDrafts = FDrafts->Restore();
    FSession->ShowFirst();
    // After the first paint: nothing may hold back the first picture. A
    // first walk refreshes the archive as it ends.
    FRefreshAfterPaint = FSession->RefreshDue();
}

void TciMain::InitControls()
{
    {
        // Only the boxes' texts are set here: the editor's font stays as it is.
        const QSignalBlocker fontBlocker(cboFont);
        const QSignalBlocker sizeBlocker(cboSize);
        cboFont->clear();
        cboFont->addItems(QFontDatabase::families());
        cboFont->setEditText(QStringLiteral("Time New Roman"));
        cboSize->setEditText(QStringLiteral("12"));
    }
    dtpDate->setDate(QDate::currentDate());
    FDiary->ShowDayOfWeek();
    FFontColor = Qt::black;
    ppmSlideShow->setChecked(tbnSlideShow->isChecked());

    // The stored geometry is the window's area inside the frame the window
    // manager adds: the frame is unknown until the window is mapped, so only
    // these values read back exactly as they were applied, and the window
    // keeps its place and size from run to run instead of creeping by the
    // frame's size.
    const TEnvironment& settings = FSession->Settings();
    setGeometry(settings.GetLeft(), settings.GetTop(), std::max(0, settings.GetWidth()),
                std::max(0, settings.GetHeight()));

    RestoreSplit(settings.GetPreviewHeight());

    ShowDiaryPanel(settings.GetDocVisible());
}

void TciMain::ShowCurrent(const TCurrentPicture& current)
{
    // The caption of the picture before never stays over this one.
    FCaption->Clear();
    ShowPicture(current);
    if (!current.error) {
        try {
            LoadDoc(current);
        } catch (...) {
            if (current.step)
                FSession->SetShow(false);
            throw;
        }
        UpdateStatus(current);
        ShowCaption(true);
        return;
    }
    // The diary entry and the status follow the current picture even when
    // it cannot be shown, so that Save Doc never stores one picture's entry
    // under another picture's diary file. When the entry fails too, one box
    // names both errors.
    std::optional<std::string> diaryError;
    try {
        LoadDoc(current);
    } catch (const std::exception& error) {
        diaryError = error.what();
    }
    UpdateStatus(current);
    if (current.step)
        FSession->SetShow(false);
    if (!diaryError)
        std::rethrow_exception(current.error);
    try {
        std::rethrow_exception(current.error);
    } catch (const std::exception& pictureError) {
        throw Exception(WithFullStop(pictureError.what()) + "\n" + *diaryError);
    }
}

void TciMain::FormClose()
{
    // No tick may come after this: the settings and the list are released
    // while the window is destroyed, and an error box there runs an event
    // loop of its own.
    FSession->Close(FFullScreen->KeptPlace());
}

void TciMain::FormDestroy()
{
    if (FDestroyed)
        return;
    FDestroyed = true;
    // Gone without the close question (the session ends, a test): what the
    // entry holds waits as a draft.
    if (!FDraftsSettled)
        KeepDraft();
    // The find and calendar windows ask the archive; they go first.
    delete FFindView;
    FFindView = nullptr;
    delete FCalendarView;
    FCalendarView = nullptr;
    if (FSession)
        FSession->Finish();
}

void TciMain::UpdateStatus(const TCurrentPicture& current)
{
    setWindowTitle(EntryTitle(current.folder));
    StatusPanels[0]->setText(QStringLiteral("%1/%2").arg(current.index + 1).arg(current.count));
    StatusPanels[1]->setText(QStringLiteral(" ") + QStringFromPath(current.fileName));
    StatusPanels[2]->setText(QString());
    StatusPanels[5]->setText(QString());
    ShowEntryState(true);
    // Said once the first pictures are listed: an empty list's first walk
    // would clear it at once.
    if (FRestoredDrafts > 0 && current.count > 0) {
        const int restored = std::exchange(FRestoredDrafts, 0);
        ShowStatusMessage(restored == 1 ? tr("1 draft restored") : tr("%1 drafts restored").arg(restored));
    }
}

void TciMain::ShowStatusMessage(const QString& text)
{
    StatusPanels[5]->setText(text);
}

void TciMain::ArrangeStatusPanels()
{
    const int w = std::max(0, frameGeometry().width() / 10);
    static constexpr std::array<int, 6> kShares{1, 3, 1, 2, 1, 2};
    int left = 0;
    for (size_t i = 0; i < StatusPanels.size(); ++i) {
        StatusPanels[i]->setGeometry(left, 0, w * kShares[i], StatusBar1->height());
        left += w * kShares[i];
    }
}

void TciMain::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (FShown)
        return;
    FShown = true;
    Guarded([this] { FormShow(); });
}

void TciMain::paintEvent(QPaintEvent* event)
{
    QMainWindow::paintEvent(event);
    // The controls are painted in the same pass, after the window itself: a
    // call posted now runs once the first picture is on the screen. (Posted
    // from FormShow it would run before the pass.)
    if (std::exchange(FRefreshAfterPaint, false))
        QTimer::singleShot(0, this, [this] { Guarded([this] { FSession->RefreshArchive(); }); });
}

void TciMain::closeEvent(QCloseEvent* event)
{
    bool close = true;
    Guarded([&close, this] { close = SettleDrafts(); });
    if (!close) {
        event->ignore();
        return;
    }
    Guarded([this] { FormClose(); });
    QMainWindow::closeEvent(event);
}

void TciMain::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    Guarded([this] { FormResize(); });
}

// The window previews keys before the focused control (and leaves them to
// it), and its pop-up menu opens on a right click anywhere inside it.
bool TciMain::eventFilter(QObject* watched, QEvent* event)
{
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->window() != this)
        return QMainWindow::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress) {
        QWidget* focus = QApplication::focusWidget();
        if (widget == (focus ? focus : this)) {
            const auto* key = static_cast<QKeyEvent*>(event);
            bool taken = true;  // a step that failed has been reported: the key is spent
            Guarded([&] { taken = FormKeyDown(key->key(), key->modifiers()); });
            // Whatever still holds the focus inside a hidden diary panel
            // never gets a key: the entry out of sight stays as it is.
            if (taken || (Panel1->isHidden() && Panel1->isAncestorOf(widget)))
                return true;
        }
    } else if (event->type() == QEvent::MouseButtonDblClick) {
        // A double click applies the font or size already shown to the
        // selection, as a change of the box's text does.
        if (widget == cboFont->lineEdit())
            Guarded([this] { cboFontChange(); });
        else if (widget == cboSize->lineEdit())
            Guarded([this] { cboSizeChange(); });
    } else if (event->type() == QEvent::ContextMenu && widget == this) {
        PopupMenu1->exec(static_cast<QContextMenuEvent*>(event)->globalPos());
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}
