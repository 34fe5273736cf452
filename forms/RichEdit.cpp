#include "RichEdit.h"

#include <QKeyEvent>

namespace {

// Ctrl+V belongs to the window's "Visable Doc" item. The editor's other paste
// keys (Shift+Insert) stay the editor's.
bool IsVisableDocKey(const QKeyEvent* event)
{
    return event->keyCombination() == QKeyCombination(Qt::ControlModifier, Qt::Key_V);
}

}  // namespace

TRichEdit::TRichEdit(QWidget* parent) : QTextEdit(parent)
{
    setAcceptRichText(true);
    setContextMenuPolicy(Qt::NoContextMenu);
}

bool TRichEdit::event(QEvent* event)
{
    // Leaving the override unaccepted lets the window's shortcut have the key.
    if (event->type() == QEvent::ShortcutOverride && IsVisableDocKey(static_cast<QKeyEvent*>(event))) {
        event->ignore();
        return true;
    }
    return QTextEdit::event(event);
}

void TRichEdit::keyPressEvent(QKeyEvent* event)
{
    // Reached only when no shortcut took the key: Ctrl+V still never pastes.
    if (IsVisableDocKey(event)) {
        event->ignore();
        return;
    }
    QTextEdit::keyPressEvent(event);
}
