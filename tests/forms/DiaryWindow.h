#pragma once
#include "MessageBoxRecorder.h"
#include "TempDir.h"
#include "Weather.h"
#include "frmMain.h"

#include <QLocale>
#include <QString>

#include <initializer_list>
#include <memory>
#include <string>

// A program folder with real pictures listed in "ScanFiles.ini" and the main
// window started on it, under a fixed locale so that dates read the same on
// every machine. Message boxes are answered by `boxes`.
class DiaryWindow {
public:
    explicit DiaryWindow(const QLocale& locale = QLocale(QLocale::English, QLocale::UnitedStates));
    ~DiaryWindow();

    // Writes real pictures and lists them, in this order, as the cached list.
    void Pictures(std::initializer_list<const char*> names);
    TciMain& Start();

    // The text of the editor, paragraphs joined by "\n".
    QString EditorText() const;
    // Selects the characters [from, to) of the editor's text.
    void Select(int from, int to) const;
    // The weather value the window holds, as Save Doc writes it.
    TWeather Weather() const;

    TempDir dir;
    MessageBoxRecorder boxes;
    std::unique_ptr<TciMain> window;

private:
    QLocale FOldLocale;
};
