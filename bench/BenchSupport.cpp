/*
 * Reads clocks, memory figures and file descriptors from the system, and reduces series of
 * measurements to a few numbers. Timing brackets the work between two readings of each clock; the
 * summaries sort their values and pick by index, so they need at least one.
 */
#include "BenchSupport.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <fstream>

double CpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

long ResidentKiB()
{
    long pages = 0, resident = 0;
    // The first two fields are the total and the resident size, both in pages: with 4096-byte
    // pages, 10 resident pages make 40 KiB.
    std::ifstream("/proc/self/statm") >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

std::string ReadToEnd(int fd)
{
    std::string text;
    char buffer[65536];
    ssize_t n;
    while ((n = read(fd, buffer, sizeof buffer)) > 0)
        text.append(buffer, static_cast<size_t>(n));
    return text;
}

void WriteText(const std::filesystem::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

Timing Time(const std::function<void()>& work)
{
    using Clock = std::chrono::steady_clock;
    const double cpu = CpuMs();
    const auto start = Clock::now();
    work();
    // Braced initialisers are evaluated left to right, so the wall time is taken before the
    // processor clock is read again.
    return Timing{std::chrono::duration<double, std::milli>(Clock::now() - start).count(), CpuMs() - cpu};
}

double AtShare(const std::vector<double>& sorted, double share)
{
    // Four values at 0.5 give index 2, the upper of the middle two; a share of 1 would point past
    // the end without the limit.
    return sorted[std::min(sorted.size() - 1, static_cast<std::size_t>(share * static_cast<double>(sorted.size())))];
}

Timing Median(const std::vector<Timing>& runs)
{
    std::vector<double> wall;
    std::vector<double> cpu;
    for (const Timing& t : runs) {
        wall.push_back(t.wall);
        cpu.push_back(t.cpu);
    }
    std::sort(wall.begin(), wall.end());
    std::sort(cpu.begin(), cpu.end());
    return Timing{AtShare(wall, 0.5), AtShare(cpu, 0.5)};
}

Stats Summarise(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    const double median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    return {median, values.front(), values.back()};
}
