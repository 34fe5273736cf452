// The diary export's time and memory for a book of 100 entries and of 1,000.
//
//   bench_export [WORK_FOLDER]
//
// The diary: 1,000 entries of about 1 KB of formatted text each (Western text
// with bold, italic and coloured runs, and a Chinese paragraph), each with a
// picture of its own: a 1600 x 1200 JPEG, and every hundredth a 6000 x 4000
// one. It is made once in WORK_FOLDER (default: a folder in the temporary
// folder) and kept for the next run.
//
// Each export runs as a process of its own (this program started again), so
// that its peak resident size (VmHWM) is its own: the PDF book, the HTML
// book, and as the reference the floor that any export has to pay: reading
// and parsing every diary file and decoding every picture at the PDF's size,
// writing nothing. Wall time, CPU time and peak memory are printed for the
// first 100 entries and for all 1,000.
//
// Target: the book is written page by page and entry by entry, so the peak
// memory for 1,000 entries stays within 25 % (and 16 MiB) of the peak for
// 100. The exit status is 1 when it does not.

#include "BenchSupport.h"
#include "DiaryExport.h"
#include "Picture.h"
#include "RtfWriter.h"
#include "caDiaryFile.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kEntries = 1000;

// The peak resident size of this process since it was started, in KiB.
long PeakKiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    }
    return -1;
}

std::string EntryName(int i)
{
    char name[32];
    std::snprintf(name, sizeof name, "day%04d", i);
    return name;
}

TextFormat Run(bool bold, bool italic, uint32_t color, const char* font = "Liberation Serif", double size = 12)
{
    TextFormat format;
    format.fontName = font;
    format.pointSize = size;
    format.bold = bold;
    format.italic = italic;
    format.color = color;
    return format;
}

RichDocument Text(int i)
{
    const std::string words = "We walked along the river until the light changed, then sat on the wall and "
                              "watched the boats come in while the bells rang for the evening. ";
    RichDocument body;
    Paragraph first;
    first.runs.push_back({"Entry " + std::to_string(i) + ". ", Run(true, false, 0)});
    first.runs.push_back({words + words, Run(false, false, 0)});
    first.runs.push_back({"A word in colour, ", Run(false, false, 0x1E5AA8)});
    first.runs.push_back({"and one in italics. ", Run(false, true, 0)});
    body.paragraphs.push_back(first);
    body.paragraphs.push_back(Paragraph{{{words + words + words, Run(false, false, 0)}}});
    body.paragraphs.push_back(
        Paragraph{{{"今天天气很好，我们沿着河边散步，一直走到傍晚。晚上在海边看船回港，听见远处的钟声。",
                    Run(false, false, 0, "SimSun", 14)}}});
    return body;  // about 1 KB of text, 2 KB of RTF
}

QImage Picture(int i, QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, size.width(), size.height());
    gradient.setColorAt(0, QColor::fromHsv((i * 37) % 360, 120, 230));
    gradient.setColorAt(1, QColor::fromHsv((i * 37 + 120) % 360, 200, 90));
    painter.fillRect(image.rect(), gradient);
    painter.setPen(QPen(Qt::white, size.width() / 200));
    for (int k = 0; k < 40; ++k) {
        const int x = (k * 7919 + i * 104729) % size.width();
        const int y = (k * 6007 + i * 3301) % size.height();
        painter.drawEllipse(QPoint(x, y), size.width() / 30 + k * 3, size.height() / 30 + k * 2);
    }
    painter.setFont(QFont(QStringLiteral("DejaVu Sans"), size.height() / 12));
    painter.drawText(image.rect(), Qt::AlignCenter, QString::number(i));
    return image;
}

std::string DocPath(const std::string& work, int i)
{
    return work + "/diary/" + EntryName(i) + ".doc";
}

std::string PicturePath(const std::string& work, int i)
{
    return work + "/diary/" + EntryName(i) + ".jpg";
}

void MakeDiary(const std::string& work)
{
    const std::string ready = work + "/diary/ready";
    if (fs::exists(ready))
        return;
    fs::create_directories(work + "/diary");
    std::fprintf(stderr, "Making %d diary entries with pictures in %s/diary ...\n", kEntries, work.c_str());
    for (int i = 0; i < kEntries; ++i) {
        const std::chrono::year_month_day date =
            std::chrono::sys_days(std::chrono::year(2000) / 1 / 1) + std::chrono::days(i * 3);
        WriteDiaryFile(DocPath(work, i), ComposeDiary(date, WeatherFromStored(i % 3), Text(i), "/"));
        const QSize size = i % 100 == 50 ? QSize(6000, 4000) : QSize(1600, 1200);
        if (!Picture(i, size).save(QString::fromStdString(PicturePath(work, i)), "jpeg", 90)) {
            std::fprintf(stderr, "cannot write %s\n", PicturePath(work, i).c_str());
            std::exit(2);
        }
    }
    std::ofstream(ready) << "ok\n";
}

