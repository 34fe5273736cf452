#include "DiaryFixtures.h"
#include "DiaryIndexKeeper.h"
#include "KeyGuide.h"
#include "Language.h"
#include "ModalDriver.h"
#include "Paths.h"
#include "SpinEdit.h"
#include "ViewerFixture.h"
#include "caDiaryFile.h"
#include "frmAbout.h"
#include "frmFindView.h"
#include "frmFolderSelectView.h"
#include "frmGoToView.h"
#include "frmKeysView.h"
#include "frmNewFolderView.h"
#include "frmOption.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTreeView>
#include <QTreeWidget>

#include <optional>
#include <utility>

namespace {

// The variables the language is read from, set for one case and put back.
class LocaleVariables {
public:
    LocaleVariables()
    {
        for (const char* name : kNames) {
            if (qEnvironmentVariableIsSet(name))
                FSaved.emplace_back(name, qgetenv(name));
            qunsetenv(name);
        }
    }
    ~LocaleVariables()
    {
        for (const char* name : kNames)
            qunsetenv(name);
        for (const auto& [name, value] : FSaved)
            qputenv(name, value);
    }
    static constexpr const char* kNames[] = {"LC_ALL", "LC_MESSAGES", "LANG"};

private:
    std::vector<std::pair<const char*, QByteArray>> FSaved;
};

struct LocaleCase {
    const char* lcAll;
    const char* lcMessages;
    const char* lang;
    const char* language;
};

TEST(Language, FollowsTheLocaleVariablesInTheirOrder)
{
    const LocaleCase cases[] = {
        {nullptr, nullptr, "zh_TW.UTF-8", "zh_TW"},
        {nullptr, nullptr, "zh_TW", "zh_TW"},
        {nullptr, nullptr, "zh_TW.Big5", "zh_TW"},
        {nullptr, nullptr, "zh_TW.UTF-8@stroke", "zh_TW"},
        {nullptr, nullptr, "en_US.UTF-8", ""},
        {nullptr, nullptr, "zh_CN.UTF-8", ""},
        {nullptr, nullptr, "C.UTF-8", ""},
        {nullptr, nullptr, nullptr, ""},
        {"C", nullptr, "zh_TW.UTF-8", ""},
        {"zh_TW.UTF-8", "en_US.UTF-8", "en_US.UTF-8", "zh_TW"},
        {nullptr, "zh_TW.UTF-8", "en_US.UTF-8", "zh_TW"},
        {nullptr, "en_GB.UTF-8", "zh_TW.UTF-8", ""},
        {"", "", "zh_TW.UTF-8", "zh_TW"},
    };
    for (const LocaleCase& c : cases) {
        const LocaleVariables variables;
        const std::pair<const char*, const char*> values[] = {
            {"LC_ALL", c.lcAll}, {"LC_MESSAGES", c.lcMessages}, {"LANG", c.lang}};
        for (const auto& [name, value] : values) {
            if (value)
                qputenv(name, value);
        }
        EXPECT_EQ(TLanguage::FromEnvironment(), QString::fromLatin1(c.language))
            << "LC_ALL=" << (c.lcAll ? c.lcAll : "-") << " LC_MESSAGES=" << (c.lcMessages ? c.lcMessages : "-")
            << " LANG=" << (c.lang ? c.lang : "-");
    }
}

TEST(Language, EnglishInstallsNothingAndTheTextsStayAsWritten)
{
    for (const char* name : {"", "en_US", "de_DE"}) {
        const TLanguage language{QString::fromLatin1(name)};
        EXPECT_TRUE(language.Name().isEmpty()) << name;
        EXPECT_EQ(QCoreApplication::translate("TciMain", "Visable Doc"), "Visable Doc");
        EXPECT_EQ(QCoreApplication::translate("TciMain", "Tus", "weekday"), "Tus");
    }
}

// A text a person would read as English: a word of two letters or more,
// once what is not language is taken out (the program's name, key names,
// the names of file types and their extensions, paths, file patterns).
bool LooksEnglish(QString text)
{
    static const QRegularExpression allowed(QStringLiteral(
        R"(\bTavrin\b|\b(Ctrl|Shift|Alt|PgDown|PgUp|Esc|F\d+|PDF|HTML|JPE?G|BMP)\b|(?<![\w.])\.[a-z]{2,5}\b|\([^()]*(Ctrl|Left|Right|PgDown|F\d+|Del)[^()]*\)|/[^\s\]」]*|\*\.\w+)"));
    static const QRegularExpression word(QStringLiteral("[A-Za-z]{2,}"));
    text.remove(QLatin1Char('&'));
    text.remove(allowed);
    return text.contains(word);
}

TEST(Language, EnglishIsToldFromKeyNamesPathsAndTheProgramsName)
{
    for (const char* english : {"Visable Doc", "Tus", "&Ok", "下一張 Next", "Scaning 3"})
        EXPECT_TRUE(LooksEnglish(QString::fromUtf8(english))) << english;
    for (const char* chinese :
         {"下一張 (Right, PgDown)", "關於 Tavrin", "  週二  ", "PDF 書冊 (*.pdf)", "[/tmp/pics/][*]", "確定(&O)", "1/2",
          "Ctrl+滾輪", "&JPG", "JPEG 圖片：.jpg、.jpeg、.jpe、.jfif"})
        EXPECT_FALSE(LooksEnglish(QString::fromUtf8(chinese))) << chinese;
}

// Every text of window a person sees or hears: captions, hints, accessible
// names and descriptions, menu items, column headings, the items of a list
// to choose from, a field's placeholder; what exempt names (data: file
// names, the version record, addresses) is left out. The rows of a list
// view are data.
QStringList EnglishTextsOf(const QWidget& window, const QStringList& exempt)
{
    QStringList found;
    const auto check = [&found, &exempt](const QObject* object, const QString& what, const QString& text) {
        if (exempt.contains(object->objectName()) || !LooksEnglish(text))
            return;
        found << QStringLiteral("%1 %2 %3: %4")
                     .arg(QString::fromLatin1(object->metaObject()->className()), object->objectName(), what, text);
    };
    QList<const QWidget*> widgets{&window};
    for (const QWidget* child : window.findChildren<QWidget*>())
        widgets << child;
    for (const QWidget* widget : widgets) {
        // The tool bars are named by their design names, which no word replaces.
        if (!qobject_cast<const QToolBar*>(widget))
            check(widget, QStringLiteral("name"), widget->accessibleName());
        check(widget, QStringLiteral("description"), widget->accessibleDescription());
        check(widget, QStringLiteral("hint"), widget->toolTip());
        if (widget->isWindow())
            check(widget, QStringLiteral("title"), widget->windowTitle());
        if (const auto* label = qobject_cast<const QLabel*>(widget))
            check(widget, QStringLiteral("text"), label->text());
        if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
            check(widget, QStringLiteral("text"), button->text());
        if (const auto* group = qobject_cast<const QGroupBox*>(widget))
            check(widget, QStringLiteral("title"), group->title());
        if (const auto* combo = qobject_cast<const QComboBox*>(widget)) {
            for (int item = 0; item < combo->count(); ++item)
                check(widget, QStringLiteral("item"), combo->itemText(item));
        }
        if (const auto* edit = qobject_cast<const QLineEdit*>(widget))
            check(widget, QStringLiteral("placeholder"), edit->placeholderText());
        if (const auto* view = qobject_cast<const QTreeView*>(widget); view && view->model()) {
            for (int column = 0; column < view->model()->columnCount(); ++column)
                check(widget, QStringLiteral("heading"), view->model()->headerData(column, Qt::Horizontal).toString());
        }
        if (const auto* tree = qobject_cast<const QTreeWidget*>(widget)) {
            for (int column = 0; column < tree->columnCount(); ++column)
                check(widget, QStringLiteral("heading"), tree->headerItem()->text(column));
            // A row's keys are in Qt's own names of them, as the menus show them.
            for (QTreeWidgetItemIterator it(const_cast<QTreeWidget*>(tree)); *it; ++it) {
                for (int column = (*it)->parent() ? 1 : 0; column < tree->columnCount(); ++column)
                    check(widget, QStringLiteral("row"), (*it)->text(column));
            }
        }
    }
    for (const QAction* action : window.findChildren<QAction*>()) {
        if (action->isSeparator())
            continue;
        check(action, QStringLiteral("text"), action->text());
        check(action, QStringLiteral("hint"), action->toolTip());
    }
    return found;
}

// The main window and its dialogs as a person with LANG=zh_TW.UTF-8 sees
// them: the language installed as the program installs it, before the
// window is made.
class ChineseWindow : public ViewerFixture {
protected:
    ChineseWindow() : language(QStringLiteral("zh_TW")) {}

