#include "RtfReader.h"

#include "CodePage.h"
#include "Convert.h"
#include "Utf8.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>

namespace {

// Real documents nest a few dozen groups at most. Deeper groups share the
// state of the deepest one kept, so hostile nesting costs neither stack nor
// memory; only formatting made inside them may outlive their closing brace.
constexpr std::size_t kMaxGroupDepth = 1024;
// RTF counts sizes in half points, so 24 is the 12 points that TextFormat also starts with.
constexpr int kDefaultHalfPoints = 24;
constexpr int kDefaultCodePage = 1252;
// Fits an int with either sign, so ControlSequence can clamp to it, negate and cast without
// overflow.
constexpr int kMaxParameter = 1'000'000'000;

// Decides what TextBytes does with the bytes of a group. Skipped content has no value here,
// because FSkipDepth tracks it outside the stack.
enum class Destination : std::uint8_t { Text, FontTable, ColorTable };

// Character formatting and the reading state that groups save and restore.
struct GroupState {
    Destination destination = Destination::Text;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    int font = -1;  // -1: the document's default font
    int halfPoints = kDefaultHalfPoints;
    // Index into FColors; RefreshFormats turns an index past the end of the table into 0, black.
    int color = 0;
    // East Asian ("associated") properties: LibreOffice gives the font, size
    // and bold of CJK text only as \af, \afs and \ab after \dbch. -1 or 0
    // means not given, the plain property applies.
    int asianFont = -1;
    int asianHalfPoints = 0;
    // Three-valued: 0 means switched off explicitly and overrides a bold plain property, while -1
    // defers to it.
    std::int8_t asianBold = -1;
    std::int8_t asianItalic = -1;
    bool associatedAsian = false;  // the last of \rtlch \ltrch \loch \hich \dbch was \dbch
    bool textAsian = false;        // the last of \loch \hich \dbch was \dbch
    int unicodeSkip = 1;           // \ucN
};

struct FontEntry {
    std::string name;
    int codePage = 0;  // 0: the document's code page
};

// A font-table entry while it is being read; its name is decoded in its own
// charset once the entry ends.
struct PendingFont {
    bool active = false;
    int number = 0;
    int charset = -1;
    int codePage = 0;
    // Stack size when the entry began, so that CloseGroup can tell the entry's own group from one
    // nested in it.
    std::size_t depth = 0;
    // Name bytes wait here undecoded while text holds the part that is already UTF-8;
    // FlushFontBytes moves the one to the end of the other.
    std::string bytes;
    std::string text;
};

// What the parser does for a control word. Several spellings share a value: \sect and \row end a
// paragraph just as \par does.
enum class Word {
    Unknown,
    Skip,
    FontTable,
    ColorTable,
    Ansi,
    Mac,
    Pc,
    Pca,
    AnsiCodePage,
    DefaultFont,
    UnicodeSkip,
    Unicode,
    Par,
    Line,
    Tab,
    Cell,
    Bold,
    Italic,
    Underline,
    UnderlineNone,
    StrikeOut,
    Plain,
    Font,
    FontSize,
    Color,
    FontCharset,
    FontCodePage,
    Red,
    Green,
    Blue,
    AsianBold,
    AsianItalic,
    AsianFont,
    AsianFontSize,
    LowChars,
    HighChars,
    DoubleChars,
    RightToLeftChars,
    LeftToRightChars,
    Binary,
    Character,
};

struct WordInfo {
    Word word;
    char32_t character = 0;  // for Word::Character
};

// Built on the first call and shared by all parsers. The keys are views of string literals, which
// live as long as the program, so a key made from a temporary string must not be added.
const std::unordered_map<std::string_view, WordInfo>& Words()
{
    static const std::unordered_map<std::string_view, WordInfo> words = [] {
        std::unordered_map<std::string_view, WordInfo> map{
            {"fonttbl", {Word::FontTable}},
            {"colortbl", {Word::ColorTable}},
            {"ansi", {Word::Ansi}},
            {"mac", {Word::Mac}},
            {"pc", {Word::Pc}},
            {"pca", {Word::Pca}},
            {"ansicpg", {Word::AnsiCodePage}},
            {"deff", {Word::DefaultFont}},
            {"uc", {Word::UnicodeSkip}},
            {"u", {Word::Unicode}},
            {"par", {Word::Par}},
            {"sect", {Word::Par}},
            {"row", {Word::Par}},
            {"nestrow", {Word::Par}},
            {"line", {Word::Line}},
            {"tab", {Word::Tab}},
            {"cell", {Word::Cell}},
            {"nestcell", {Word::Cell}},
            {"b", {Word::Bold}},
            {"i", {Word::Italic}},
            {"ul", {Word::Underline}},
            {"ulnone", {Word::UnderlineNone}},
            {"strike", {Word::StrikeOut}},
            {"striked", {Word::StrikeOut}},
            {"plain", {Word::Plain}},
            {"f", {Word::Font}},
            {"fs", {Word::FontSize}},
            {"cf", {Word::Color}},
            {"fcharset", {Word::FontCharset}},
            {"cpg", {Word::FontCodePage}},
            {"red", {Word::Red}},
            {"green", {Word::Green}},
            {"blue", {Word::Blue}},
            {"ab", {Word::AsianBold}},
            {"ai", {Word::AsianItalic}},
            {"af", {Word::AsianFont}},
            {"afs", {Word::AsianFontSize}},
            {"loch", {Word::LowChars}},
            {"hich", {Word::HighChars}},
            {"dbch", {Word::DoubleChars}},
            {"rtlch", {Word::RightToLeftChars}},
            {"ltrch", {Word::LeftToRightChars}},
            {"bin", {Word::Binary}},
            {"emdash", {Word::Character, 0x2014}},
            {"endash", {Word::Character, 0x2013}},
            {"emspace", {Word::Character, 0x2003}},
            {"enspace", {Word::Character, 0x2002}},
            {"qmspace", {Word::Character, 0x2005}},
            {"bullet", {Word::Character, 0x2022}},
            {"lquote", {Word::Character, 0x2018}},
            {"rquote", {Word::Character, 0x2019}},
            {"ldblquote", {Word::Character, 0x201C}},
            {"rdblquote", {Word::Character, 0x201D}},
            {"zwj", {Word::Character, 0x200D}},
            {"zwnj", {Word::Character, 0x200C}},
            {"ltrmark", {Word::Character, 0x200E}},
            {"rtlmark", {Word::Character, 0x200F}},
        };
        // Every other kind of underline is still an underline.
        for (const char* name : {"uld", "uldash", "uldashd", "uldashdd", "uldb", "ulhwave", "ulldash", "ulth", "ulthd",
                                 "ulthdash", "ulthdashd", "ulthdashdd", "ulthldash", "ululdbwave", "ulw", "ulwave"})
            map.emplace(name, WordInfo{Word::Underline});
        // Destinations whose content is not body text. Newer ones come with
        // "\*" and are skipped for that alone.
        for (const char* name : {"aftncn",     "aftnsep",
                                 "aftnsepc",   "annotation",
                                 "atnauthor",  "atndate",
                                 "atnicn",     "atnid",
                                 "atnparent",  "atnref",
                                 "atntime",    "atrfend",
                                 "atrfstart",  "author",
                                 "background", "bkmkend",
                                 "bkmkstart",  "buptim",
                                 "category",   "colorschememapping",
                                 "comment",    "company",
                                 "creatim",    "datafield",
                                 "datastore",  "do",
                                 "doccomm",    "docvar",
                                 "falt",       "fchars",
                                 "filetbl",    "fldinst",
                                 "fontemb",    "fontfile",
                                 "footer",     "footerf",
                                 "footerl",    "footerr",
                                 "footnote",   "formfield",
                                 "ftncn",      "ftnsep",
                                 "ftnsepc",    "generator",
                                 "header",     "headerf",
                                 "headerl",    "headerr",
                                 "hlinkbase",  "info",
                                 "keywords",   "latentstyles",
                                 "lchars",     "listoverridetable",
                                 "listtable",  "manager",
                                 "mmathPr",    "nextfile",
                                 "nonshppict", "objdata",
                                 "object",     "operator",
                                 "panose",     "pgdsctbl",
                                 "pict",       "pn",
                                 "pntxta",     "pntxtb",
                                 "printim",    "private",
                                 "revtbl",     "revtim",
                                 "rsidtbl",    "rxe",
                                 "shp",        "shpinst",
                                 "shppict",    "shprslt",
                                 "stylesheet", "subject",
                                 "tc",         "template",
                                 "themedata",  "title",
                                 "txe",        "upr",
                                 "userprops",  "wgrffmtfilter",
                                 "xe",         "xmlnstbl"})
            map.emplace(name, WordInfo{Word::Skip});
        return map;
    }();
    return words;
}

bool IsAsian(char32_t cp)
{
    return (cp >= 0x1100 && cp <= 0x11FF) || (cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xA960 && cp <= 0xA97F) ||
           (cp >= 0xAC00 && cp <= 0xD7FF) || (cp >= 0xF900 && cp <= 0xFAFF) || (cp >= 0xFE30 && cp <= 0xFE4F) ||
           (cp >= 0xFF00 && cp <= 0xFFEF) || (cp >= 0x20000 && cp <= 0x3FFFF);
}

// The script a character is shown in, for the East Asian properties: 1 for
// East Asian, 0 for other letters and symbols, -1 for the weak ones (blanks,
// digits, punctuation) that word processors show in the script of the text
// before them.
int ScriptOf(char32_t cp)
{
    // Asked first, so that ideographic punctuation and full-width digits such as U+FF11 count as
    // East Asian and not as weak.
    if (IsAsian(cp))
        return 1;
    // Setting bit 0x20 folds case: 'A' (0x41) becomes 0x61 and is a letter, while '1' (0x31) stays
    // as it is and is weak.
    if (cp < 0x80)
        return (cp | 0x20) >= 'a' && (cp | 0x20) <= 'z' ? 0 : -1;
    // The second range holds curly quotes, dashes and the U+2028 line separator, so none of these
    // starts a new stretch by itself.
    if (cp == 0x00A0 || (cp >= 0x2000 && cp <= 0x206F))
        return -1;
    return 0;
}

// The script of the last character of valid UTF-8 text that is not weak, or
// fallback when there is none.
int LastScript(std::string_view utf8, int fallback)
{
    std::size_t end = utf8.size();
    while (end > 0) {
        std::size_t start = end - 1;
        // Continuation bytes look like 10xxxxxx, so this steps back to the lead byte: in E4 B8 AD,
        // start moves from AD to E4.
        while (start > 0 && (static_cast<unsigned char>(utf8[start]) & 0xC0) == 0x80)
            --start;
        // A copy, because NextCodePoint advances the position it is given and start is needed
        // again below.
        std::size_t pos = start;
        const int script = ScriptOf(NextCodePoint(utf8, pos));
        if (script >= 0)
            return script;
        end = start;
    }
    return fallback;
}

bool IsLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// One pass over the input with an explicit group stack. Text bytes collect in
// a buffer until something other than text comes, then are decoded at once in
// the code page of the font they were written in, so that a double-byte
// character split over two "\'hh" escapes (or an escape and a plain
// character) stays one character.
class Parser {
public:
    // Keeps only a view, so the bytes must outlive the parser. Run moves the result out, so a
    // parser serves for one input.
    explicit Parser(std::string_view data) : FData(data) {}
    RichDocument Run();

private:
    // Valid once Run has pushed the base state, which CloseGroup leaves in place. A push may move
    // the states, so don't hold the reference across OpenGroup.
    GroupState& Top() { return FStack.back(); }
    // Only marks the caches stale; RefreshFormats and CurrentCodePage recompute on next use, so a
    // row of control words costs one recomputation.
    void Changed() { FFormatDirty = FCodePageDirty = true; }

