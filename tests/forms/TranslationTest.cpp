#include "KeyGuide.h"
#include "Language.h"
#include "ModalDriver.h"
#include "ViewerFixture.h"
#include "frmAbout.h"
#include "frmFolderSelectView.h"
#include "frmGoToView.h"
#include "frmKeysView.h"
#include "frmNewFolderView.h"

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLibraryInfo>
#include <QRegularExpression>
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
// paths, file patterns).
bool LooksEnglish(QString text)
{
    static const QRegularExpression allowed(QStringLiteral(
        R"(\bTavrin\b|\b(Ctrl|Shift|Alt|PgDown|PgUp|Esc|F\d+|PDF|HTML)\b|\([^()]*(Ctrl|Left|Right|PgDown|F\d+|Del)[^()]*\)|/[^\s\]」]*|\*\.\w+)"));
    static const QRegularExpression word(QStringLiteral("[A-Za-z]{2,}"));
    text.remove(QLatin1Char('&'));
    text.remove(allowed);
    return text.contains(word);
}

TEST(Language, EnglishIsToldFromKeyNamesPathsAndTheProgramsName)
{
    for (const char* english : {"Visable Doc", "Tus", "&Ok", "下一張 Next", "Scaning 3"})
        EXPECT_TRUE(LooksEnglish(QString::fromUtf8(english))) << english;
    for (const char* chinese : {"下一張 (Right, PgDown)", "關於 Tavrin", "  週二  ", "PDF 書冊 (*.pdf)",
                                "[/tmp/pics/][*]", "確定(&O)", "1/2", "Ctrl+滾輪"})
        EXPECT_FALSE(LooksEnglish(QString::fromUtf8(chinese))) << chinese;
}

// Every text of window a person sees or hears: captions, hints, accessible
// names and descriptions, menu items, column headings; what exempt names
// (data: file names, the version record, addresses) is left out.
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

TEST_F(ChineseWindow, NoTextOfTheWindowsStaysEnglish)
{
    auto window = StartWithPictures();
    // The file name panel and the title name the picture and its folder.
    EXPECT_EQ(EnglishTextsOf(*window, {"StatusPanel1"}), QStringList()) << "in the main window";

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
        }
        return cut;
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
}

}  // namespace