    std::unique_ptr<TciMain> StartWithPictures()
    {
        Defaults(true);
        List({Jpeg("p0.jpg", 64, 48), Jpeg("p1.jpg", 64, 48)});
        return Start();
    }

    // The first picture has an overcast entry of today's day and month in
    // 2020 (a leap year, for the 29th of February); the window is started
    // under the locale LANG=zh_TW.UTF-8 gives, and the archive has indexed
    // the entry.
    std::unique_ptr<TciMain> StartWithEntry()
    {
        QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::TraditionalChineseScript, QLocale::Taiwan));
        Defaults(true);
        const std::chrono::year_month_day today = LocalToday();
        entryDay = std::chrono::year{2020} / today.month() / today.day();
        const std::string picture = Jpeg("p0.jpg", 64, 48);
        WriteDiaryFile(ChangeFileExt(picture, ".doc"),
                       ComposeDiary(entryDay, TWeather::Overcast, Body("海邊散步"), "/"));
        List({picture, Jpeg("p1.jpg", 64, 48)});
        auto window = Start();
        auto* archive = window->findChild<TDiaryIndexKeeper*>(QStringLiteral("Archive"));
        EXPECT_NE(archive, nullptr);
        QTest::qWait(10);  // the refresh is asked after the first paint
        if (archive)
            archive->WaitForIdle();
        return window;
    }
    ~ChineseWindow() override { QLocale::setDefault(savedLocale); }

    const QLocale savedLocale;
    std::chrono::year_month_day entryDay{};

    TLanguage language;
    ModalWatchdog watchdog;
};

