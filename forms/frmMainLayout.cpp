#include "frmMain.h"

#include "ErrorGuard.h"
#include "Icons.h"
#include "KeyGuide.h"
#include "ImageControl.h"
#include "PreviewZoom.h"
#include "RichEdit.h"
#include "WindowShortcutKeeper.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {

// The preview area keeps at least this much when the stored split is restored.
constexpr int kMinPreviewHeight = 20;
// The first band of each row of the cool bar is at least this wide.
constexpr int kFirstBandWidth = 197;
// Every status panel's width until the window first arranges them.
constexpr int kFormPanelWidth = 50;

// A tool button's command: the hint is its text, tool tip and accessible name.
QAction* MakeAction(QObject* owner, const char* name, const QString& hint, bool checkable = false, QIcon icon = {})
{
    auto* action = new QAction(icon, hint, owner);
    action->setObjectName(QString::fromLatin1(name));
    action->setToolTip(hint);
    action->setCheckable(checkable);
    return action;
}

QToolBar* MakeToolBar(QWidget* parent, const char* name)
{
    auto* bar = new QToolBar(parent);
    bar->setObjectName(QString::fromLatin1(name));
    bar->setAccessibleName(QString::fromLatin1(name));
    bar->setIconSize(QSize(16, 16));
    bar->setMovable(false);
    bar->setFloatable(false);
    // The button that shows what a narrow window leaves out of the bar.
    if (auto* more = bar->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button")))
        more->setAccessibleName(QCoreApplication::translate("TciMain", "More commands"));
    return bar;
}

// The etched line between two bands of the cool bar.
QFrame* BandEdge(QWidget* parent, QFrame::Shape shape)
{
    auto* edge = new QFrame(parent);
    edge->setFrameShape(shape);
    edge->setFrameShadow(QFrame::Sunken);
    return edge;
}

// A font of the window's design: a family and a height in pixels. A family
// that is not installed is left to the desktop's font substitution, but its
// name stays the one given (the editor writes it into the diary file).
QFont DesignFont(const QString& family, int pixelHeight)
{
    QFont font(family);
    font.setPixelSize(pixelHeight);
    return font;
}

// PMingLiU, the face the tool bars and the diary are designed in.
const QString kMingLiU = QStringLiteral("新細明體");

// An editable combo box reads its text as its accessible name on Linux; what
// the box is for reaches a screen reader through a label naming it, which
// the tool bar has no room to show.
void NameByLabel(QWidget* control, const QString& name)
{
    auto* label = new QLabel(name, control->parentWidget());
    label->setObjectName(control->objectName() + QStringLiteral("Label"));
    label->setBuddy(control);
    label->hide();
}

template <class W>
W* Named(W* widget, const char* name, const QString& accessibleName)
{
    widget->setObjectName(QString::fromLatin1(name));
    widget->setAccessibleName(accessibleName);
    return widget;
}

}  // namespace

