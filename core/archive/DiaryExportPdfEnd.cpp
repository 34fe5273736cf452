/*
 * Completes a finished PDF by appending one update to it, leaving the bytes already there as they
 * are. AppendPdfBookEnd reads the catalog and the page tree through TPdfObjects, which finds
 * objects by the file's own cross-reference table, then moves the last pages to the front and has
 * TOutlineWriter turn the bookmarks into numbered objects. The page order must be final before the
 * outline is written, since bookmarks name pages by their place in it. The update is built in
 * memory first, so a file of unexpected form is refused before a byte is written.
 */
#include "DiaryExportPdfEnd.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <regex>
#include <stdexcept>
#include <utility>

#include <sys/stat.h>
#include <unistd.h>

// Qt's PDF writer (up to 6.4 at least) writes a classic file: objects, one
// cross-reference table, a trailer naming the catalog, "startxref" and the
// table's offset. The catalog names the page tree, one /Pages object whose
// /Kids lists every page in the order they were drawn. An update appended to
// such a file replaces objects by number: a new catalog (with the outline and
// the page labels), a new page tree (with the front pages first) and the
// outline's objects, then a table of just those and a trailer whose /Prev
// leads to the old table. Readers take the newest version of each object.

namespace {

// Throws a runtime_error, the type TPdfBook::Finish catches to report the failure with the book's
// path.
[[noreturn]] void Unexpected(const char* what)
{
    throw std::runtime_error(std::string("The PDF writer's file is not as expected (") + what + ")");
}

// Goes on after short reads and interrupted calls, so the result is shorter than length only when
// the file ends first; Dictionary relies on that. pread leaves the descriptor's own position
// alone.
std::string ReadAt(int fd, long long offset, size_t length)
{
    std::string bytes(length, '\0');
    size_t done = 0;
    while (done < length) {
        const ssize_t got = pread(fd, bytes.data() + done, length - done, static_cast<off_t>(offset + done));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            throw std::runtime_error(std::strerror(errno));
        }
        if (got == 0)
            break;
        done += static_cast<size_t>(got);
    }
    bytes.resize(done);
    return bytes;
}

// write may take only part of the bytes, so the rest is offered again. Writing starts at the
// descriptor's current position, which the caller has to set; an error midway leaves the part
// already written in the file.
void WriteAll(int fd, const std::string& bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t put = write(fd, bytes.data() + done, bytes.size() - done);
        if (put < 0) {
            if (errno == EINTR)
                continue;
            throw std::runtime_error(std::strerror(errno));
        }
        done += static_cast<size_t>(put);
    }
}

// Returns the pattern's first group as a number. A value too large for long long is refused in the
// same way as a missing match, with what naming the problem.
long long Number(const std::string& text, const std::regex& pattern, const char* what)
{
    std::smatch match;
    if (!std::regex_search(text, match, pattern))
        Unexpected(what);
    long long value = 0;
    const std::string digits = match[1].str();
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size())
        Unexpected(what);
    return value;
}

// A PDF text string: UTF-16 with its byte order mark, written in hex, which
// no title can break out of.
std::string TextString(const QString& text)
{
    std::string hex = "<FEFF";
    char digits[5];
    for (const QChar ch : text) {
        // Four digits for each UTF-16 unit: "Ab" becomes <FEFF00410062>, and a character beyond
        // FFFF takes eight digits, as its two surrogates.
        std::snprintf(digits, sizeof digits, "%04X", ch.unicode());
        hex += digits;
    }
    return hex + '>';
}

std::string Real(double value)
{
    char text[32];
    // Fixed notation, because PDF numbers have no exponent form. Infinity and NaN would print as
    // words, so they become 0.00.
    std::snprintf(text, sizeof text, "%.2f", std::isfinite(value) ? value : 0.0);
    return text;
}

// The objects of a file: where each starts, from its cross-reference table.
class TPdfObjects {
public:
    TPdfObjects(int fd, long long size) : FFd(fd), FSize(size)
    {
        // The trailer and "startxref" must lie within the last 2048 bytes; a shorter file is read
        // whole.
        const long long tailStart = std::max(0ll, size - 2048);
        const std::string tail = ReadAt(fd, tailStart, static_cast<size_t>(size - tailStart));
        const size_t startxref = tail.rfind("startxref");
        const size_t trailer = tail.rfind("trailer", startxref);
        if (startxref == std::string::npos || trailer == std::string::npos)
            Unexpected("no trailer");
        // The text between the two keywords, 7 being the length of "trailer". It keeps its "<<"
        // and ">>", which AppendPdfBookEnd looks for when it builds the new trailer.
        FTrailer = tail.substr(trailer + 7, startxref - trailer - 7);
        FXref = Number(tail.substr(startxref), std::regex(R"(^startxref\s+(\d+))"), "no table offset");
        FSizeEntry = Number(FTrailer, std::regex(R"(/Size\s+(\d+))"), "no size");
        FRoot = Number(FTrailer, std::regex(R"(/Root\s+(\d+)\s+0\s+R)"), "no catalog");
        // The upper bound on /Size also limits the offset vector and the read length that
        // ReadTable derives from it.
        if (FXref <= 0 || FXref >= size || FSizeEntry <= 0 || FSizeEntry > 100'000'000)
            Unexpected("table out of place");
        ReadTable();
    }