std::vector<ExportEntry> Entries(const std::string& work, int count)
{
    std::vector<ExportEntry> entries;
    for (int i = 0; i < count; ++i)
        entries.push_back(ExportEntry{DocPath(work, i), PicturePath(work, i), std::nullopt, std::nullopt});
    return entries;
}

// One measured run, in this process: prints "wall cpu peak pages".
int RunOne(const std::string& what, int count, const std::string& work)
{
    const std::vector<ExportEntry> entries = Entries(work, count);
    ExportOptions options;
    options.locale = QLocale(QLocale::English, QLocale::UnitedKingdom);
    const double cpu = CpuMs();
    const auto start = Clock::now();
    int pages = 0;
    if (what == "floor") {
        // What every export pays: each diary file read and parsed, each
        // picture decoded at the PDF's size (the page's width at 150 dpi).
        const QSize box(1004, 1004 * 3 / 4);
        for (const ExportEntry& entry : entries) {
            const DiaryEntry parsed = ParseDiary(ReadDiaryFile(entry.docPath), options.dateSeparator);
            const TPictureFile picture = TPictureFile::Open(entry.picturePath);
            const QImage image = picture.Decode(picture.NaturalSize().scaled(box, Qt::KeepAspectRatio));
            if (image.isNull() || parsed.body.paragraphs.empty())
                return 1;
        }
    } else {
        options.format = what == "pdf" ? TExportFormat::Pdf : TExportFormat::Html;
        options.target = work + "/book-" + std::to_string(count) + (what == "pdf" ? ".pdf" : "");
        const ExportResult result = ExportDiary(entries, options);
        if (result.outcome != ExportResult::Outcome::Written) {
            std::fprintf(stderr, "%s\n", result.error.c_str());
            return 1;
        }
        pages = result.pages;
    }
    const double wall = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    std::printf("%.0f %.0f %ld %d\n", wall, CpuMs() - cpu, PeakKiB(), pages);
    return 0;
}

struct Figures {
    double wall = 0;
    double cpu = 0;
    long peakKiB = 0;
    int pages = 0;
};

// This program started again for one run; its own peak is what it reports.
Figures Spawn(const std::string& what, int count, const std::string& work)
{
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        std::exit(2);
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(pipeFds[1], STDOUT_FILENO);
        close(pipeFds[0]);
        close(pipeFds[1]);
        const std::string countText = std::to_string(count);
        execl("/proc/self/exe", "bench_export", "--run", what.c_str(), countText.c_str(), work.c_str(),
              static_cast<char*>(nullptr));
        _exit(127);
    }
    close(pipeFds[1]);
    const std::string output = ReadToEnd(pipeFds[0]);
    close(pipeFds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    Figures figures;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 ||
        std::sscanf(output.c_str(), "%lf %lf %ld %d", &figures.wall, &figures.cpu, &figures.peakKiB, &figures.pages) !=
            4) {
        std::fprintf(stderr, "the %s run of %d entries failed\n", what.c_str(), count);
        std::exit(2);
    }
    return figures;
}

}  // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc == 5 && std::string(argv[1]) == "--run")
        return RunOne(argv[2], std::atoi(argv[3]), argv[4]);

    const std::string work = argc > 1 ? argv[1] : (fs::temp_directory_path() / "tavrin-bench-export").string();
    MakeDiary(work);

    std::printf("Diary export, each run a process of its own (%d entries of about 1 KB of text; pictures 1600 x 1200,\n"
                "every hundredth 6000 x 4000)\n\n",
                kEntries);
    std::printf("%-6s %8s %10s %10s %12s %12s %7s\n", "what", "entries", "wall ms", "cpu ms", "ms/entry", "peak MiB",
                "pages");
    bool ok = true;
    for (const char* what : {"floor", "pdf", "html"}) {
        const Figures small = Spawn(what, 100, work);
        const Figures large = Spawn(what, kEntries, work);
        for (const auto& [count, f] : {std::pair{100, small}, std::pair{kEntries, large}})
            std::printf("%-6s %8d %10.0f %10.0f %12.1f %12.1f %7d\n", what, count, f.wall, f.cpu, f.wall / count,
                        f.peakKiB / 1024.0, f.pages);
        const double growth = double(large.peakKiB) / double(small.peakKiB);
        const bool flat = large.peakKiB <= small.peakKiB + std::max(small.peakKiB / 4, 16L << 10);
        std::printf("%-6s peak for %d entries / peak for 100: %.2f (%s)\n\n", what, kEntries, growth,
                    flat ? "flat" : "GROWS");
        if (std::string(what) != "floor")
            ok = ok && flat;
    }
    std::printf("Book files: %s/book-1000.pdf (%.0f MiB), %s/book-1000 (index.html and pictures/)\n", work.c_str(),
                fs::file_size(work + "/book-1000.pdf") / 1048576.0, work.c_str());
    return ok ? 0 : 1;
}
