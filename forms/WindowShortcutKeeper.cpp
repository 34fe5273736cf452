/*
 * Filters the ShortcutOverride events that Qt sends to the focused control before trying
 * shortcuts, and withholds those whose key an enabled action of the window owns.
 */
#include "WindowShortcutKeeper.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include <algorithm>

TWindowShortcutKeeper::TWindowShortcutKeeper(QWidget* window) : QObject(window), FWindow(window)
{
    // A filter on the window alone would not see events sent to its child controls.
    qApp->installEventFilter(this);
}

void TWindowShortcutKeeper::LeaveTo(const QWidget* control, const QKeySequence& key)
{
    FLeft.emplace_back(control, key);
}

bool TWindowShortcutKeeper::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::ShortcutOverride)
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->window() != FWindow)
        return false;
    const QKeySequence pressed(static_cast<QKeyEvent*>(event)->keyCombination());
    // Only the very widget receiving the event matches, not its parent.
    if (std::find(FLeft.begin(), FLeft.end(), std::pair<const QWidget*, QKeySequence>(widget, pressed)) != FLeft.end())
        return false;
    for (const QAction* action : FWindow->actions()) {
        if (action->isEnabled() && action->shortcuts().contains(pressed)) {
            // Unaccepted and kept from the control: the shortcut map goes on
            // to the window's action.
            event->ignore();
            return true;
        }
    }
    return false;
}