    long long Size() const { return FSizeEntry; }
    long long Root() const { return FRoot; }
    long long Xref() const { return FXref; }
    const std::string& Trailer() const { return FTrailer; }

    // The dictionary of object number, between its outer "<<" and ">>".
    std::string Dictionary(long long number) const
    {
        // Offset 0 stands for a number that is free or not listed in the table.
        if (number <= 0 || number >= static_cast<long long>(FOffsets.size()) || FOffsets[number] <= 0)
            Unexpected("object missing");
        std::string text;
        size_t end = std::string::npos;
        // An object's length is not known beforehand, so the read grows from 4096 to 16384 bytes
        // and on until "endobj" appears. The page tree of a long book needs this, as its list
        // grows with every page.
        for (size_t length = 4096; end == std::string::npos; length *= 4) {
            text = ReadAt(FFd, FOffsets[number], length);
            end = text.find("endobj");
            if (end == std::string::npos && text.size() < length)
                Unexpected("object without its end");
        }
        // The object must begin exactly at its offset with its own number and generation 0;
        // otherwise the table and the file do not agree.
        const std::string head = std::to_string(number) + " 0 obj";
        const size_t open = text.find("<<");
        const size_t close = text.rfind(">>", end);
        if (text.compare(0, head.size(), head) != 0 || open == std::string::npos || close == std::string::npos ||
            close < open)
            Unexpected("object is no dictionary");
        return text.substr(open + 2, close - open - 2);
    }

private:
    void ReadTable()
    {
        // Room for 20 bytes an entry, and 4096 more for the keyword and the subsection headers,
        // but not past the file's end.
        const size_t length = static_cast<size_t>(std::min<long long>(FSize - FXref, FSizeEntry * 20 + 4096));
        const std::string table = ReadAt(FFd, FXref, length);
        if (table.compare(0, 4, "xref") != 0)
            Unexpected("no cross-reference table");
        FOffsets.assign(static_cast<size_t>(FSizeEntry), 0);
        size_t at = 4;
        const auto skipBlanks = [&] {
            while (at < table.size() && std::strchr(" \r\n", table[at]) != nullptr)
                ++at;
        };
        const auto number = [&]() -> long long {
            long long value = 0;
            const auto [end, error] = std::from_chars(table.data() + at, table.data() + table.size(), value);
            if (error != std::errc())
                Unexpected("cross-reference table");
            at = static_cast<size_t>(end - table.data());
            return value;
        };
        for (;;) {
            skipBlanks();
            if (at >= table.size() || table.compare(at, 7, "trailer") == 0)
                break;
            const long long first = number();
            skipBlanks();
            const long long count = number();
            skipBlanks();
            // Checked before the loop below, which indexes the table's text and FOffsets without
            // further checks.
            if (first < 0 || count < 0 || first + count > FSizeEntry || at + count * 20 > table.size())
                Unexpected("cross-reference table");
            for (long long i = 0; i < count; ++i, at += 20) {
                // An entry is exactly 20 bytes, as in "0000012345 00000 n " and a line end: ten
                // digits of offset, five of generation, and at index 17 the kind. Free entries
                // ("f") keep offset 0.
                if (table[at + 17] == 'n')
                    FOffsets[static_cast<size_t>(first + i)] = std::atoll(table.substr(at, 10).c_str());
            }
        }
    }

    int FFd;
    long long FSize;
    long long FXref = 0;
    long long FSizeEntry = 0;
    long long FRoot = 0;
    std::string FTrailer;
    std::vector<long long> FOffsets;
};

// The outline's objects, numbered from first in the order they are written.
class TOutlineWriter {
public:
    TOutlineWriter(long long first, const std::vector<long long>& pages) : FNext(first), FPages(pages) {}