TEST_F(ChineseWindow, TheProgramsAndQtsTranslationsAreInstalled)
{
    EXPECT_EQ(language.Name(), "zh_TW");
    EXPECT_TRUE(language.HasQtTranslation()) << "Qt's translations (qt6-translations-l10n) were not found in "
                                             << QLibraryInfo::path(QLibraryInfo::TranslationsPath).toStdString();
}

TEST_F(ChineseWindow, CommandsHintsAndStatusWordsAreTraditionalChinese)
{
    auto window = StartWithPictures();
    const std::pair<const char*, const char*> commands[] = {
        {"tbnScanDir", "設定掃描資料夾"},
        {"tbnReloadFiles", "掃描檔案"},
        {"tbnFind", "搜尋日記"},
        {"tbnOption", "選項"},
        {"btnVisibleDoc", "顯示日記"},
        {"btnAbout", "關於 Tavrin"},
        {"tbnPrevious", "上一張"},
        {"tbnNext", "下一張"},
        {"tbnSlideShow", "投影片播放"},
        {"tbnSavePicAs", "另存圖片"},
        {"tbnSaveDoc", "儲存日記"},
        {"btnDelete", "刪除檔案"},
        {"ppmSlideShow", "投影片播放(&S)"},
        {"ppmVisableDoc", "顯示日記"},
        {"ppmExport", "匯出日記(&E)…"},
        {"ppmOnThisDay", "歷年今日(&T)"},
        {"ppmFullScreen", "全螢幕"},
        {"ppmRevertEntry", "還原日記"},
    };
    for (const auto& [name, text] : commands)
        EXPECT_EQ(Command(*window, name)->text(), QString::fromUtf8(text)) << name;
    // The hint keeps its key, in the keys' own words.
    EXPECT_EQ(Command(*window, "tbnNext")->toolTip(),
              QStringLiteral("下一張 (%1)").arg(KeysText(*KeyGuideFor(QStringLiteral("tbnNext")))));
    EXPECT_EQ(Part<QLabel>(*window, "Label1")->text(), "日期");
    EXPECT_EQ(StatusPanel(*window, 4)->accessibleDescription(), "縮放");

    // The weekday label, a Tuesday and a Sunday.
    auto* date = Part<QDateEdit>(*window, "dtpDate");
    date->setDate(QDate(2026, 12, 15));
    EXPECT_EQ(Part<QLabel>(*window, "lbDayOfWeek")->text(), "  週二  ");
    date->setDate(QDate(2026, 12, 20));
    EXPECT_EQ(Part<QLabel>(*window, "lbDayOfWeek")->text(), "  週日  ");
    // The weather button, stepped from the sun to the clouds.
    Command(*window, "tbnWeather")->trigger();
    EXPECT_EQ(Command(*window, "tbnWeather")->toolTip(), "陰");

    // Status words: an entry typed into reads unsaved, then saved.
    TypeAtEnd(*window, QStringLiteral("rain"));
    EXPECT_EQ(StatusText(*window, 5), "未儲存");
    boxes.Queue(MessageBoxResult::Yes);
    Command(*window, "tbnSaveDoc")->trigger();
    EXPECT_EQ(StatusText(*window, 5), "已儲存");
    Command(*window, "tbnReloadFiles")->trigger();
    EXPECT_TRUE(WaitForScan(*window));
    EXPECT_EQ(StatusText(*window, 5), "掃描完成");

    // A question's caption and words.
    boxes.Clear();
    boxes.Queue(MessageBoxResult::No);
    Command(*window, "btnDelete")->trigger();
    ASSERT_EQ(boxes.Calls().size(), 1u);
    EXPECT_EQ(boxes.Calls()[0].caption, "警告");
    EXPECT_TRUE(boxes.Calls()[0].text.startsWith(QStringLiteral("確定要刪除這些檔案嗎？")))
        << boxes.Calls()[0].text.toStdString();
}

