#pragma once
#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>

// Answers the modal dialog that opens next from inside its own event loop:
// a zero-delay timer finds the active modal widget and hands it to action,
// which clicks and types into it as a person would.
template <class Dialog>
void WhenModal(std::function<void(Dialog*)> action)
{
    QTimer::singleShot(0, [action] {
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            ADD_FAILURE() << "expected a modal " << Dialog::staticMetaObject.className();
            return;
        }
        action(dialog);
    });
}

// Closes any modal dialog still open after a few seconds, so that a dialog
// the test failed to end fails the test instead of hanging it.
class ModalWatchdog {
public:
    ModalWatchdog()
    {
        FTimer.setInterval(5000);
        QObject::connect(&FTimer, &QTimer::timeout, [] {
            while (QWidget* modal = QApplication::activeModalWidget()) {
                ADD_FAILURE() << "modal dialog left open: " << modal->metaObject()->className();
                modal->close();
                modal->hide();
            }
        });
        FTimer.start();
    }

private:
    QTimer FTimer;
};