    // Writes the outline's root and every bookmark; returns the root's number.
    long long Write(const std::vector<PdfBookmark>& outline)
    {
        const long long root = FNext++;
        const auto [firstChild, lastChild] = Children(outline, root);
        // The root counts the lines shown when the outline opens: one closed bookmark and one open
        // year with three closed months make 1 + 1 + 3 = 5.
        long long visible = 0;
        for (const PdfBookmark& mark : outline)
            visible += 1 + (mark.open ? Visible(mark) : 0);
        std::string dictionary = " /Type /Outlines";
        if (firstChild != 0)
            dictionary += " /First " + Ref(firstChild) + " /Last " + Ref(lastChild) + " /Count " +
                          std::to_string(visible);
        Put(root, dictionary + " ");
        return root;
    }

    // One past the last number used, once Write has run; it becomes the new trailer's /Size.
    long long Next() const { return FNext; }
    std::vector<std::pair<long long, std::string>>& Objects() { return FObjects; }

private:
    static std::string Ref(long long number) { return std::to_string(number) + " 0 R"; }

    // Lines shown below a bookmark when it is open: its children, and what is below those children
    // that are open themselves.
    static long long Visible(const PdfBookmark& mark)
    {
        long long count = 0;
        for (const PdfBookmark& child : mark.children)
            count += 1 + (child.open ? Visible(child) : 0);
        return count;
    }

    // Numbers the bookmarks of one level, then writes each with those below it.
    std::pair<long long, long long> Children(const std::vector<PdfBookmark>& marks, long long parent)
    {
        if (marks.empty())
            return {0, 0};
        // The whole level gets its numbers before any child does, so siblings are consecutive and
        // /Prev and /Next are simply number - 1 and number + 1. With first 51 and two marks, these
        // are 51 and 52, and the children of 51 start at 53.
        const long long first = FNext;
        FNext += static_cast<long long>(marks.size());
        for (size_t i = 0; i < marks.size(); ++i) {
            const PdfBookmark& mark = marks[i];
            const long long number = first + static_cast<long long>(i);
            // A wrong page here is the caller's error and not the file's, hence a logic_error,
            // which the runtime_error handler in TPdfBook::Finish does not catch.
            if (mark.page < 0 || mark.page >= static_cast<int>(FPages.size()))
                throw std::logic_error("A bookmark names a page the book does not have");
            std::string dictionary = " /Title " + TextString(mark.title) + " /Parent " + Ref(parent);
            if (i > 0)
                dictionary += " /Prev " + Ref(number - 1);
            if (i + 1 < marks.size())
                dictionary += " /Next " + Ref(number + 1);
            // The two nulls leave the reader's horizontal position and zoom as they are; only the
            // height is set, in points from the page's foot.
            dictionary += " /Dest [" + Ref(FPages[static_cast<size_t>(mark.page)]) + " /XYZ null " + Real(mark.top) +
                          " null]";
            const auto [firstChild, lastChild] = Children(mark.children, number);
            if (firstChild != 0) {
                // The sign of /Count tells a reader whether the bookmark starts open: an open year
                // with three closed months gets 3, a closed month with five entries gets -5.
                const long long visible = Visible(mark);
                dictionary += " /First " + Ref(firstChild) + " /Last " + Ref(lastChild) + " /Count " +
                              std::to_string(mark.open ? visible : -static_cast<long long>(mark.children.size()));
            }
            // Put after its children, so FObjects is not in order of number; AppendPdfBookEnd
            // sorts it.
            Put(number, dictionary + " ");
        }
        return {first, first + static_cast<long long>(marks.size()) - 1};
    }

    // A dictionary's entries, without the brackets around them.
    void Put(long long number, std::string dictionary) { FObjects.emplace_back(number, std::move(dictionary)); }

    long long FNext;
    // The pages' object numbers in their final order. The vector is the caller's and must outlive
    // this writer.
    const std::vector<long long>& FPages;
    std::vector<std::pair<long long, std::string>> FObjects;
};

}  // namespace

