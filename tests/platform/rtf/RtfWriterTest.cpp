/*
 * Checks the RTF writer in two ways: documents go through WriteRtf and back through ReadRtf, and
 * the written text itself is searched for exact control words. A round trip alone would pass if
 * writer and reader shared a mistake, so the fixed strings pin down the format. The round-trip
 * cases are in a form that writing leaves unchanged, while the last test feeds in runs that get
 * merged and cleaned.
 */
#include "RtfWriter.h"
#include "RtfReader.h"

#include "RichTextFixtures.h"

#include <gtest/gtest.h>

namespace {

Paragraph Text(std::string text, TextFormat format = Format("Arial", 12))
{
    return Paragraph{{TextRun{std::move(text), std::move(format)}}};
}

// The name becomes part of the test's name, so it must be unique and hold just letters, digits or
// underscores.
struct RoundTripCase {
    const char* name;
    RichDocument document;
};

class RtfRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(RtfRoundTrip, ReadsBackWhatWasWritten)
{
    const std::string rtf = WriteRtf(GetParam().document);
    EXPECT_EQ(ReadRtf(rtf), GetParam().document) << rtf;
}

// A document is compared with its own reading, so it must already be in normal form: no empty
// runs, no equal formats side by side, U+2028 for a line break and sizes in half points. RTF
// stores sizes doubled: 10.5 becomes 21, 0.5 becomes 1 and 1638 becomes 3276.
INSTANTIATE_TEST_SUITE_P(
    Documents, RtfRoundTrip,
    ::testing::Values(
        RoundTripCase{"Empty", {}}, RoundTripCase{"OneEmptyParagraph", {{Paragraph{}}}},
        RoundTripCase{"EmptyParagraphsBetweenAndAtTheEnd",
                      {{Paragraph{}, Text("a"), Paragraph{}, Paragraph{}, Text("b"), Paragraph{}}}},
        RoundTripCase{"Formatting",
                      {{Paragraph{{{"plain ", Format("Times New Roman", 12)},
                                   {"bold", Format("Times New Roman", 12, true)},
                                   {"italic", Format("Times New Roman", 12, false, true)},
                                   {"under", Format("Times New Roman", 12, false, false, true)},
                                   {"struck", Format("Times New Roman", 12, false, false, false, true)},
                                   {"all", Format("Courier New", 10.5, true, true, true, true, 0x123456)},
                                   {"red", Format("Times New Roman", 72, false, false, false, false, 0xFF0000)},
                                   {"black", Format("Times New Roman", 8)}}}}}},
        RoundTripCase{"Cjk",
                      {{Text("2002/12/14||1||"), Text("今天天氣很好，中文日記。", Format("新細明體", 14, true)),
                        Text("日本語と한국어", Format("ＭＳ 明朝", 12))}}},
        RoundTripCase{"BeyondTheBasicPlane",
                      {{Text("smile \U0001F600 and \U00020000 \U0010FFFD", Format("Segoe UI Emoji", 12))}}},
        RoundTripCase{"RtfSyntaxInText", {{Text("{\\rtf1 \\par } \\'41 \\u20013? ; \\")}}},
        RoundTripCase{"TabsAndLineBreaks", {{Text("a\tb\u2028c\u2028")}}},
        RoundTripCase{"Latin1AndSymbols", {{Text("caf\u00E9 \u20AC \u00A0 \u00FF \u0100 \uFFFD")}}},
        RoundTripCase{"AwkwardFontNames",
                      {{Text("a", Format("Odd;Font{}\\", 12)), Text("b", Format("", 12)),
                        Text("c", Format("Ünïcödé 字型", 12))}}},
        RoundTripCase{"LargeAndOddSizes", {{Text("a", Format("Arial", 1638)), Text("b", Format("Arial", 0.5))}}}),
    [](const auto& info) { return std::string(info.param.name); });

std::size_t Count(const std::string& text, const std::string& what)
{
    std::size_t count = 0;
    // The search goes on after the end of a match, so matches never overlap. An empty search text
    // would match at the same place for ever and must not be passed.
    for (auto pos = text.find(what); pos != std::string::npos; pos = text.find(what, pos + what.size()))
        ++count;
    return count;
}

TEST(RtfWriter, WritesPortableAsciiRtf)
{
    const RichDocument document{{Text("中\U0001F600 caf\u00E9"), Paragraph{}, Text("x{y}", Format("Arial", 12, true))}};
    const std::string rtf = WriteRtf(document);

    EXPECT_EQ(rtf.rfind("{\\rtf1\\ansi\\ansicpg1252", 0), 0u);
    EXPECT_NE(rtf.find("{\\fonttbl{\\f0"), std::string::npos);
    // The empty entry before the first semicolon is colour 0, the automatic one, so black is
    // colour 1, which \cf1 below selects.
    EXPECT_NE(rtf.find("{\\colortbl;\\red0\\green0\\blue0;}"), std::string::npos);
    // Word processors take the font of East Asian text from \af after \dbch.
    EXPECT_NE(rtf.find("{\\dbch\\af0\\loch\\f0\\fs24\\cf1 "), std::string::npos);
    // Characters outside ASCII as signed \uN with a fall-back; the emoji as a
    // surrogate pair.
    EXPECT_NE(rtf.find("\\u20013?\\u-10179?\\u-8704? caf\\u233?"), std::string::npos);
    EXPECT_EQ(Count(rtf, "\\par\n"), document.paragraphs.size());
    for (const char c : rtf)
        EXPECT_TRUE(static_cast<unsigned char>(c) < 0x80) << rtf;

    // Braces balance once escaped ones are left out, and the document closes.
    int depth = 0;
    for (std::size_t i = 0; i < rtf.size(); ++i) {
        // Skips the character after the backslash: \{ from the text x{y} leaves the depth alone,
        // and a control word such as \par merely loses a letter.
        if (rtf[i] == '\\') {
            ++i;
        } else if (rtf[i] == '{') {
            ++depth;
        } else if (rtf[i] == '}') {
            EXPECT_GT(depth, 0);
            --depth;
        }
    }
    EXPECT_EQ(depth, 0);
    EXPECT_EQ(rtf.substr(rtf.size() - 2), "}\n");
}

TEST(RtfWriter, NormalisesWhatTheModelCannotHoldTwice)
{
    // Empty runs vanish, neighbours with one format merge, line feeds inside a
    // run become line breaks, sizes round to half points.
    const RichDocument written{{Paragraph{{{"", Format("Arial", 12, true)},
                                           {"a\nb", Format("Arial", 10.3)},
                                           {"c\r", Format("Arial", 10.3)},
                                           {"\x01"
                                            "d",
                                            Format("Arial", 10.3)}}}}};
    // All four runs end as one. The bold run is empty and goes, 10.3 points doubled is 20.6 and
    // rounds to 21 half points, or 10.5, and both \n and \r turn into U+2028. The control
    // character \x01 is dropped; its literal is split from "d" because \x01d would be read as one
    // escape.
    const RichDocument expected{{Text("a\u2028bc\u2028d", Format("Arial", 10.5))}};
    EXPECT_EQ(ReadRtf(WriteRtf(written)), expected);
}

}  // namespace
