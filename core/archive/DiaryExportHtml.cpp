/*
 * Builds the diary book as a web page, one entry at a time. The constructor makes the pictures
 * folder and opens a working file. Add then turns an entry into a section of markup, saves its
 * reduced picture and records it in FContents. Finish comes last, once, because the contents list
 * that Front writes needs what the calls of Add gathered. Text from the diary passes through
 * Escaped on its way into markup, font names through CssString before that. A file that cannot be
 * written ends the book with an Exception thrown by Fail.
 */
#include "DiaryExportBook.h"

#include "Exception.h"
#include "Files.h"
#include "Paths.h"

#include <QCoreApplication>
#include <QFile>
#include <QImageWriter>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

namespace {

// Makes text fit for both element content and quoted attribute values, which is why both kinds of
// quotes are replaced too. It works in one pass, so the ampersands it adds are not escaped again.
// BookText turns line breaks within a paragraph into U+2028, and these become <br> here.
QString Escaped(const QString& text)
{
    QString result;
    result.reserve(text.size() + text.size() / 8);
    for (const QChar ch : text) {
        switch (ch.unicode()) {
        case u'&':
            result += QStringLiteral("&amp;");
            break;
        case u'<':
            result += QStringLiteral("&lt;");
            break;
        case u'>':
            result += QStringLiteral("&gt;");
            break;
        case u'"':
            result += QStringLiteral("&quot;");
            break;
        case u'\'':
            result += QStringLiteral("&#39;");
            break;
        case QChar::LineSeparator:
            result += QStringLiteral("<br>");
            break;
        default:
            result += ch;
        }
    }
    return result;
}

// A font name as a CSS string. The name comes from the diary file, so
// everything but letters, digits, blanks and hyphens is written as an escape
// and cannot end the string or the declaration.
QString CssString(const QString& name)
{
    // The blank after an escape ends its hex digits. The name a'b becomes 'a\27 b'; without the
    // blank, CSS would read \27b as one character.
    QString result = QStringLiteral("'");
    for (const QChar ch : name) {
        if (ch.isLetterOrNumber() || ch == u' ' || ch == u'-' || ch == u'_')
            result += ch;
        else
            result += QStringLiteral("\\%1 ").arg(ch.unicode(), 0, 16);
    }
    return result + u'\'';
}

QString RunStyle(const TextFormat& format)
{
    QString style;
    if (!format.fontName.empty())
        style += QStringLiteral("font-family:%1;").arg(CssString(QString::fromStdString(format.fontName)));
    // The finite test comes first because clamp would pass NaN through. A size that is not finite
    // becomes 12, and others are held between 1 and 1638 points.
    const double size = std::isfinite(format.pointSize) ? std::clamp(format.pointSize, 1.0, 1638.0) : 12.0;
    // arg with %1 writes numbers in the C locale, so 10.5 keeps the dot that CSS needs whatever
    // the language of the user.
    style += QStringLiteral("font-size:%1pt;").arg(size);
    // The mask drops the top byte so that there are never more than six digits, and the padding
    // keeps leading zeros: 0xFF0000FF gives #0000ff.
    style += QStringLiteral("color:#%1;").arg(format.color & 0xFFFFFFu, 6, 16, QLatin1Char('0'));
    if (format.bold)
        style += QStringLiteral("font-weight:bold;");
    if (format.italic)
        style += QStringLiteral("font-style:italic;");
    // Both lines go into one declaration, since a second text-decoration would override the first.
    if (format.underline || format.strikeOut) {
        style += QStringLiteral("text-decoration:");
        if (format.underline)
            style += QStringLiteral(" underline");
        if (format.strikeOut)
            style += QStringLiteral(" line-through");
        style += u';';
    }
    return style;
}

// The picture's own name, reduced to letters, digits, hyphens and
// underscores, for the reader who looks into the pictures folder.
QString SafeStem(const std::string& picturePath)
{
    const QString name = QStringFromPath(FileNamePart(picturePath));
    // The last dot ends the stem, unless it is the first character or there is none; then the
    // whole name is used. "My trip.2.jpeg" gives My_trip_2 and ".jpg" gives _jpg.
    const qsizetype dot = name.lastIndexOf(u'.');
    QString stem;
    for (const QChar ch : dot > 0 ? name.left(dot) : name) {
        // Forty characters at most. Cutting may make two stems equal, but the entry number put
        // before them in Add keeps the file names distinct.
        if (stem.size() >= 40)
            break;
        const bool plain = (ch >= u'a' && ch <= u'z') || (ch >= u'A' && ch <= u'Z') || (ch >= u'0' && ch <= u'9') ||
                           ch == u'-' || ch == u'_';
        stem += plain ? ch : QChar(u'_');
    }
    return stem;
}

// The HTML book: index.html, and one reduced JPEG per picture in pictures/,
// named after the entry's place in the book and its picture's name. The
// entries are written as they come into a file of their own, since the
// contents in front of them is known only at the end; index.html is then
// put together from the head, the contents and that file.
class THtmlBook final : public TBookWriter {
public:
    // The number in a picture's name gets at least four digits, and more for a longer book, so
    // that names sort in book order: 300 entries give 0001, 12345 entries give 00001. Fail may be
    // called from here because FOptions is already set.
    THtmlBook(const std::string& folder, const ExportOptions& options, int entryCount)
        : FFolder(folder),
          FOptions(options),
          FDigits(std::max(4, static_cast<int>(std::to_string(std::max(entryCount, 1)).size())))
    {
        if (!MakeFolder(FFolder + "/pictures", 0777))
            Fail(QString::fromLocal8Bit(std::strerror(errno)));
        FSections.setFileName(QStringFromPath(FFolder + "/.sections"));
        // Opened for reading as well, since Finish reads the sections back through the same file
        // object.
        if (!FSections.open(QIODevice::ReadWrite | QIODevice::Truncate))
            Fail(FSections.errorString());
    }

