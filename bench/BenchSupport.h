#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

// Measuring helpers the benchmarks share: processor time, the resident size,
// timing a piece of work, medians and spread. No Qt, so that benchmarks
// which run whole processes stay light.

// Processor time of the whole process, every thread included, in ms.
double CpuMs();

// The resident size of this process now, in KiB.
long ResidentKiB();

// Everything left to read from fd, up to the end of the file or a failing
// read (the child's end of a pipe closed, say); fd stays open.
std::string ReadToEnd(int fd);

// text written to path byte for byte, replacing what was there.
void WriteText(const std::filesystem::path& path, const std::string& text);

// Wall and processor time of one run, in ms.
struct Timing {
    double wall = 0;
    double cpu = 0;  // the process's, every thread included
};

Timing Time(const std::function<void()>& work);

// The value at share (0.5 for the median) of values sorted ascending: the
// element at share * size, rounded down, the last one at most.
double AtShare(const std::vector<double>& sorted, double share);

// Wall and processor time each taken at the middle of its own sorted runs.
Timing Median(const std::vector<Timing>& runs);

struct Stats {
    double median;  // of an even count, the mean of the middle two
    double low;
    double high;
};

Stats Summarise(std::vector<double> values);
