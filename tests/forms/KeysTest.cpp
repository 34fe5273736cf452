#include "KeyGuide.h"
#include "MainWindowParts.h"
#include "ModalDriver.h"
#include "ViewerFixture.h"
#include "frmGoToView.h"
#include "frmKeysView.h"

#include <QAccessible>
#include <QSpinBox>
#include <QTreeWidget>

namespace {

class Keys : public ViewerFixture {
protected:
    std::unique_ptr<TciMain> StartWith(int pictures)
    {
        Defaults(true, 3000, 1, false);
        std::vector<std::string> paths;
        for (int i = 0; i < pictures; ++i)
            paths.push_back(Jpeg("p" + std::to_string(i) + ".jpg", 40, 30));
        List(paths);
        return Start();
    }

    ModalWatchdog watchdog;
};

// Ctrl+G from anywhere in the window, the entry included: the number typed
// over the one shown, Enter; Cancel leaves the picture as it was.
TEST_F(Keys, CtrlGGoesToAPictureByItsNumber)
{
    auto window = StartWith(5);
    const struct {
        bool inEditor;
        QString typed;
        bool accept;
        int index;
    } cases[] = {{false, "4", true, 3}, {true, "2", true, 1}, {false, "3", false, 1}, {false, "9", true, 1}};
    for (const auto& c : cases) {
        // The window manager gives the window back its focus once the last
        // box has gone.
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        if (c.inEditor)
            Editor(*window)->setFocus();
        else
            QTest::mouseClick(Part<QWidget>(*window, "pbPreview"), Qt::LeftButton);
        const QString before = Editor(*window)->toPlainText();
        int shownNumber = 0;
        WhenModal<TciGoToView>([&](TciGoToView* box) {
            shownNumber = box->seNumber->value();
            EXPECT_TRUE(WaitUntil([box] { return box->seNumber->isAncestorOf(QApplication::focusWidget()); }));
            QTest::keyClicks(QApplication::focusWidget(), c.typed);
            QTest::keyClick(QApplication::focusWidget(), c.accept ? Qt::Key_Return : Qt::Key_Escape);
        });
        const int from = window->Session().List().GetIndex();
        PressKey(*window, Qt::Key_G, Qt::ControlModifier);
        EXPECT_EQ(shownNumber, from + 1) << c.typed.toStdString();
        EXPECT_EQ(window->Session().List().GetIndex(), c.index) << c.typed.toStdString();
        EXPECT_EQ(StatusText(*window, 0), QStringLiteral("%1/5").arg(c.index + 1));
        // The position panel still reads its value.
        EXPECT_EQ(QAccessible::queryAccessibleInterface(StatusPanel(*window, 0))->text(QAccessible::Name),
                  StatusText(*window, 0));
        EXPECT_EQ(Editor(*window)->toPlainText(), before);
    }
    // Not while a show runs, as the step buttons.
    PressKey(*window, Qt::Key_F5);
    PressKey(*window, Qt::Key_G, Qt::ControlModifier);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(boxes.Calls().empty());
}

// Delete asks about deleting the picture, away from the fields; in the entry
// it deletes a character.
TEST_F(Keys, DeleteKeyDeletesFilesOnlyAwayFromTheEntry)
{
    auto window = StartWith(2);
    Editor(*window)->setFocus();
    QTest::keyClicks(Editor(*window), QStringLiteral("ab"));
    PressKey(*window, Qt::Key_Left);
    PressKey(*window, Qt::Key_Delete);
    EXPECT_EQ(Editor(*window)->toPlainText(), QStringLiteral("a"));
    EXPECT_TRUE(boxes.Calls().empty());

    QTest::mouseClick(Part<QWidget>(*window, "pbPreview"), Qt::LeftButton);
    boxes.Queue(MessageBoxResult::No);
    PressKey(*window, Qt::Key_Delete);
    ASSERT_EQ(boxes.Calls().size(), 1u);
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(dir.File("p0.jpg"))));
}

