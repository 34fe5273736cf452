#include "FixedDialog.h"

#include <QKeyEvent>

namespace {

// Eats a bare Escape on its way to the dialog it watches, before the dialog
// would take it as a cancel.
class TEscapeIgnorer : public QObject {
public:
    explicit TEscapeIgnorer(QDialog* dialog) : QObject(dialog) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != parent() || event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_Escape || key->modifiers() != Qt::NoModifier)
            return false;
        event->accept();
        return true;
    }
};

}  // namespace

void IgnoreEscape(QDialog* dialog)
{
    dialog->installEventFilter(new TEscapeIgnorer(dialog));
}
