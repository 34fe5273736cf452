// The calendar's paint of a whole year, against references painted in the
// same run.
//
//   bench_calendar [RUNS]
//
// The calendar widget, sized as its window opens (and once at twice that
// area), paints a year in which every day has an entry (365 tinted cells,
// each with its number in bold and a weather mark) into an image. The
// references: the same widget painting the same year with no entry (the
// grid of empty cells alone), and Qt's own QCalendarWidget painting each of
// the twelve months at the size of one of our month grids. Runs alternate
// between the three so that a busy machine stretches them alike. Target: a
// median of at most 16 ms for the full year, one frame at 60 Hz. Median and
// 95th percentile of wall time and the median of CPU time are printed; the
// exit status is 1 when the target is missed.

#include "BenchSupport.h"
#include "CalendarYear.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Figures {
    double median = 0;
    double p95 = 0;
    double cpu = 0;
};

Figures Summarise(const std::vector<Timing>& runs)
{
    std::vector<double> wall;
    for (const Timing& t : runs)
        wall.push_back(t.wall);
    std::sort(wall.begin(), wall.end());
    return Figures{Median(runs).wall, AtShare(wall, 0.95), Median(runs).cpu};
}

std::vector<FoundEntry> EveryDayOf(int year)
{
    std::vector<FoundEntry> entries;
    const QDate first(year, 1, 1);
    for (int day = 0; day < first.daysInYear(); ++day) {
        const QDate date = first.addDays(day);
        FoundEntry entry;
        entry.picturePath = "/pictures/" + date.toString(Qt::ISODate).toStdString() + ".jpg";
        entry.docPath = "/pictures/" + date.toString(Qt::ISODate).toStdString() + ".doc";
        entry.date = std::chrono::year_month_day{std::chrono::year(year),
                                                 std::chrono::month(static_cast<unsigned>(date.month())),
                                                 std::chrono::day(static_cast<unsigned>(date.day()))};
        entry.weather = WeatherFromStored(day % 3);
        entries.push_back(std::move(entry));
    }
    return entries;
}

void Print(const char* what, const Figures& f)
{
    std::printf("  %-44s median %7.3f ms  p95 %7.3f ms  cpu %7.3f ms\n", what, f.median, f.p95, f.cpu);
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(10, std::atoi(argv[1])) : 200;
    constexpr int kYear = 2023;
    constexpr double kTargetMs = 16.0;
    bool met = true;

    TCalendarYear full;
    TCalendarYear empty;
    const QSize opening = full.sizeHint();
    for (const QSize size : {opening, opening * 1.414}) {
        for (TCalendarYear* year : {&full, &empty}) {
            year->resize(size);
            year->show();
            year->SetCurrent(QDate(kYear, 6, 15));
        }
        full.SetEntries(kYear, EveryDayOf(kYear));
        empty.SetEntries(kYear, {});
        QApplication::processEvents();

        // Each month gets a twelfth of the area, as ours do.
        QCalendarWidget reference;
        reference.setGridVisible(false);
        reference.resize(std::max(size.width() / 4, 200), std::max(size.height() / 3, 150));
        reference.show();
        QApplication::processEvents();

        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        QImage monthImage(reference.size(), QImage::Format_ARGB32_Premultiplied);
        std::vector<Timing> fullRuns, emptyRuns, referenceRuns;
        for (int run = 0; run < runs + 5; ++run) {
            const Timing f = Time([&] { full.render(&image); });
            const Timing e = Time([&] { empty.render(&image); });
            const Timing r = Time([&] {
                for (int m = 1; m <= 12; ++m) {
                    reference.setCurrentPage(kYear, m);
                    reference.render(&monthImage);
                }
            });
            if (run < 5)
                continue;  // warm-up: fonts and glyph caches
            fullRuns.push_back(f);
            emptyRuns.push_back(e);
            referenceRuns.push_back(r);
        }
        const Figures f = Summarise(fullRuns);
        const Figures e = Summarise(emptyRuns);
        const Figures r = Summarise(referenceRuns);
        std::printf("A year of %d days, widget %d x %d, %d runs:\n", QDate(kYear, 1, 1).daysInYear(), size.width(),
                    size.height(), runs);
        Print("calendar, an entry every day", f);
        Print("calendar, no entry (empty cells)", e);
        Print("QCalendarWidget, 12 months", r);
        std::printf("  full year / empty grid: %.2f x; full year / QCalendarWidget x 12: %.2f x\n",
                    f.median / e.median, f.median / r.median);
        const bool ok = f.median <= kTargetMs;
        std::printf("  target: full year median <= %.0f ms: %s\n", kTargetMs, ok ? "met" : "MISSED");
        met = met && ok;
    }
    return met ? 0 : 1;
}