    bool Add(BookEntry& entry, int number, const ExportCancelled& /*cancelled*/) override
    {
        // Only the entry that opens a month carries an id, the anchor that the links of the
        // contents point to. FContents.Add must run before Months().back() is read, as it adds
        // that month.
        QString html = FContents.Add(entry)
                           ? QStringLiteral("<section id=\"%1\">\n").arg(FContents.Months().back().anchor)
                           : QStringLiteral("<section>\n");
        html += QStringLiteral("<h2>%1</h2>\n").arg(Escaped(entry.heading));
        const auto note = [&html](const QString& text) {
            html += QStringLiteral("<p class=\"note\">%1</p>\n").arg(Escaped(text));
        };
        if (!entry.headerNote.isEmpty())
            note(entry.headerNote);

        // Taken before Picture is called, which may change the entry.
        const std::string picturePath = entry.picture ? entry.picture->Path() : std::string();
        // A picture of 4000 by 3000 pixels comes back as 1600 by 1200, a smaller one at its own
        // size.
        if (std::optional<QImage> picture = entry.Picture(QSize(kHtmlPictureSize, kHtmlPictureSize))) {
            // Numbers start at 0 in the code and at 1 in the names: entry 6 with beach.png in a
            // book of 300 becomes 0007-beach.jpg.
            const QString name =
                QStringLiteral("%1-%2.jpg").arg(number + 1, FDigits, 10, QLatin1Char('0')).arg(SafeStem(picturePath));
            QImageWriter writer(QStringFromPath(FFolder + "/pictures/") + name, "jpeg");
            writer.setQuality(kHtmlPictureQuality);
            writer.setOptimizedWrite(true);
            // Failing to write the reduced copy ends the export, while a source picture that
            // cannot be decoded only leaves a note.
            if (!writer.write(*picture))
                Fail(writer.errorString());
            // The alt text must be the last arg of this chain: it may hold a percent sign and a
            // digit, which a later arg would take for a place marker.
            html += QStringLiteral("<figure><img src=\"pictures/%1\" width=\"%2\" height=\"%3\" alt=\"%4\"></figure>\n")
                        .arg(Escaped(name))
                        .arg(picture->width())
                        .arg(picture->height())
                        .arg(Escaped(QStringFromPath(FileNamePart(picturePath))));
        }
        // Tested only after Picture has run, because a failed decoding sets this note.
        if (!entry.pictureNote.isEmpty())
            note(entry.pictureNote);
        if (!entry.textNote.isEmpty())
            note(entry.textNote);

        // RunStyle is escaped as well, since it stands in an attribute and may hold the quotes of
        // CssString. Both values go into a single arg call, so a "%2" in the diary's text is left
        // as it is.
        for (const Paragraph& paragraph : entry.body.paragraphs) {
            html += QStringLiteral("<p>");
            for (const TextRun& run : paragraph.runs)
                html += QStringLiteral("<span style=\"%1\">%2</span>")
                            .arg(Escaped(RunStyle(run.format)), Escaped(BookText(run.text)));
            // An empty paragraph keeps its line, as in the editor.
            html += paragraph.PlainText().empty() ? QStringLiteral("<br></p>\n") : QStringLiteral("</p>\n");
        }
        html += QStringLiteral("</section>\n");
        // Only the markup of the current entry is held in memory.
        Write(FSections, html);
        return true;
    }

