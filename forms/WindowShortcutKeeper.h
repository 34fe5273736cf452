#pragma once
#include <QKeySequence>
#include <QObject>

#include <utility>
#include <vector>

class QWidget;

// Keeps a window's own shortcuts working whichever of its controls has the
// focus. Text controls (the diary editor, the editable combo boxes, the date
// picker) claim keys such as Ctrl+V for themselves before any shortcut is
// tried; for a key that one of the window's enabled actions owns, that claim
// is refused, so the action fires instead, unless the control was given
// the key (LeaveTo). Lives as a child of the window and watches the whole
// application, like the window's own key preview.
class TWindowShortcutKeeper : public QObject {
    Q_OBJECT
public:
    explicit TWindowShortcutKeeper(QWidget* window);

    // key stays control's own while control has the focus.
    void LeaveTo(const QWidget* control, const QKeySequence& key);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* FWindow;
    std::vector<std::pair<const QWidget*, QKeySequence>> FLeft;
};