TEST_F(ChineseWindow, DialogsHaveChineseCaptions)
{
    auto window = StartWithPictures();
    Command(*window, "btnAbout")->trigger();
    auto* about = window->findChild<TciAboutView*>();
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(about->windowTitle(), "關於");
    EXPECT_EQ(about->btnOk->text(), "確定(&O)");
    EXPECT_TRUE(about->Label2->text().startsWith(QStringLiteral("組建 "))) << about->Label2->text().toStdString();
    about->close();

    std::optional<QString> goTo;
    WhenModal<TciGoToView>([&goTo](TciGoToView* view) {
        goTo = view->windowTitle();
        view->reject();
    });
    Command(*window, "actGoTo")->trigger();
    EXPECT_EQ(goTo, "跳至圖片");

    QString folderTitle, newFolderTitle, okText, exitText, newFolderLabel;
    WhenModal<TciFolderSelectView>([&](TciFolderSelectView* folders) {
        folderTitle = folders->windowTitle();
        okText = folders->btnOK->text();
        exitText = folders->btnCancel->text();
        WhenModal<TciNewFolderView>([&](TciNewFolderView* made) {
            newFolderTitle = made->windowTitle();
            newFolderLabel = made->Label1->text();
            made->reject();
        });
        folders->btnNewFloder->click();
        folders->btnCancel->click();
    });
    Command(*window, "tbnScanDir")->trigger();
    EXPECT_EQ(folderTitle, "選擇資料夾");
    EXPECT_EQ(okText, "確定(&O)");
    EXPECT_EQ(exitText, "離開(&E)");
    EXPECT_EQ(newFolderTitle, "新增資料夾");
    EXPECT_EQ(newFolderLabel, "目前資料夾");

    // Qt's own words come from Qt's translation.
    Command(*window, "actKeys")->trigger();
    auto* keys = window->findChild<TciKeysView*>();
    ASSERT_NE(keys, nullptr);
    EXPECT_EQ(keys->windowTitle(), "按鍵一覽");
    EXPECT_EQ(keys->twKeys->headerItem()->text(0), "按鍵");
    EXPECT_EQ(keys->twKeys->topLevelItem(0)->text(0), "圖片");
    EXPECT_TRUE(keys->btnClose->text().startsWith(QStringLiteral("關閉"))) << keys->btnClose->text().toStdString();
}

