#pragma once
#include "PictureSession.h"

#include <QColor>
#include <QMainWindow>
#include <QString>

#include <array>
#include <memory>
#include <string>
#include <vector>

class QAction;
class QComboBox;
class QDateEdit;
class QLabel;
class QMenu;
class QPushButton;
class QSplitter;
class QTextEdit;
class QTimer;
class QToolBar;
class TciAboutView;
class TciCalendarView;
class TciFindView;
class TciKeysView;
class TciOptionView;
struct FoundEntry;
class TDiaryEntry;
class TDraftStore;
class TFullScreen;
class TImageControl;
class TPreviewZoom;
class TSlideCaption;

// The window's title for the pictures of folder, with the place of the mark
// of unsaved changes.
QString EntryTitle(const std::string& folder);

// The main window: a view of one picture session. It builds the widgets,
// forwards the user's commands to the session and paints what the session's
// signals carry: the current picture with its diary entry in the editor, the
// status words, the state of the walk and of the show. It owns the diary
// entry (the editor and the header controls) and the dialogs. Its handlers
// are spread over files by concern: lifecycle and status bar (frmMain.cpp),
// layout (frmMainLayout.cpp), viewer and slide show (frmMainViewer.cpp),
// diary and editor commands (frmMainDiary.cpp), file commands
// (frmMainFiles.cpp), the archive's windows (frmMainArchive.cpp). Its
// controls are private; each carries its name as its object name, by which
// tests find it.
class TciMain : public QMainWindow {
    Q_OBJECT
public:
    // exePath stands for the executable: the settings file, "ScanFiles.ini"
    // and the first scan are found beside it when its folder can be written,
    // else in the user's configuration and Pictures folders.
    explicit TciMain(const std::string& exePath, QWidget* parent = nullptr);
    ~TciMain() override;

    // The session the window shows, for tests and the benchmarks.
    TPictureSession& Session() { return *FSession; }

    // A path from the command line, once the window is shown: a folder is
    // scanned, a picture's folder is scanned and the picture shown. A path
    // that leads nowhere is reported and the window goes on as it was.
    void OpenPath(const std::string& path);
    // A path a later start of the program handed over (empty when it gave
    // none): the window comes to the front at once, and the path is opened
    // as OpenPath opens it once no question or dialog is open.
    void HandOver(const std::string& path);

    // The commands a running slide show disables, by name, in the order they
    // are switched.
    static constexpr std::array<const char*, 11> kCommandsOffDuringShow{
        "tbnPrevious",  "ppmPrevious", "tbnNext",        "ppmNext",   "tbnSaveDoc",   "tbnSavePicAs",
        "ppmSavePicAs", "tbnOption",   "tbnReloadFiles", "btnDelete", "btnVisibleDoc"};

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Lifecycle
    void FormCreate();
    void FormShow();
    void FormClose();
    void FormDestroy();
    void InitControls();
    void ConnectSession();
    // The session's current picture: painted, its entry loaded, the status
    // bar following; a failure reported once all of that is done.
    void ShowCurrent(const TCurrentPicture& current);
    // Status bar
    void UpdateStatus(const TCurrentPicture& current);
    void ShowStatusMessage(const QString& text);
    void ArrangeStatusPanels();
    // Layout
    void BuildLayout();
    void ConnectHandlers();
    void FormResize();
    void Splitter1Moved();
    void btnVisibleDocClick();
    void RestoreSplit(int previewHeight);
    void ShowDiaryPanel(bool visible);
    void ApplyDocHeight();
    // Viewer
    // again: the picture on show, decoded anew for a preview of another size.
    void ShowPicture(const TCurrentPicture& current, bool again = false);
    bool FormKeyDown(int key, Qt::KeyboardModifiers shift);
    bool FullScreenKeyDown(int key, Qt::KeyboardModifiers shift);
    // The preview's zoom and pan keys (frmMainZoom.cpp).
    bool ZoomKeyDown(int key, Qt::KeyboardModifiers modifiers);
    void tbnPreviousClick();
    void tbnNextClick();
    void actGoToClick();
    void actKeysClick();
    // The tool buttons' hints and the pop-up menu's items name their keys.
    void NameKeys();
    void tbnSlideShowClick();
    void ppmSlideShowClick();
    void ShowSlideShowState(bool running);
    // The caption over the picture while a show runs with captions on: the
    // entry shown, when it is the current picture's and there is one. hold:
    // the show then stays on the picture until the entry is read.
    void ShowCaption(bool hold);
    void ShowScanState(bool running);
    // Diary
    void LoadDoc(const TCurrentPicture& current);
    void SaveDoc();
    // Drafts: the entry shown kept as a draft when it has changes (and its
    // draft dropped when it has none); the mark of unsaved changes in the
    // title and the message panel; the commands that end a draft.
    void KeepDraft();
    void ShowEntryState(bool announce = false);
    void EntryEdited();
    void ppmRevertEntryClick();
    // The question when the window closes with drafts; false when the person
    // cancels the close.
    bool SettleDrafts();
    void SaveAllDrafts();
    void tbnSaveDocClick();
    void tbnWeatherClick();
    void dtpDateChange();
    void tbnBoldClick();
    void tbnItalicClick();
    void tbnUnderlineClick();
    void cboFontChange();
    void cboSizeChange();
    void tbnFontColorClick();
    void btnSelColorClick();
    void tbnCutClick();
    void tbnCopyClick();
    void tbnPasteClick();
    // Scan Files
    void tbnReloadFilesClick();
    void OpenHandedOver();
    // Diary files renamed or moved pictures left behind (frmMainScan.cpp).
    void OfferReattach(const std::vector<TReattachOffer>& offers);
    // The entry of docPath has changes not yet saved: a draft, or the
    // entry on screen.
    bool EntryUnsaved(const std::string& docPath) const;
    // The diary archive's windows: Find in Diary, On This Day, Calendar,
    // Export Diary (frmMainArchive.cpp)
    TciFindView& FindView();
    TciCalendarView& CalendarView();
    void tbnFindClick();
    void ppmOnThisDayClick();
    void FindViewFollows(const TCurrentPicture& current);
    void ppmCalendarClick();
    // A picture chosen in an archive window (a find result, a calendar day).
    void OpenArchivePicture(const std::string& picturePath);
    void ppmExportClick();
    void ExportBook(std::vector<FoundEntry> entries);
    // File commands
    void tbnSavePicAsClick();
    void btnDeleteClick();
    void tbnScanDirClick();
    void tbnOptionClick();
    void btnAboutClick();

