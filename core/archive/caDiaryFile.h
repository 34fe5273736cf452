#pragma once
#include "Convert.h"
#include "RichText.h"
#include "Weather.h"

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

// The diary file kept beside each picture: an RTF document whose first
// paragraph is a header holding the entry's date and weather,
//
//     2002/12/14||1||
//
// (year, month and day joined by the user's date separator, then the weather
// value as a decimal integer) and whose other paragraphs are the entry's text. These functions hold
// the format's rules; the main window only moves their results into its
// controls and back.

// The date separator of a short date format such as "dd.MM.yyyy", "M/d/yy"
// or "yyyy-MM-dd": the first character that is not a field letter, a blank,
// a direction mark or quoted text. "/" when the format has none.
std::string DateSeparatorOf(std::string_view shortDateFormat);

// The header's date field: four-digit year, two-digit month and day, joined by
// dateSeparator.
std::string FormatDiaryDate(std::chrono::year_month_day date, std::string_view dateSeparator);

// Reads a date field: year, month and day as decimal numbers in that order,
// joined by dateSeparator, whatever order the locale uses for display; blanks
// around the field are allowed, nothing else. Throws EConvertError
// "'<field>' is not a valid date" when the field does not name a date between
// the years 1 and 9999.
std::chrono::year_month_day ParseDiaryDate(std::string_view field, std::string_view dateSeparator);

// The whole header paragraph's text: date field, "||", weather, "||".
std::string DiaryHeader(std::chrono::year_month_day date, TWeather weather, std::string_view dateSeparator);

// What the header of a diary document gives, field by field in file order. A
// field that cannot be converted ends the reading: the fields before it are
// set, the ones after it are not read, and conversionError holds the error to
// report once the rest has been applied.
struct DiaryEntry {
    std::optional<std::chrono::year_month_day> date;
    std::optional<TWeather> weather;  // any integer the header holds
    RichDocument body;                // the document without its header paragraph
    std::optional<EConvertError> conversionError;
};

// Splits a diary document into header fields and body. The first paragraph is
// always taken as the header and removed, even when it holds no "||" (a rich
// text file another program wrote under the diary's name); fields past the
// weather and text after the last "||" are ignored. An empty document gives
// an entry with nothing set.
DiaryEntry ParseDiary(RichDocument document, std::string_view dateSeparator);

// The document SaveDoc writes: the header paragraph in front of the body. The
// header takes the font and size of the body's first run, so other programs
// show it like the text below it; its format is not read back.
RichDocument ComposeDiary(std::chrono::year_month_day date, TWeather weather, RichDocument body,
                          std::string_view dateSeparator);

// Reads the file at path as RTF, or as plain text when it is not RTF. Throws
// Exception when the file cannot be opened or read.
RichDocument ReadDiaryFile(const std::string& path);

// Replaces the file at path with the document as RTF, all or nothing: a
// failed write leaves the old file as it was. Throws EWriteError.
void WriteDiaryFile(const std::string& path, const RichDocument& document);
