/*
 * Builds the editor's context menu afresh at each request, each command enabled by the state of
 * the document, selection and clipboard at that moment, and hands incoming data on to QTextEdit
 * only when it carries some format.
 */
#include "RichEdit.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QKeySequence>
#include <QMenu>
#include <QMimeData>

namespace {

// The action belongs to the menu and is deleted with it, so the caller has only to connect it.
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
    // popup() returns at once, so the menu must outlive this function: it lives on the heap and
    // deletes itself on closing.
    auto* popup = new QMenu(this);
    popup->setAttribute(Qt::WA_DeleteOnClose);
    QMenu& menu = *popup;
    // The words are looked up in the TciMain translation context, not in this class's own; under
    // another context their translations would not be found.
    menu.setAccessibleName(QCoreApplication::translate("TciMain", "Editing menu"));
    // Copy needs only a selection and so stays available in a read-only editor, while Cut needs
    // both.
    const bool selected = textCursor().hasSelection();
    const bool editable = !isReadOnly();
    connect(AddCommand(menu, QCoreApplication::translate("TciMain", "&Undo"), QKeySequence::Undo,
                       editable && document()->isUndoAvailable()),
            &QAction::triggered, this, &QTextEdit::undo);
    connect(AddCommand(menu, QCoreApplication::translate("TciMain", "&Redo"), QKeySequence::Redo,
                       editable && document()->isRedoAvailable()),
            &QAction::triggered, this, &QTextEdit::redo);
    menu.addSeparator();
    connect(AddCommand(menu, QCoreApplication::translate("TciMain", "Cu&t"), QKeySequence::Cut, editable && selected),
            &QAction::triggered, this, &QTextEdit::cut);
    connect(AddCommand(menu, QCoreApplication::translate("TciMain", "&Copy"), QKeySequence::Copy, selected),
            &QAction::triggered, this, &QTextEdit::copy);
    connect(
        AddCommand(menu, QCoreApplication::translate("TciMain", "&Paste"), QKeySequence::Paste, editable && canPaste()),
        &QAction::triggered, this, &QTextEdit::paste);
    menu.addSeparator();
    connect(AddCommand(menu, QCoreApplication::translate("TciMain", "Select All"), QKeySequence::SelectAll,
                       !document()->isEmpty()),
            &QAction::triggered, this, &QTextEdit::selectAll);
    menu.popup(event->globalPos());
    event->accept();
}

void TRichEdit::insertFromMimeData(const QMimeData* source)
{
    // Returning here leaves the document and its selection untouched.
    if (!source || source->formats().isEmpty())
        return;
    QTextEdit::insertFromMimeData(source);
}