    void Finish() override
    {
        QFile index(QStringFromPath(FFolder + "/index.html"));
        if (!index.open(QIODevice::WriteOnly | QIODevice::Truncate))
            Fail(index.errorString());
        Write(index, Head() + Front());
        if (FContents.Entries() == 0)
            Write(index, QStringLiteral("<p>%1</p>\n")
                             .arg(Escaped(QCoreApplication::translate("DiaryExport", "This book has no entries."))));
        // The entries, copied a piece at a time: the book may be long.
        if (!FSections.flush() || !FSections.seek(0))
            Fail(FSections.errorString());
        // read returns an empty piece both at the end and on an error, so the error is checked
        // after the loop; otherwise a book cut short would pass as complete.
        QByteArray piece;
        while (!(piece = FSections.read(1 << 16)).isEmpty()) {
            if (index.write(piece) != piece.size())
                Fail(index.errorString());
        }
        if (FSections.error() != QFileDevice::NoError)
            Fail(FSections.errorString());
        FSections.close();
        // The working file lies in the book's own folder and must not stay there.
        FSections.remove();
        Write(index, QStringLiteral("</body>\n</html>\n"));
        // Writes are buffered, so a full disk may show only at this point.
        if (!index.flush())
            Fail(index.errorString());
        index.close();
        // close returns nothing, so a failure while closing has to be read from error.
        if (index.error() != QFileDevice::NoError)
            Fail(index.errorString());
    }

private:
    // Names the target the user chose, not FFolder, which may be a temporary name.
    [[noreturn]] void Fail(const QString& reason) const
    {
        throw Exception(CannotCreateText(FOptions.target, reason.toStdString()));
    }

    // Compares byte counts to catch a partial write. UTF-8 matches the charset that Head declares.
    void Write(QFile& file, const QString& text) const
    {
        const QByteArray bytes = text.toUtf8();
        if (file.write(bytes) != bytes.size())
            Fail(file.errorString());
    }

    // The document's head with its style sheets, for the screen and for
    // print: printed, the title and the contents have pages of their own,
    // a heading stays with what follows it, a picture is never cut and
    // links read as the text around them.
    QString Head() const
    {
        // Raw text inside <style>: CssString leaves no character there that
        // HTML would read.
        QString bodyFont;
        // The comma joins the name to the fallback, as in 'Arial',serif; without a family only
        // serif remains.
        if (!FOptions.bodyFont.family().isEmpty())
            bodyFont = CssString(FOptions.bodyFont.family()) + u',';
        // One arg call fills all four markers, so a title holding "%3" is not expanded. In this
        // text a percent sign followed by a digit is a marker. The rule in %4 matches only a
        // section that follows another: the first one already starts a page, after the contents.
        return QStringLiteral(
                   "<!DOCTYPE html>\n<html lang=\"%1\">\n<head>\n<meta charset=\"utf-8\">\n"
                   "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
                   "<meta name=\"generator\" content=\"Tavrin\">\n<title>%2</title>\n<style>\n"
                   "body{max-width:50em;margin:2em auto;padding:0 1em;font-family:%3serif;"
                   "background:#fff;color:#000}\n"
                   "header.title{text-align:center;margin:0 0 3em}\nheader.title p{margin:.3em 0}\n"
                   "header.title p.folder{color:#555;font-size:.9em;overflow-wrap:anywhere}\n"
                   "nav.contents{margin:0 0 3em}\nnav.contents ul{list-style:none;padding-left:0}\n"
                   "nav.contents ul ul{padding-left:1.5em;margin:.2em 0 .6em}\n"
                   "section{margin:0 0 3em}\nh2{font-size:1.5em;margin:0 0 .5em}\n"
                   "figure{margin:0 0 1em;text-align:center}\nimg{max-width:100%;height:auto}\n"
                   "p{margin:0;white-space:pre-wrap}\np.note{font-style:italic;color:#8b0000;margin:.5em 0}\n"
                   "@media print{\n"
                   "body{max-width:none;margin:0;padding:0}\n"
                   "a{color:inherit;text-decoration:none}\n"
                   "header.title{margin-top:30vh}\n"
                   "header.title,nav.contents{break-after:page;page-break-after:always}\n"
                   "h2{break-after:avoid;page-break-after:avoid}\n"
                   "figure,img{break-inside:avoid;page-break-inside:avoid}\n"
                   "img{max-width:100%}\n%4"
                   "}\n"
                   "</style>\n</head>\n<body>\n")
            .arg(Escaped(FOptions.locale.bcp47Name()), Escaped(FOptions.title), bodyFont,
                 FOptions.entryPerPage ? QStringLiteral("section+section{break-before:page;page-break-before:always}\n")
                                       : QString());
    }

