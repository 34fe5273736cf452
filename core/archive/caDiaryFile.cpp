/*
 * Converts a diary document into date, weather and body, and back again. Reading goes from
 * ReadDiaryFile to ParseDiary, which cuts the first paragraph at "||" and passes the pieces to
 * ParseDiaryDate and StrToInt; writing goes from ComposeDiary, through DiaryHeader, to
 * WriteDiaryFile. Both directions must be given the same date separator, or a header written by
 * one is not read by the other. No state is kept between calls.
 */
#include "caDiaryFile.h"

#include "AtomicFile.h"
#include "RtfReader.h"
#include "RtfWriter.h"
#include "Utf8.h"

#include <cstdio>

namespace {

bool IsFieldLetter(char32_t cp)
{
    return (cp >= 'a' && cp <= 'z') || (cp >= 'A' && cp <= 'Z');
}

// Besides blank and tab these are the no-break space and the left-to-right, right-to-left and
// Arabic letter marks; without them an unseen character could be returned as the separator.
bool IsIgnoredInFormat(char32_t cp)
{
    return cp == ' ' || cp == '\t' || cp == 0x00A0 || cp == 0x200E || cp == 0x200F || cp == 0x061C;
}

// Reads 1 to 4 decimal digits at pos.
bool ReadNumber(std::string_view text, std::size_t& pos, int& value)
{
    const std::size_t start = pos;
    value = 0;
    while (pos < text.size() && pos - start < 4 && text[pos] >= '0' && text[pos] <= '9')
        value = value * 10 + (text[pos++] - '0');
    // A fifth digit fails the read instead of being left for the next field: "20021/12/14" stops
    // after 2002 and finds a 1.
    return pos > start && (pos >= text.size() || text[pos] < '0' || text[pos] > '9');
}

bool ReadSeparator(std::string_view text, std::size_t& pos, std::string_view separator)
{
    // An empty separator is refused, so a date without separators never parses.
    if (separator.empty() || text.substr(pos, separator.size()) != separator)
        return false;
    pos += separator.size();
    return true;
}

}  // namespace

// In "d. M. yyyy" the "d" is passed over as a field letter and "." is returned at once; the blank
// after it is never reached.
std::string DateSeparatorOf(std::string_view shortDateFormat)
{
    std::size_t pos = 0;
    while (pos < shortDateFormat.size()) {
        const std::size_t start = pos;
        const char32_t cp = NextCodePoint(shortDateFormat, pos);
        if (cp == '\'') {
            // Quoted literal text is not a separator.
            const std::size_t close = shortDateFormat.find('\'', pos);
            // A quote that is never closed swallows the rest of the format, which then yields "/".
            pos = close == std::string_view::npos ? shortDateFormat.size() : close + 1;
            continue;
        }
        if (!IsFieldLetter(cp) && !IsIgnoredInFormat(cp) && cp != kReplacementCharacter)
            return std::string(shortDateFormat.substr(start, pos - start));
    }
    return "/";
}

std::string FormatDiaryDate(std::chrono::year_month_day date, std::string_view dateSeparator)
{
    char year[16];
    char month[8];
    char day[8];
    std::snprintf(year, sizeof year, "%04d", static_cast<int>(date.year()));
    std::snprintf(month, sizeof month, "%02u", static_cast<unsigned>(date.month()));
    std::snprintf(day, sizeof day, "%02u", static_cast<unsigned>(date.day()));
    std::string text = year;
    text += dateSeparator;
    text += month;
    text += dateSeparator;
    text += day;
    return text;
}

std::chrono::year_month_day ParseDiaryDate(std::string_view field, std::string_view dateSeparator)
{
    // Spaces only: a tab around the date makes it no date.
    const std::string_view text = Trim(field, " ");

    std::size_t pos = 0;
    int year = 0;
    int month = 0;
    int day = 0;
    const bool read = ReadNumber(text, pos, year) && ReadSeparator(text, pos, dateSeparator) &&
                      ReadNumber(text, pos, month) && ReadSeparator(text, pos, dateSeparator) &&
                      ReadNumber(text, pos, day) && pos == text.size();
    const std::chrono::year_month_day date{std::chrono::year(year), std::chrono::month(static_cast<unsigned>(month)),
                                           std::chrono::day(static_cast<unsigned>(day))};
    // The digits alone do not make a date: "2002/02/30" reads fully, yet ok() turns it down. The
    // message quotes the field untrimmed.
    if (!read || year < 1 || !date.ok())
        throw EConvertError("'" + std::string(field) + "' is not a valid date");
    return date;
}

std::string DiaryHeader(std::chrono::year_month_day date, TWeather weather, std::string_view dateSeparator)
{
    return FormatDiaryDate(date, dateSeparator) + "||" + std::to_string(StoredWeather(weather)) + "||";
}

DiaryEntry ParseDiary(RichDocument document, std::string_view dateSeparator)
{
    DiaryEntry entry;
    if (document.paragraphs.empty())
        return entry;
    // The text is held in its own string because the paragraph is erased next and the views taken
    // below point into it.
    const std::string header = document.paragraphs.front().PlainText();
    document.paragraphs.erase(document.paragraphs.begin());
    entry.body = std::move(document);

    std::size_t start = 0;
    // For "2002/12/14||1||" field 0 ends at 10 and field 1 spans position 12 alone; the search
    // from 15 finds nothing and ends the loop. A field counts only when "||" closes it, so a bare
    // "2002/12/14" sets no date.
    for (int field = 0;; ++field) {
        const std::size_t end = header.find("||", start);
        if (end == std::string::npos)
            break;
        const std::string_view text = std::string_view(header).substr(start, end - start);
        start = end + 2;
        try {
            if (field == 0)
                entry.date = ParseDiaryDate(text, dateSeparator);
            else if (field == 1)
                entry.weather = WeatherFromStored(StrToInt(text));
            else
                break;  // later fields are ignored, so there is no need to look for them
        } catch (const EConvertError& error) {
            // The conversion throws before the assignment, so the failing field stays unset while
            // a date read earlier is kept.
            entry.conversionError = error;
            break;
        }
    }
    return entry;
}

RichDocument ComposeDiary(std::chrono::year_month_day date, TWeather weather, RichDocument body,
                          std::string_view dateSeparator)
{
    TextRun header{DiaryHeader(date, weather, dateSeparator), TextFormat()};
    // Paragraphs without runs are passed over; if none has a run, the header keeps the default
    // format.
    for (const auto& paragraph : body.paragraphs) {
        if (!paragraph.runs.empty()) {
            header.format.fontName = paragraph.runs.front().format.fontName;
            header.format.pointSize = paragraph.runs.front().format.pointSize;
            break;
        }
    }
    body.paragraphs.insert(body.paragraphs.begin(), Paragraph{{std::move(header)}});
    return body;
}

RichDocument ReadDiaryFile(const std::string& path)
{
    return ReadRtf(ReadWholeFile(path));
}

void WriteDiaryFile(const std::string& path, const RichDocument& document)
{
    // The RTF is built completely before the file is touched, so a failure while converting leaves
    // the old file alone.
    WriteFileAtomic(path, WriteRtf(document));
}