    // The diary panel's height as the window is designed.
    static constexpr int kFormDocHeight = 174;

    std::string FExePath;
    // A child of the window, so that its parts are found by name.
    TPictureSession* FSession = nullptr;
    std::unique_ptr<TDiaryEntry> FDiary;
    std::unique_ptr<TDraftStore> FDrafts;
    // The picture alone on the screen (F11, a double click on the preview).
    TFullScreen* FFullScreen = nullptr;
    // Writes the entry shown as a draft a moment after the last change.
    QTimer* FDraftTimer = nullptr;
    static constexpr int kDraftDelayMs = 2000;
    // The close question was answered: the drafts are as the person wants
    // them, and the entry shown is not kept again as the window goes.
    bool FDraftsSettled = false;
    // Drafts found at start-up, until the status bar has said so.
    int FRestoredDrafts = 0;
    // Created when first asked for; they keep their place from one opening
    // to the next. The find window asks the archive and goes before it.
    TciFindView* FFindView = nullptr;
    TciCalendarView* FCalendarView = nullptr;
    TciOptionView* FOptionView = nullptr;
    TciAboutView* FAboutView = nullptr;
    TciKeysView* FKeysView = nullptr;
    QColor FFontColor;
    // The diary panel's height: kept while the panel is hidden and while the
    // window is too low for it; changed only by dragging the splitter.
    int FDocHeight = kFormDocHeight;
    bool FShown = false;
    // The archive's first refresh waits for the window's first paint.
    bool FRefreshAfterPaint = false;
    bool FDestroyed = false;
    // A handed-over path waiting behind an open question; empty when none.
    std::string FHandedOver;

    // preview
    QWidget* pbPreview = nullptr;
    TImageControl* Image = nullptr;
    TPreviewZoom* FZoom = nullptr;
    TSlideCaption* FCaption = nullptr;
    // split
    QSplitter* Splitter1 = nullptr;
    // diary panel
    QWidget* Panel1 = nullptr;
    QWidget* CoolBar1 = nullptr;
    QTextEdit* rcEdit = nullptr;
    QWidget* StatusBar1 = nullptr;
    std::array<QLabel*, 6> StatusPanels{};
    // tbrTool
    QToolBar* tbrTool = nullptr;
    QAction* tbnScanDir = nullptr;
    QAction* tbnReloadFiles = nullptr;
    QAction* tbnFind = nullptr;
    QAction* tbnOption = nullptr;
    QAction* btnVisibleDoc = nullptr;
    QAction* btnAbout = nullptr;
    // tbrViewer
    QToolBar* tbrViewer = nullptr;
    QAction* tbnPrevious = nullptr;
    QAction* tbnNext = nullptr;
    QAction* tbnSlideShow = nullptr;
    QAction* tbnSavePicAs = nullptr;
    QAction* tbnSaveDoc = nullptr;
    QAction* btnDelete = nullptr;
    // tbrInfo
    QToolBar* tbrInfo = nullptr;
    QLabel* Label1 = nullptr;
    QDateEdit* dtpDate = nullptr;
    QLabel* lbDayOfWeek = nullptr;
    QAction* tbnWeather = nullptr;
    // tbrEditer
    QToolBar* tbrEditer = nullptr;
    QComboBox* cboFont = nullptr;
    QComboBox* cboSize = nullptr;
    QAction* tbnBold = nullptr;
    QAction* tbnItalic = nullptr;
    QAction* tbnUnderline = nullptr;
    QAction* tbnFontColor = nullptr;
    QPushButton* btnSelColor = nullptr;
    QAction* tbnCut = nullptr;
    QAction* tbnCopy = nullptr;
    QAction* tbnPaste = nullptr;
    // pop-up menu
    QMenu* PopupMenu1 = nullptr;
    QAction* ppmPrevious = nullptr;
    QAction* ppmNext = nullptr;
    QAction* ppmSlideShow = nullptr;
    QAction* ppmActualSize = nullptr;
    QAction* ppmSavePicAs = nullptr;
    QAction* ppmVisableDoc = nullptr;
    QAction* ppmRevertEntry = nullptr;
    QAction* ppmFind = nullptr;
    QAction* ppmOnThisDay = nullptr;
    QAction* ppmCalendar = nullptr;
    QAction* ppmExport = nullptr;
    // commands with a key and no button
    QAction* actGoTo = nullptr;
    QAction* actKeys = nullptr;
};
