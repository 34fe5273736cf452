/*
 * Filters the window's drag and drop events, accepting those whose first URL gives a local path
 * while no question is open, and hands the dropped path to the callback from the event loop.
 */
#include "PathDrop.h"

#include "MessageBox.h"
#include "Paths.h"

#include <QDropEvent>
#include <QMimeData>
#include <QWidget>

#include <utility>

TPathDrop::TPathDrop(QWidget* window, std::function<void(const std::string& path)> open)
    : QObject(window), FOpen(std::move(open))
{
    window->setAcceptDrops(true);
    window->installEventFilter(this);
}

std::optional<std::string> TPathDrop::DroppedPath(const QMimeData* mime)
{
    if (!mime || !mime->hasUrls())
        return std::nullopt;
    const QList<QUrl> urls = mime->urls();
    // Only the first URL counts; if it gives no path, later ones are not tried.
    return urls.isEmpty() ? std::nullopt : PathFromLocalUrl(urls.first());
}

bool TPathDrop::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (!ModalQuestionOpen() && DroppedPath(drag->mimeData()))
            drag->acceptProposedAction();
        else
            drag->ignore();
        // Handled even when refused: ignore tells the drag's source, and true keeps the window
        // from deciding again.
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        const std::optional<std::string> path = ModalQuestionOpen() ? std::nullopt : DroppedPath(drop->mimeData());
        if (!path) {
            drop->ignore();
            return true;
        }
        drop->acceptProposedAction();
        // The lambda copies the path, which ends with this call. With this as context, a queued
        // opening is dropped if the object is destroyed first.
        QMetaObject::invokeMethod(
            this, [this, opened = *path] { FOpen(opened); }, Qt::QueuedConnection);
        return true;
    }
    default:
        return QObject::eventFilter(watched, event);
    }
}