    void OpenGroup();
    void CloseGroup();
    void ControlSequence();
    void ControlWord(std::string_view name, bool hasParameter, int parameter);
    void ControlSymbol(char symbol);
    // literal is false for a byte written as \'hh. An escaped semicolon then stays part of a font
    // name, where a plain one ends the entry.
    void TextBytes(std::string_view bytes, bool literal);
    void SkipBinary(int count);
    // Depth 1 stands for the group already open, whose state remains on the stack. Its closing
    // brace brings the count to 0 and then also pops that state.
    void BeginSkip() { FSkipDepth = 1; }

    void UnicodeCharacter(int value);
    void EmitCodePoint(char32_t cp);
    void EmitText(std::string_view utf8);
    void Append(std::string_view utf8, int kind);
    void FlushBytes();
    void EndParagraph();
    void RefreshFormats();
    int CurrentCodePage();

    void StartFont(int number);
    void FlushFontBytes();
    void CommitFont();
    const FontEntry* FindFont(int number) const;
    int CodePageOfFont(int number) const;

    std::string_view FData;
    std::size_t FPos = 0;

    std::vector<GroupState> FStack;
    std::size_t FOverflow = 0;   // groups opened past kMaxGroupDepth and not yet closed
    std::size_t FSkipDepth = 0;  // > 0: inside a skipped destination, counting its groups
    int FFallbackLeft = 0;       // fall-back characters still to drop after \uN
    bool FStar = false;          // "\*" seen: the next control word opens an optional destination