    // The title, the dates, the number of entries and the folder, then the
    // contents: each year and its months, linked to their first entries.
    QString Front() const
    {
        QString html = QStringLiteral("<header class=\"title\">\n<h1>%1</h1>\n").arg(Escaped(FOptions.title));
        // An empty text leaves no line, as with the date range of a book without dates.
        const auto line = [&](const char* kind, const QString& text) {
            if (!text.isEmpty())
                html += QStringLiteral("<p class=\"%1\">%2</p>\n").arg(QLatin1String(kind), Escaped(text));
        };
        line("dates", FContents.DateRange(FOptions.locale));
        line("count", FContents.Count());
        line("folder", FContents.Folder());
        html += QStringLiteral("</header>\n");
        // Beyond this point months must not be empty, as months.back() is used at the end. Finish
        // writes a sentence in place of the entries.
        if (FContents.Entries() == 0)
            return html;

        html += QStringLiteral("<nav class=\"contents\">\n<h2>%1</h2>\n<ul>\n")
                    .arg(Escaped(QCoreApplication::translate("DiaryExport", "Contents")));
        const std::vector<TBookContents::Month>& months = FContents.Months();
        for (size_t i = 0; i < months.size(); ++i) {
            const TBookContents::Month& month = months[i];
            const auto link = [&month](const QString& text) {
                return QStringLiteral("<a href=\"#%1\">%2</a>").arg(month.anchor, Escaped(text));
            };
            // Entries without a date form an item at year level, so one opens there both for them
            // and for a month that follows them, whatever the year numbers say.
            const bool opensYear = i == 0 || months[i - 1].year != month.year || month.month == 0 ||
                                   months[i - 1].month == 0;
            if (opensYear) {
                // Closes the item before. One without a date has no inner list to close. For
                // 2003-01, 2003-02 and undated, January opens 2003 and its list, February only
                // adds a line, and undated closes both before it opens its own item.
                if (i > 0)
                    html += months[i - 1].month == 0 ? QStringLiteral("</li>\n") : QStringLiteral("</ul></li>\n");
                html += QStringLiteral("<li>") + link(TBookContents::YearName(month));
                if (month.month == 0) {
                    html += QStringLiteral(" (%1)").arg(month.entries.size());
                    // The item stays open; the next year's item or the line after the loop closes
                    // it.
                    continue;
                }
                html += QStringLiteral("\n<ul>\n");
            }
            html += QStringLiteral("<li>%1 (%2)</li>\n")
                        .arg(link(TBookContents::MonthName(month, FOptions.locale)))
                        .arg(month.entries.size());
        }
        html += months.back().month == 0 ? QStringLiteral("</li>\n") : QStringLiteral("</ul></li>\n");
        html += QStringLiteral("</ul>\n</nav>\n");
        return html;
    }

    std::string FFolder;
    // A reference, so the options must outlive the book.
    const ExportOptions& FOptions;
    int FDigits;
    QFile FSections;
    TBookContents FContents;
};

}  // namespace

// Touches the disk at once, so it can already throw Exception.
std::unique_ptr<TBookWriter> MakeHtmlBook(const std::string& folder, const ExportOptions& options, int entryCount)
{
    return std::make_unique<THtmlBook>(folder, options, entryCount);
}
