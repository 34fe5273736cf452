// Loads and saves diary entries of 10 KB, 100 KB and 1 MB of formatted text
// (Latin and CJK words, bold, italic, colours, fonts, emoji, short
// paragraphs) and prints the time per load and per save. Loading and saving
// must grow linearly with the entry: the 1 MB case may take at most 12 times
// the 100 KB case. The exit status is 1 when it takes longer.
//
// Times are the thread's CPU time, medians of many runs: on a busy machine
// the wall time of a run of tens of milliseconds includes the time spent
// waiting for a processor, which short runs mostly escape, and that would
// make the ratio say more about the machine's load than about the code.

#include "RtfReader.h"
#include "RtfWriter.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

namespace {

RichDocument MakeEntry(std::size_t textBytes)
{
    static const char* const words[] = {"Today",  "the",  "weather",    "was",      "fine,",
                                        "and",    "we",   "walked",     "今天",     "天氣",
                                        "很好。", "café", "\U0001F600", "{braces}", "back\\slash"};
    static const char* const fonts[] = {"Times New Roman", "Arial", "新細明體", "Courier New"};
    RichDocument document;
    std::size_t size = 0;
    unsigned n = 0;
    while (size < textBytes) {
        Paragraph paragraph;
        for (int r = 0; r < 12 && size < textBytes; ++r, ++n) {
            TextRun run;
            run.format.bold = n % 3 == 0;
            run.format.italic = n % 5 == 0;
            run.format.underline = n % 7 == 0;
            run.format.fontName = fonts[n % 4];
            run.format.pointSize = 10 + n % 5 * 2;
            run.format.color = (n % 4) * 0x3F2F1Fu;
            for (int w = 0; w < 6; ++w) {
                run.text += words[(n * 7 + static_cast<unsigned>(w)) % std::size(words)];
                run.text += ' ';
            }
            size += run.text.size();
            paragraph.runs.push_back(std::move(run));
        }
        document.paragraphs.push_back(std::move(paragraph));
    }
    return document;
}

template <typename F>
double MedianSeconds(int repeats, F&& work)
{
    const auto now = [] {
        timespec time{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
        return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_nsec) * 1e-9;
    };
    std::vector<double> times;
    for (int i = 0; i < repeats; ++i) {
        const double start = now();
        work();
        times.push_back(now() - start);
    }
    std::nth_element(times.begin(), times.begin() + repeats / 2, times.end());
    return times[static_cast<std::size_t>(repeats / 2)];
}

struct Result {
    double load = 0;
    double save = 0;
};

Result Measure(std::size_t textBytes, int repeats)
{
    const RichDocument entry = MakeEntry(textBytes);
    const std::string rtf = WriteRtf(entry);
    if (!(ReadRtf(rtf) == entry)) {
        std::fprintf(stderr, "round trip of the %zu-byte entry differs\n", textBytes);
        std::exit(2);
    }
    std::size_t sink = 0;
    Result result;
    result.save = MedianSeconds(repeats, [&] { sink += WriteRtf(entry).size(); });
    result.load = MedianSeconds(repeats, [&] { sink += ReadRtf(rtf).paragraphs.size(); });
    std::printf("%8zu KB text  %8zu KB RTF  load %9.3f ms  save %9.3f ms  total %9.3f ms%s\n", textBytes / 1000,
                rtf.size() / 1000, result.load * 1e3, result.save * 1e3, (result.load + result.save) * 1e3,
                sink == 0 ? " " : "");
    return result;
}

// A diary file that is binary junk is read as Windows-1252 text, with a
// replacement for every byte the code page leaves undefined.
double MeasureJunk(std::size_t bytes, int repeats)
{
    std::string junk(bytes, '\0');
    unsigned state = 1;
    for (char& c : junk)
        c = static_cast<char>((state = state * 1103515245u + 12345u) >> 23);
    std::size_t sink = 0;
    const double load = MedianSeconds(repeats, [&] { sink += ReadRtf(junk).paragraphs.size(); });
    std::printf("%8zu KB junk                    load %9.3f ms%s\n", bytes / 1000, load * 1e3, sink == 0 ? " " : "");
    return load;
}

}  // namespace

int main()
{
    Measure(10'000, 201);
    const Result medium = Measure(100'000, 41);
    const Result large = Measure(1'000'000, 9);
    const double ratio = (large.load + large.save) / (medium.load + medium.save);
    std::printf("1 MB / 100 KB: load %.2f, save %.2f, together %.2f (limit 12)\n", large.load / medium.load,
                large.save / medium.save, ratio);

    const double junkRatio = MeasureJunk(1'000'000, 9) / MeasureJunk(100'000, 41);
    std::printf("binary junk 1 MB / 100 KB: %.2f (limit 12)\n", junkRatio);
    return ratio <= 12 && junkRatio <= 12 ? 0 : 1;
}