    std::unordered_map<int, FontEntry> FFonts;
    PendingFont FPendingFont;
    int FDefaultFont = 0;
    int FDocumentCodePage = kDefaultCodePage;
    std::vector<std::uint32_t> FColors;
    std::uint32_t FRed = 0, FGreen = 0, FBlue = 0;

    RichDocument FDocument;
    Paragraph FParagraph;
    std::string FBytes;
    int FBytesCodePage = kDefaultCodePage;
    // First half of a surrogate pair whose second half is still awaited; 0 when there is none.
    char16_t FHighSurrogate = 0;
    CodePageDecoder FDecoder;
    std::string FDecoded;
    std::string FScratch;

    // The formats of Latin (0) and East Asian (1) text under the current
    // state, recomputed only after the state changed.
    bool FFormatDirty = true;
    bool FCodePageDirty = true;
    TextFormat FFormats[2];
    // Lets EmitText append text whole, without classifying each character, when both scripts look
    // the same.
    bool FFormatsEqual = true;
    int FRunKind = -1;    // which of FFormats the last run was started with; -1: compare
    int FLastScript = 0;  // ScriptOf the paragraph's last character that is not weak
    int FCodePage = kDefaultCodePage;
};

RichDocument Parser::Run()
{
    FStack.reserve(64);
    FStack.emplace_back();
    const std::size_t size = FData.size();
    while (FPos < size) {
        const char c = FData[FPos];
        switch (c) {
        case '{':
            ++FPos;
            OpenGroup();
            break;
        case '}':
            ++FPos;
            CloseGroup();
            break;
        case '\\':
            ++FPos;
            ControlSequence();
            break;
        // Raw line breaks only wrap the source. They don't flush FBytes, so a double-byte
        // character may straddle one.
        case '\r':
        case '\n':
            ++FPos;
            break;
        default: {
            // A stretch of plain text in one go; it ends at anything the
            // parser must look at.
            std::size_t end = FPos + 1;
            // While fall-back characters are due, or a font or colour table is open, the stretch
            // stays one byte long.
            if (FSkipDepth > 0 || (FFallbackLeft == 0 && Top().destination == Destination::Text)) {
                while (end < size) {
                    const char next = FData[end];
                    if (next == '{' || next == '}' || next == '\\' || static_cast<unsigned char>(next) < 0x20)
                        break;
                    ++end;
                }
            }
            const std::string_view text = FData.substr(FPos, end - FPos);
            FPos = end;
            TextBytes(text, true);
        }
        }
    }
    // Input may stop with groups still open, so what is buffered is delivered here: text bytes,
    // then an unfinished font entry, then a lone high surrogate.
    FlushBytes();
    if (FPendingFont.active)
        CommitFont();
    if (FHighSurrogate != 0) {
        // Cleared before the call, or EmitText would find it still set and add a second
        // replacement character.
        FHighSurrogate = 0;
        EmitCodePoint(kReplacementCharacter);
    }
    // Text after the last \par still makes a paragraph, but an empty remainder does not: "a\par b"
    // gives two paragraphs and "a\par" gives one.
    if (!FParagraph.runs.empty())
        FDocument.paragraphs.push_back(std::move(FParagraph));
    // A member is not moved implicitly on return; without std::move the whole document would be
    // copied.
    return std::move(FDocument);
}

void Parser::OpenGroup()
{
    FFallbackLeft = 0;
    FStar = false;
    if (FSkipDepth > 0) {
        ++FSkipDepth;
        return;
    }
    FlushBytes();
    // The base state counts too, so 1023 nested groups get a state of their own; the next one only
    // raises FOverflow.
    if (FStack.size() >= kMaxGroupDepth) {
        ++FOverflow;
        return;
    }
    // The new group inherits a full copy, and its changes vanish when CloseGroup pops it.
    FStack.push_back(FStack.back());
}

void Parser::CloseGroup()
{
    FFallbackLeft = 0;
    FStar = false;
    // In "{\*\x{a}}" the skip starts at 1, the inner brace makes it 2 and its close 1, which
    // returns here. The outer close reaches 0 and goes on to pop the state that OpenGroup pushed
    // for it.
    if (FSkipDepth > 0 && --FSkipDepth > 0)
        return;
    // Must come before the pop, because EmitText takes the format from the top state.
    FlushBytes();
    // Overflowing groups are the innermost ones, so they are counted off before any real state is
    // popped.
    if (FOverflow > 0) {
        --FOverflow;
        return;
    }
    // Commits an entry that no semicolon ended. A group nested inside the entry has a larger stack
    // size and leaves it pending.
    if (FPendingFont.active && FPendingFont.depth == FStack.size())
        CommitFont();
    // The state outside all groups stays; stray closing braces past it are
    // ignored and whatever text follows them is still read.
    if (FStack.size() > 1) {
        FStack.pop_back();
        Changed();
    }
}

void Parser::ControlSequence()
{
    const std::size_t size = FData.size();
    if (FPos >= size)
        return;  // cut off after the backslash
    const char first = FData[FPos];
    // A control symbol is one character without parameter or delimiter, so a space after it stays
    // text.
    if (!IsLetter(first)) {
        ++FPos;
        ControlSymbol(first);
        return;
    }
    const std::size_t start = FPos;
    while (FPos < size && IsLetter(FData[FPos]))
        ++FPos;
    const std::string_view name = FData.substr(start, FPos - start);

    bool negative = false;
    // A hyphen is a sign only with a digit behind it; in "\b-x" it is left in place as text.
    if (FPos + 1 < size && FData[FPos] == '-' && IsDigit(FData[FPos + 1])) {
        negative = true;
        ++FPos;
    }
    bool hasParameter = false;
    long long value = 0;
    while (FPos < size && IsDigit(FData[FPos])) {
        hasParameter = true;
        // Saturate: a parameter of a thousand digits is still one number.
        if (value < kMaxParameter)
            value = value * 10 + (FData[FPos] - '0');
        ++FPos;
    }
    // The last accepted digit can push the value to nearly ten times the limit. That still fits a
    // long long but not an int, so it is cut before the cast.
    value = std::min<long long>(value, kMaxParameter);
    // One space is the word's delimiter and is swallowed; a second one is text.
    if (FPos < size && FData[FPos] == ' ')
        ++FPos;
    ControlWord(name, hasParameter, static_cast<int>(negative ? -value : value));
}

void Parser::ControlSymbol(char symbol)
{
    if (symbol == '\'') {
        int value = -1;
        if (FPos + 1 < FData.size()) {
            const int high = HexValue(FData[FPos]);
            const int low = HexValue(FData[FPos + 1]);
            if (high >= 0 && low >= 0) {
                // For "\'e9" high is 14 and low is 9, giving 233.
                value = high * 16 + low;
                FPos += 2;
            }
        }
        if (value < 0) {
            // A broken escape: drop what hex digits there are.
            if (FPos < FData.size() && HexValue(FData[FPos]) >= 0)
                ++FPos;
            return;
        }
        const char byte = static_cast<char>(value);
        TextBytes(std::string_view(&byte, 1), false);
        return;
    }
    if (symbol == '\\' || symbol == '{' || symbol == '}') {
        // Taken as a text byte: in double-byte text it may be a trail byte.
        TextBytes(std::string_view(&symbol, 1), true);
        return;
    }
    // Placed after the escapes above because TextBytes does its own skipping and fall-back
    // counting for them.
    if (FSkipDepth > 0)
        return;
    // Any other symbol counts as one fall-back character and has no effect of its own.
    if (FFallbackLeft > 0) {
        --FFallbackLeft;
        return;
    }
    switch (symbol) {
    case '*':
        // Waits for the control word that follows; a brace or another symbol clears the mark.
        FStar = true;
        return;
    case '~':
        FStar = false;
        EmitCodePoint(0x00A0);
        return;
    case '_':
        FStar = false;
        EmitCodePoint(0x2011);
        return;
    // A backslash before a raw line break acts as \par. With CR LF the CR ends the paragraph and
    // Run drops the LF, so one break results.
    case '\r':
    case '\n':
        FStar = false;
        if (Top().destination == Destination::Text)
            EndParagraph();
        return;
    default:  // "\-" optional hyphen, "\:" index entry, and anything unknown
        FStar = false;
        return;
    }
}

// Jumps over the raw data of \binN, which may contain braces and backslashes. ControlSequence has
// already taken the delimiting space, so FPos stands on the first data byte; a count past the end
// stops at the end.
void Parser::SkipBinary(int count)
{
    const std::size_t left = FData.size() - FPos;
    FPos += count > 0 ? std::min(static_cast<std::size_t>(count), left) : 0;
}

void Parser::ControlWord(std::string_view name, bool hasParameter, int parameter)
{
    const auto found = Words().find(name);
    const Word word = found == Words().end() ? Word::Unknown : found->second.word;
    if (FSkipDepth > 0) {
        // Skipped content must honour \bin as well, or a brace byte in the data would change
        // FSkipDepth.
        if (word == Word::Binary)
            SkipBinary(parameter);
        return;
    }
    if (FFallbackLeft > 0) {
        // A control word is one fall-back character, and \bin counts as one together with its
        // data.
        --FFallbackLeft;
        if (word == Word::Binary)
            SkipBinary(parameter);
        return;
    }
    // Bytes gathered so far must be decoded and emitted before the word changes the font, format
    // or destination they were written under.
    FlushBytes();
    // The group is skipped whether or not the word is in the table. Data of \bin is stepped over
    // first, since it is not RTF.
    if (FStar) {
        FStar = false;
        if (word == Word::Binary)
            SkipBinary(parameter);
        BeginSkip();
        return;
    }

    // Stays valid through the switch, as none of the cases pushes or pops a state.
    GroupState& state = Top();
    // "\b" and "\b1" switch on, "\b0" switches off.
    const bool on = !hasParameter || parameter != 0;
    const bool inText = state.destination == Destination::Text;
    const bool inFonts = state.destination == Destination::FontTable;
    // Cases that break reach Changed() at the end; cases that return leave the cached formats and
    // code page correct. A new case that alters formatting or fonts has to break.
    switch (word) {
    case Word::Unknown:
        return;
    case Word::Skip:
        BeginSkip();
        return;
    case Word::Binary:
        SkipBinary(parameter);
        return;
    case Word::FontTable:
        // Only this group's state changes, so its closing brace brings the former destination
        // back.
        state.destination = Destination::FontTable;
        return;
    case Word::ColorTable:
        state.destination = Destination::ColorTable;
        FRed = FGreen = FBlue = 0;
        return;
    case Word::Ansi:
        FDocumentCodePage = kDefaultCodePage;
        break;
    case Word::Mac:
        FDocumentCodePage = 10000;
        break;
    case Word::Pc:
        FDocumentCodePage = 437;
        break;
    case Word::Pca:
        FDocumentCodePage = 850;
        break;
    case Word::AnsiCodePage:
        // A missing or zero parameter keeps the code page set so far.
        if (parameter > 0)
            FDocumentCodePage = parameter;
        break;
    case Word::DefaultFont:
        FDefaultFont = parameter;
        break;
    case Word::UnicodeSkip:
        state.unicodeSkip = std::max(parameter, 0);
        return;
    case Word::Unicode:
        UnicodeCharacter(parameter);
        return;
    case Word::Par:
        if (inText)
            EndParagraph();
        return;
    case Word::Line:
        if (inText)
            EmitText(kLineSeparator);
        return;
    // Each cell end adds a tab, the last included: "a\cell b\cell\row" becomes one paragraph
    // holding a, tab, b, tab.
    case Word::Tab:
    case Word::Cell:
        if (inText)
            EmitText("\t");
        return;
    case Word::Character:
        if (inText)
            EmitCodePoint(found->second.character);
        return;
    case Word::Bold:
        state.bold = on;
        break;
    case Word::Italic:
        state.italic = on;
        break;
    case Word::Underline:
        state.underline = on;
        break;
    case Word::UnderlineNone:
        state.underline = false;
        break;
    case Word::StrikeOut:
        state.strikeOut = on;
        break;
    case Word::Plain: {
        // Properties are copied one by one instead of assigning the whole state, since destination
        // and unicodeSkip must survive \plain.
        const GroupState fresh;
        state.bold = state.italic = state.underline = state.strikeOut = false;
        state.font = fresh.font;
        state.halfPoints = fresh.halfPoints;
        state.color = fresh.color;
        state.asianFont = fresh.asianFont;
        state.asianHalfPoints = fresh.asianHalfPoints;
        state.asianBold = fresh.asianBold;
        state.asianItalic = fresh.asianItalic;
        state.associatedAsian = state.textAsian = false;
        break;
    }
    case Word::Font:
        // Inside the font table \fN begins the definition of font N; elsewhere it selects that
        // font.
        if (inFonts)
            StartFont(parameter);
        else
            state.font = parameter;
        break;
    case Word::FontSize:
        // A missing, zero or negative size gives the default of 24 half points.
        state.halfPoints = parameter > 0 ? std::min(parameter, 32767) : kDefaultHalfPoints;
        break;
    case Word::Color:
        state.color = std::max(parameter, 0);
        break;
    case Word::FontCharset:
        if (inFonts && FPendingFont.active)
            FPendingFont.charset = parameter;
        return;
    case Word::FontCodePage:
        if (inFonts && FPendingFont.active && parameter > 0)
            FPendingFont.codePage = parameter;
        return;
    case Word::Red:
        // Each component has to stay within eight bits, or the shifts in TextBytes would spill it
        // into its neighbour.
        FRed = static_cast<std::uint32_t>(std::clamp(parameter, 0, 255));
        return;
    case Word::Green:
        FGreen = static_cast<std::uint32_t>(std::clamp(parameter, 0, 255));
        return;
    case Word::Blue:
        FBlue = static_cast<std::uint32_t>(std::clamp(parameter, 0, 255));
        return;
    case Word::AsianBold:
        // After \rtlch or \ltrch the same word describes text other than East Asian, so it is
        // ignored unless \dbch came last.
        if (!state.associatedAsian)
            return;
        state.asianBold = on ? 1 : 0;
        break;
    case Word::AsianItalic:
        if (!state.associatedAsian)
            return;
        state.asianItalic = on ? 1 : 0;
        break;
    case Word::AsianFont:
        if (!state.associatedAsian)
            return;
        // A negative number is stored as 0, because -1 would read as "not given".
        state.asianFont = std::max(parameter, 0);
        break;
    case Word::AsianFontSize:
        if (!state.associatedAsian)
            return;
        state.asianHalfPoints = parameter > 0 ? std::min(parameter, 32767) : 0;
        break;
    case Word::LowChars:
    case Word::HighChars:
        state.associatedAsian = state.textAsian = false;
        break;
    case Word::DoubleChars:
        state.associatedAsian = state.textAsian = true;
        break;
    // textAsian stays as it is: the code page keeps following the last \loch, \hich or \dbch.
    // Nothing cached depends on associatedAsian, hence the return.
    case Word::RightToLeftChars:
    case Word::LeftToRightChars:
        state.associatedAsian = false;
        return;
    }
    Changed();
}

void Parser::TextBytes(std::string_view bytes, bool literal)
{
    if (FSkipDepth > 0)
        return;
    if (FFallbackLeft > 0) {
        // Each character of the fall-back counts, whether plain or escaped.
        const std::size_t dropped = std::min<std::size_t>(static_cast<std::size_t>(FFallbackLeft), bytes.size());
        FFallbackLeft -= static_cast<int>(dropped);
        bytes.remove_prefix(dropped);
        if (bytes.empty())
            return;
    }
    FStar = false;
    switch (Top().destination) {
    case Destination::Text:
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            const unsigned char c = static_cast<unsigned char>(bytes[i]);
            if (c >= 0x20) {
                // The first byte fixes the code page for the whole buffer. That holds because
                // braces and effective control words flush before the font can change.
                if (FBytes.empty())
                    FBytesCodePage = CurrentCodePage();
                // Copy the printable stretch at once.
                std::size_t end = i + 1;
                while (end < bytes.size() && static_cast<unsigned char>(bytes[end]) >= 0x20)
                    ++end;
                FBytes.append(bytes.substr(i, end - i));
                // The loop's own increment then lands on end, the first byte not copied.
                i = end - 1;
            } else if (c == '\t') {
                // Flushed first, so that the tab lands behind the text gathered before it.
                FlushBytes();
                EmitText("\t");
            }
            // Other control bytes are not text.
        }
        return;
    case Destination::FontTable:
        for (const char c : bytes) {
            if (literal && c == ';') {
                if (FPendingFont.active)
                    CommitFont();
            } else if (FPendingFont.active && static_cast<unsigned char>(c) >= 0x20) {
                FPendingFont.bytes.push_back(c);
            }
        }
        return;
    case Destination::ColorTable:
        for (const char c : bytes) {
            if (literal && c == ';') {
                // "{\colortbl;\red255\green0\blue0;}" stores 0 for the empty first entry and
                // 0xFF0000 for the second, so \cf1 is red.
                FColors.push_back((FRed << 16) | (FGreen << 8) | FBlue);
                FRed = FGreen = FBlue = 0;
            }
        }
        return;
    }
}

