/*
 * Takes the owner's top-level frame, or the primary screen's available area, and moves the window
 * to the middle of it.
 */
#include "CentreOverOwner.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

void CentreOverOwner(QWidget* window)
{
    QRect over;
    if (window->parentWidget())
        over = window->parentWidget()->window()->frameGeometry();
    else if (const QScreen* screen = QGuiApplication::primaryScreen())
        over = screen->availableGeometry();
    if (!over.isValid())
        return;
    const QSize outer = window->frameGeometry().size().expandedTo(window->size());
    // A window 1000 wide over an owner 800 wide at left 50 gives 50 - 100 = -50, so 0.
    window->move(std::max(0, over.left() + (over.width() - outer.width()) / 2),
                 std::max(0, over.top() + (over.height() - outer.height()) / 2));
}
