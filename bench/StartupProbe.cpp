/*
 * Collects named clock readings during start-up and writes them out in one go when the watched
 * widget has painted a picture. Marks taken before a probe exists wait in a static list, which the
 * probe's constructor takes over, so an early mark taken later is not reported. The event filter
 * then works through the rules in order and ends the process itself, unless the watchdog thread
 * does so first.
 */
#include "StartupProbe.h"

#include <QCoreApplication>
#include <QMetaEnum>

#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

// Marks taken before a probe exists; only the main thread takes them.
std::vector<std::pair<std::string, int64_t>>& EarlyMarks()
{
    // Made on first use, so that static initialisers in other source files can add marks whatever
    // order they run in.
    static std::vector<std::pair<std::string, int64_t>> marks;
    return marks;
}

void WriteAll(const std::string& text)
{
    // One write may take only part of the text, so the rest is sent again from done; an error
    // drops it silently.
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = write(STDOUT_FILENO, text.data() + done, text.size() - done);
        if (n <= 0)
            return;
        done += static_cast<size_t>(n);
    }
}

}  // namespace

int64_t MonotonicNs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

void EarlyMark(const char* name)
{
    EarlyMarks().emplace_back(name, MonotonicNs());
}

void StartWatchdog(int seconds)
{
    std::thread([seconds] {
        std::this_thread::sleep_for(std::chrono::seconds(seconds));
        WriteAll("timeout: no picture was painted within " + std::to_string(seconds) + " s\n");
        // Ends at once from this thread, without running static destructors under the still busy
        // main thread.
        _exit(3);
    }).detach();
}

TStartupProbe::TStartupProbe(QString watched, PictureSize pictureSize, QObject* parent)
    : QObject(parent),
      FWatched(std::move(watched)),
      FPictureSize(pictureSize),
      FTrace(std::getenv("TAVRIN_PROBE_TRACE") != nullptr),
      FMarks(std::move(EarlyMarks()))
{
}

void TStartupProbe::MarkFirst(QEvent::Type type, const QString& name, const char* mark, bool withPicture)
{
    FRules.push_back({type, name, mark, withPicture});
}

void TStartupProbe::Mark(const char* name)
{
    FMarks.emplace_back(name, MonotonicNs());
}

bool TStartupProbe::eventFilter(QObject* watched, QEvent* event)
{
    const QString name = watched->objectName();
    if (name.isEmpty())
        return false;
    if (FTrace) {
        static const QMetaEnum types = QMetaEnum::fromType<QEvent::Type>();
        const char* type = types.valueToKey(event->type());
        WriteAll("event " + std::string(type ? type : std::to_string(event->type()).c_str()) + " " +
                 name.toStdString() + " " + std::to_string(MonotonicNs()) + "\n");
    }
    // Remembered before the rules are checked, so that the widget's own first event can already
    // satisfy a rule with withPicture.
    const bool isWatched = name == FWatched;
    if (isWatched)
        FWatchedObject = watched;
    if (FNextRule < FRules.size()) {
        // Only the next rule is tried, and one event meets at most one: a later rule's event
        // arriving early is passed over.
        const Rule& rule = FRules[FNextRule];
        if (rule.type == event->type() && rule.name == name &&
            (!rule.withPicture || (FWatchedObject && !FPictureSize(FWatchedObject).isEmpty()))) {
            ++FNextRule;
            Mark(rule.mark);
        }
    }
    if (isWatched && event->type() == QEvent::Paint && !FPictureSize(watched).isEmpty()) {
        // Delivered here, so that the mark follows the widget's own drawing.
        Mark("paint begins");
        // Removed first, so that events sent while the widget draws do not come back here.
        QCoreApplication::instance()->removeEventFilter(this);
        static_cast<void>(watched->event(event));
        Mark("painted");
        const QSize size = FPictureSize(watched);
        std::string text;
        for (const auto& [mark, ns] : FMarks)
            text += "mark " + mark + " " + std::to_string(ns) + "\n";
        text += "picture " + std::to_string(size.width()) + " " + std::to_string(size.height()) + "\n";
        WriteAll(text);
        _exit(0);
    }
    return false;
}