void Parser::UnicodeCharacter(int value)
{
    const GroupState& state = Top();
    // Set before any return below, so the fall-back is dropped whatever becomes of the character.
    FFallbackLeft = state.unicodeSkip;
    // Writers differ: LibreOffice writes values above 32767 unsigned, the
    // rich-edit control signed.
    const long unit = value < 0 ? value + 65536L : value;
    char32_t cp = unit >= 0 && unit <= 0xFFFF ? static_cast<char32_t>(unit) : kReplacementCharacter;

    if (state.destination == Destination::FontTable) {
        if (FPendingFont.active) {
            // Bytes read before this character are decoded first, so the parts of the name keep
            // their order.
            FlushFontBytes();
            AppendUtf8(FPendingFont.text, cp >= 0x20 ? cp : kReplacementCharacter);
        }
        return;
    }
    if (state.destination != Destination::Text)
        return;

    if (cp >= 0xD800 && cp <= 0xDBFF) {
        if (FHighSurrogate != 0) {
            FHighSurrogate = 0;
            EmitCodePoint(kReplacementCharacter);  // the unpaired one before
        }
        FHighSurrogate = static_cast<char16_t>(cp);
        return;
    }
    if (cp >= 0xDC00 && cp <= 0xDFFF) {
        if (FHighSurrogate == 0) {
            EmitCodePoint(kReplacementCharacter);
            return;
        }
        // For 0xD83D and 0xDE00 this is 0x10000 + (0x3D << 10) + 0x200, which is U+1F600.
        cp = 0x10000 + ((static_cast<char32_t>(FHighSurrogate) - 0xD800) << 10) + (cp - 0xDC00);
        FHighSurrogate = 0;
    }
    // If a high surrogate is still waiting, EmitText puts a replacement character before this one.
    EmitCodePoint(cp);
}

