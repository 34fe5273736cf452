#include "DiaryExportBook.h"

#include "Exception.h"
#include "Files.h"

#include <QAbstractTextDocumentLayout>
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

namespace {

// Larger text than this would not fit a page's width with a few letters.
constexpr double kMaxBookPointSize = 200;
constexpr double kMarginMm = 20;
// A picture takes at most this share of the page's height, so that its
// heading and the start of the text can stand on the same page.
constexpr double kMaxPictureShare = 0.75;

// The PDF book. Every entry is laid out as a text document of its own,
// paginated to the page's size, and drawn page by page: only one entry is
// ever in memory, and Qt's PDF writer sends each page to the file when the
// next one begins. An entry begins on the page where the previous one ended
// (its document starts with a top margin as high as the used part of that
// page) unless its heading would stand there alone; the text breaks across
// pages where its lines do.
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
            Fail(QStringLiteral("The PDF writer could not start"));
        FPage = FWriter->pageLayout().paintRectPixels(FWriter->resolution()).size();
        // Lengths in text formats are in pixels of a 96 dpi screen; the
        // layout scales them to the writer's resolution.
        FFormatUnit = 96.0 / FWriter->resolution();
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
        if (!FFreshPage && FUsed < FPage.height()) {
            // Continue on the current page when the heading keeps its picture
            // or its first line beside it there.
            SetTop(document, FUsed);
            newPage = FirstLineBottom(document, anchor) > FPage.height();
            if (newPage)
                SetTop(document, 0);
        }

        const int pages = document.pageCount();
        for (int page = 0; page < pages; ++page) {
            if (page > 0 || newPage) {
                if (cancelled && cancelled())
                    return false;
                if (!FWriter->newPage())
                    Fail(QStringLiteral("A new page could not be started"));
                ++FPages;
            }
            FPainter.save();
            FPainter.translate(0, -page * FPage.height());
            document.drawContents(&FPainter, QRectF(0, page * FPage.height(), FPage.width(), FPage.height()));
            FPainter.restore();
        }
        FUsed = document.size().height() - (pages - 1) * FPage.height() + LineHeight() * 2;
        FFreshPage = false;
        ++FAdded;
        if (FFile.error() != QFileDevice::NoError)
            Fail(FFile.errorString());
        return true;
    }

    void Finish() override
    {
        if (FAdded == 0) {
            QTextDocument document;
            document.documentLayout()->setPaintDevice(FWriter.get());
            document.setDefaultFont(BookFont());
            document.setDocumentMargin(0);
            document.setPlainText(QStringLiteral("This book has no entries."));
            document.drawContents(&FPainter);
        }
        if (!FPainter.end())
            Fail(QStringLiteral("The PDF writer could not complete the file"));
        if (!FFile.flush() || FFile.error() != QFileDevice::NoError)
            Fail(FFile.errorString());
        if (!SyncDescriptor(FFile.handle()))
            Fail(QString::fromLocal8Bit(std::strerror(errno)));
        FFile.close();
        if (FFile.error() != QFileDevice::NoError)
            Fail(FFile.errorString());
    }

    int Pages() const override { return FPages; }

private:
    [[noreturn]] void Fail(const QString& reason) const
    {
        throw Exception("Cannot create file \"" + FPath + "\". " + reason.toStdString());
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

    // Heading, notes, picture and text, block by block. Returns the number of
    // the block that must stand on the heading's page.
    int Fill(QTextDocument& document, BookEntry& entry, int number)
    {
        const double bodySize = FOptions.bodyFont.pointSizeF() > 0 ? FOptions.bodyFont.pointSizeF() : 12;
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
            const QSize natural = entry.picture->NaturalSize();
            QSizeF shown(FPage.width(), double(FPage.width()) * natural.height() / std::max(natural.width(), 1));
            if (shown.height() > FPage.height() * kMaxPictureShare)
                shown.scale(FPage.width(), FPage.height() * kMaxPictureShare, Qt::KeepAspectRatio);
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
    double FUsed = 0;        // height used on the current page, with the gap after it
    bool FFreshPage = true;  // nothing drawn on the current page yet
    int FPages = 1;
    int FAdded = 0;
};

}  // namespace

std::unique_ptr<TBookWriter> MakePdfBook(int fd, const std::string& pathForMessages, const ExportOptions& options,
                                         int /*entryCount*/)
{
    return std::make_unique<TPdfBook>(fd, pathForMessages, options);
}
