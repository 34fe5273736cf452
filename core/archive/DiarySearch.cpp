#include "DiarySearch.h"

#include "Utf8.h"

#include <QChar>
#include <QString>

#include <algorithm>
#include <optional>

namespace {

// The most characters a snippet shows, and how far a cut looks for a word
// boundary before it cuts a word (a long web address, say) in two.
constexpr int kSnippetLength = 100;
constexpr int kBoundaryReach = 16;
constexpr std::string_view kEllipsis = "\u2026";

bool IsLatin(char32_t cp)
{
    return (cp >= 0x00C0 && cp <= 0x024F) || (cp >= 0x1E00 && cp <= 0x1EFF);
}

// The characters unicode61 keeps in a token: letters, digits, private use
// characters, and combining marks (which it then drops).
bool IsWordChar(char32_t cp)
{
    if (cp < 0x80)
        return (cp >= 'a' && cp <= 'z') || (cp >= 'A' && cp <= 'Z') || (cp >= '0' && cp <= '9');
    return QChar::isLetterOrNumber(cp) || QChar::isMark(cp) || QChar::category(cp) == QChar::Other_PrivateUse;
}

char32_t StripLatinAccent(char32_t cp)
{
    while (IsLatin(cp) && QChar::decompositionTag(cp) == QChar::Canonical) {
        const QString parts = QChar::decomposition(cp);
        if (parts.isEmpty())
            break;
        cp = parts.at(0).unicode();  // the base letter, always in the BMP
    }
    return cp;
}

// A word character as the words index stores it: lower case, Latin letters
// without their accents, combining marks gone (0).
char32_t FoldWordChar(char32_t cp)
{
    if (cp < 0x80)
        return cp >= 'A' && cp <= 'Z' ? cp + ('a' - 'A') : cp;
    if (QChar::isMark(cp))
        return 0;
    cp = QChar::toLower(cp);
    if (!IsLatin(cp))
        return cp;
    // Looked up often while marking matches: the Latin blocks, folded once.
    static const std::vector<char32_t> latin = [] {
        std::vector<char32_t> table(0x1F00);
        for (char32_t c = 0; c < 0x1F00; ++c)
            table[c] = StripLatinAccent(c);
        return table;
    }();
    return latin[cp];
}

// Substrings of the pair index ignore case; LIKE ignores the case of ASCII
// letters only.
char32_t FoldSubstringChar(char32_t cp)
{
    return QChar::toLower(cp);
}

char32_t FoldScanChar(char32_t cp)
{
    return cp >= 'A' && cp <= 'Z' ? cp + ('a' - 'A') : cp;
}

char32_t FoldFor(TermKind kind, char32_t cp)
{
    return kind == TermKind::Substring ? FoldSubstringChar(cp) : FoldScanChar(cp);
}

struct Token {
    std::size_t start = 0;
    std::size_t end = 0;
};

// Reads the code point at pos and moves past it; ASCII, most of any text,
// without a call.
char32_t ReadChar(std::string_view text, std::size_t& pos)
{
    const auto byte = static_cast<unsigned char>(text[pos]);
    if (byte < 0x80) {
        ++pos;
        return byte;
    }
    return NextCodePoint(text, pos);
}

// Finds the next word at or after pos, up to end; false when there is none.
// Only its bounds: snippets are made for hundreds of results a keystroke,
// and a word is folded only as far as a comparison needs.
bool NextToken(std::string_view text, std::size_t& pos, std::size_t end, Token& token)
{
    while (pos < end) {
        const std::size_t start = pos;
        if (!IsWordChar(ReadChar(text, pos)))
            continue;
        token.start = start;
        token.end = pos;
        while (pos < end) {
            std::size_t next = pos;
            if (!IsWordChar(ReadChar(text, next)))
                break;
            pos = token.end = next;
        }
        return true;
    }
    return false;
}

// Whether the token is word once folded, or with prefix begins with it; the
// first character that differs ends the comparison.
bool FoldsTo(std::string_view text, const Token& token, std::u32string_view word, bool prefix = false)
{
    std::size_t at = token.start;
    std::size_t matched = 0;
    while (at < token.end) {
        if (prefix && matched == word.size())
            return true;
        const char32_t folded = FoldWordChar(ReadChar(text, at));
        if (folded == 0)
            continue;
        if (matched == word.size() || folded != word[matched])
            return false;
        ++matched;
    }
    return matched == word.size();
}

std::vector<std::u32string> Words(std::string_view text)
{
    std::vector<std::u32string> words;
    std::size_t pos = 0;
    Token token;
    while (NextToken(text, pos, text.size(), token)) {
        std::u32string folded;
        for (std::size_t at = token.start; at < token.end;) {
            if (const char32_t c = FoldWordChar(ReadChar(text, at)))
                folded += c;
        }
        if (!folded.empty())
            words.push_back(std::move(folded));
    }
    return words;
}

using MatchSink = bool (*)(void* context, TextSpan span);  // returns false to stop

// Calls sink with every match of term in text[begin, end) in order.
void ForEachMatch(std::string_view text, std::size_t begin, std::size_t end, const SearchTerm& term, void* context,
                  MatchSink sink)
{
    if (term.kind == TermKind::Words) {
        const std::size_t count = term.words.size();
        if (count == 0)
            return;
        // The matches under way: where each began and how many of the term's
        // words it has met. Matches do not overlap; one that ends drops
        // those under way.
        std::vector<std::pair<std::size_t, std::size_t>> begun;
        std::size_t pos = begin;
        Token token;
        while (NextToken(text, pos, end, token)) {
            // A word of combining marks alone folds to nothing: no token.
            if (FoldsTo(text, token, {}))
                continue;
            std::optional<std::size_t> matched;
            std::size_t kept = 0;
            for (const auto& [start, met] : begun) {
                if (!FoldsTo(text, token, term.words[met], term.prefix && met + 1 == count))
                    continue;
                if (met + 1 == count)
                    matched = start;
                else
                    begun[kept++] = {start, met + 1};
            }
            begun.resize(kept);
            if (!matched && FoldsTo(text, token, term.words[0], term.prefix && count == 1)) {
                if (count == 1)
                    matched = token.start;
                else
                    begun.emplace_back(token.start, 1);
            }
            if (matched) {
                if (!sink(context, TextSpan{static_cast<int>(*matched), static_cast<int>(token.end - *matched)}))
                    return;
                begun.clear();
            }
        }
        return;
    }
    if (term.folded.empty())
        return;
    std::size_t pos = begin;
    while (pos < end) {
        const std::size_t start = pos;
        std::size_t probe = pos;
        std::size_t matched = 0;
        while (matched < term.folded.size() && probe < end &&
               FoldFor(term.kind, NextCodePoint(text, probe)) == term.folded[matched])
            ++matched;
        if (matched == term.folded.size()) {
            if (!sink(context, TextSpan{static_cast<int>(start), static_cast<int>(probe - start)}))
                return;
            pos = probe;
            continue;
        }
        NextCodePoint(text, pos);
    }
}

std::optional<TextSpan> FirstMatch(std::string_view text, const SearchTerm& term)
{
    std::optional<TextSpan> first;
    ForEachMatch(text, 0, text.size(), term, &first, [](void* context, TextSpan span) {
        *static_cast<std::optional<TextSpan>*>(context) = span;
        return false;
    });
    return first;
}

bool IsLineBreakAt(std::string_view text, std::size_t pos, std::size_t& length)
{
    if (text[pos] == '\n' || text[pos] == '\r') {
        length = 1;
        return true;
    }
    if (text.substr(pos, 3) == "\u2028") {
        length = 3;
        return true;
    }
    return false;
}

std::size_t LineStart(std::string_view text, std::size_t pos)
{
    for (std::size_t i = pos; i > 0; --i) {
        std::size_t length = 0;
        if (text[i - 1] == '\n' || text[i - 1] == '\r')
            return i;
        if (i >= 3 && IsLineBreakAt(text, i - 3, length) && length == 3)
            return i;
    }
    return 0;
}

std::size_t LineEnd(std::string_view text, std::size_t pos)
{
    std::size_t length = 0;
    while (pos < text.size() && !IsLineBreakAt(text, pos, length))
        ++pos;
    return pos;
}

// Moves pos back by up to count characters, not before floor.
std::size_t BackChars(std::string_view text, std::size_t pos, int count, std::size_t floor)
{
    while (count-- > 0 && pos > floor) {
        --pos;
        while (pos > floor && (static_cast<unsigned char>(text[pos]) & 0xC0) == 0x80)
            --pos;
    }
    return pos;
}

std::size_t ForwardChars(std::string_view text, std::size_t pos, int count, std::size_t ceiling)
{
    while (count-- > 0 && pos < ceiling)
        NextCodePoint(text, pos);
    return std::min(pos, ceiling);
}

int CharsBetween(std::string_view text, std::size_t from, std::size_t to)
{
    int count = 0;
    while (from < to) {
        NextCodePoint(text, from);
        ++count;
    }
    return count;
}

// Whether a snippet may end or begin at pos without cutting a word: a
// character on either side is not part of a word, or belongs to a script
// written without spaces, where any two characters may part.
bool IsWordBoundary(std::string_view text, std::size_t pos, std::size_t floor, std::size_t ceiling)
{
    if (pos <= floor || pos >= ceiling)
        return true;
    std::size_t at = BackChars(text, pos, 1, floor);
    const char32_t before = NextCodePoint(text, at);
    at = pos;
    const char32_t after = NextCodePoint(text, at);
    return !IsWordChar(before) || !IsWordChar(after) || IsSpacelessScript(before) || IsSpacelessScript(after);
}

bool IsBlankAt(std::string_view text, std::size_t pos)
{
    std::size_t at = pos;
    return IsTermBreak(NextCodePoint(text, at));
}

// The start of a cut line moved forward, up to limit, to the first word
// boundary and past the blanks there; where no boundary comes soon, it stays.
std::size_t CutStart(std::string_view text, std::size_t from, std::size_t limit, std::size_t floor, std::size_t ceiling)
{
    std::size_t pos = from;
    for (int reach = 0; reach < kBoundaryReach && pos < limit && !IsWordBoundary(text, pos, floor, ceiling); ++reach)
        NextCodePoint(text, pos);
    if (!IsWordBoundary(text, pos, floor, ceiling))
        pos = from;
    while (pos < limit && IsBlankAt(text, pos))
        NextCodePoint(text, pos);
    return pos;
}

// The end of a cut line moved back, not before limit, to the last word
// boundary and before the blanks there.
std::size_t CutEnd(std::string_view text, std::size_t to, std::size_t limit, std::size_t floor, std::size_t ceiling)
{
    std::size_t pos = to;
    for (int reach = 0; reach < kBoundaryReach && pos > limit && !IsWordBoundary(text, pos, floor, ceiling); ++reach)
        pos = BackChars(text, pos, 1, limit);
    if (!IsWordBoundary(text, pos, floor, ceiling))
        pos = to;
    while (pos > limit) {
        const std::size_t before = BackChars(text, pos, 1, limit);
        if (!IsBlankAt(text, before))
            break;
        pos = before;
    }
    return pos;
}

bool IsBlank(std::string_view text)
{
    return text.find_first_not_of(" \t") == std::string_view::npos;
}

}  // namespace