void Parser::EmitCodePoint(char32_t cp)
{
    if (cp < 0x20 && cp != '\t')
        return;
    FScratch.clear();
    AppendUtf8(FScratch, cp);
    EmitText(FScratch);
}

void Parser::EmitText(std::string_view utf8)
{
    // Keeps an empty piece from opening a run; Run relies on this when it takes a paragraph
    // without runs as having no text.
    if (utf8.empty())
        return;
    // Must precede every Append below, which reads FFormats.
    RefreshFormats();
    if (FHighSurrogate != 0) {
        // A high surrogate whose partner never came.
        FHighSurrogate = 0;
        // Appended directly: EmitCodePoint would overwrite FScratch, which utf8 may be a view of.
        Append("\xEF\xBF\xBD", 0);
    }
    if (FFormatsEqual) {
        Append(utf8, 0);
        // Tracked even without a split, because the formats may diverge later in the paragraph and
        // a leading weak character then needs it.
        FLastScript = LastScript(utf8, FLastScript);
        return;
    }
    // Split into stretches of Latin and East Asian characters.
    std::size_t pos = 0;
    std::size_t start = 0;
    int kind = -1;
    while (pos < utf8.size()) {
        const std::size_t at = pos;
        const int script = ScriptOf(NextCodePoint(utf8, pos));
        // A weak character joins the current stretch or, at the start, the script before it. In
        // "a1中" the digit stays with the letter, so "a1" goes out as kind 0 and "中" as kind 1.
        const int next = script >= 0 ? script : kind >= 0 ? kind : FLastScript;
        if (next != kind) {
            if (kind >= 0)
                Append(utf8.substr(start, at - start), kind);
            kind = next;
            start = at;
        }
    }
    Append(utf8.substr(start), kind);
    FLastScript = kind;
}

