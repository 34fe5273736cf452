#include "RichEdit.h"

#include <QKeyEvent>

TRichEdit::TRichEdit(QWidget* parent) : QTextEdit(parent)
{
    setAcceptRichText(true);
    setContextMenuPolicy(Qt::NoContextMenu);
}

bool TRichEdit::event(QEvent* event)
{
    // Leaving the override unaccepted lets the window's shortcut have the key.
    if (event->type() == QEvent::ShortcutOverride && static_cast<QKeyEvent*>(event)->matches(QKeySequence::Paste)) {
        event->ignore();
        return true;
    }
    return QTextEdit::event(event);
}

void TRichEdit::keyPressEvent(QKeyEvent* event)
{
    // Reached only when no shortcut took the key (its command disabled, say):
    // still no paste from the keyboard.
    if (event->matches(QKeySequence::Paste)) {
        event->ignore();
        return;
    }
    QTextEdit::keyPressEvent(event);
}