bool IsSpacelessScript(char32_t cp)
{
    return (cp >= 0x0E00 && cp <= 0x0EFF)        // Thai, Lao
           || (cp >= 0x1000 && cp <= 0x109F)     // Myanmar
           || (cp >= 0x1100 && cp <= 0x11FF)     // Hangul Jamo
           || (cp >= 0x1780 && cp <= 0x17FF)     // Khmer
           || (cp >= 0x2E80 && cp <= 0x2FDF)     // CJK radicals, Kangxi radicals
           || (cp >= 0x3040 && cp <= 0x31FF)     // Kana, Bopomofo, Hangul compatibility Jamo
           || (cp >= 0x3400 && cp <= 0x4DBF)     // CJK extension A
           || (cp >= 0x4E00 && cp <= 0x9FFF)     // CJK unified ideographs
           || (cp >= 0xA960 && cp <= 0xA97F)     // Hangul Jamo extension A
           || (cp >= 0xAC00 && cp <= 0xD7FF)     // Hangul syllables, Jamo extension B
           || (cp >= 0xF900 && cp <= 0xFAFF)     // CJK compatibility ideographs
           || (cp >= 0xFF66 && cp <= 0xFFDC)     // half-width Katakana and Hangul
           || (cp >= 0x20000 && cp <= 0x3FFFF);  // CJK extensions B and later
}

