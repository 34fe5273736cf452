#pragma once
#include <QObject>

#include <functional>
#include <optional>
#include <string>

class QMimeData;
class QWidget;

// A folder or a picture dropped on the window is opened as `tavrin PATH`
// opens it: the first URL of the drop, when it names a file or folder on
// this machine; a file that is no picture is refused by the opening, with
// its reason. Nothing is taken while a question is open: the answer may be
// about what is on screen. The opening runs once the drop is over, so that
// the file manager it came from is not held by an error box.
//
// Lives as a child of the window and watches the drags the window gets
// (those over the diary editor stay the editor's: text dropped there is
// typed text).
class TPathDrop : public QObject {
    Q_OBJECT
public:
    TPathDrop(QWidget* window, std::function<void(const std::string& path)> open);

    // The path a drop carrying mime would open; nothing when it opens none.
    static std::optional<std::string> DroppedPath(const QMimeData* mime);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void(const std::string&)> FOpen;
};
