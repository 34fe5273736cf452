#pragma once
#include "ImageControl.h"
#include "frmMain.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTest>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QWindow>
#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>

// The main window's controls as a test finds them: by the names they carry,
// the names the window's design gives them. A name that is not there ends
// the test program at once, saying which.
template <class T>
T* Part(const QObject& window, const char* name)
{
    T* part = window.findChild<T*>(QString::fromLatin1(name));
    if (!part) {
        std::cerr << "the main window has no " << T::staticMetaObject.className() << " named " << name << "\n";
        std::abort();
    }
    return part;
}

inline QAction* Command(const QObject& window, const char* name)
{
    return Part<QAction>(window, name);
}

// Status panel 0 to 5.
inline QLabel* StatusPanel(const QObject& window, int index)
{
    return Part<QLabel>(window, ("StatusPanel" + std::to_string(index)).c_str());
}

inline QString StatusText(const QObject& window, int index)
{
    return StatusPanel(window, index)->text();
}

// The title as the window shows it: "*" in place of "[*]" while the entry
// has unsaved changes, nothing there otherwise.
inline QString ShownTitle(const QWidget& window)
{
    return window.windowHandle() ? window.windowHandle()->title() : window.windowTitle();
}

inline TImageControl* Picture(const QObject& window)
{
    return Part<TImageControl>(window, "Image");
}

inline QTextEdit* Editor(const QObject& window)
{
    return Part<QTextEdit>(window, "rcEdit");
}

// A key as a person types it: to the control that has the focus, else to
// the window.
inline void PressKey(QWidget& window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus ? focus : &window, key, modifiers);
}

// Text typed at the end of the entry, as a person clicks there and types.
inline void TypeAtEnd(QWidget& window, const QString& text)
{
    QTextEdit* edit = Editor(window);
    edit->setFocus();
    edit->moveCursor(QTextCursor::End);
    QTest::keyClicks(edit, text);
}

// Waits until the window's walk of the scan folder has ended and what it
// found is shown; false when it is still walking after ms.
inline bool WaitForScan(const QObject& window, int ms = 20000)
{
    const auto* scan = window.findChild<QObject*>(QStringLiteral("ScanJob"));
    QElapsedTimer clock;
    clock.start();
    while (scan && scan->property("running").toBool() && clock.elapsed() < ms)
        QTest::qWait(2);
    return !scan || !scan->property("running").toBool();
}
