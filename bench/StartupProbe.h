#pragma once
#include <QEvent>
#include <QObject>
#include <QSize>

#include <cstdint>
#include <string>
#include <vector>

// What the start-up benchmark's two child programs share: a clock that the
// parent reads too, and an application-wide event filter that watches one
// widget by name and ends the process as soon as that widget has finished
// its first paint of a picture.
//
// The filter delivers the paint event itself and only then looks: that way
// the mark is taken after the widget's own paintEvent has drawn the picture
// into the window's backing store. The process then ends with _exit, so that
// nothing of the program's shutdown (writing the settings and the list file)
// is timed or changes the files the next run reads.
//
// Marks go to standard output as "mark <name> <ns>", the nanoseconds of
// CLOCK_MONOTONIC, which is the same clock in every process of the machine:
// the parent subtracts the moment it started the child. With TAVRIN_PROBE_TRACE
// set, every event of a named object is printed too ("event <type> <name>
// <ns>"), to find out what happens between two marks.

int64_t MonotonicNs();

class TStartupProbe : public QObject {
public:
    // The size of the picture a paint of the watched widget shows, empty
    // while it shows none.
    using PictureSize = QSize (*)(QObject* widget);

    // watched: the object name of the widget whose first picture paint ends
    // the run.
    TStartupProbe(QString watched, PictureSize pictureSize, QObject* parent = nullptr);

    // The first event of type that reaches the object named name after the
    // marks set before this one is marked as mark (before the object handles
    // it); with withPicture, only once the watched widget holds a picture.
    void MarkFirst(QEvent::Type type, const QString& name, const char* mark, bool withPicture = false);
    // A moment worth reporting; kept until the run ends.
    void Mark(const char* name);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Rule {
        QEvent::Type type;
        QString name;
        const char* mark;
        bool withPicture;
    };

    QString FWatched;
    PictureSize FPictureSize;
    QObject* FWatchedObject = nullptr;
    bool FTrace = false;
    std::vector<Rule> FRules;
    size_t FNextRule = 0;
    std::vector<std::pair<std::string, int64_t>> FMarks;
};

// Marks taken before the application object exists (static initialisation,
// the first line of main): kept until a probe is made, which takes them over.
void EarlyMark(const char* name);

// Ends the process with exit code 3 and a message when it has not finished
// within seconds: a child that opened an error box would wait for ever.
void StartWatchdog(int seconds);
