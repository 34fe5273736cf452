#pragma once
#include "MessageBox.h"

#include <QCoreApplication>
#include <QObject>

#include <exception>
#include <utility>

// Every event handler runs inside Guarded: an exception that leaves it ends
// the command and is shown in the application's standard error box, so no
// exception ever crosses a Qt frame and the program goes on.
template <class Fn>
void Guarded(Fn&& fn) noexcept
{
    try {
        try {
            std::forward<Fn>(fn)();
        } catch (const std::exception& error) {
            ShowErrorBox(QString::fromUtf8(error.what()));
        } catch (...) {
            ShowErrorBox(QCoreApplication::translate("MessageBox", "Unknown error"));
        }
    } catch (...) {
        // Showing the box itself failed (out of memory); nothing more can be told.
    }
}

// connect() with the handler inside Guarded; the signal's arguments are
// passed on to the handler when it takes them.
template <class Sender, class Signal, class Handler>
QMetaObject::Connection ConnectGuarded(Sender* sender, Signal signal, const QObject* context, Handler handler)
{
    return QObject::connect(sender, signal, context, [handler](auto&&... args) {
        Guarded([&] {
            if constexpr (std::is_invocable_v<Handler, decltype(args)...>)
                handler(std::forward<decltype(args)>(args)...);
            else
                handler();
        });
    });
}
