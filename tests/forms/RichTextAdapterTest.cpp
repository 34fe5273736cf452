/*
 * Checks the conversion between the RichDocument model and Qt's QTextDocument in both directions.
 * One test writes whole documents into an editor document and reads them back for comparison. The
 * others go one way: they read content inserted through a QTextCursor, or inspect the character
 * format made from a single TextFormat.
 */
#include "RichTextAdapter.h"
#include "RichTextFixtures.h"

#include <QFont>
#include <QImage>
#include <QTextCursor>
#include <QTextDocument>
#include <gtest/gtest.h>

namespace {

// Font and size stay fixed, so runs built here differ in their four flags alone and a swapped or
// lost flag breaks the comparison.
TextFormat Styled(bool bold, bool italic, bool underline, bool strikeOut)
{
    TextFormat format = Format("Arial", 12);
    format.bold = bold;
    format.italic = italic;
    format.underline = underline;
    format.strikeOut = strikeOut;
    return format;
}

TEST(RichTextAdapter, DocumentsSurviveTheEditor)
{
    // Covers no paragraphs, a single empty one and an empty one between filled ones. The U+2028
    // line break must stay inside its run instead of splitting the paragraph.
    const std::vector<RichDocument> documents{
        RichDocument{},
        RichDocument{{Paragraph{}}},
        RichDocument{{Paragraph{{{"plain", Format("Arial", 12)}}}, Paragraph{},
                      Paragraph{{{"b", Styled(true, false, false, false)},
                                 {"i", Styled(false, true, false, false)},
                                 {"u", Styled(false, false, true, false)},
                                 {"s", Styled(false, false, false, true)},
                                 {"all", Styled(true, true, true, true)}}},
                      Paragraph{{{"red 20.5pt", Format("Courier New", 20.5, false, false, false, false, 0xFF0000)},
                                 {"今天天氣很好 \U0001F600\tline\u2028break",
                                  Format("新細明體", 14, false, false, false, false, 0x00FF80)}}}}},
    };
    for (const RichDocument& rich : documents) {
        QTextDocument document;
        FromRichDocument(rich, document);
        // Loading must not count as an edit: a fresh document has nothing to save and nothing to
        // undo.
        EXPECT_FALSE(document.isModified());
        EXPECT_FALSE(document.isUndoAvailable());
        RichDocument expected = rich;
        if (expected.paragraphs.empty())
            expected.paragraphs.emplace_back();  // an editor always holds one paragraph
        EXPECT_EQ(ToRichDocument(document), expected);
    }
}

TEST(RichTextAdapter, TextWithoutFormatOfItsOwnTakesTheEditorsDefaults)
{
    QTextDocument document;
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSize(9);
    document.setDefaultFont(font);
    // Inserted with no character format, so the family and the size 9 read back can only come from
    // the document's default font.
    QTextCursor(&document).insertText("typed");
    const RichDocument rich = ToRichDocument(document);
    ASSERT_EQ(rich.paragraphs.size(), 1u);
    ASSERT_EQ(rich.paragraphs[0].runs.size(), 1u);
    EXPECT_EQ(rich.paragraphs[0].runs[0], (TextRun{"typed", Format("DejaVu Sans", 9)}));

    // And a run without a font name gets no family of its own.
    EXPECT_FALSE(ToCharFormat(Format("", 9)).fontFamilies().isValid());
}

TEST(RichTextAdapter, WhatTheModelCannotHoldIsDropped)
{
    QTextDocument document;
    QTextCursor cursor(&document);
    cursor.insertText("before");
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::red);
    cursor.insertImage(picture);
    cursor.insertText("after");
    // The cursor moves into the first cell, so the next text lands there; the words must survive
    // even though the table does not.
    cursor.insertTable(1, 2);
    cursor.insertText("cell");
    const RichDocument rich = ToRichDocument(document);
    ASSERT_FALSE(rich.paragraphs.empty());
    EXPECT_EQ(rich.paragraphs[0].PlainText(), "beforeafter");
    EXPECT_NE(rich.PlainText().find("cell"), std::string::npos);
    // Qt holds an inline image as one U+FFFC character in the text, which must not leak into the
    // model.
    EXPECT_EQ(rich.PlainText().find("\uFFFC"), std::string::npos);
}

// Sizes are clamped to 1 through 1638: 0 and -4 rise to 1, 1e9 falls to 1638, and 36 passes
// unchanged.
TEST(RichTextAdapter, SizesTheEditorCannotShowAreShownAtTheNearestItCan)
{
    EXPECT_EQ(ToCharFormat(Format("Arial", 0)).fontPointSize(), 1);
    EXPECT_EQ(ToCharFormat(Format("Arial", -4)).fontPointSize(), 1);
    EXPECT_EQ(ToCharFormat(Format("Arial", 1e9)).fontPointSize(), 1638);
    EXPECT_EQ(ToCharFormat(Format("Arial", 36)).fontPointSize(), 36);
}

}  // namespace
