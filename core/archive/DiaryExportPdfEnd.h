#pragma once
// The end of a PDF book: what Qt's PDF writer cannot write itself. Not for use
// outside the export.
#include <QString>

#include <string>
#include <vector>

// A bookmark of the PDF's outline, with the bookmarks below it.
struct PdfBookmark {
    QString title;
    int page = 0;     // in the book's final order, from 0
    double top = 0;   // the height in the page to show at the window's top, in points from the page's foot
    bool open = false;  // its bookmarks below are shown at first
    std::vector<PdfBookmark> children;
};

struct PdfBookEnd {
    // The pages written last that the book opens with (its title page and
    // contents, which can be written only once every entry has its page).
    int frontPages = 0;
    int pages = 0;  // in all, as written
    std::vector<PdfBookmark> outline;
};

// Appends to the complete PDF file open for reading and writing on fd an
// incremental update, as PDF defines it, that moves the front pages before the
// others, adds the outline, shows it when the file is opened, and labels
// the front pages i, ii, ... and the others 1, 2, ...: what Qt wrote stays
// byte for byte as it was. Reads only the file's cross-reference table, its
// trailer, its catalog and its page tree, which are found through the
// table. Throws std::runtime_error, with a reason for the user, when the file
// is not laid out as Qt's PDF writer lays it out.
void AppendPdfBookEnd(int fd, const PdfBookEnd& end);