TEST_F(ChineseWindow, OptionsAndFindHaveChineseCaptions)
{
    auto window = StartWithEntry();
    std::vector<std::pair<QString, const char*>> options;
    WhenModal<TciOptionView>([&options](TciOptionView* view) {
        options = {{view->windowTitle(), "選項"},
                   {view->GroupBox1->title(), "圖片檔案類型"},
                   {view->GroupBox2->title(), "投影片播放間隔"},
                   {view->Label1->text(), "毫秒間隔(&M)"},
                   {view->cseDelay->accessibleName(), "間隔毫秒數"},
                   {view->GroupBox3->title(), "播放順序"},
                   {view->rdoForward->text(), "正向(&F)"},
                   {view->rdoReverse->text(), "反向(&R)"},
                   {view->chkRepeat->text(), "重複播放(&R)"},
                   {view->chkSaveIndex->text(), "記住目前檢視的圖片(&S)"},
                   {view->chkSlideCaption->text(), "投影片播放時顯示日記說明(&D)"},
                   {view->btnOK->text(), "確定(&O)"},
                   {view->btnCancel->text(), "取消(&C)"},
                   {view->chkJPG->toolTip(), "JPEG 圖片：.jpg、.jpeg、.jpe、.jfif"}};
        view->reject();
    });
    Command(*window, "tbnOption")->trigger();
    ASSERT_FALSE(options.empty()) << "the Options dialog did not open";
    for (const auto& [shown, expected] : options)
        EXPECT_EQ(shown, QString::fromUtf8(expected));

    Command(*window, "tbnFind")->trigger();
    auto* find = window->findChild<TciFindView*>(QStringLiteral("ciFindView"));
    ASSERT_NE(find, nullptr);
    EXPECT_EQ(find->windowTitle(), "搜尋日記");
    QSignalSpy shown(find, &TciFindView::ResultsShown);
    // Chinese comes whole from the input method, not key by key.
    Part<QLineEdit>(*find, "txtFind")->setText(QStringLiteral("海邊"));
    ASSERT_TRUE(shown.wait(5000));
    auto* results = Part<QTreeView>(*find, "lvResults");
    ASSERT_EQ(results->model()->rowCount(), 1);
    const QAbstractItemModel& model = *results->model();
    EXPECT_EQ(
        (QStringList{model.headerData(0, Qt::Horizontal).toString(), model.headerData(1, Qt::Horizontal).toString(),
                     model.headerData(2, Qt::Horizontal).toString(), model.headerData(3, Qt::Horizontal).toString()}),
        (QStringList{"日期", "圖片", "天氣", "日記內容"}));
    // The date as the locale writes it, the weather in the weather button's word.
    EXPECT_EQ(model.index(0, 0).data().toString(), QStringLiteral("2020/%1/%2")
                                                       .arg(static_cast<unsigned>(entryDay.month()))
                                                       .arg(static_cast<unsigned>(entryDay.day())));
    EXPECT_EQ(model.index(0, 2).data().toString(), "陰");
    EXPECT_EQ(Part<QLabel>(*find, "lbCount")->text(), "1 篇日記");
    auto* weather = Part<QComboBox>(*find, "cboWeather");
    EXPECT_EQ((QStringList{weather->itemText(0), weather->itemText(1), weather->itemText(2), weather->itemText(3)}),
              (QStringList{"不限", "晴", "陰", "雨"}));
    EXPECT_EQ(Part<QCheckBox>(*find, "chkFrom")->text(), "起始日期(&F)");

    // On This Day names its day the Chinese way and the year it found.
    Command(*window, "ppmOnThisDay")->trigger();
    EXPECT_EQ(find->windowTitle(), QStringLiteral("%1月%2日 — 2020")
                                       .arg(static_cast<unsigned>(entryDay.month()))
                                       .arg(static_cast<unsigned>(entryDay.day())));
    EXPECT_TRUE(Part<QRadioButton>(*find, "rbToday")->text().startsWith(QStringLiteral("今天 (")))
        << Part<QRadioButton>(*find, "rbToday")->text().toStdString();
}

