#include "DiaryExportBook.h"

#include "Exception.h"
#include "Files.h"
#include "Paths.h"

#include <QFile>
#include <QImageWriter>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

namespace {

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
    const double size = std::isfinite(format.pointSize) ? std::clamp(format.pointSize, 1.0, 1638.0) : 12.0;
    style += QStringLiteral("font-size:%1pt;").arg(size);
    style += QStringLiteral("color:#%1;").arg(format.color & 0xFFFFFFu, 6, 16, QLatin1Char('0'));
    if (format.bold)
        style += QStringLiteral("font-weight:bold;");
    if (format.italic)
        style += QStringLiteral("font-style:italic;");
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
    const qsizetype dot = name.lastIndexOf(u'.');
    QString stem;
    for (const QChar ch : dot > 0 ? name.left(dot) : name) {
        if (stem.size() >= 40)
            break;
        const bool plain = (ch >= u'a' && ch <= u'z') || (ch >= u'A' && ch <= u'Z') || (ch >= u'0' && ch <= u'9') ||
                           ch == u'-' || ch == u'_';
        stem += plain ? ch : QChar(u'_');
    }
    return stem;
}

// The HTML book: index.html, written entry by entry as the entries come,
// and one reduced JPEG per picture in pictures/, named after the entry's
// place in the book and its picture's name.
class THtmlBook final : public TBookWriter {
public:
    THtmlBook(const std::string& folder, const ExportOptions& options, int entryCount)
        : FFolder(folder),
          FOptions(options),
          FDigits(std::max(4, static_cast<int>(std::to_string(std::max(entryCount, 1)).size())))
    {
        if (!MakeFolder(FFolder + "/pictures", 0777))
            Fail(QString::fromLocal8Bit(std::strerror(errno)));
        FFile.setFileName(QStringFromPath(FFolder + "/index.html"));
        if (!FFile.open(QIODevice::WriteOnly | QIODevice::Truncate))
            Fail(FFile.errorString());
        const QString title = Escaped(options.title);
        // Raw text inside <style>: CssString leaves no character there that
        // HTML would read.
        QString bodyFont;
        if (!options.bodyFont.family().isEmpty())
            bodyFont = CssString(options.bodyFont.family()) + u',';
        Write(QStringLiteral("<!DOCTYPE html>\n<html lang=\"%1\">\n<head>\n<meta charset=\"utf-8\">\n"
                             "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
                             "<meta name=\"generator\" content=\"Tavrin\">\n<title>%2</title>\n<style>\n"
                             "body{max-width:50em;margin:2em auto;padding:0 1em;font-family:%3serif;"
                             "background:#fff;color:#000}\n"
                             "section{margin:0 0 3em}\nh2{font-size:1.5em;margin:0 0 .5em}\n"
                             "figure{margin:0 0 1em;text-align:center}\nimg{max-width:100%;height:auto}\n"
                             "p{margin:0;white-space:pre-wrap}\np.note{font-style:italic;color:#8b0000;margin:.5em 0}\n"
                             "</style>\n</head>\n<body>\n<h1>%2</h1>\n")
                  .arg(Escaped(options.locale.bcp47Name()), title, bodyFont));
    }

    bool Add(BookEntry& entry, int number, const ExportCancelled& /*cancelled*/) override
    {
        QString html = QStringLiteral("<section>\n<h2>%1</h2>\n").arg(Escaped(entry.heading));
        const auto note = [&html](const QString& text) {
            html += QStringLiteral("<p class=\"note\">%1</p>\n").arg(Escaped(text));
        };
        if (!entry.headerNote.isEmpty())
            note(entry.headerNote);

        const std::string picturePath = entry.picture ? entry.picture->Path() : std::string();
        if (std::optional<QImage> picture = entry.Picture(QSize(kHtmlPictureSize, kHtmlPictureSize))) {
            const QString name =
                QStringLiteral("%1-%2.jpg").arg(number + 1, FDigits, 10, QLatin1Char('0')).arg(SafeStem(picturePath));
            QImageWriter writer(QStringFromPath(FFolder + "/pictures/") + name, "jpeg");
            writer.setQuality(kHtmlPictureQuality);
            writer.setOptimizedWrite(true);
            if (!writer.write(*picture))
                Fail(writer.errorString());
            html += QStringLiteral("<figure><img src=\"pictures/%1\" width=\"%2\" height=\"%3\" alt=\"%4\"></figure>\n")
                        .arg(Escaped(name))
                        .arg(picture->width())
                        .arg(picture->height())
                        .arg(Escaped(QStringFromPath(FileNamePart(picturePath))));
        }
        if (!entry.pictureNote.isEmpty())
            note(entry.pictureNote);
        if (!entry.textNote.isEmpty())
            note(entry.textNote);

        for (const Paragraph& paragraph : entry.body.paragraphs) {
            html += QStringLiteral("<p>");
            for (const TextRun& run : paragraph.runs)
                html += QStringLiteral("<span style=\"%1\">%2</span>")
                            .arg(Escaped(RunStyle(run.format)), Escaped(BookText(run.text)));
            // An empty paragraph keeps its line, as in the editor.
            html += paragraph.PlainText().empty() ? QStringLiteral("<br></p>\n") : QStringLiteral("</p>\n");
        }
        html += QStringLiteral("</section>\n");
        Write(html);
        ++FAdded;
        return true;
    }

    void Finish() override
    {
        if (FAdded == 0)
            Write(QStringLiteral("<p>This book has no entries.</p>\n"));
        Write(QStringLiteral("</body>\n</html>\n"));
        if (!FFile.flush())
            Fail(FFile.errorString());
        FFile.close();
        if (FFile.error() != QFileDevice::NoError)
            Fail(FFile.errorString());
    }

private:
    [[noreturn]] void Fail(const QString& reason) const
    {
        throw Exception("Cannot create file \"" + FOptions.target + "\". " + reason.toStdString());
    }

    void Write(const QString& text)
    {
        const QByteArray bytes = text.toUtf8();
        if (FFile.write(bytes) != bytes.size())
            Fail(FFile.errorString());
    }

    std::string FFolder;
    const ExportOptions& FOptions;
    int FDigits;
    QFile FFile;
    int FAdded = 0;
};

}  // namespace

std::unique_ptr<TBookWriter> MakeHtmlBook(const std::string& folder, const ExportOptions& options, int entryCount)
{
    return std::make_unique<THtmlBook>(folder, options, entryCount);
}
