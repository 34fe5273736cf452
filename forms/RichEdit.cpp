#include "RichEdit.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMimeData>

namespace {

QAction* AddCommand(QMenu& menu, const QString& text, QKeySequence::StandardKey key, bool enabled)
{
    QAction* action = menu.addAction(text);
    action->setShortcut(key);
    action->setEnabled(enabled);
    return action;
}

}  // namespace

TRichEdit::TRichEdit(QWidget* parent) : QTextEdit(parent)
{
    setAcceptRichText(true);
}

// The editor's own menu rather than QTextEdit's: the six commands a diary
// needs, without the ones its rich text would add (link locations).
void TRichEdit::contextMenuEvent(QContextMenuEvent* event)
{
    auto* popup = new QMenu(this);
    popup->setAttribute(Qt::WA_DeleteOnClose);
    QMenu& menu = *popup;
    menu.setAccessibleName(QStringLiteral("Editing menu"));
    const bool selected = textCursor().hasSelection();
    const bool editable = !isReadOnly();
    connect(AddCommand(menu, QStringLiteral("&Undo"), QKeySequence::Undo,
                       editable && document()->isUndoAvailable()),
            &QAction::triggered, this, &QTextEdit::undo);
    connect(AddCommand(menu, QStringLiteral("&Redo"), QKeySequence::Redo,
                       editable && document()->isRedoAvailable()),
            &QAction::triggered, this, &QTextEdit::redo);
    menu.addSeparator();
    connect(AddCommand(menu, QStringLiteral("Cu&t"), QKeySequence::Cut, editable && selected), &QAction::triggered,
            this, &QTextEdit::cut);
    connect(AddCommand(menu, QStringLiteral("&Copy"), QKeySequence::Copy, selected), &QAction::triggered, this,
            &QTextEdit::copy);
    connect(AddCommand(menu, QStringLiteral("&Paste"), QKeySequence::Paste, editable && canPaste()),
            &QAction::triggered, this, &QTextEdit::paste);
    menu.addSeparator();
    connect(AddCommand(menu, QStringLiteral("Select All"), QKeySequence::SelectAll, !document()->isEmpty()),
            &QAction::triggered, this, &QTextEdit::selectAll);
    menu.popup(event->globalPos());
    event->accept();
}

void TRichEdit::insertFromMimeData(const QMimeData* source)
{
    if (!source || source->formats().isEmpty())
        return;
    QTextEdit::insertFromMimeData(source);
}