// What the person is told about a key is what the window does: every
// command the list names exists, its tool button's hint and its menu item
// name the key, and the button keeps its plain name for a screen reader.
TEST_F(Keys, HintsAndMenuItemsNameTheKeysOfTheOneList)
{
    auto window = StartWith(2);
    for (const TKeyGuideEntry& entry : KeyGuide()) {
        for (const QString& name : entry.commands) {
            auto* action = window->findChild<QAction*>(name);
            ASSERT_NE(action, nullptr) << name.toStdString();
            if (name.startsWith(QStringLiteral("ppm"))) {
                EXPECT_EQ(action->shortcut(), entry.keys.first()) << name.toStdString();
            } else if (name.startsWith(QStringLiteral("tbn")) || name.startsWith(QStringLiteral("btn"))) {
                EXPECT_TRUE(action->toolTip().endsWith(QStringLiteral("(%1)").arg(KeysText(entry))))
                    << name.toStdString() << ": " << action->toolTip().toStdString();
            }
        }
    }
    EXPECT_EQ(Command(*window, "tbnNext")->toolTip(), QStringLiteral("Next (Right, PgDown)"));
    EXPECT_EQ(Command(*window, "tbnNext")->text(), QStringLiteral("Next"));
    EXPECT_EQ(Command(*window, "tbnOption")->toolTip(), QStringLiteral("Option"));
    auto* bar = Part<QToolBar>(*window, "tbrViewer");
    QAccessibleInterface* next = QAccessible::queryAccessibleInterface(bar->widgetForAction(Command(*window, "tbnNext")));
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->text(QAccessible::Name), QStringLiteral("Next"));
}

// Ctrl+O, Ctrl+R and Ctrl+Shift+S reach their commands from the entry too.
TEST_F(Keys, CommandKeysWorkFromTheEntry)
{
    auto window = StartWith(2);
    for (const char* name : {"tbnScanDir", "tbnReloadFiles", "tbnSavePicAs"}) {
        int fired = 0;
        QAction* action = Command(*window, name);
        // Counted, not run: each opens a dialog of its own, tested elsewhere.
        const QKeySequence key = action->shortcut();
        action->setShortcut({});
        auto* stand = new QAction(window.get());
        stand->setShortcut(key);
        stand->setShortcutContext(Qt::WindowShortcut);
        window->addAction(stand);
        QObject::connect(stand, &QAction::triggered, [&fired] { ++fired; });
        Editor(*window)->setFocus();
        QTest::keySequence(QApplication::focusWidget(), key);
        EXPECT_EQ(fired, 1) << name;
        window->removeAction(stand);
        delete stand;
        action->setShortcut(key);
    }
}

// F1: every key, grouped, in a window a screen reader can walk: each row
// reads its key and what it does.
TEST_F(Keys, F1ListsEveryKeyGrouped)
{
    auto window = StartWith(2);
    Editor(*window)->setFocus();
    PressKey(*window, Qt::Key_F1);
    auto* view = window->findChild<TciKeysView*>();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->isVisible());
    EXPECT_FALSE(view->isModal());
    ASSERT_TRUE(WaitUntil([view] { return QApplication::activeWindow() == view; }))
        << QApplication::activeWindow();
    EXPECT_EQ(QApplication::focusWidget(), view->twKeys);
    QTreeWidget* tree = view->twKeys;
    QStringList groups;
    int rows = 0;
    for (int g = 0; g < tree->topLevelItemCount(); ++g) {
        groups << tree->topLevelItem(g)->text(0);
        rows += tree->topLevelItem(g)->childCount();
    }
    EXPECT_EQ(groups, QStringList({"Pictures", "View", "Files and the diary archive", "The diary entry"}));
    EXPECT_EQ(rows, static_cast<int>(KeyGuide().size()));

    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(tree);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("Keys"));
    QStringList read;
    for (int i = 0; i < accessible->childCount(); ++i)
        read << accessible->child(i)->text(QAccessible::Name);
    for (const char* said : {"Ctrl+G", "Go to a picture by its number", "F11", "Pictures"})
        EXPECT_TRUE(read.contains(QString::fromUtf8(said))) << said;

    // Escape closes it; F1 brings the same window back.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(view->isVisible());
    PressKey(*window, Qt::Key_F1);
    EXPECT_EQ(window->findChild<TciKeysView*>(), view);
}

}  // namespace
