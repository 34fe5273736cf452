#include "frmMain.h"

#include "BackgroundScan.h"
#include "DiaryEntry.h"
#include "DiaryIndexKeeper.h"
#include "ErrorGuard.h"
#include "Exception.h"
#include "FirstPicture.h"
#include "ImageControl.h"
#include "ListReadAhead.h"
#include "Paths.h"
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

TciMain* ciMain = nullptr;

TciMain::TciMain(const std::string& exePath, QWidget* parent)
    : QMainWindow(parent), FFolders(ChooseProgramFoldersForUser(exePath))
{
    setWindowTitle(kApplicationTitle);
    // The create event comes before the controls: the settings it reads tell
    // which picture start-up will show, and that picture is read while the
    // controls are built.
    Guarded([this] { FormCreate(); });
    BuildLayout();
    FDiary = std::make_unique<TDiaryEntry>(TDiaryEntry::Controls{rcEdit, dtpDate, tbnWeather, lbDayOfWeek});
    ConnectHandlers();
}

TciMain::~TciMain()
{
    Guarded([this] { FormDestroy(); });
}

void TciMain::FormCreate()
{
    FPreloader = new TPreloader(this);
    FPreloader->setObjectName(QStringLiteral("Preloader"));
    FView = std::make_unique<TView>(FFolders.listFolder, FFolders.firstScanFolder);
    // A long list takes a while to read: it is read while the rest is built.
    FListReadAhead = std::make_unique<TListReadAhead>(FView->ListPath());
    FEnvironment = std::make_unique<TEnvironment>(FFolders.settingsFile, FFolders.settingsScanFolder);
    FView->SetFilter(FEnvironment->GetFilter());
    FSlideShow = new TSlideShow(
        *FView, [this] { return FEnvironment->GetSequenceType(); }, this);
    // A tick steps as Previous and Next do; the buttons follow the show.
    ConnectGuarded(FSlideShow, &TSlideShow::StepRequested, this,
                   [this](TStep step) { step == TStep::Next ? tbnNextClick() : tbnPreviousClick(); });
    connect(FSlideShow, &TSlideShow::RunningChanged, this, &TciMain::ShowSlideShowState);
    ConnectScan();
    ConnectArchive();
    // The entry the stored index names, fitted into the preview the stored
    // geometry gives: the whole window when the diary panel is hidden, else
    // the stored preview height. ShowPicture checks the guess.
    const QSize preview(FEnvironment->GetWidth(),
                        FEnvironment->GetDocVisible() ? FEnvironment->GetPreviewHeight() : FEnvironment->GetHeight());
    FFirstPicture = std::make_unique<TFirstPicture>(FView->ListPath(), StoredIndex(),
                                                    OrientationRuleFor(FEnvironment->GetAutoRotate()), preview,
                                                    qApp->devicePixelRatio());
}

void TciMain::FormShow()
{
    // Whatever happens here, what was read ahead for this moment is not
    // kept beyond it.
    const auto release = qScopeGuard([this] {
        FFirstPicture.reset();
        FListReadAhead.reset();
    });
    if (FListReadAhead)
        FListReadAhead->HandTo(*FView);
    else
        FView->LoadList();
    // An empty list is filled by a walk of the first scan folder (not the
    // stored one, which InitControls applies). The walk runs while the window
    // comes up; the stored index is applied to what it found.
    const bool scan = FView->Count() < 1;
    const std::string firstFolder = FView->GetScanPath();
    InitControls();
    ShowCurrent();
    if (scan)
        StartScan(firstFolder, {[this] { FView->SetIndex(StoredIndex()); }, {}, true});
    else  // after the first paint: nothing may hold back the first picture
        FRefreshAfterPaint = true;
}

int TciMain::StoredIndex() const
{
    return FEnvironment->GetSaveIndex() ? FEnvironment->GetPicIndex() : 0;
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
    setGeometry(FEnvironment->GetLeft(), FEnvironment->GetTop(), std::max(0, FEnvironment->GetWidth()),
                std::max(0, FEnvironment->GetHeight()));

    RestoreSplit(FEnvironment->GetPreviewHeight());

    ShowDiaryPanel(FEnvironment->GetDocVisible());
    FView->SetIndex(StoredIndex());
    FView->SetRepeat(FEnvironment->GetRepeat());
    FView->SetScanPath(FEnvironment->GetScanPath());
}

void TciMain::ShowCurrent(TUnsavedEntry unsaved)
{
    try {
        ShowPicture();
    } catch (const std::exception& pictureError) {
        // The diary entry and the status follow the current picture even when
        // it cannot be shown, so that Save Doc never stores one picture's
        // entry under another picture's diary file. When the entry fails too,
        // one box names both errors.
        std::optional<std::string> diaryError;
        try {
            LoadDoc(unsaved);
        } catch (const std::exception& error) {
            diaryError = error.what();
        }
        UpdateStatus();
        if (!diaryError)
            throw;
        throw Exception(WithFullStop(pictureError.what()) + "\n" + *diaryError);
    }
    LoadDoc(unsaved);
    UpdateStatus();
}

void TciMain::FormClose()
{
    // No tick may come after this: the settings and the list are released
    // while the window is destroyed, and an error box there runs an event
    // loop of its own.
    SetSlideShow(false);
    if (FEnvironment->GetSaveIndex())
        FEnvironment->SetPicIndex(FView->GetIndex());
    const QRect area = geometry();
    FEnvironment->SetTop(area.top());
    FEnvironment->SetLeft(area.left());
    FEnvironment->SetHeight(area.height());
    FEnvironment->SetWidth(area.width());
    FEnvironment->SetPreviewHeight(pbPreview->height());
    FEnvironment->SetDocVisible(!Panel1->isHidden());
    FEnvironment->SetScanPath(FView->GetScanPath());
}

void TciMain::FormDestroy()
{
    if (FDestroyed)
        return;
    FDestroyed = true;
    // The show and the walk go first: nothing may tick or arrive into what
    // is released below.
    delete FSlideShow;
    FSlideShow = nullptr;
    delete FScan;
    FScan = nullptr;
    // Waits for a decode still running on the worker.
    delete FPreloader;
    FPreloader = nullptr;
    // The find window asks the archive; a refresh still running is cancelled.
    delete FFindView;
    FFindView = nullptr;
    delete FArchive;
    FArchive = nullptr;
    // Each file is written before its owner goes, so that a refused write
    // reaches the user; a failed settings file stops the list file as well.
    if (FEnvironment) {
        FEnvironment->Save();
        FEnvironment.reset();
    }
    if (FView) {
        FView->SaveList();
        FView.reset();
    }
}

void TciMain::UpdateStatus()
{
    setWindowTitle(QStringLiteral("[%1]").arg(QString::fromStdString(FView->GetCurrentDir())));
    StatusPanels[0]->setText(QStringLiteral("%1/%2").arg(FView->GetIndex() + 1).arg(FView->Count()));
    StatusPanels[1]->setText(QStringLiteral(" ") + QString::fromStdString(FView->GetCurrentFileName()));
    StatusPanels[2]->setText(QString());
    StatusPanels[3]->setText(QStringLiteral("%1x%2").arg(FView->PictureWidth).arg(FView->PictureHeight));
    StatusPanels[4]->setText(FZoomText);
    StatusPanels[5]->setText(QString());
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
        QTimer::singleShot(0, this, [this] { Guarded([this] { RefreshArchive(); }); });
}

void TciMain::closeEvent(QCloseEvent* event)
{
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
            if (taken)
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