bool HasSpacelessScript(std::string_view text)
{
    // Every such script lies at U+0E00 or above: three bytes or more in UTF-8.
    for (std::size_t pos = 0; pos < text.size();) {
        if (static_cast<unsigned char>(text[pos]) < 0xE0) {
            ++pos;
            continue;
        }
        if (IsSpacelessScript(NextCodePoint(text, pos)))
            return true;
    }
    return false;
}

bool IsTermBreak(char32_t cp)
{
    // A NUL ends an FTS5 string early, and other control characters are
    // word breaks to the tokenizers: they part terms like white space.
    if (cp < 0x80)
        return cp <= 0x20 || cp == 0x7F;
    return QChar::isSpace(cp) || QChar::category(cp) == QChar::Other_Control;
}

int ForEachPair(std::string_view text, bool query, void* context, PairSink sink)
{
    std::string token;
    const auto give = [&](char32_t first, const char32_t* second, std::size_t start, std::size_t end) {
        token.clear();
        AppendUtf8(token, first);
        if (second)
            AppendUtf8(token, *second);
        return sink(context, token, static_cast<int>(start), static_cast<int>(end));
    };
    std::size_t pos = 0;
    while (pos < text.size()) {
        // Where the run ends and whether it is to be paired; then its pairs,
        // read a second time rather than kept, since a run may be megabytes.
        const std::size_t runStart = pos;
        std::size_t runEnd = pos;
        bool spaceless = false;
        while (pos < text.size()) {
            const char32_t cp = NextCodePoint(text, pos);
            if (IsTermBreak(cp))
                break;
            spaceless = spaceless || IsSpacelessScript(cp);
            runEnd = pos;
        }
        // A query is a Substring term: its run is paired whatever it holds.
        if (runEnd == runStart || (!spaceless && !query))
            continue;
        std::size_t at = runStart;
        std::size_t lastStart = at;
        char32_t last = FoldSubstringChar(NextCodePoint(text, at));
        bool alone = true;
        while (at < runEnd) {
            const std::size_t start = at;
            const char32_t next = FoldSubstringChar(NextCodePoint(text, at));
            if (const int result = give(last, &next, lastStart, at))
                return result;
            last = next;
            lastStart = start;
            alone = false;
        }
        if (!query || alone) {
            if (const int result = give(last, nullptr, lastStart, runEnd))
                return result;
        }
    }
    return 0;
}