TEST_F(ChineseWindow, NoTextOfTheWindowsStaysEnglish)
{
    auto window = StartWithPictures();
    // The file name panel and the title name the picture and its folder; the
    // font list names the fonts.
    EXPECT_EQ(EnglishTextsOf(*window, {"StatusPanel1", "cboFont"}), QStringList()) << "in the main window";

    Command(*window, "btnAbout")->trigger();
    auto* about = window->findChild<TciAboutView*>();
    ASSERT_NE(about, nullptr);
    // The version record and the addresses are data, not words of the window.
    EXPECT_EQ(EnglishTextsOf(*about, {"Label1", "Label4", "btnMail", "btnWeb"}), QStringList()) << "in About";

    Command(*window, "actKeys")->trigger();
    auto* keys = window->findChild<TciKeysView*>();
    ASSERT_NE(keys, nullptr);
    EXPECT_EQ(EnglishTextsOf(*keys, {}), QStringList()) << "in Keys";

    QStringList folders, newFolder, goTo;
    WhenModal<TciFolderSelectView>([&](TciFolderSelectView* view) {
        folders = EnglishTextsOf(*view, {"lbPath", "DriveComboBox1", "DirectoryListBox1"});
        WhenModal<TciNewFolderView>([&](TciNewFolderView* made) {
            newFolder = EnglishTextsOf(*made, {"lbPath"});
            made->reject();
        });
        view->btnNewFloder->click();
        view->btnCancel->click();
    });
    Command(*window, "tbnScanDir")->trigger();
    EXPECT_EQ(folders, QStringList()) << "in Select Folder";
    EXPECT_EQ(newFolder, QStringList()) << "in New Folder";

    WhenModal<TciGoToView>([&goTo](TciGoToView* view) {
        goTo = EnglishTextsOf(*view, {});
        view->reject();
    });
    Command(*window, "actGoTo")->trigger();
    EXPECT_EQ(goTo, QStringList()) << "in Go to Picture";
}

// Options and Find in Diary, and On This Day in the same window, with an
// entry listed: what is left English is data.
TEST_F(ChineseWindow, NoTextOfOptionsAndFindStaysEnglish)
{
    auto window = StartWithEntry();
    std::optional<QStringList> options;
    WhenModal<TciOptionView>([&options](TciOptionView* view) {
        options = EnglishTextsOf(*view, {});
        view->reject();
    });
    Command(*window, "tbnOption")->trigger();
    EXPECT_EQ(options, QStringList()) << "in Options";

    Command(*window, "tbnFind")->trigger();
    auto* find = window->findChild<TciFindView*>(QStringLiteral("ciFindView"));
    ASSERT_NE(find, nullptr);
    QSignalSpy shown(find, &TciFindView::ResultsShown);
    // Chinese comes whole from the input method, not key by key.
    Part<QLineEdit>(*find, "txtFind")->setText(QStringLiteral("海邊"));
    ASSERT_TRUE(shown.wait(5000));
    ASSERT_EQ(Part<QTreeView>(*find, "lvResults")->model()->rowCount(), 1);
    // What was typed is the person's.
    EXPECT_EQ(EnglishTextsOf(*find, {"txtFind"}), QStringList()) << "in Find in Diary";
    Command(*window, "ppmOnThisDay")->trigger();
    EXPECT_EQ(EnglishTextsOf(*find, {}), QStringList()) << "in On This Day";
}