void TciMain::BuildLayout()
{
    setObjectName(QStringLiteral("ciMain"));
    setFont(DesignFont(QStringLiteral("MS Sans Serif"), 11));
    resize(608, 501);

    Splitter1 = Named(new QSplitter(Qt::Vertical, this), "Splitter1", tr("Splitter"));
    Splitter1->setChildrenCollapsible(false);
    Splitter1->setHandleWidth(9);
    // The split moves when the drag ends, as a line is dragged; the picture
    // is refitted once then, not reloaded on every mouse move.
    Splitter1->setOpaqueResize(false);
    setCentralWidget(Splitter1);

    pbPreview = Named(new QWidget(Splitter1), "pbPreview", tr("Preview"));
    pbPreview->setMinimumHeight(0);
    // A click on the picture takes the focus from the editor: Enter and
    // Space then no longer type into the entry one is looking past.
    pbPreview->setFocusPolicy(Qt::ClickFocus);
    Image = new TImageControl(pbPreview);
    Image->setObjectName(QStringLiteral("Image"));
    FZoom = new TPreviewZoom(pbPreview, Image, this);

    //: The panel holding the diary entry
    Panel1 = Named(new QWidget(Splitter1), "Panel1", tr("Diary"));
    auto* panelLayout = new QVBoxLayout(Panel1);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->setSpacing(0);

    CoolBar1 = Named(new QWidget(Panel1), "CoolBar1", tr("Tool bars"));
    CoolBar1->setFont(DesignFont(kMingLiU, 12));
    auto* coolLayout = new QVBoxLayout(CoolBar1);
    coolLayout->setContentsMargins(0, 0, 0, 0);
    coolLayout->setSpacing(0);
    auto* row1 = new QHBoxLayout;
    auto* row2 = new QHBoxLayout;
    row1->setSpacing(0);
    row2->setSpacing(0);
    coolLayout->addLayout(row1);
    coolLayout->addWidget(BandEdge(CoolBar1, QFrame::HLine));
    coolLayout->addLayout(row2);
    coolLayout->addWidget(BandEdge(CoolBar1, QFrame::HLine));

    tbrTool = MakeToolBar(CoolBar1, "tbrTool");
    tbnScanDir = MakeAction(this, "tbnScanDir", tr("Set Scan Directory"), false, ListImage(TImageList::Tool, 0));
    tbnReloadFiles = MakeAction(this, "tbnReloadFiles", tr("Scan Files"), false, ListImage(TImageList::Tool, 1));
    //: Opens the options dialog
    tbnOption = MakeAction(this, "tbnOption", tr("Option"), false, ListImage(TImageList::Tool, 2));
    //: Shows or hides the diary panel
    btnVisibleDoc = MakeAction(this, "btnVisibleDoc", tr("Visible Doc"), false, ListImage(TImageList::Tool, 3));
    btnAbout = MakeAction(this, "btnAbout", tr("About Tavrin"), false, ListImage(TImageList::Tool, 4));
    tbnFind = MakeAction(this, "tbnFind", tr("Find in Diary"), false, ListImage(TImageList::Tool, 5));
    // Ctrl+F wherever the focus is in the window; the editor has no use for it.
    tbnFind->setShortcut(QKeySequence::Find);
    tbnFind->setShortcutContext(Qt::WindowShortcut);
    tbrTool->addAction(tbnScanDir);
    tbrTool->addAction(tbnReloadFiles);
    tbrTool->addAction(tbnFind);
    tbrTool->addSeparator();
    tbrTool->addAction(tbnOption);
    tbrTool->addAction(btnVisibleDoc);
    tbrTool->addSeparator();
    tbrTool->addAction(btnAbout);

    tbrViewer = MakeToolBar(CoolBar1, "tbrViewer");
    //: The previous picture
    tbnPrevious = MakeAction(this, "tbnPrevious", tr("Previous"), false, ListImage(TImageList::Viewer, 0));
    //: The next picture
    tbnNext = MakeAction(this, "tbnNext", tr("Next"), false, ListImage(TImageList::Viewer, 1));
    tbnSlideShow = MakeAction(this, "tbnSlideShow", tr("Slide Show"), true, ListImage(TImageList::Viewer, 2));
    tbnSavePicAs = MakeAction(this, "tbnSavePicAs", tr("Save Picture As"), false, ListImage(TImageList::Viewer, 3));
    //: Saves the diary entry ("doc") shown
    tbnSaveDoc = MakeAction(this, "tbnSaveDoc", tr("Save Doc"), false, ListImage(TImageList::Viewer, 4));
    btnDelete = MakeAction(this, "btnDelete", tr("Delete Files"), false, ListImage(TImageList::Viewer, 5));
    tbrViewer->addAction(tbnPrevious);
    tbrViewer->addAction(tbnNext);
    tbrViewer->addAction(tbnSlideShow);
    tbrViewer->addSeparator();
    tbrViewer->addAction(tbnSavePicAs);
    tbrViewer->addAction(tbnSaveDoc);
    tbrViewer->addSeparator();
    tbrViewer->addAction(btnDelete);
    for (QAction* action : tbrViewer->actions()) {
        if (QWidget* button = tbrViewer->widgetForAction(action); button && !action->isSeparator())
            button->setMinimumWidth(28);
    }

    tbrInfo = MakeToolBar(CoolBar1, "tbrInfo");
    Label1 = Named(new QLabel(tr("Date"), tbrInfo), "Label1", tr("Date"));
    Label1->setFont(DesignFont(kMingLiU, 12));
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setMinimumWidth(25);
    Label1->setContentsMargins(4, 0, 4, 0);
    dtpDate = Named(new QDateEdit(tbrInfo), "dtpDate", tr("Date Select"));
    dtpDate->setToolTip(tr("Date Select"));
    dtpDate->setCalendarPopup(true);
    dtpDate->setDisplayFormat(QLocale().dateFormat(QLocale::ShortFormat));
    lbDayOfWeek = new QLabel(tbrInfo);
    lbDayOfWeek->setObjectName(QStringLiteral("lbDayOfWeek"));
    lbDayOfWeek->setAccessibleDescription(tr("Day of week"));
    lbDayOfWeek->setMinimumWidth(33);
    tbnWeather = MakeAction(this, "tbnWeather", tr("Weather Select"), false, ListImage(TImageList::Weather, 0));
    Label1->setBuddy(dtpDate);
    tbrInfo->addWidget(Label1);
    tbrInfo->addWidget(dtpDate);
    tbrInfo->addWidget(lbDayOfWeek);
    tbrInfo->addAction(tbnWeather);
    // The bar is not flat: its one button stands raised.
    if (auto* weather = qobject_cast<QToolButton*>(tbrInfo->widgetForAction(tbnWeather)))
        weather->setAutoRaise(false);

    tbrEditer = MakeToolBar(CoolBar1, "tbrEditer");
    cboFont = Named(new QComboBox(tbrEditer), "cboFont", tr("Font"));
    cboFont->setToolTip(tr("Font"));
    cboFont->setEditable(true);
    cboFont->setInsertPolicy(QComboBox::NoInsert);
    cboFont->setCompleter(nullptr);  // every edit applies exactly what was typed
    cboFont->setFixedWidth(129);
    cboSize = Named(new QComboBox(tbrEditer), "cboSize", tr("Font Size"));
    cboSize->setToolTip(tr("Font Size"));
    cboSize->setEditable(true);
    cboSize->setInsertPolicy(QComboBox::NoInsert);
    cboSize->setCompleter(nullptr);
    cboSize->setFixedWidth(48);
    cboSize->addItems({"8", "9", "10", "11", "12", "14", "16", "18", "20", "24", "26", "28", "36", "48", "72"});
    tbnBold = MakeAction(this, "tbnBold", tr("Bold"), true, ListImage(TImageList::Edit, 0));
    tbnItalic = MakeAction(this, "tbnItalic", tr("Italic"), true, ListImage(TImageList::Edit, 1));
    tbnUnderline = MakeAction(this, "tbnUnderline", tr("Underline"), true, ListImage(TImageList::Edit, 2));
    tbnFontColor = MakeAction(this, "tbnFontColor", tr("Font Color"), false, ListImage(TImageList::Edit, 3));
    btnSelColor = Named(new QPushButton(tbrEditer), "btnSelColor", tr("Select Color"));
    btnSelColor->setToolTip(tr("Select Color"));
    btnSelColor->setFixedSize(12, 22);
    btnSelColor->setText(QStringLiteral("\u25BE"));
    btnSelColor->setFocusPolicy(Qt::NoFocus);
    tbnCut = MakeAction(this, "tbnCut", tr("Cut"), false, ListImage(TImageList::Edit, 4));
    tbnCopy = MakeAction(this, "tbnCopy", tr("Copy"), false, ListImage(TImageList::Edit, 5));
    tbnPaste = MakeAction(this, "tbnPaste", tr("Paste"), false, ListImage(TImageList::Edit, 6));
    tbrEditer->addWidget(cboFont);
    tbrEditer->addWidget(cboSize);
    NameByLabel(cboFont, tr("Font"));
    NameByLabel(cboSize, tr("Font Size"));
    tbrEditer->addSeparator();
    tbrEditer->addAction(tbnBold);
    tbrEditer->addAction(tbnItalic);
    tbrEditer->addAction(tbnUnderline);
    tbrEditer->addAction(tbnFontColor);
    tbrEditer->addWidget(btnSelColor);
    tbrEditer->addSeparator();
    tbrEditer->addAction(tbnCut);
    tbrEditer->addAction(tbnCopy);
    tbrEditer->addAction(tbnPaste);

    // Two rows of bands; the first bands of both rows are equally wide, so
    // that the second bands line up as in a cool bar.
    const int bandWidth = std::max({kFirstBandWidth, tbrTool->sizeHint().width(), tbrInfo->sizeHint().width()});
    tbrTool->setFixedWidth(bandWidth);
    tbrInfo->setFixedWidth(bandWidth);
    row1->addWidget(tbrTool);
    row1->addWidget(BandEdge(CoolBar1, QFrame::VLine));
    row1->addWidget(tbrViewer, 1);
    row2->addWidget(tbrInfo);
    row2->addWidget(BandEdge(CoolBar1, QFrame::VLine));
    row2->addWidget(tbrEditer, 1);
    panelLayout->addWidget(CoolBar1);

    rcEdit = Named(new TRichEdit(Panel1), "rcEdit", tr("Diary entry"));
    rcEdit->setFont(DesignFont(kMingLiU, 16));
    rcEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    rcEdit->setAcceptRichText(true);
    panelLayout->addWidget(rcEdit, 1);

    // The panels are placed by hand, not by a layout: their widths follow
    // the window's and must never hold the window at a width of their own.
    //: Accessible name of the status bar
    StatusBar1 = Named(new QWidget(Panel1), "StatusBar1", tr("Status"));
    StatusBar1->setFixedHeight(20);
    static constexpr std::array<Qt::Alignment::Int, 6> kAlign{Qt::AlignHCenter, Qt::AlignLeft,    Qt::AlignHCenter,
                                                              Qt::AlignLeft,    Qt::AlignHCenter, Qt::AlignHCenter};
    static constexpr std::array<const char*, 6> kPanelRoles{QT_TR_NOOP("Position"), QT_TR_NOOP("File name"),
                                                            QT_TR_NOOP("Panel 2"),  QT_TR_NOOP("Picture size"),
                                                            QT_TR_NOOP("Zoom"),     QT_TR_NOOP("Message")};
    for (size_t i = 0; i < StatusPanels.size(); ++i) {
        auto* panel = new QLabel(StatusBar1);
        panel->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        // A screen reader reads the value shown ("3/5") as the name, the
        // panel's role as its description.
        panel->setAccessibleDescription(tr(kPanelRoles[i]));
        panel->setTextFormat(Qt::PlainText);
        panel->setAlignment(Qt::Alignment(kAlign[i]) | Qt::AlignVCenter);
        panel->setFrameShape(QFrame::StyledPanel);
        panel->setFrameShadow(QFrame::Sunken);
        panel->setGeometry(static_cast<int>(i) * kFormPanelWidth, 0, kFormPanelWidth, StatusBar1->height());
        StatusPanels[i] = panel;
    }
    panelLayout->addWidget(StatusBar1);

    Splitter1->addWidget(pbPreview);
    Splitter1->addWidget(Panel1);
    Splitter1->setStretchFactor(0, 1);
    Splitter1->setStretchFactor(1, 0);
    Splitter1->setSizes({318, kFormDocHeight});
    Splitter1->handle(1)->setAccessibleName(tr("Splitter"));

    PopupMenu1 = Named(new QMenu(this), "PopupMenu1", tr("Picture menu"));
    ppmPrevious = MakeAction(this, "ppmPrevious", tr("&Previous"), false, ListImage(TImageList::Viewer, 0));
    ppmNext = MakeAction(this, "ppmNext", tr("&Next"), false, ListImage(TImageList::Viewer, 1));
    ppmSlideShow = MakeAction(this, "ppmSlideShow", tr("&Slide Show"), true, ListImage(TImageList::Viewer, 2));
    ppmSlideShow->setChecked(true);
    // 1:1; the key the menu shows is served by ZoomKeyDown.
    ppmActualSize = MakeAction(this, "ppmActualSize", tr("Actual Size"));
    ppmActualSize->setShortcut(QKeySequence(Qt::Key_1));
    ppmActualSize->setShortcutContext(Qt::WidgetShortcut);
    ppmActualSize->setEnabled(false);
    ppmSavePicAs = MakeAction(this, "ppmSavePicAs", tr("Save Picture &As"), false, ListImage(TImageList::Viewer, 3));
    //: Shows or hides the diary panel
    ppmVisableDoc = MakeAction(this, "ppmVisableDoc", tr("Visable Doc"), true);
    ppmVisableDoc->setChecked(true);
    ppmVisableDoc->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_V));
    ppmVisableDoc->setShortcutContext(Qt::WindowShortcut);
    PopupMenu1->addAction(ppmPrevious);
    PopupMenu1->addAction(ppmNext);
    PopupMenu1->addAction(ppmSlideShow);
    PopupMenu1->addSeparator();
    PopupMenu1->addAction(ppmActualSize);
    PopupMenu1->addSeparator();
    PopupMenu1->addAction(ppmSavePicAs);
    PopupMenu1->addSeparator();
    PopupMenu1->addAction(ppmVisableDoc);
    // Drops the draft of the entry shown and shows its diary file again.
    ppmRevertEntry = MakeAction(this, "ppmRevertEntry", tr("Revert Entry"));
    PopupMenu1->addAction(ppmRevertEntry);
    PopupMenu1->addSeparator();
    ppmFind = MakeAction(this, "ppmFind", tr("&Find in Diary"), false, ListImage(TImageList::Tool, 5));
    ppmFind->setShortcut(QKeySequence::Find);
    ppmFind->setShortcutContext(Qt::WidgetShortcut);  // shown in the menu; tbnFind takes the key
    ppmOnThisDay = MakeAction(this, "ppmOnThisDay", tr("On &This Day"));
    ppmCalendar = MakeAction(this, "ppmCalendar", tr("&Calendar"));
    // Ctrl+D wherever the focus is in the window, as Ctrl+F.
    ppmCalendar->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
    ppmCalendar->setShortcutContext(Qt::WindowShortcut);
    ppmExport = MakeAction(this, "ppmExport", tr("&Export Diary…"));
    PopupMenu1->addAction(ppmFind);
    PopupMenu1->addAction(ppmOnThisDay);
    PopupMenu1->addAction(ppmCalendar);
    PopupMenu1->addAction(ppmExport);
    // The shortcut must work whichever control has the focus, so the action
    // belongs to the window as well as to the menu.
    addAction(ppmVisableDoc);
    addAction(tbnFind);
    addAction(ppmCalendar);
    // Save Doc from anywhere in the window, the editor included; the other
    // commands' keys are not the editor's either.
    actGoTo = MakeAction(this, "actGoTo", tr("Go to Picture"));
    //: The list of keyboard keys
    actKeys = MakeAction(this, "actKeys", tr("Keys"));
    for (const auto& [action, key] : {std::pair{tbnSaveDoc, QKeySequence(QKeySequence::Save)},
                                      std::pair{tbnScanDir, QKeySequence(Qt::CTRL | Qt::Key_O)},
                                      std::pair{tbnReloadFiles, QKeySequence(Qt::CTRL | Qt::Key_R)},
                                      std::pair{tbnSavePicAs, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)},
                                      std::pair{actGoTo, QKeySequence(Qt::CTRL | Qt::Key_G)},
                                      std::pair{actKeys, QKeySequence(Qt::Key_F1)}}) {
        action->setShortcut(key);
        action->setShortcutContext(Qt::WindowShortcut);
        addAction(action);
    }

    // Bold, italic and underline by key while the entry has the focus, and
    // only then.
    for (const auto& [action, key] :
         {std::pair{tbnBold, Qt::Key_B}, std::pair{tbnItalic, Qt::Key_I}, std::pair{tbnUnderline, Qt::Key_U}}) {
        action->setShortcut(QKeySequence(Qt::CTRL | key));
        action->setShortcutContext(Qt::WidgetShortcut);
        rcEdit->addAction(action);
    }

    qApp->installEventFilter(this);
    // Ctrl+V pastes in the diary editor; elsewhere it is "Visable Doc".
    (new TWindowShortcutKeeper(this))->LeaveTo(rcEdit, QKeySequence(Qt::CTRL | Qt::Key_V));
    // The diary entry is what one types into; the first control in the
    // focus chain, the date picker, would take it otherwise.
    rcEdit->setFocus();
}