void Parser::Append(std::string_view utf8, int kind)
{
    auto& runs = FParagraph.runs;
    // An unchanged kind means the last run already has this format, which saves the comparison.
    // Otherwise the formats are compared, and an equal one still extends the run: "{\b a}{\b b}"
    // ends as a single bold run "ab".
    if (runs.empty() || kind != FRunKind) {
        if (runs.empty() || !(runs.back().format == FFormats[kind]))
            runs.push_back(TextRun{{}, FFormats[kind]});
        FRunKind = kind;
    }
    runs.back().text.append(utf8);
}

void Parser::RefreshFormats()
{
    if (!FFormatDirty)
        return;
    FFormatDirty = false;
    const GroupState& state = Top();
    const auto name = [&](int font) {
        const FontEntry* entry = FindFont(font);
        // An empty name leaves the choice of font to the viewer.
        return entry ? entry->name : std::string();
    };
    TextFormat latin;
    latin.bold = state.bold;
    latin.italic = state.italic;
    latin.underline = state.underline;
    latin.strikeOut = state.strikeOut;
    latin.fontName = name(state.font);
    // "\fs21" gives 10.5 points.
    latin.pointSize = state.halfPoints / 2.0;
    latin.color = state.color >= 0 && static_cast<std::size_t>(state.color) < FColors.size()
                      ? FColors[static_cast<std::size_t>(state.color)]
                      : 0;

    // Starts from the plain format and overrides only what was given, so underline, strike-out and
    // colour are shared by both scripts.
    TextFormat asian = latin;
    if (state.asianBold >= 0)
        asian.bold = state.asianBold != 0;
    if (state.asianItalic >= 0)
        asian.italic = state.asianItalic != 0;
    if (state.asianFont >= 0)
        asian.fontName = name(state.asianFont);
    if (state.asianHalfPoints > 0)
        asian.pointSize = state.asianHalfPoints / 2.0;

    FFormatsEqual = asian == latin;
    // -1 makes Append compare formats again. When both come out as before, the last run can simply
    // go on. The test has to precede the moves below.
    if (!(latin == FFormats[0]) || !(asian == FFormats[1]))
        FRunKind = -1;
    FFormats[0] = std::move(latin);
    FFormats[1] = std::move(asian);
}

