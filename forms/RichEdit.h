#pragma once
#include <QTextEdit>

// The diary editor. Paste comes only from the Paste command of the window:
// the paste keys are left to the window, whose "Visable Doc" item owns
// Ctrl+V even while the editor has the focus, and the editor's own context
// menu gives way to the window's pop-up menu.
class TRichEdit : public QTextEdit {
    Q_OBJECT
public:
    explicit TRichEdit(QWidget* parent = nullptr);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};
