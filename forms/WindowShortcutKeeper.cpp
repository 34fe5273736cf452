#include "WindowShortcutKeeper.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

TWindowShortcutKeeper::TWindowShortcutKeeper(QWidget* window) : QObject(window), FWindow(window)
{
    qApp->installEventFilter(this);
}

bool TWindowShortcutKeeper::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::ShortcutOverride)
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->window() != FWindow)
        return false;
    const QKeySequence pressed(static_cast<QKeyEvent*>(event)->keyCombination());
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
