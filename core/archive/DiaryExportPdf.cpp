#include "DiaryExportBook.h"
#include "DiaryExportPdfEnd.h"

#include "Exception.h"
#include "Files.h"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QUrl>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

#include <stdexcept>

namespace {

// Larger text than this would not fit a page's width with a few letters.
constexpr double kMaxBookPointSize = 200;
constexpr double kMarginMm = 20;
// A picture takes at most this share of the page's height, so that two
// entries with pictures across the page can share it.
constexpr double kMaxPictureShare = 0.45;
// The page number stands this far below the text, in the bottom margin.
constexpr double kFootMm = 8;

// Page numbers of the front pages, as books print them.
QString Roman(int number)
{
    static const std::pair<int, const char*> digits[] = {{1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"},
                                                         {100, "c"},  {90, "xc"},  {50, "l"},  {40, "xl"},
                                                         {10, "x"},   {9, "ix"},   {5, "v"},   {4, "iv"},
                                                         {1, "i"}};
    QString text;
    for (const auto& [value, letters] : digits) {
        for (; number >= value; number -= value)
            text += QLatin1String(letters);
    }
    return text;
}

// The PDF book. Every entry is laid out as a text document of its own,
// paginated to the page's size, and drawn page by page: only one entry is
// ever in memory, and Qt's PDF writer sends each page to the file when the
// next one begins. An entry begins on the page where the previous one ended
// (its document starts with a top margin as high as the used part of that
// page) unless its heading would stand there alone or its picture would be
// cut; the text breaks across pages where its lines do.
//
// The title page and the contents need every entry's page, so they are
// drawn after the last entry and moved to the front when the file is
// complete (see DiaryExportPdfEnd.h): one pass over the entries, and the
// pages of the entries are numbered from 1, those in front of them i, ii, ...
class TPdfBook final : public TBookWriter {
public:
    TPdfBook(int fd, std::string path, const ExportOptions& options) : FPath(std::move(path)), FOptions(options)
    {
        if (!FFile.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
            CloseDescriptor(fd);
            Fail(FFile.errorString());
        }
        FWriter = std::make_unique<QPdfWriter>(&FFile);
        FWriter->setPageSize(options.pageSize);
        FWriter->setPageMargins(QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm), QPageLayout::Millimeter);
        FWriter->setTitle(options.title);
        FWriter->setCreator(QStringLiteral("Tavrin"));
        if (!FPainter.begin(FWriter.get()))
            Fail(QCoreApplication::translate("DiaryExport", "The PDF writer could not start"));
        FPage = FWriter->pageLayout().paintRectPixels(FWriter->resolution()).size();
        // Lengths in text formats are in pixels of a 96 dpi screen; the
        // layout scales them to the writer's resolution.
        FFormatUnit = 96.0 / FWriter->resolution();
        FPointsPerUnit = 72.0 / FWriter->resolution();
        FTextTopPoints = FWriter->pageLayout().fullRectPoints().height() - FWriter->pageLayout().margins().top() *
                                                                               72.0 / 25.4;
    }

    ~TPdfBook() override
    {
        if (FPainter.isActive())
            FPainter.end();
    }

    bool Add(BookEntry& entry, int number, const ExportCancelled& cancelled) override
    {
        QTextDocument document;
        document.setUndoRedoEnabled(false);
        document.documentLayout()->setPaintDevice(FWriter.get());
        document.setDefaultFont(BookFont());
        document.setDocumentMargin(0);
        document.setPageSize(QSizeF(FPage));
        const int anchor = Fill(document, entry, number);

        bool newPage = !FFreshPage;
        if (!FFreshPage && !FOptions.entryPerPage && FUsed < FPage.height()) {
            // Continue on the current page when the heading keeps its picture
            // or its first line beside it there.
            SetTop(document, FUsed);
            newPage = FirstLineBottom(document, anchor) > FPage.height();
            if (newPage)
                SetTop(document, 0);
        }
        if (newPage && !NextPage(cancelled))
            return false;
        FContents.Add(entry, FBodyPages - 1, newPage || FFreshPage ? 0 : FUsed);

        const int pages = document.pageCount();
        for (int page = 0; page < pages; ++page) {
            if (page > 0 && !NextPage(cancelled))
                return false;
            FPainter.save();
            FPainter.translate(0, -page * FPage.height());
            document.drawContents(&FPainter, QRectF(0, page * FPage.height(), FPage.width(), FPage.height()));
            FPainter.restore();
        }
        FUsed = document.size().height() - (pages - 1) * FPage.height() + LineHeight() * 2;
        FFreshPage = false;
        if (FFile.error() != QFileDevice::NoError)
            Fail(FFile.errorString());
        return true;
    }

    void Finish() override
    {
        PdfBookEnd end;
        if (FContents.Entries() == 0) {
            QTextDocument document;
            document.documentLayout()->setPaintDevice(FWriter.get());
            document.setDefaultFont(BookFont());
            document.setDocumentMargin(0);
            document.setPlainText(QCoreApplication::translate("DiaryExport", "This book has no entries."));
            document.drawContents(&FPainter);
        } else {
            Foot(QString::number(FBodyPages));
            end = FrontMatter();
        }
        if (!FPainter.end())
            Fail(QCoreApplication::translate("DiaryExport", "The PDF writer could not complete the file"));
        if (!FFile.flush() || FFile.error() != QFileDevice::NoError)
            Fail(FFile.errorString());
        if (end.pages > 0) {
            try {
                AppendPdfBookEnd(FFile.handle(), end);
            } catch (const std::runtime_error& error) {
                Fail(QString::fromStdString(error.what()));
            }
        }
        if (!SyncDescriptor(FFile.handle()))
            Fail(QString::fromLocal8Bit(std::strerror(errno)));
        FFile.close();
        if (FFile.error() != QFileDevice::NoError)
            Fail(FFile.errorString());
    }

    int Pages() const override { return FBodyPages + FFrontPages; }

private:
    [[noreturn]] void Fail(const QString& reason) const
    {
        throw Exception(CannotCreateText(FPath, reason.toStdString()));
    }

    // Numbers the page that is done and starts the next page of entries.
    bool NextPage(const ExportCancelled& cancelled)
    {
        if (cancelled && cancelled())
            return false;
        Foot(QString::number(FBodyPages));
        StartPage();
        ++FBodyPages;
        return true;
    }

    void StartPage()
    {
        if (!FWriter->newPage())
            Fail(QCoreApplication::translate("DiaryExport", "A new page could not be started"));
    }

    // The page's number, centred in the bottom margin.
    void Foot(const QString& number)
    {
        QFont font = FOptions.bodyFont;
        font.setPointSizeF(BodySize() * 0.85);
        FPainter.save();
        FPainter.setFont(font);
        FPainter.setPen(QColor(0x40, 0x40, 0x40));
        const double below = kFootMm / 25.4 * FWriter->resolution();
        const double height = QFontMetricsF(font, FWriter.get()).height();
        FPainter.drawText(QRectF(0, FPage.height() + below - height / 2, FPage.width(), height), Qt::AlignCenter,
                          number);
        FPainter.restore();
    }

    double BodySize() const { return FOptions.bodyFont.pointSizeF() > 0 ? FOptions.bodyFont.pointSizeF() : 12; }

    QFont SizedFont(double pointSize, bool bold = false) const
    {
        QFont font = FOptions.bodyFont;
        font.setPointSizeF(pointSize);
        font.setBold(bold);
        return font;
    }

    // Height from the page's foot in points, for a bookmark, of a height
    // within the text of a page.
    double TopPoints(double used) const { return FTextTopPoints - used * FPointsPerUnit; }

    // The title page and the contents, drawn after the entries; returns what
    // the file's end needs to put them in front.
    PdfBookEnd FrontMatter()
    {
        StartPage();
        FFrontPages = 1;
        TitlePage();

        struct Row {
            QString text;
            int page;  // printed, from 1
            bool year;
        };
        std::vector<Row> rows;
        const std::vector<TBookContents::Month>& months = FContents.Months();
        for (size_t i = 0; i < months.size(); ++i) {
            const TBookContents::Month& month = months[i];
            const int page = month.entries.front().page + 1;
            if (i == 0 || months[i - 1].year != month.year || month.month == 0)
                rows.push_back({TBookContents::YearName(month), page, true});
            if (month.month != 0)
                rows.push_back({TBookContents::MonthName(month, FOptions.locale), page, false});
        }

        const QFont rowFont = SizedFont(BodySize());
        const QFont yearFont = SizedFont(BodySize(), true);
        const QFont headingFont = SizedFont(std::max(BodySize() * 1.5, 16.0), true);
        const double rowHeight = QFontMetricsF(yearFont, FWriter.get()).lineSpacing() * 1.35;
        const double headingHeight = QFontMetricsF(headingFont, FWriter.get()).lineSpacing() * 2;
        const double indent = QFontMetricsF(rowFont, FWriter.get()).horizontalAdvance(QStringLiteral("MMM"));
        size_t next = 0;
        const int firstContents = FFrontPages;
        while (next < rows.size()) {
            StartPage();
            ++FFrontPages;
            double y = 0;
            if (FFrontPages == firstContents + 1) {
                FPainter.setFont(headingFont);
                FPainter.setPen(Qt::black);
                FPainter.drawText(QRectF(0, 0, FPage.width(), headingHeight), Qt::AlignLeft | Qt::AlignTop,
                                  QCoreApplication::translate("DiaryExport", "Contents"));
                y = headingHeight;
            }
            // At least one row a page, however large the font.
            const size_t first = next;
            for (; next < rows.size() && (y + rowHeight <= FPage.height() || next == first); ++next, y += rowHeight) {
                const Row& row = rows[next];
                // A year at the foot of a page goes with its months.
                if (row.year && next != first && y + rowHeight * 2 > FPage.height() && next + 1 < rows.size() &&
                    !rows[next + 1].year)
                    break;
                ContentsRow(row.text, row.page, row.year ? yearFont : rowFont, row.year ? 0 : indent, y, rowHeight);
            }
            Foot(Roman(FFrontPages));
        }

        PdfBookEnd end;
        end.frontPages = FFrontPages;
        end.pages = FFrontPages + FBodyPages;
        const double pageTop = TopPoints(0);
        if (FFrontPages > 1)
            end.outline.push_back({QCoreApplication::translate("DiaryExport", "Contents"), 1, pageTop, false, {}});
        const auto mark = [&](const TBookContents::Mark& at, const QString& title) {
            return PdfBookmark{title, FFrontPages + at.page, TopPoints(at.top), false, {}};
        };
        for (const TBookContents::Month& month : months) {
            PdfBookmark entries = mark(month.entries.front(), TBookContents::MonthName(month, FOptions.locale));
            for (const TBookContents::Mark& entry : month.entries)
                entries.children.push_back(mark(entry, entry.title));
            if (month.month == 0) {
                entries.title = TBookContents::YearName(month);
                end.outline.push_back(std::move(entries));
                continue;
            }
            if (end.outline.empty() || end.outline.back().title != TBookContents::YearName(month) ||
                end.outline.back().children.empty()) {
                PdfBookmark year = mark(month.entries.front(), TBookContents::YearName(month));
                year.open = true;
                end.outline.push_back(std::move(year));
            }
            end.outline.back().children.push_back(std::move(entries));
        }
        return end;
    }

    // The book's title, the folder, the dates and the number of entries,
    // centred in the upper part of the page.
    void TitlePage()
    {
        const QFont titleFont = SizedFont(28, true);
        const QFont lineFont = SizedFont(BodySize() * 1.15);
        double y = FPage.height() * 0.3;
        const auto line = [&](const QString& text, const QFont& font, const QColor& colour, double after) {
            if (text.isEmpty())
                return;
            FPainter.setFont(font);
            FPainter.setPen(colour);
            QRectF box(0, y, FPage.width(), FPage.height() - y);
            box = FPainter.boundingRect(box, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWrapAnywhere, text);
            FPainter.drawText(QRectF(0, y, FPage.width(), box.height()),
                              Qt::AlignHCenter | Qt::AlignTop | Qt::TextWrapAnywhere, text);
            y += box.height() + QFontMetricsF(font, FWriter.get()).lineSpacing() * after;
        };
        line(FOptions.title, titleFont, Qt::black, 1.5);
        line(FContents.DateRange(FOptions.locale), lineFont, Qt::black, 0.5);
        line(FContents.Count(), lineFont, Qt::black, 2);
        line(FContents.Folder(), SizedFont(BodySize() * 0.9), QColor(0x50, 0x50, 0x50), 0);
    }

    // One line of the contents: its name, a dotted leader, the page number.
    void ContentsRow(const QString& text, int page, const QFont& font, double indent, double y, double height)
    {
        FPainter.setFont(font);
        FPainter.setPen(Qt::black);
        const QFontMetricsF metrics(font, FWriter.get());
        const QString number = QString::number(page);
        const double numberWidth = metrics.horizontalAdvance(number);
        const double textWidth = std::min(metrics.horizontalAdvance(text), FPage.width() - indent - numberWidth * 3);
        const QRectF textBox(indent, y, textWidth, height);
        FPainter.drawText(textBox, Qt::AlignLeft | Qt::AlignVCenter,
                          metrics.elidedText(text, Qt::ElideRight, textWidth + 1));
        FPainter.drawText(QRectF(FPage.width() - numberWidth, y, numberWidth, height),
                          Qt::AlignRight | Qt::AlignVCenter, number);
        const double gap = metrics.horizontalAdvance(u' ');
        const double from = indent + textWidth + gap;
        // Dots a few points apart on one grid, so that the leaders of all
        // rows line up.
        const double step = 4 * FWriter->resolution() / 72.0;
        const double radius = 0.45 * FWriter->resolution() / 72.0;
        const double baseline = y + (height + metrics.ascent() - metrics.descent()) / 2 - radius;
        FPainter.setPen(Qt::NoPen);
        FPainter.setBrush(QColor(0x60, 0x60, 0x60));
        for (double x = std::floor((FPage.width() - numberWidth - gap) / step) * step; x > from; x -= step)
            FPainter.drawEllipse(QPointF(x, baseline), radius, radius);
        FPainter.setBrush(Qt::NoBrush);
    }

    void SetTop(QTextDocument& document, double used) const
    {
        QTextFrameFormat format = document.rootFrame()->frameFormat();
        format.setTopMargin(used * FFormatUnit);
        document.rootFrame()->setFrameFormat(format);
    }

    // Where the first line of a block ends. The layout moves a line of text
    // that does not fit to the next page, but lets a picture's line run over
    // the page's end: the picture is kept on the heading's page by starting
    // the entry on a new page.
    static double FirstLineBottom(QTextDocument& document, int blockNumber)
    {
        document.documentLayout()->documentSize();  // lays the document out
        const QTextBlock block = document.findBlockByNumber(blockNumber);
        const QTextLayout* layout = block.layout();
        if (!layout || layout->lineCount() == 0)
            return document.documentLayout()->blockBoundingRect(block).bottom();
        const QTextLine line = layout->lineAt(0);
        return layout->position().y() + line.y() + line.height();
    }

    // The body font, which every run's format is resolved against. Its
    // letters are spaced by 1/32 of a pixel (Qt keeps lengths in 64ths),
    // a width no one can see, because Qt leaves out
    // ligatures for spaced letters: a PDF reader copies and finds "fi" and
    // "ffl" only where they stand as single letters.
    QFont BookFont() const
    {
        QFont font = FOptions.bodyFont;
        font.setLetterSpacing(QFont::AbsoluteSpacing, 1.0 / 32);
        return font;
    }

    double LineHeight() const { return QFontMetricsF(FOptions.bodyFont, FWriter.get()).lineSpacing(); }

    QTextCharFormat BodyFormat(double pointSize, bool italic = false) const
    {
        QTextCharFormat format;
        format.setFontFamilies(FOptions.bodyFont.families());
        format.setFontPointSize(pointSize);
        format.setFontItalic(italic);
        return format;
    }

    QTextCharFormat RunFormat(const TextFormat& run) const
    {
        QTextCharFormat format;
        format.setFontFamilies(run.fontName.empty() ? FOptions.bodyFont.families()
                                                    : QStringList{QString::fromStdString(run.fontName)});
        const double size = std::isfinite(run.pointSize) ? run.pointSize : 12;
        format.setFontPointSize(std::clamp(size, 1.0, kMaxBookPointSize));
        format.setFontWeight(run.bold ? QFont::Bold : QFont::Normal);
        format.setFontItalic(run.italic);
        format.setFontUnderline(run.underline);
        format.setFontStrikeOut(run.strikeOut);
        format.setForeground(QColor::fromRgb(run.color & 0xFFFFFFu));
        return format;
    }

    // The picture's size on the page: its natural size, reduced to fit the
    // page's width and its share of the page's height, never enlarged.
    QSizeF ShownSize(QSize natural) const
    {
        const double units = kPdfPointsPerPicturePixel * FWriter->resolution() / 72.0;
        QSizeF shown(std::max(natural.width(), 1) * units, std::max(natural.height(), 1) * units);
        const QSizeF bound(FPage.width(), FPage.height() * kMaxPictureShare);
        if (shown.width() > bound.width() || shown.height() > bound.height())
            shown.scale(bound, Qt::KeepAspectRatio);
        return shown;
    }

    // Heading, notes, picture and text, block by block. Returns the number of
    // the block that must stand on the heading's page.
    int Fill(QTextDocument& document, BookEntry& entry, int number)
    {
        const double bodySize = BodySize();
        QTextCursor cursor(&document);
        QTextBlockFormat spaced;
        spaced.setBottomMargin(8);

        QTextCharFormat headingFormat = BodyFormat(std::max(bodySize * 1.5, 16.0));
        headingFormat.setFontWeight(QFont::Bold);
        cursor.setBlockFormat(spaced);
        cursor.setBlockCharFormat(headingFormat);
        cursor.insertText(entry.heading, headingFormat);

        const auto note = [&](const QString& text) {
            cursor.insertBlock(spaced, BodyFormat(bodySize * 0.9, true));
            QTextCharFormat format = BodyFormat(bodySize * 0.9, true);
            format.setForeground(QColor(0x8B, 0, 0));
            cursor.insertText(text, format);
        };
        if (!entry.headerNote.isEmpty())
            note(entry.headerNote);
        const int anchor = cursor.blockNumber() + 1;

        if (entry.picture) {
            const QSizeF shown = ShownSize(entry.picture->NaturalSize());
            const double pixels = double(kPdfPictureDpi) / FWriter->resolution();
            const QSize box(std::max(1, int(std::lround(shown.width() * pixels))),
                            std::max(1, int(std::lround(shown.height() * pixels))));
            if (std::optional<QImage> picture = entry.Picture(box)) {
                const QUrl name(QStringLiteral("tavrin-picture:%1").arg(number));
                document.addResource(QTextDocument::ImageResource, name, *picture);
                QTextImageFormat image;
                image.setName(name.toString());
                image.setWidth(shown.width() * FFormatUnit);
                image.setHeight(shown.height() * FFormatUnit);
                QTextBlockFormat centred = spaced;
                centred.setAlignment(Qt::AlignHCenter);
                cursor.insertBlock(centred);
                cursor.insertImage(image);
            }
        }
        if (!entry.pictureNote.isEmpty())
            note(entry.pictureNote);
        if (!entry.textNote.isEmpty())
            note(entry.textNote);

        for (const Paragraph& paragraph : entry.body.paragraphs) {
            const QTextCharFormat first =
                paragraph.runs.empty() ? BodyFormat(bodySize) : RunFormat(paragraph.runs.front().format);
            cursor.insertBlock(QTextBlockFormat(), first);
            for (const TextRun& run : paragraph.runs)
                cursor.insertText(BookText(run.text), RunFormat(run.format));
        }
        return std::min(anchor, document.blockCount() - 1);
    }

    std::string FPath;
    const ExportOptions& FOptions;
    QFile FFile;
    std::unique_ptr<QPdfWriter> FWriter;
    QPainter FPainter;
    QSize FPage;
    double FFormatUnit = 1;
    double FPointsPerUnit = 1;
    double FTextTopPoints = 0;  // the text's top edge, in points from the page's foot
    double FUsed = 0;           // height used on the current page, with the gap after it
    bool FFreshPage = true;     // nothing drawn on the current page yet
    int FBodyPages = 1;         // pages of entries so far
    int FFrontPages = 0;        // the title page and the contents, once drawn
    TBookContents FContents;
};

}  // namespace

std::unique_ptr<TBookWriter> MakePdfBook(int fd, const std::string& pathForMessages, const ExportOptions& options,
                                         int /*entryCount*/)
{
    return std::make_unique<TPdfBook>(fd, pathForMessages, options);
}
