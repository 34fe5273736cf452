/*
 * Sets up a program folder, runs the main window on it and reads its state back for tests.
 * EditorText, Select and Weather dereference window, so Start has to run before them.
 */
#include "DiaryWindow.h"
#include "MainWindowParts.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QTextCursor>
#include <QTextEdit>
#include <gtest/gtest.h>

// A default-constructed QLocale is the current default, so the old one is captured before the body
// replaces it.
DiaryWindow::DiaryWindow(const QLocale& locale) : FOldLocale(QLocale())
{
    QLocale::setDefault(locale);
}

DiaryWindow::~DiaryWindow()
{
    // The window goes first, so that its teardown still runs under the test's locale.
    window.reset();
    QLocale::setDefault(FOldLocale);
}

void DiaryWindow::Pictures(std::initializer_list<const char*> names)
{
    std::string list;
    for (const char* name : names) {
        const std::string path = dir.Write(name, "");
        QImage image(8, 6, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        if (!image.save(QString::fromStdString(path), "JPG"))
            ADD_FAILURE() << "cannot write picture " << path;
        list += path + "\r\n";
    }
    dir.Write("ScanFiles.ini", list);
}

TciMain& DiaryWindow::Start()
{
    window = std::make_unique<TciMain>(dir.File("tavrin"));
    window->show();
    QApplication::processEvents();
    EXPECT_TRUE(WaitForScan(*window));
    return *window;
}

QString DiaryWindow::EditorText() const
{
    return Editor(*window)->toPlainText();
}

// With from 0 and to 3 the cursor's anchor stays at 0 and the first three characters are selected.
void DiaryWindow::Select(int from, int to) const
{
    QTextCursor cursor(Editor(*window)->document());
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    Editor(*window)->setTextCursor(cursor);
}

TWeather DiaryWindow::Weather() const
{
    return WeatherFromStored(Command(*window, "tbnWeather")->data().toInt());
}