int Parser::CurrentCodePage()
{
    if (FCodePageDirty) {
        FCodePageDirty = false;
        const GroupState& state = Top();
        // Bytes after \dbch use the East Asian font's code page if such a font was given,
        // otherwise the plain font's.
        FCodePage = CodePageOfFont(state.textAsian && state.asianFont >= 0 ? state.asianFont : state.font);
    }
    return FCodePage;
}

void Parser::FlushBytes()
{
    if (FBytes.empty())
        return;
    FDecoded.clear();
    FDecoder.Decode(FBytesCodePage, FBytes, FDecoded);
    FBytes.clear();
    EmitText(FDecoded);
}

void Parser::EndParagraph()
{
    // Bytes before a backslash and line break are still pending here, whereas \par has had them
    // flushed by ControlWord.
    FlushBytes();
    if (FHighSurrogate != 0) {
        FHighSurrogate = 0;
        EmitCodePoint(kReplacementCharacter);
    }
    // Pushed even without runs, so "\par\par" keeps its blank line.
    FDocument.paragraphs.push_back(std::move(FParagraph));
    FParagraph = Paragraph();
    // There is no last run to extend any more, and weak characters at the start of a paragraph
    // count as Latin.
    FRunKind = -1;
    FLastScript = 0;
}

const FontEntry* Parser::FindFont(int number) const
{
    // A negative number means no font was selected and stands for the default one.
    auto found = FFonts.find(number < 0 ? FDefaultFont : number);
    if (found == FFonts.end())
        found = FFonts.find(FDefaultFont);  // LibreOffice names fonts it never lists
    return found == FFonts.end() ? nullptr : &found->second;
}

