#pragma once
#include <QTextEdit>

// The diary editor. Its keys are its own while it has the focus (Ctrl+V
// pastes here; elsewhere in the window it shows and hides the diary panel),
// and its context menu holds the usual editing commands.
class TRichEdit : public QTextEdit {
    Q_OBJECT
public:
    explicit TRichEdit(QWidget* parent = nullptr);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    // An empty clipboard (no owner under X11) pastes nothing: Qt's own
    // paste reads the first format of the clipboard's data without asking
    // whether there is one, and crashes.
    void insertFromMimeData(const QMimeData* source) override;
};
