#include "GatedFolderCalls.h"
#include "ViewerFixture.h"

#include "Paths.h"
#include "RichText.h"
#include "UserDates.h"
#include "caDiaryFile.h"

#include <QDateEdit>
#include <QDateTime>
#include <QFile>
#include <QLabel>

#include <array>
#include <chrono>
#include <cstdint>

namespace {

using std::chrono::day;
using std::chrono::month;
using std::chrono::year;

void PutBig(std::string& out, std::uint32_t value, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// jpeg with an EXIF block right after its SOI, as cameras write it: IFD0
// points at the EXIF IFD, which holds DateTimeOriginal (19 characters).
std::string WithTakenDate(const std::string& jpeg, const char* dateTime)
{
    // Two IFDs of one entry each: IFD0 at 8, the EXIF IFD at 26, the value
    // at 44.
    std::string tiff("MM\0\x2A", 4);
    PutBig(tiff, 8, 4);
    for (const auto& [tag, type, count, value] :
         {std::array<std::uint32_t, 4>{0x8769, 4, 1, 26}, std::array<std::uint32_t, 4>{0x9003, 2, 20, 44}}) {
        PutBig(tiff, 1, 2);
        PutBig(tiff, tag, 2);
        PutBig(tiff, type, 2);
        PutBig(tiff, count, 4);
        PutBig(tiff, value, 4);
        PutBig(tiff, 0, 4);
    }
    tiff += std::string(dateTime, 19) + '\0';
    const std::string payload = std::string("Exif\0\0", 6) + tiff;
    std::string segment("\xFF\xE1", 2);
    PutBig(segment, static_cast<std::uint32_t>(payload.size() + 2), 2);
    return jpeg.substr(0, 2) + segment + payload + jpeg.substr(2);
}

void SetModified(const std::string& path, const QDate& date)
{
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(QDateTime(date, QTime(12, 0)), QFileDevice::FileModificationTime));
}

DiaryEntry EntryOf(const std::string& doc)
{
    return ParseDiary(ReadDiaryFile(doc), UserDateSeparator());
}

// A picture without a diary entry starts one on the day it was taken, not
// on the day of the entry shown before it.
class NewEntryDate : public ViewerFixture {
protected:
    void SetUp() override
    {
        Defaults(true);
        TIniFile ini = Settings();
        ini.WriteString("View", "ScanPath", dir.MakeDir("pics"));
        ini.UpdateFile();
    }
    QDate Shown(const TciMain& window) const { return Part<QDateEdit>(window, "dtpDate")->date(); }
};

TEST_F(NewEntryDate, ShowsThePicturesDayUnmodifiedAndSaveDocWritesIt)
{
    // Only the picture with the EXIF date is in the scan folder, so that the
    // walk below lands on it.
    const std::string taken = dir.Write("pics/a.jpg", WithTakenDate(ReadFileBytes(Jpeg("pics/a.jpg", 20, 10)),
                                                                      "2021:07:04 18:30:05"));
    SetModified(taken, QDate(2015, 1, 1));  // the EXIF date wins over the file's
    const std::string withEntry = Jpeg("other/b.jpg", 20, 10);
    WriteDiaryFile(ChangeFileExt(withEntry, ".doc"),
                   ComposeDiary({year(2002), month(12), day(14)}, TWeather::Overcast, {}, UserDateSeparator()));
    const std::string plain = Jpeg("other/c.jpg", 20, 10);
    SetModified(plain, QDate(2019, 5, 6));
    List({withEntry, taken, plain});
    auto window = Start();
    ASSERT_EQ(Shown(*window), QDate(2002, 12, 14));

    // From an entry dated otherwise to a picture without one: its EXIF day,
    // with its weekday; the weather stays as it was.
    Command(*window, "tbnNext")->trigger();
    ASSERT_EQ(window->Session().List().GetCurrentPath(), taken);
    EXPECT_EQ(Shown(*window), QDate(2021, 7, 4));
    EXPECT_EQ(Part<QLabel>(*window, "lbDayOfWeek")->text(), "  Sun  ");
    EXPECT_EQ(Command(*window, "tbnWeather")->data().toInt(), static_cast<int>(TWeather::Overcast));

    // Without EXIF: the day the file was modified, in local time. Save Doc
    // writes it into the new diary file without a question.
    Command(*window, "tbnNext")->trigger();
    ASSERT_EQ(window->Session().List().GetCurrentPath(), plain);
    EXPECT_EQ(Shown(*window), QDate(2019, 5, 6));
    EXPECT_EQ(Part<QLabel>(*window, "lbDayOfWeek")->text(), "  Mon  ");
    Command(*window, "tbnSaveDoc")->trigger();
    EXPECT_EQ(StatusText(*window, 5), "Saved");
    const DiaryEntry saved = EntryOf(ChangeFileExt(plain, ".doc"));
    ASSERT_TRUE(saved.date);
    EXPECT_EQ(*saved.date, (std::chrono::year_month_day{year(2019), month(5), day(6)}));
    EXPECT_EQ(saved.weather, TWeather::Overcast);
    EXPECT_TRUE(boxes.Calls().empty());

    // The date is the entry as loaded, not a change of the person's: a walk
    // that ends on the same picture replaces an unchanged entry with the
    // diary file that appeared meanwhile (a changed one would be kept).
    Command(*window, "tbnPrevious")->trigger();
    ASSERT_EQ(Shown(*window), QDate(2021, 7, 4));
    GatedFolderCalls gate;
    window->Session().List().SetFolderCalls(&gate);
    Command(*window, "tbnReloadFiles")->trigger();
    ASSERT_TRUE(gate.WaitEntered());
    WriteDiaryFile(ChangeFileExt(taken, ".doc"),
                   ComposeDiary({year(2024), month(5), day(1)}, TWeather::Sun, {}, UserDateSeparator()));
    gate.Open();
    ASSERT_TRUE(WaitUntil([&] { return StatusText(*window, 5) == "Scaned"; }, 20000));
    window->Session().List().SetFolderCalls(nullptr);
    ASSERT_EQ(window->Session().List().GetCurrentPath(), taken);
    EXPECT_EQ(Shown(*window), QDate(2024, 5, 1));
    EXPECT_TRUE(boxes.Calls().empty());
}

}  // namespace