int Parser::CodePageOfFont(int number) const
{
    const FontEntry* entry = FindFont(number);
    // A font that is unknown or has no code page of its own is read in the document's.
    return entry && entry->codePage > 0 ? entry->codePage : FDocumentCodePage;
}

void Parser::StartFont(int number)
{
    // The next \fN also ends an entry, so one without a semicolon is not lost.
    if (FPendingFont.active)
        CommitFont();
    FPendingFont = PendingFont();
    FPendingFont.active = true;
    FPendingFont.number = number;
    FPendingFont.depth = FStack.size();
}

void Parser::FlushFontBytes()
{
    if (FPendingFont.bytes.empty())
        return;
    // \cpg wins over \fcharset, and the document's code page serves when neither yields a positive
    // number.
    int codePage = FPendingFont.codePage > 0 ? FPendingFont.codePage : CodePageOfCharset(FPendingFont.charset);
    FDecoder.Decode(codePage > 0 ? codePage : FDocumentCodePage, FPendingFont.bytes, FPendingFont.text);
    FPendingFont.bytes.clear();
}

void Parser::CommitFont()
{
    FlushFontBytes();
    FontEntry entry;
    // Works on UTF-8 bytes, but those of a multi-byte character are all 0x80 or above, so only
    // control characters go.
    std::erase_if(FPendingFont.text, [](char c) { return static_cast<unsigned char>(c) < 0x20; });
    entry.name = std::string(Trim(FPendingFont.text));
    entry.codePage = FPendingFont.codePage > 0 ? FPendingFont.codePage : CodePageOfCharset(FPendingFont.charset);
    // A number defined twice keeps the later entry.
    FFonts[FPendingFont.number] = std::move(entry);
    FPendingFont = PendingFont();
    // The current state may already refer to this font number, so the cached name and code page
    // are recomputed.
    Changed();
}

}  // namespace

RichDocument ReadRtf(std::string_view bytes)
{
    // Compared from the very first byte, so input with anything before the brace is read as plain
    // text. substr shortens itself on input under five bytes.
    if (bytes.substr(0, 5) != "{\\rtf")
        return ReadPlainText(bytes);
    return Parser(bytes).Run();
}

RichDocument ReadPlainText(std::string_view bytes)
{
    std::string decoded;
    // A UTF-8 byte order mark is removed so that it does not become the first character of the
    // text.
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF")
        bytes.remove_prefix(3);
    // Plain ASCII passes as UTF-8; input that is not valid UTF-8 is decoded as code page 1252 as a
    // whole, not line by line.
    if (IsValidUtf8(bytes)) {
        decoded.assign(bytes);
    } else {
        CodePageDecoder decoder;
        decoder.Decode(kDefaultCodePage, bytes, decoded);
    }

    RichDocument document;
    const std::string_view text = decoded;
    std::size_t start = 0;
    // "a\n" gives one paragraph, "a\n\nb" three with an empty one between, and empty input none.
    while (start < text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos)
            end = text.size();
        Paragraph paragraph;
        std::string line;
        line.reserve(end - start);
        for (std::size_t i = start; i < end; ++i) {
            const unsigned char c = static_cast<unsigned char>(text[i]);
            if (c >= 0x20 || c == '\t')
                line.push_back(static_cast<char>(c));
        }
        // A blank line keeps its paragraph, only without runs.
        if (!line.empty())
            paragraph.runs.push_back(TextRun{std::move(line), TextFormat()});
        document.paragraphs.push_back(std::move(paragraph));
        // CR LF is one break: in "a\r\nb" end goes from 1 to 2, and the next line starts at 3.
        if (end < text.size() && text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n')
            ++end;
        start = end + 1;
    }
    return document;
}
