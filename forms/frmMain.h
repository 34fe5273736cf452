#pragma once
#include "Preloader.h"
#include "ProgramFolders.h"
#include "SlideShow.h"
#include "caEnvironment.h"
#include "caView.h"

#include <QColor>
#include <QMainWindow>
#include <QString>

#include <array>
#include <functional>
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
class QToolBar;
class TBackgroundScan;
class TDiaryIndexKeeper;
class TciFindView;
struct FoundEntry;
class TDiaryEntry;
class TFirstPicture;
class TListReadAhead;
class TImageControl;

// The main window. It owns the picture list and the settings object, and
// the objects that carry its behaviour: the slide show, the diary entry. Its
// handlers read like the steps of each command and call those objects; they
// are spread over files by concern: lifecycle and status bar (frmMain.cpp),
// layout (frmMainLayout.cpp), viewer and slide show (frmMainViewer.cpp),
// diary and editor commands (frmMainDiary.cpp), file commands
// (frmMainFiles.cpp). Its controls are private; each carries its name as its
// object name, by which tests find it.
class TciMain : public QMainWindow {
    Q_OBJECT
public:
    // exePath stands for the executable: the settings file, "ScanFiles.ini"
    // and the first scan are found beside it when its folder can be written,
    // else in the user's configuration and Pictures folders.
    explicit TciMain(const std::string& exePath, QWidget* parent = nullptr);
    ~TciMain() override;

    // The picture list and the settings, for the program's other forms.
    TView& View() { return *FView; }
    TEnvironment& Environment() { return *FEnvironment; }

    // A path from the command line, once the window is shown: a folder is
    // scanned, a picture's folder is scanned and the picture shown. A path
    // that leads nowhere is reported and the window goes on as it was.
    void OpenPath(const std::string& path);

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
    // What a refresh does with an entry that has changes not yet saved.
    enum class TUnsavedEntry {
        Discard,  // every step loads the entry anew, as the diary has it
        // kept when the same picture is still shown: a walk that ends must
        // not drop what was typed while it ran
        KeepWhenStillShown,
    };
    void ShowCurrent(TUnsavedEntry unsaved = TUnsavedEntry::Discard);
    // Status bar
    void UpdateStatus();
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
    void ShowPicture();
    void FitPicture();
    bool FormKeyDown(int key, Qt::KeyboardModifiers shift);
    void tbnPreviousClick();
    void tbnNextClick();
    void ShowStep();
    void tbnSlideShowClick();
    void ppmSlideShowClick();
    void SetSlideShow(bool on);
    void ShowSlideShowState(bool running);
    // Diary
    void LoadDoc(TUnsavedEntry unsaved);
    void SaveDoc();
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
    // Scan Files (frmMainScan.cpp)
    void ConnectScan();
    void tbnReloadFilesClick();
    // What the end of a walk does beyond Scan Files' own steps: choose the
    // index in the new list, and a last status word.
    struct TScanFollowUp {
        std::function<void()> placeIndex;
        QString message;
        bool quiet = false;  // the start-up scan ends without "Scaned"
    };
    void StartScan(const std::string& folder, TScanFollowUp followUp);
    void ScanLanded(const std::shared_ptr<TStringList>& found, unsigned walk);
    void ScanProgress(int found);
    void ScanFinished(TStringList found);
    void ScanCancelled();
    int StoredIndex() const;
    // The diary archive: its index kept fresh, Find in Diary, On This Day,
    // Export Diary (frmMainArchive.cpp)
    void ConnectArchive();
    void RefreshArchive();
    void ArchiveProgress(int done, int total);
    void ArchiveRefreshed(bool completed);
    TciFindView& FindView();
    void tbnFindClick();
    void ppmOnThisDayClick();
    void ppmExportClick();
    void ExportBook(std::vector<FoundEntry> entries);
    void FindViewOpenPicture(const std::string& picturePath);
    void FindViewSlideShow(std::vector<std::string> picturePaths);
    // File commands
    void tbnSavePicAsClick();
    void btnDeleteClick();
    void tbnScanDirClick();
    void tbnOptionClick();
    void btnAboutClick();

    // The diary panel's height as the window is designed.
    static constexpr int kFormDocHeight = 174;

    // Where the settings file and the list live, decided once at start-up.
    TProgramFolders FFolders;
    std::unique_ptr<TView> FView;
    std::unique_ptr<TEnvironment> FEnvironment;
    // A child of the window (so its timer is found by name), released first
    // when the window is destroyed.
    TSlideShow* FSlideShow = nullptr;
    // The folder walk on a worker thread, and what its end does.
    TBackgroundScan* FScan = nullptr;
    TScanFollowUp FScanFollowUp;
    // Moves on with every walk started, so that a walk's result held back
    // behind an open question is dropped once another walk has begun.
    unsigned FWalkNumber = 0;
    static constexpr int kHeldWalkRetryMs = 50;
    // The archive index, kept fresh on its own thread; the find window asks
    // it. The window outlives neither; both go before the list.
    TDiaryIndexKeeper* FArchive = nullptr;
    TciFindView* FFindView = nullptr;
    bool FArchiveProgressShown = false;
    QString FExportFolder;  // where the last book of this run went
    // Decodes the neighbours of the picture shown. A child of the window (so
    // the benchmark finds it by name), released with the show, before the
    // list and the settings.
    TPreloader* FPreloader = nullptr;
    // The way the last step went: the neighbour that way is decoded first.
    TStep FLastStep = TStep::Next;
    std::unique_ptr<TDiaryEntry> FDiary;
    // The first picture, read ahead while the window is built; kept until
    // the window's first show is over.
    std::unique_ptr<TFirstPicture> FFirstPicture;
    // The list, read while the window is built; handed to the view as the
    // window is first shown.
    std::unique_ptr<TListReadAhead> FListReadAhead;
    QColor FFontColor;
    QString FZoomText;
    // The diary panel's height: kept while the panel is hidden and while the
    // window is too low for it; changed only by dragging the splitter.
    int FDocHeight = kFormDocHeight;
    bool FShown = false;
    // The archive's first refresh waits for the window's first paint.
    bool FRefreshAfterPaint = false;
    bool FDestroyed = false;

    // preview
    QWidget* pbPreview = nullptr;
    TImageControl* Image = nullptr;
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
    QAction* ppmSavePicAs = nullptr;
    QAction* ppmVisableDoc = nullptr;
    QAction* ppmFind = nullptr;
    QAction* ppmOnThisDay = nullptr;
    QAction* ppmExport = nullptr;
};

// The three forms the program creates at start-up.
extern TciMain* ciMain;