// The dialogs placed by coordinates keep their design's sizes: every caption
// must fit the control it was given.
TEST_F(ChineseWindow, CaptionsFitTheFixedDialogs)
{
    auto window = StartWithPictures();
    const auto cut = [](const QWidget& dialog) {
        QStringList cut;
        for (const QWidget* control : dialog.findChildren<QWidget*>()) {
            QString text;
            if (const auto* label = qobject_cast<const QLabel*>(control); label && !label->wordWrap())
                text = label->text();
            else if (const auto* button = qobject_cast<const QPushButton*>(control))
                text = button->text();
            text.remove(QLatin1Char('&'));
            // Buttons leave a few pixels to their frame.
            const int room = control->contentsRect().width() - (qobject_cast<const QPushButton*>(control) ? 6 : 0);
            if (!text.isEmpty() && control->fontMetrics().horizontalAdvance(text) > room)
                cut << control->objectName() + QStringLiteral(": ") + text;
            // A check box or radio button needs its box and its caption.
            if (const auto* box = qobject_cast<const QAbstractButton*>(control);
                box && !qobject_cast<const QPushButton*>(control) && !box->text().isEmpty() &&
                box->sizeHint().width() > box->width())
                cut << control->objectName() + QStringLiteral(": ") + box->text();
            // A group's title stands on its frame, clear of the corners.
            if (const auto* group = qobject_cast<const QGroupBox*>(control);
                group && group->fontMetrics().horizontalAdvance(group->title()) + 16 > group->width())
                cut << control->objectName() + QStringLiteral(": ") + group->title();
            // A control grown for its caption stays inside what holds it.
            // (Qt's own parts of a control are left to Qt.)
            if (control->parentWidget() && !control->isWindow() && control->isVisibleTo(&dialog) &&
                !control->objectName().startsWith(QStringLiteral("qt_")) &&
                !control->parentWidget()->rect().contains(control->geometry()))
                cut << control->objectName() + QStringLiteral(": outside ") + control->parentWidget()->objectName();
        }
        return cut;
    };
    // A caption grown to the right covers no control beside it. (Group boxes
    // may overlap one another by design.)
    const auto overlapping = [](const QWidget& dialog) {
        const auto captioned = [](const QWidget* control) {
            return qobject_cast<const QLabel*>(control) || qobject_cast<const QAbstractButton*>(control);
        };
        QStringList found;
        QList<const QWidget*> parents{&dialog};
        for (const QWidget* child : dialog.findChildren<QWidget*>())
            parents << child;
        for (const QWidget* parent : parents) {
            const QList<QWidget*> controls = parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
            for (qsizetype i = 0; i < controls.size(); ++i) {
                for (qsizetype j = i + 1; j < controls.size(); ++j) {
                    if (!controls[i]->isWindow() && !controls[j]->isWindow() &&
                        (captioned(controls[i]) || captioned(controls[j])) &&
                        controls[i]->geometry().intersects(controls[j]->geometry()))
                        found << controls[i]->objectName() + QStringLiteral(" and ") + controls[j]->objectName();
                }
            }
        }
        return found;
    };
    Command(*window, "btnAbout")->trigger();
    auto* about = window->findChild<TciAboutView*>();
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(cut(*about), QStringList()) << "About";
    QStringList folders, newFolder;
    WhenModal<TciFolderSelectView>([&](TciFolderSelectView* view) {
        folders = cut(*view);
        folders.removeIf([](const QString& entry) { return entry.startsWith(QStringLiteral("lbPath")); });
        WhenModal<TciNewFolderView>([&](TciNewFolderView* made) {
            newFolder = cut(*made);
            newFolder.removeIf([](const QString& entry) { return entry.startsWith(QStringLiteral("lbPath")); });
            made->reject();
        });
        view->btnNewFloder->click();
        view->btnCancel->click();
    });
    Command(*window, "tbnScanDir")->trigger();
    EXPECT_EQ(folders, QStringList()) << "Select Folder";
    EXPECT_EQ(newFolder, QStringList()) << "New Folder";

    std::optional<QStringList> options, covered;
    WhenModal<TciOptionView>([&](TciOptionView* view) {
        options = cut(*view);
        covered = overlapping(*view);
        view->reject();
    });
    Command(*window, "tbnOption")->trigger();
    EXPECT_EQ(options, QStringList()) << "Options";
    EXPECT_EQ(covered, QStringList()) << "Options";
}

}  // namespace
