// Saves one kind of user file the way the program does, for the crash-safety
// test to kill at random moments:
//   tavrin_crash_writer KIND FOLDER a|b|loop
// KIND is diary, settings, list or picture. "a" and "b" save one of two
// different contents once; "loop" prepares both, writes "r" to standard output
// and then saves a, b, a, b... until it is killed, writing "s" after each save
// so that the test can time them. All files go into FOLDER:
// entry.doc, tavrin.ini, ScanFiles.ini, or pictures/saved.bmp (saved from
// sources/a.bmp and sources/b.bmp, made on first use).
#include "Picture.h"
#include "caDiaryFile.h"
#include "caEnvironment.h"
#include "caView.h"

#include <QColor>
#include <QImage>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace {

// Large enough that a save takes a while, different in length and text.
std::string Filler(char which, int index)
{
    return std::string("Picture diary ") + which + " line " + std::to_string(index) + ": " +
           std::string(static_cast<size_t>(40 + index % 50), which == 'a' ? 'x' : 'y');
}

using Save = std::function<void()>;

Save PrepareDiary(const std::string& folder, char which)
{
    RichDocument body;
    for (int i = 0; i < (which == 'a' ? 4000 : 2500); ++i) {
        Paragraph paragraph;
        TextRun run;
        run.text = Filler(which, i);
        run.format.bold = i % 3 == 0;
        paragraph.runs.push_back(run);
        body.paragraphs.push_back(paragraph);
    }
    using namespace std::chrono;
    const year_month_day date = which == 'a' ? 2024y / March / 5 : 2025y / December / 31;
    const RichDocument document =
        ComposeDiary(date, which == 'a' ? TWeather::Overcast : WeatherFromStored(3), body, ".");
    return [folder, document] { WriteDiaryFile(folder + "/entry.doc", document); };
}

Save PrepareSettings(const std::string& folder, char which)
{
    auto environment = std::make_shared<TEnvironment>(folder + "/tavrin");
    environment->SetTop(which == 'a' ? 10 : 2000);
    environment->SetSlideDelay(which == 'a' ? 3000 : 20);
    environment->SetRepeat(which == 'b');
    environment->SetSaveIndex(true);
    environment->SetPicIndex(which == 'a' ? 7 : 123456);
    std::string path = "/home/user/Pictures";
    while (path.size() < (which == 'a' ? 200000u : 120000u))
        path += "/" + Filler(which, static_cast<int>(path.size()));
    environment->SetScanPath(path);
    return [environment] { environment->Save(); };
}

Save PrepareList(const std::string& folder, char which)
{
    auto view = std::make_shared<TView>(folder + "/");
    for (int i = 0; i < (which == 'a' ? 6000 : 4000); ++i)
        view->Add("/home/user/Pictures/" + Filler(which, i) + ".jpg");
    return [view] { view->SaveList(); };
}

std::string PictureSource(const std::string& folder, char which)
{
    const std::string path = folder + "/sources/" + which + ".bmp";
    if (!std::filesystem::exists(path)) {
        std::filesystem::create_directories(folder + "/sources");
        QImage image(which == 'a' ? 400 : 300, which == 'a' ? 300 : 350, QImage::Format_RGB32);
        image.fill(which == 'a' ? QColor(200, 40, 40) : QColor(30, 90, 220));
        // Written whole before any loop starts, so a kill never leaves it half made.
        if (!image.save(QString::fromStdString(path + ".part"), "BMP"))
            throw std::runtime_error("cannot write " + path);
        std::filesystem::rename(path + ".part", path);
    }
    return path;
}

Save PreparePicture(const std::string& folder, char which)
{
    std::filesystem::create_directories(folder + "/pictures");
    auto picture = std::make_shared<TPictureFile>(TPictureFile::Open(PictureSource(folder, which)));
    return [folder, picture] { picture->SaveAs(folder + "/pictures/saved.bmp"); };
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s diary|settings|list|picture FOLDER a|b|loop\n", argv[0]);
        return 2;
    }
    const std::string kind = argv[1], folder = argv[2], mode = argv[3];
    std::function<Save(const std::string&, char)> prepare;
    if (kind == "diary")
        prepare = PrepareDiary;
    else if (kind == "settings")
        prepare = PrepareSettings;
    else if (kind == "list")
        prepare = PrepareList;
    else if (kind == "picture")
        prepare = PreparePicture;
    else
        return 2;
    try {
        if (mode != "loop") {
            prepare(folder, mode[0])();
            return 0;
        }
        const Save saves[] = {prepare(folder, 'b'), prepare(folder, 'a')};
        if (write(STDOUT_FILENO, "r", 1) != 1)
            return 1;
        for (unsigned i = 0;; ++i) {
            saves[i % 2]();
            if (write(STDOUT_FILENO, "s", 1) != 1)
                return 1;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