std::vector<SearchTerm> ParseSearchText(std::string_view typed, bool* shortened)
{
    std::vector<SearchTerm> terms;
    bool cut = false;
    std::size_t pos = 0;
    while (pos < typed.size()) {
        std::size_t start = pos;
        char32_t cp = NextCodePoint(typed, pos);
        if (IsTermBreak(cp))
            continue;
        if (static_cast<int>(terms.size()) == kMaxSearchTerms) {
            cut = true;
            break;
        }
        std::size_t end = pos;
        int length = 1;
        while (pos < typed.size()) {
            std::size_t next = pos;
            cp = NextCodePoint(typed, next);
            if (IsTermBreak(cp))
                break;
            pos = next;
            if (length < kMaxTermLength) {
                end = next;
                ++length;
            } else {
                cut = true;
            }
        }
        SearchTerm term;
        term.text = std::string(typed.substr(start, end - start));

        std::u32string chars;
        bool spaceless = false;
        for (std::size_t at = 0; at < term.text.size();) {
            const char32_t c = NextCodePoint(term.text, at);
            chars += c;
            spaceless = spaceless || IsSpacelessScript(c);
        }
        if (!spaceless)
            term.words = Words(term.text);
        if (spaceless || term.words.empty()) {
            term.kind = spaceless ? TermKind::Substring : TermKind::Scan;
            for (const char32_t c : chars)
                term.folded += FoldFor(term.kind, c);
        }
        terms.push_back(std::move(term));
    }
    // The word being typed: the text ends in it, with nothing after it that
    // says it is complete. A text cut short does not end where typed.
    if (!cut && !terms.empty() && terms.back().kind == TermKind::Words) {
        std::size_t last = typed.size() - 1;
        while (last > 0 && (static_cast<unsigned char>(typed[last]) & 0xC0) == 0x80)
            --last;
        terms.back().prefix = IsWordChar(NextCodePoint(typed, last));
    }
    if (shortened)
        *shortened = cut;
    return terms;
}

std::string Fts5String(std::string_view text, bool prefix)
{
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    quoted += prefix ? "\"*" : "\"";
    return quoted;
}

std::string LikeSubstringPattern(std::string_view text)
{
    std::string pattern = "%";
    for (const char c : text) {
        if (c == '%' || c == '_' || c == '\\')
            pattern += '\\';
        pattern += c;
    }
    pattern += '%';
    return pattern;
}

