#pragma once
// The parts of the diary export that the PDF and the HTML book share; not for
// use outside the export.
#include "DiaryExport.h"
#include "RichText.h"

#include <QImage>
#include <QSize>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// One entry as the book shows it, read from its files when its turn comes.
// Each note stands where the part it names would have been.
struct BookEntry {
    std::string docPath;
    std::optional<std::chrono::year_month_day> date;  // as the heading shows it
    QString heading;     // the date written long and the weather word, or "No date"
    QString headerNote;  // the header could not be read in full
    std::optional<TPictureFile> picture;
    QString pictureNote;  // the picture is missing or damaged
    RichDocument body;
    QString textNote;  // the text could not be read, is binary, too large or empty

    bool Noted() const { return !headerNote.isEmpty() || !pictureNote.isEmpty() || !textNote.isEmpty(); }
    // The picture, upright, decoded no larger than the format allows for
    // fitting into size and then scaled smoothly to fit into it (never
    // enlarged); a picture that cannot be decoded becomes pictureNote.
    std::optional<QImage> Picture(QSize size);
};

// "Cannot create file "target". reason" in the language of the windows,
// the target's bytes kept as they are: what a failed export says.
std::string CannotCreateText(const std::string& target, const std::string& reason);

// Reads the entry's diary file and opens its picture; never throws for a
// broken file (only for lack of memory).
BookEntry LoadBookEntry(const ExportEntry& entry, const ExportOptions& options);

// Text of a run as the book shows it: line breaks inside a paragraph as
// U+2028, control characters other than tabs as U+FFFD.
QString BookText(const std::string& utf8);

// What the front of a book says, gathered as the entries pass in book order:
// the folder they share, their first and last dates, and the entries by month
// for the contents. An entry whose month differs from the one before it opens
// a month of its own, so a list out of date order still reads in book order.
class TBookContents {
public:
    // Where an entry starts in the book: the page of the body (from 0) and
    // the height above it on that page, in the writer's units.
    struct Mark {
        QString title;
        int page = 0;
        double top = 0;
    };
    struct Month {
        int year = 0;
        unsigned month = 0;  // 1 to 12; 0 for the entries without a date
        QString anchor;      // unique in the book: "d2003-01", "undated"
        std::vector<Mark> entries;
    };

    // Adds the next entry; true when it opens a month.
    bool Add(const BookEntry& entry, int page = 0, double top = 0);

    const std::vector<Month>& Months() const { return FMonths; }
    int Entries() const { return FEntries; }
    // The folder every entry lies in, the range of their dates written long
    // (empty without a date), "N entries".
    QString Folder() const;
    QString DateRange(const QLocale& locale) const;
    QString Count() const;
    // "2003", or "No date"; the month's name alone in the language of locale.
    static QString YearName(const Month& month);
    static QString MonthName(const Month& month, const QLocale& locale);

private:
    std::vector<Month> FMonths;
    int FEntries = 0;
    std::optional<std::string> FFolder;
    std::optional<std::chrono::year_month_day> FFirst, FLast;
};

// The long date of locale without the day of the week.
QString BookDate(std::chrono::year_month_day date, const QLocale& locale);

// What a book does with each entry in turn.
class TBookWriter {
public:
    virtual ~TBookWriter() = default;
    // Adds the entry, numbered from 0 in book order; false when cancelled
    // checked true between pages. Throws Exception when the book cannot be
    // written.
    virtual bool Add(BookEntry& entry, int number, const ExportCancelled& cancelled) = 0;
    // Completes the book; throws Exception when it cannot be written.
    virtual void Finish() = 0;
    virtual int Pages() const { return 0; }
};

// The PDF book written to the open file descriptor fd (taken over), and the
// HTML book written into the empty folder.
std::unique_ptr<TBookWriter> MakePdfBook(int fd, const std::string& pathForMessages, const ExportOptions& options,
                                         int entryCount);
std::unique_ptr<TBookWriter> MakeHtmlBook(const std::string& folder, const ExportOptions& options, int entryCount);
