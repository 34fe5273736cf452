#pragma once
// The parts of the diary export that the PDF and the HTML book share; not for
// use outside the export.
#include "DiaryExport.h"
#include "RichText.h"

#include <QImage>
#include <QSize>
#include <QString>

#include <memory>
#include <optional>
#include <string>

// One entry as the book shows it, read from its files when its turn comes.
// Each note stands where the part it names would have been.
struct BookEntry {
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

// Reads the entry's diary file and opens its picture; never throws for a
// broken file (only for lack of memory).
BookEntry LoadBookEntry(const ExportEntry& entry, const ExportOptions& options);

// Text of a run as the book shows it: line breaks inside a paragraph as
// U+2028, control characters other than tabs as U+FFFD.
QString BookText(const std::string& utf8);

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
