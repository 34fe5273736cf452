#pragma once
#include <QTextEdit>

// The diary editor. Ctrl+V is left to the window, whose "Visable Doc" item
// owns it even while the editor has the focus (the Paste command and the
// editor's other paste keys still paste), and the editor's own context menu
// gives way to the window's pop-up menu.
class TRichEdit : public QTextEdit {
    Q_OBJECT
public:
    explicit TRichEdit(QWidget* parent = nullptr);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};
