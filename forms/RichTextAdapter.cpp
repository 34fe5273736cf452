#include "RichTextAdapter.h"

#include <QFont>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace {

// Sizes the editor refuses to show: a stored size beyond them is shown at the
// nearest size it can show.
constexpr double kMinPointSize = 1;
constexpr double kMaxPointSize = kMaxFontSize;

double PointSizeOf(const QFont& font)
{
    if (font.pointSizeF() > 0)
        return font.pointSizeF();
    if (font.pixelSize() > 0)
        return font.pixelSize() * 72.0 / 96.0;  // pasted text may come sized in pixels
    return 12;
}

// Text of a fragment without the characters that stand for objects the model
// does not hold (pictures, frame and table boundaries).
QString RunText(const QString& text)
{
    QString result;
    result.reserve(text.size());
    for (QChar ch : text) {
        switch (ch.unicode()) {
        case QChar::ObjectReplacementCharacter:
        case 0xFDD0:  // start of a frame
        case 0xFDD1:  // end of a frame
            break;
        default:
            result += ch;
        }
    }
    return result;
}

}  // namespace

TextFormat ToTextFormat(const QTextCharFormat& format, const QFont& defaultFont)
{
    const QFont font = format.font().resolve(defaultFont);
    TextFormat result;
    result.bold = format.fontWeight() > QFont::Normal;
    result.italic = format.fontItalic();
    result.underline = format.fontUnderline();
    result.strikeOut = format.fontStrikeOut();
    // Text without a font of its own is shown, and so stored, in the
    // editor's default font; the name is the one asked for, whatever font
    // the desktop substitutes for it.
    QStringList families = format.fontFamilies().toStringList();
    if (families.isEmpty())
        families = defaultFont.families();
    if (families.isEmpty() && !defaultFont.family().isEmpty())
        families = QStringList{defaultFont.family()};
    if (!families.isEmpty())
        result.fontName = families.front().toStdString();
    result.pointSize = PointSizeOf(font);
    const QBrush brush = format.foreground();
    result.color = brush.style() == Qt::NoBrush ? 0u : (brush.color().rgb() & 0xFFFFFFu);
    return result;
}

QTextCharFormat ToCharFormat(const TextFormat& format)
{
    QTextCharFormat result;
    result.setFontWeight(format.bold ? QFont::Bold : QFont::Normal);
    result.setFontItalic(format.italic);
    result.setFontUnderline(format.underline);
    result.setFontStrikeOut(format.strikeOut);
    if (!format.fontName.empty())
        result.setFontFamilies(QStringList{QString::fromStdString(format.fontName)});
    result.setFontPointSize(std::clamp(format.pointSize, kMinPointSize, kMaxPointSize));
    result.setForeground(QColor::fromRgb(format.color & 0xFFFFFFu));
    return result;
}

RichDocument ToRichDocument(const QTextDocument& document)
{
    RichDocument rich;
    const QFont defaultFont = document.defaultFont();
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        Paragraph paragraph;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid())
                continue;
            const QString text = RunText(fragment.text());
            if (text.isEmpty())
                continue;
            TextRun run{text.toStdString(), ToTextFormat(fragment.charFormat(), defaultFont)};
            if (!paragraph.runs.empty() && paragraph.runs.back().format == run.format)
                paragraph.runs.back().text += run.text;
            else
                paragraph.runs.push_back(std::move(run));
        }
        rich.paragraphs.push_back(std::move(paragraph));
    }
    return rich;
}

void FromRichDocument(const RichDocument& rich, QTextDocument& document)
{
    document.setUndoRedoEnabled(false);
    document.clear();
    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    bool first = true;
    for (const Paragraph& paragraph : rich.paragraphs) {
        if (!first)
            cursor.insertBlock();
        first = false;
        for (const TextRun& run : paragraph.runs)
            cursor.insertText(QString::fromStdString(run.text), ToCharFormat(run.format));
    }
    cursor.endEditBlock();
    document.setUndoRedoEnabled(true);
    document.setModified(false);
}