// Needs a descriptor open for both reading and writing, with all of the PDF writer's output
// flushed to it, as the size and the trailer are taken from the file itself.
void AppendPdfBookEnd(int fd, const PdfBookEnd& end)
{
    struct stat status {};
    if (fstat(fd, &status) != 0)
        throw std::runtime_error(std::strerror(errno));
    const long long size = status.st_size;
    const TPdfObjects file(fd, size);

    std::string catalog = file.Dictionary(file.Root());
    const long long pagesNumber = Number(catalog, std::regex(R"(/Pages\s+(\d+)\s+0\s+R)"), "no page tree");
    // These keys are added to the catalog below, and a dictionary must not hold a key twice.
    for (const char* key : {"/Outlines", "/PageLabels", "/PageMode"}) {
        if (catalog.find(key) != std::string::npos)
            Unexpected("the catalog has an outline already");
    }
    std::string pages = file.Dictionary(pagesNumber);
    std::smatch kids;
    if (!std::regex_search(pages, kids, std::regex(R"(/Kids\s*\[([^\]]*)\])")))
        Unexpected("no page list");
    std::vector<long long> order;
    const std::string list = kids[1].str();
    const std::regex reference(R"((\d+)\s+0\s+R)");
    for (auto it = std::sregex_iterator(list.begin(), list.end(), reference); it != std::sregex_iterator(); ++it)
        order.push_back(std::atoll((*it)[1].str().c_str()));
    // A nested page tree or a miscounted book would fail here, before pages are moved by a wrong
    // number.
    if (static_cast<int>(order.size()) != end.pages || end.frontPages < 0 || end.frontPages > end.pages)
        Unexpected("the page count");
    // The front pages were drawn last: with two of them, pages 5 6 7 8 9 become 8 9 5 6 7.
    std::rotate(order.begin(), order.end() - end.frontPages, order.end());

    std::string newKids = "/Kids [";
    for (const long long page : order)
        newKids += std::to_string(page) + " 0 R ";
    newKids += "]";
    // Only the order in the list changes, so the page tree's other entries, its page count among
    // them, stay right.
    pages.replace(static_cast<size_t>(kids.position(0)), static_cast<size_t>(kids.length(0)), newKids);

    // /Size is one above the highest number in use, so the outline's objects start there and
    // replace none of the old ones.
    TOutlineWriter outline(file.Size(), order);
    const long long outlineRoot = outline.Write(end.outline);
    std::string labels = "/PageLabels << /Nums [";
    // Each key is the index, from 0, of the first page a style applies to. With two front pages, 0
    // gives i, ii and 2 starts again at 1; without front pages, key 0 must go to the decimal style
    // alone.
    if (end.frontPages > 0)
        labels += "0 << /S /r >> ";
    labels += std::to_string(end.frontPages) + " << /S /D >>] >>";
    catalog += "\n/Outlines " + std::to_string(outlineRoot) + " 0 R\n/PageMode /UseOutlines\n" + labels + "\n";

    std::vector<std::pair<long long, std::string>> objects = std::move(outline.Objects());
    // The catalog and the page tree keep their numbers, which is what makes the new versions
    // replace the old.
    objects.emplace_back(file.Root(), std::move(catalog));
    objects.emplace_back(pagesNumber, std::move(pages));
    // Order by number lets the table below gather neighbours into runs.
    std::sort(objects.begin(), objects.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });

    // The update starts on a line of its own.
    std::string update = "\n";
    std::vector<std::pair<long long, long long>> offsets;
    for (const auto& [number, dictionary] : objects) {
        // Offsets count from the start of the file, and the update begins at the old end: the
        // first object stands at size + 1, after the line break.
        offsets.emplace_back(number, size + static_cast<long long>(update.size()));
        update += std::to_string(number) + " 0 obj\n<<" + dictionary + ">>\nendobj\n";
    }
    // Entries in runs of consecutive numbers, each run a subsection.
    const long long xref = size + static_cast<long long>(update.size());
    update += "xref\n";
    for (size_t i = 0; i < offsets.size();) {
        size_t j = i + 1;
        // Objects 1, 2 and 50 to 60 give two subsections, headed "1 2" and "50 11".
        while (j < offsets.size() && offsets[j].first == offsets[j - 1].first + 1)
            ++j;
        update += std::to_string(offsets[i].first) + " " + std::to_string(j - i) + "\n";
        for (; i < j; ++i) {
            char entry[24];
            // Exactly 20 bytes with the blank before the line end, the fixed width readers use to
            // find an entry by its index.
            std::snprintf(entry, sizeof entry, "%010lld 00000 n \n", offsets[i].second);
            update += entry;
        }
    }
    // The other entries of the old trailer, /Root among them, are carried over.
    std::string trailer = std::regex_replace(file.Trailer(), std::regex(R"(/Size\s+\d+)"),
                                             "/Size " + std::to_string(outline.Next()));
    const size_t open = trailer.find("<<");
    const size_t close = trailer.rfind(">>");
    if (open == std::string::npos || close == std::string::npos || close < open)
        Unexpected("trailer");
    // The copy stops before the closing ">>", so that /Prev goes inside the dictionary.
    update += "trailer\n" + trailer.substr(open, close - open) + "/Prev " + std::to_string(file.Xref()) + "\n>>";
    update += "\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";

    // The offsets above hold only if the update lands at the old end of the file, so nothing may
    // be written to it between fstat and here.
    if (lseek(fd, 0, SEEK_END) < 0)
        throw std::runtime_error(std::strerror(errno));
    WriteAll(fd, update);
}