void TciMain::ConnectHandlers()
{
    const auto click = [this](QAction* action, void (TciMain::*handler)()) {
        ConnectGuarded(action, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
    };
    click(tbnScanDir, &TciMain::tbnScanDirClick);
    click(tbnReloadFiles, &TciMain::tbnReloadFilesClick);
    click(tbnFind, &TciMain::tbnFindClick);
    click(ppmFind, &TciMain::tbnFindClick);
    click(ppmOnThisDay, &TciMain::ppmOnThisDayClick);
    click(ppmCalendar, &TciMain::ppmCalendarClick);
    click(ppmExport, &TciMain::ppmExportClick);
    click(tbnOption, &TciMain::tbnOptionClick);
    click(btnVisibleDoc, &TciMain::btnVisibleDocClick);
    click(btnAbout, &TciMain::btnAboutClick);
    click(tbnPrevious, &TciMain::tbnPreviousClick);
    click(tbnNext, &TciMain::tbnNextClick);
    click(tbnSlideShow, &TciMain::tbnSlideShowClick);
    click(tbnSavePicAs, &TciMain::tbnSavePicAsClick);
    click(tbnSaveDoc, &TciMain::tbnSaveDocClick);
    click(btnDelete, &TciMain::btnDeleteClick);
    click(tbnWeather, &TciMain::tbnWeatherClick);
    click(tbnBold, &TciMain::tbnBoldClick);
    click(tbnItalic, &TciMain::tbnItalicClick);
    click(tbnUnderline, &TciMain::tbnUnderlineClick);
    click(tbnFontColor, &TciMain::tbnFontColorClick);
    click(tbnCut, &TciMain::tbnCutClick);
    click(tbnCopy, &TciMain::tbnCopyClick);
    click(tbnPaste, &TciMain::tbnPasteClick);
    click(ppmPrevious, &TciMain::tbnPreviousClick);
    click(ppmNext, &TciMain::tbnNextClick);
    ConnectGuarded(ppmSlideShow, &QAction::triggered, this, [this] {
        // The item has toggled its own mark; the handler inverts it itself.
        ppmSlideShow->setChecked(!ppmSlideShow->isChecked());
        ppmSlideShowClick();
    });
    click(ppmSavePicAs, &TciMain::tbnSavePicAsClick);
    click(ppmVisableDoc, &TciMain::btnVisibleDocClick);
    click(ppmRevertEntry, &TciMain::ppmRevertEntryClick);
    click(actGoTo, &TciMain::actGoToClick);
    click(actKeys, &TciMain::actKeysClick);
    ConnectGuarded(ppmActualSize, &QAction::triggered, this, [this] { FZoom->ActualSize(); });
    // The zoom panel reads the zoom of the picture actually shown, and 1:1
    // is there only for a picture.
    connect(FZoom, &TPreviewZoom::ViewChanged, this, [this] {
        StatusPanels[4]->setText(FZoom->ShownZoomText());
        ppmActualSize->setEnabled(FZoom->HasPicture());
    });
    // Any change of the text or its formatting: the title's mark, and a
    // draft written a moment after the last one.
    ConnectGuarded(rcEdit->document(), &QTextDocument::contentsChanged, this, [this] { EntryEdited(); });
    ConnectGuarded(btnSelColor, &QPushButton::clicked, this, [this] { btnSelColorClick(); });
    ConnectGuarded(cboFont, &QComboBox::currentTextChanged, this, [this] { cboFontChange(); });
    ConnectGuarded(cboSize, &QComboBox::currentTextChanged, this, [this] { cboSizeChange(); });
    ConnectGuarded(dtpDate, &QDateEdit::dateChanged, this, [this] { dtpDateChange(); });
    ConnectGuarded(Splitter1, &QSplitter::splitterMoved, this, [this] { Splitter1Moved(); });
}

void TciMain::NameKeys()
{
    for (const QToolBar* bar : {tbrTool, tbrViewer, tbrInfo, tbrEditer}) {
        for (QAction* action : bar->actions()) {
            if (!action->isSeparator() && !action->objectName().isEmpty())
                action->setToolTip(HintWithKeys(action->text(), action->objectName()));
        }
    }
    // A menu item shows its key; where the key is not the item's own
    // shortcut it is only shown there, as the menu's action never has the
    // focus it would need to fire.
    for (QAction* item : PopupMenu1->actions()) {
        const TKeyGuideEntry* entry = KeyGuideFor(item->objectName());
        if (!entry || !item->shortcut().isEmpty())
            continue;
        item->setShortcut(entry->keys.first());
        item->setShortcutContext(Qt::WidgetShortcut);
    }
}

void TciMain::FormResize()
{
    if (!FSession)
        return;
    FSession->DropDecoded();
    ApplyDocHeight();
    FSession->ShowPictureAgain();
    ArrangeStatusPanels();
}

void TciMain::Splitter1Moved()
{
    // A split dragged to the very top would leave no room for the picture.
    if (pbPreview->height() <= 0) {
        const int total = Splitter1->height() - Splitter1->handleWidth();
        const int preview = std::min(frameGeometry().height() / 2, total);
        Splitter1->setSizes({preview, total - preview});
    }
    FDocHeight = Panel1->height();
    FSession->ShowPictureAgain();
}

void TciMain::btnVisibleDocClick()
{
    ShowDiaryPanel(Panel1->isHidden());
    FSession->ShowPictureAgain();
}

void TciMain::ShowDiaryPanel(bool visible)
{
    // The focus leaves a panel that goes out of sight for the picture, so
    // that no key types into an entry the person cannot see.
    if (!visible && (!focusWidget() || Panel1->isAncestorOf(focusWidget())))
        pbPreview->setFocus();
    Panel1->setVisible(visible);
    // The splitter hides its handle together with the panel and puts it back
    // above the panel; refreshed now rather than on the next event-loop
    // pass, so that the preview area already has its new size.
    Splitter1->refresh();
    ApplyDocHeight();
    ppmVisableDoc->setChecked(!Panel1->isHidden());
}

void TciMain::ApplyDocHeight()
{
    if (Panel1->isHidden())
        return;
    const int total = std::max(0, Splitter1->height() - Splitter1->handleWidth());
    const int doc = std::min(FDocHeight, total);
    if (Panel1->height() != doc)
        Splitter1->setSizes({total - doc, doc});
}

void TciMain::RestoreSplit(int previewHeight)
{
    const int total = std::max(0, Splitter1->height() - Splitter1->handleWidth());
    const int minimum = Panel1->minimumSizeHint().height();
    const int upper = std::max(minimum, total - kMinPreviewHeight);
    int doc = total - previewHeight;
    if (previewHeight < 1 || doc < minimum)
        doc = kFormDocHeight;
    FDocHeight = std::clamp(doc, minimum, upper);
    ApplyDocHeight();
}
