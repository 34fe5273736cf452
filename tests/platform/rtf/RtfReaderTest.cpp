/*
 * Feeds RTF and plain-text byte strings to ReadRtf and compares the paragraphs, runs and formats
 * that come back with values written out by hand. The two text tables pass the result through
 * Texts, which drops the formatting, and then through ExpectWellFormed, which looks at the runs
 * themselves. The tests after them compare runs with their formats, two of them on files loaded
 * through Fixture. Input that does not begin with the RTF signature goes through the same call and
 * must come back as unformatted text.
 */
#include "RtfReader.h"
#include "Utf8.h"

#include "RichTextFixtures.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {

// Keeps one string per paragraph, so a paragraph without text stays visible as "" and the
// paragraph count is compared along with the words.
std::vector<std::string> Texts(const RichDocument& document)
{
    std::vector<std::string> texts;
    for (const auto& paragraph : document.paragraphs)
        texts.push_back(paragraph.PlainText());
    return texts;
}

std::string Fixture(const std::string& name)
{
    const std::string path = std::string(TAVRIN_RTF_DATA) + "/" + name;
    // Binary mode hands over the bytes as stored; text mode may translate line ends on some
    // platforms.
    std::ifstream in(path, std::ios::binary);
    // An empty string would be read as an empty document and show up as a puzzling mismatch, so a
    // missing file stops the test with its path instead.
    if (!in)
        throw std::runtime_error("missing fixture " + path);
    // The empty braces make a default istreambuf_iterator, which is the end-of-stream mark.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Every run holds text, valid UTF-8 without control characters but the tab,
// and no two neighbours share a format.
void ExpectWellFormed(const RichDocument& document)
{
    for (const auto& paragraph : document.paragraphs) {
        for (std::size_t i = 0; i < paragraph.runs.size(); ++i) {
            const auto& text = paragraph.runs[i].text;
            EXPECT_FALSE(text.empty());
            EXPECT_TRUE(IsValidUtf8(text));
            // Goes byte by byte: the bytes of a multi-byte UTF-8 character are all 0x80 or more.
            // The cast matters where char is signed, as 0xE4 would otherwise be negative and count
            // as a control character.
            for (const char c : text)
                EXPECT_TRUE(static_cast<unsigned char>(c) >= 0x20 || c == '\t');
            // The first run has no neighbour before it, and i - 1 would wrap around at zero.
            if (i > 0) {
                EXPECT_FALSE(paragraph.runs[i - 1].format == paragraph.runs[i].format);
            }
        }
    }
}

// The name becomes part of the GoogleTest test name, so it may hold only ASCII letters, digits and
// underscores and must be unique within its list. The input is a std::string because one sample
// contains a NUL byte.
struct TextCase {
    const char* name;
    std::string rtf;
    std::vector<std::string> paragraphs;
};

// Serves both the Samples and the Malformed list, so damaged input has to meet the same
// well-formedness rules as sound input.
class RtfText : public ::testing::TestWithParam<TextCase> {};

TEST_P(RtfText, ReadsTheTextAsParagraphs)
{
    const RichDocument document = ReadRtf(GetParam().rtf);
    EXPECT_EQ(Texts(document), GetParam().paragraphs);
    ExpectWellFormed(document);
}

// Big5 for the double-byte cases: A4 40 is U+4E00, A5 5C (a backslash trail
// byte) U+529F, A4 A4 U+4E2D.
const std::string kBig5 = R"({\rtf1\ansi\ansicpg950{\fonttbl{\f0\fnil\fcharset136 MingLiU;}}\f0 )";

INSTANTIATE_TEST_SUITE_P(
    Samples, RtfText,
    ::testing::Values(
        TextCase{"Minimal", R"({\rtf1 Hello})", {"Hello"}}, TextCase{"EmptyDocument", R"({\rtf1})", {}},
        TextCase{"FinalParEndsTheLastParagraph", R"({\rtf1 a\par b\par})", {"a", "b"}},
        TextCase{"EmptyParagraphsKept", R"({\rtf1 a\par\par b\par\par})", {"a", "", "b", ""}},
        TextCase{"EscapedSymbols", R"({\rtf1 \{a\}\\b})", {"{a}\\b"}},
        TextCase{"TabAndLineBreak", R"({\rtf1 a\tab b\line c})", {"a\tb\u2028c"}},
        TextCase{"RawLineEndsAreNotText", "{\\rtf1 a\r\nb\nc\r}", {"abc"}},
        TextCase{"BackslashLineEndIsPar", "{\\rtf1 a\\\r\nb}", {"a", "b"}},
        TextCase{"SpaceAfterControlWordIsItsDelimiter", R"({\rtf1\b bold\b0  x})", {"bold x"}},
        TextCase{"UnknownControlWordsSkipped", R"({\rtf1\foo\barbaz12 x\qux-3 y\zz})", {"xy"}},
        TextCase{"SpecialCharacters",
                 R"({\rtf1\emdash\endash\bullet\lquote\rquote\ldblquote\rdblquote\~\_\-x})",
                 {"\u2014\u2013\u2022\u2018\u2019\u201C\u201D\u00A0\u2011x"}},
        TextCase{"UnicodeUnsignedAndSigned", R"({\rtf1 \u65292?\u-244?})", {"\uFF0C\uFF0C"}},
        TextCase{"UnicodeFallbackOfTwo", R"({\rtf1\uc2\u20013\'a4\'a4x})", {"\u4E2Dx"}},
        TextCase{"UnicodeWithoutFallback", R"({\rtf1\uc0\u20013 x})", {"\u4E2Dx"}},
        TextCase{"FallbackCountsAControlWordAsOne", R"({\rtf1\u8364\emdash x})", {"\u20ACx"}},
        TextCase{"FallbackStopsAtTheGroupEnd", R"({\rtf1\uc3{\u20013?}x})", {"\u4E2Dx"}},
        TextCase{"UcIsScopedToTheGroup", R"({\rtf1{\uc0\u20013}\u20013?x})", {"\u4E2D\u4E2Dx"}},
        TextCase{"SurrogatesAsLibreOfficeWritesThem", R"({\rtf1\uc0 \u55357\uc1 \u56832\'3f!})", {"\U0001F600!"}},
        TextCase{"SurrogatesSigned", R"({\rtf1 \u-10179?\u-8704?})", {"\U0001F600"}},
        TextCase{"LoneSurrogatesBecomeReplacements",
                 R"({\rtf1 \u55357?x\u56832?\u55357?\u55357?})",
                 {"\uFFFDx\uFFFD\uFFFD\uFFFD"}},
        TextCase{"Windows1252ByDefault", R"({\rtf1 caf\'e9 \'80})", {"caf\u00E9 \u20AC"}},
        TextCase{"AnsiCodePage1251", R"({\rtf1\ansi\ansicpg1251 \'cf\'f0\'e8\'e2\'e5\'f2})", {"Привет"}},
        TextCase{"Gb2312Font", R"({\rtf1{\fonttbl{\f0\fcharset134 SimSun;}}\f0\'d6\'d0\'ce\'c4})", {"中文"}},
        TextCase{"ShiftJisFont", R"({\rtf1{\fonttbl{\f0\fcharset128 MS Mincho;}}\f0\'93\'fa\'96\'7b})", {"日本"}},
        TextCase{"HangulFont", R"({\rtf1{\fonttbl{\f0\fcharset129 Gulim;}}\f0\'c7\'d1\'b1\'b9})", {"한국"}},
        TextCase{"FontCodePageOverridesCharset", R"({\rtf1{\fonttbl{\f0\fcharset0\cpg950 X;}}\f0\'a4\'a4})", {"中"}},
        TextCase{"CodePageFollowsTheFont",
                 R"({\rtf1{\fonttbl{\f0 Arial;}{\f1\fcharset136 MingLiU;}}\f1\'a4\'a4\f0\'e9})",
                 {"中\u00E9"}},
        TextCase{"DoubleByteTrailAsPlainCharacter", kBig5 + R"(\'a4@})", {"\u4E00"}},
        TextCase{"DoubleByteTrailAsEscapedBackslash", kBig5 + R"(\'a5\\})", {"\u529F"}},
        TextCase{"LoneLeadByteBecomesReplacement", kBig5 + R"(\'a4\par x})", {"\uFFFD", "x"}},
        TextCase{"SkippedDestinations",
                 R"({\rtf1{\*\generator Writer;}{\info{\title T}{\author A}}{\stylesheet{\s0 Normal;}})"
                 R"({\pict\pngblip 89504e47}{\object{\*\objdata 0102}{\result R}}{\*\unknown secret})"
                 R"({\header H}{\footer F}{\*\bkmkstart b}x})",
                 {"x"}},
        TextCase{"FieldResultIsText", R"({\rtf1{\field{\*\fldinst HYPERLINK "http://a"}{\fldrslt link}}})", {"link"}},
        TextCase{"BinaryDataSkippedInsideAPicture", R"({\rtf1{\pict\bin5 a}b{c}x})", {"x"}},
        TextCase{"BinaryDataSkippedInText", R"({\rtf1 a\bin2 }{b})", {"ab"}},
        TextCase{"TextAfterAStrayClosingBraceKept", R"({\rtf1 a}}b)", {"ab"}},
        TextCase{"ControlBytesAreNotText",
                 std::string("{\\rtf1 a\0b\x01"
                             "c\tt}",
                             15),
                 {"abc\tt"}},
        TextCase{"TableCellsBecomeTabsAndRowsParagraphs",
                 R"({\rtf1\trowd\cellx100\cellx200 a\cell b\cell\row c})",
                 {"a\tb\t", "c"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Nested(2, "x") gives {{x}}; the groups are balanced, so text placed after them is back at the
// outer level.
std::string Nested(std::size_t depth, const std::string& inner)
{
    return std::string(depth, '{') + inner + std::string(depth, '}');
}

INSTANTIATE_TEST_SUITE_P(
    Malformed, RtfText,
    ::testing::Values(
        TextCase{"CutOffInAGroup", R"({\rtf1{\b bold)", {"bold"}},
        TextCase{"CutOffInAControlWord", R"({\rtf1 abc\pa)", {"abc"}},
        TextCase{"CutOffAfterABackslash", "{\\rtf1 abc\\", {"abc"}},
        TextCase{"CutOffInAHexEscape", R"({\rtf1 abc\'4)", {"abc"}},
        TextCase{"BrokenHexEscape", R"({\rtf1 a\'zzb})", {"azzb"}},
        TextCase{"CutOffInAUnicodeFallback", R"({\rtf1 abc\u20013)", {"abc\u4E2D"}},
        TextCase{"CutOffInTheFontTable", R"({\rtf1{\fonttbl{\f0\fcharset136 Ming)", {}},
        TextCase{"OnlyTheSignature", R"({\rtf)", {}}, TextCase{"ExtraClosingBraces", R"({\rtf1 a}}}})", {"a"}},
        TextCase{"HugeNumbers",
                 R"({\rtf1\fs99999999999999999999\f-99999999999999999\cf123456789012345\ansicpg99999999999 x)"
                 R"(\u999999999999 y})",
                 {"x\uFFFD"}},
        TextCase{"HugeUnicodeSkip", R"({\rtf1{\uc2147483647\u20013 lost\par lost}kept})", {"\u4E2Dkept"}},
        TextCase{"BinPastTheEnd", R"({\rtf1 a\bin99999999 b})", {"a"}},
        TextCase{"NegativeBin", R"({\rtf1 a\bin-5 b})", {"ab"}},
        TextCase{"NestedDeeply", "{\\rtf1 " + Nested(100000, "deep") + " after}", {"deep after"}},
        TextCase{"NestedDeeplyNeverClosed", "{\\rtf1 " + std::string(100000, '{') + "x", {"x"}},
        TextCase{"NestedDeeplyInsideASkippedDestination", "{\\rtf1{\\*\\x" + Nested(100000, "no") + "}y}", {"y"}},
        TextCase{"FormattingPastTheDepthLimitStillReadsText",
                 "{\\rtf1 " + Nested(5000, "{\\b a}{\\par}b") + "c}",
                 {"a", "bc"}}),
    [](const auto& info) { return std::string(info.param.name); });

// \fs counts half-points, so \fs20 is 10 and \fs31 is 15.5. \plain drops strikeout and goes back
// to 12 points. The colour table begins with an empty entry, index 0, which makes \cf2 the green
// one.
TEST(RtfReader, CharacterFormattingFollowsGroupsAndResets)
{
    const RichDocument document = ReadRtf(
        R"({\rtf1{\fonttbl{\f0 Arial;}{\f1\froman Courier New;}}{\colortbl;\red255\green0\blue0;\red0\green128\blue0;})"
        R"(\f0\fs20 a{\b b{\i c}}d\ul e\ulnone f\strike g\plain h\f1\fs31\cf2 i\cf9 j\uldb k\ul0 l\b\b0 m})");
    // Has to be an ASSERT: the test goes on to index paragraphs[0], which is undefined when the
    // list is empty.
    ASSERT_EQ(document.paragraphs.size(), 1u);
    // The last run is "lm" because \b\b0 changes nothing in the end, and neighbours of equal
    // format must be one run.
    const std::vector<TextRun> expected{
        {"a", Format("Arial", 10)},
        {"b", Format("Arial", 10, true)},
        {"c", Format("Arial", 10, true, true)},
        {"d", Format("Arial", 10)},
        {"e", Format("Arial", 10, false, false, true)},
        {"f", Format("Arial", 10)},
        {"g", Format("Arial", 10, false, false, false, true)},
        {"h", Format("Arial", 12)},
        {"i", Format("Courier New", 15.5, false, false, false, false, 0x008000)},
        {"j", Format("Courier New", 15.5)},  // a colour index past the table is automatic
        {"k", Format("Courier New", 15.5, false, false, true)},
        {"lm", Format("Courier New", 15.5)},
    };
    EXPECT_EQ(document.paragraphs[0].runs, expected);
}

// Without entry groups the semicolon alone separates the fonts. \f7 is not in the table and falls
// back to the \deff1 font, which \plain selects too, so b and c share one run.
TEST(RtfReader, FontTablesWithoutEntryGroupsAndUnknownFontNumbers)
{
    const RichDocument document =
        ReadRtf(R"({\rtf1\deff1{\fonttbl\f0\fswiss Arial;\f1\froman Times New Roman;}\f0 a\f7 b\plain c})");
    ASSERT_EQ(document.paragraphs.size(), 1u);
    const std::vector<TextRun> expected{{"a", Format("Arial", 12)}, {"bc", Format("Times New Roman", 12)}};
    EXPECT_EQ(document.paragraphs[0].runs, expected);
}

TEST(RtfReader, FontNamesAreDecodedInTheirOwnCharset)
{
    // A Chinese font name in Shift-JIS inside a Big5 document, as LibreOffice
    // writes it, and one in the document's own code page.
    const RichDocument document = ReadRtf(
        R"({\rtf1\ansi\ansicpg950{\fonttbl{\f0\fcharset128 \'94\'f7\'93\'ee\'90\'b3\'fc\'4b\'e9\'93;})"
        R"({\f1\fcharset0 \'b7\'73\'b2\'d3\'a9\'fa\'c5\'e9;}{\f2 \u26032?\u32048?\u26126?\u39636?;}{\f3 A\'3bB;}})"
        R"(\f0 a\f1 b\f2 c\f3 d})");
    ASSERT_EQ(document.paragraphs.size(), 1u);
    const auto& runs = document.paragraphs[0].runs;
    ASSERT_EQ(runs.size(), 3u);
    // Read in the document's code page 950, these bytes would give a different name.
    EXPECT_EQ(runs[0].format.fontName, "微軟正黑體");
    EXPECT_EQ(runs[1].text, "bc");  // two entries with one name
    EXPECT_EQ(runs[1].format.fontName, "新細明體");
    // The escaped \'3b is a semicolon belonging to the name, whereas a bare one ends the entry.
    EXPECT_EQ(runs[2].format.fontName, "A;B");
}

// \ab and \afs apply to the script named before them. After \rtlch they concern right-to-left
// text, so neither the size 40 nor the bold of the second group shows up here. After \dbch, \afs28
// gives the East Asian text 14 points, while the Latin letters keep \fs24, 12 points.
TEST(RtfReader, AssociatedPropertiesAfterDbchFormatEastAsianText)
{
    const RichDocument document =
        ReadRtf(R"({\rtf1{\fonttbl{\f0 Latin;}{\f1 Asian;}}\f0\fs24\dbch\af1)"
                R"({\rtlch\ab\afs40 \ltrch\dbch\ab\afs28\loch \u20013? \u26085?, 1A 2}{\rtlch\ab Plain}})");
    ASSERT_EQ(document.paragraphs.size(), 1u);
    // Blanks, digits and punctuation go with the text before them.
    const std::vector<TextRun> expected{
        {"\u4E2D \u65E5, 1", Format("Asian", 14, true)},
        {"A 2Plain", Format("Latin", 12)},
    };
    EXPECT_EQ(document.paragraphs[0].runs, expected);
}

// Compares the whole paragraph list with its formats, so a run split in two or a lost empty
// paragraph fails as surely as wrong text.
TEST(RtfReader, LibreOfficeWriterDocument)
{
    const RichDocument document = ReadRtf(Fixture("libreoffice-writer.rtf"));
    const TextFormat base = Format("Liberation Serif", 12);
    const TextFormat red = Format("Liberation Serif", 12, false, false, true, false, 0xC9211E);
    const TextFormat asian = Format("微軟正黑體", 14, true);
    // The braces nest as paragraph, list of runs, run. The bare {} is a paragraph without runs,
    // not an omitted entry.
    const std::vector<Paragraph> expected{
        {{{"2002/12/14||1||", base}}},
        {{{"Bold", Format("Liberation Serif", 12, true)},
          {" and ", base},
          {"italic", Format("Liberation Serif", 12, false, true)},
          {", ", base},
          {"red underlined", red},
          {".", base}}},
        // CJK size and bold only as \afs and \ab; blanks go with the East
        // Asian text before them, the emoji does not.
        {{{"今天 天氣很好", asian},
          {"粗體", Format("微軟正黑體", 14, true, true, true, false, 0x0000FF)},
          {" ", Format("微軟正黑體", 12)},
          {"\U0001F600", base}}},
        {{{"Missing font", base}}},
        {},
        {{{"Line one\u2028line two", base}}},
        {{{"Done", Format("Liberation Serif", 12, false, false, false, true)}, {"\tCaf\u00E9", base}}},
    };
    EXPECT_EQ(document.paragraphs, expected);
}

TEST(RtfReader, RichEditBig5Document)
{
    const RichDocument document = ReadRtf(Fixture("richedit-big5.rtf"));
    const TextFormat ming = Format("新細明體", 10);
    // In Big5 the second character of the blue run ends in the byte 5C, a backslash, so taking
    // that byte for the start of a control word would damage this run.
    const std::vector<Paragraph> expected{
        {{{"2002/12/14||2||", ming}}},
        {{{"今天天氣很好", ming}}},
        {{{"中文", Format("新細明體", 10, true)},
          {"一功", Format("新細明體", 10, false, false, false, false, 0xFF0000)}}},
        {{{"Arial text", Format("Arial", 12)}}},
    };
    EXPECT_EQ(document.paragraphs, expected);
}

TEST(RtfReader, JunkAfterTheSignatureGivesWellFormedText)
{
    // A fixed pseudo-random sequence, biased towards the characters RTF gives
    // meaning to.
    unsigned state = 12345;
    // Unsigned arithmetic wraps around by definition, so the sequence is the same on each run and
    // a failing sample comes back. The comma operator first advances the state, then yields bits
    // 16 to 30, a value from 0 to 32767; the low bits of such a generator repeat after short
    // periods.
    const auto next = [&] { return state = state * 1103515245u + 12345u, (state >> 16) & 0x7FFF; };
    // Backslash and u are repeated to make them likelier picks.
    const std::string alphabet = "{}\\\\\\'uucbinparfs0123456789-*;?\xa4\xe9 \r\n";
    for (int sample = 0; sample < 200; ++sample) {
        // The signature keeps the sample on the RTF path; without it the bytes would be read as
        // plain text.
        std::string rtf = "{\\rtf1";
        const int length = static_cast<int>(next() % 2000);
        // About one byte in four is arbitrary, the others come from the alphabet.
        for (int i = 0; i < length; ++i)
            rtf += next() % 4 == 0 ? static_cast<char>(next() & 0xFF) : alphabet[next() % alphabet.size()];
        // The right text for junk is unknown, so only the rules that hold for any document are
        // checked.
        ExpectWellFormed(ReadRtf(rtf));
    }
}

struct PlainCase {
    const char* name;
    std::string bytes;
    std::vector<std::string> paragraphs;
};

class PlainText : public ::testing::TestWithParam<PlainCase> {};

TEST_P(PlainText, ReadsLinesAsParagraphs)
{
    const RichDocument document = ReadRtf(GetParam().bytes);
    EXPECT_EQ(Texts(document), GetParam().paragraphs);
    ExpectWellFormed(document);
    // Plain text carries no formatting, so a run that differs from a default TextFormat means
    // something was taken for RTF.
    for (const auto& paragraph : document.paragraphs)
        for (const auto& run : paragraph.runs)
            EXPECT_EQ(run.format, TextFormat());
}

// CR LF, LF and a lone CR each count as one break, so a\r\n\r\n\rb\n gives "a", "", "", "b", and
// the final break adds no paragraph. The signature must be complete and start at the first byte:
// {\rt and a leading blank both stay text. One invalid UTF-8 sequence switches the input to
// Windows-1252, where 81, 8D and 90 have no character and become U+FFFD. The length 11 carries
// BinaryJunk past its leading NUL.
INSTANTIATE_TEST_SUITE_P(
    Bytes, PlainText,
    ::testing::Values(
        PlainCase{"Empty", "", {}},
        PlainCase{"Utf8", "2002/12/14||1||\r\n\xe4\xb8\xad\xe6\x96\x87\nend", {"2002/12/14||1||", "中文", "end"}},
        PlainCase{"ByteOrderMarkDropped", "\xEF\xBB\xBFtext", {"text"}},
        PlainCase{"Windows1252WhenNotUtf8", "caf\xe9 \x80", {"caf\u00E9 \u20AC"}},
        PlainCase{"BlankLinesKeptFinalBreakNot", "a\r\n\r\n\rb\n", {"a", "", "", "b"}},
        PlainCase{"AlmostRtf", "{\\rt", {"{\\rt"}}, PlainCase{"LeadingBlankBeforeRtf", " {\\rtf1 x}", {" {\\rtf1 x}"}},
        PlainCase{"BinaryJunk",
                  std::string("\x00\x01\xff\xfe\x81\tA\x1b\r\x8d\x90", 11),
                  {"\u00FF\u00FE\uFFFD\tA", "\uFFFD\uFFFD"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