Snippet MakeSnippet(std::string_view body, const std::vector<SearchTerm>& terms)
{
    std::optional<TextSpan> first;
    for (const SearchTerm& term : terms) {
        const std::optional<TextSpan> match = FirstMatch(body, term);
        if (match && (!first || match->start < first->start))
            first = match;
    }

    std::size_t lineStart = 0;
    std::size_t lineEnd = 0;
    if (first) {
        lineStart = LineStart(body, static_cast<std::size_t>(first->start));
        lineEnd = LineEnd(body, static_cast<std::size_t>(first->start));
    } else {
        // The first line with something on it.
        std::size_t pos = 0;
        do {
            lineStart = pos;
            lineEnd = LineEnd(body, pos);
            std::size_t length = 0;
            pos = lineEnd < body.size() && IsLineBreakAt(body, lineEnd, length) ? lineEnd + length : body.size();
        } while (IsBlank(body.substr(lineStart, lineEnd - lineStart)) && pos < body.size());
    }

    // The first match in the middle: what room it leaves is shared between
    // the text before it and after it, and a side the line ends on gives
    // what it cannot use to the other. A match longer than a snippet is
    // shown whole. (A phrase may run on past the line: the line ends it.)
    const std::size_t matchStart = first ? static_cast<std::size_t>(first->start) : lineStart;
    const std::size_t matchEnd =
        first ? std::min(lineEnd, static_cast<std::size_t>(first->start + first->length)) : lineStart;
    const int room = std::max(0, kSnippetLength - CharsBetween(body, matchStart, matchEnd));
    std::size_t from = BackChars(body, matchStart, room / 2, lineStart);
    std::size_t to = ForwardChars(body, matchEnd, room - CharsBetween(body, from, matchStart), lineEnd);
    if (to == lineEnd)
        from = BackChars(body, matchStart, room - CharsBetween(body, matchEnd, to), lineStart);
    if (from > lineStart)
        from = CutStart(body, from, matchStart, lineStart, lineEnd);
    if (to < lineEnd)
        to = CutEnd(body, to, matchEnd, lineStart, lineEnd);

    Snippet snippet;
    if (from > lineStart)
        snippet.text += kEllipsis;
    const int shift = static_cast<int>(snippet.text.size()) - static_cast<int>(from);
    for (std::size_t i = from; i < to; ++i) {
        const unsigned char c = static_cast<unsigned char>(body[i]);
        snippet.text += c < 0x20 || c == 0x7F ? ' ' : static_cast<char>(c);
    }
    if (to < lineEnd)
        snippet.text += kEllipsis;

    if (!first)
        return snippet;
    struct Collect {
        std::size_t from, to;
        int shift;
        std::vector<TextSpan>* marks;
    } collect{from, to, shift, &snippet.marks};
    for (const SearchTerm& term : terms) {
        ForEachMatch(body, lineStart, lineEnd, term, &collect, [](void* context, TextSpan span) {
            auto& c = *static_cast<Collect*>(context);
            if (static_cast<std::size_t>(span.start) >= c.to)
                return false;
            if (static_cast<std::size_t>(span.start) >= c.from &&
                static_cast<std::size_t>(span.start + span.length) <= c.to)
                c.marks->push_back(TextSpan{span.start + c.shift, span.length});
            return true;
        });
    }
    std::sort(snippet.marks.begin(), snippet.marks.end(),
              [](const TextSpan& a, const TextSpan& b) { return a.start < b.start; });
    std::vector<TextSpan> merged;
    for (const TextSpan& span : snippet.marks) {
        if (!merged.empty() && span.start <= merged.back().start + merged.back().length) {
            const int end = std::max(merged.back().start + merged.back().length, span.start + span.length);
            merged.back().length = end - merged.back().start;
        } else {
            merged.push_back(span);
        }
    }
    snippet.marks = std::move(merged);
    return snippet;
}

std::vector<TextSpan> Utf16Spans(std::string_view text, const std::vector<TextSpan>& utf8Spans)
{
    std::vector<TextSpan> spans;
    std::size_t pos = 0;
    int units = 0;
    const auto unitsAt = [&](std::size_t target) {
        while (pos < target && pos < text.size())
            units += NextCodePoint(text, pos) >= 0x10000 ? 2 : 1;
        return units;
    };
    for (const TextSpan& span : utf8Spans) {
        const int start = unitsAt(static_cast<std::size_t>(span.start));
        const int end = unitsAt(static_cast<std::size_t>(span.start + span.length));
        spans.push_back(TextSpan{start, end - start});
    }
    return spans;
}
