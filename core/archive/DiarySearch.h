#pragma once
#include <string>
#include <string_view>
#include <vector>

// What a person types into the archive's search box, taken apart the way the
// index searches it, and the one line of an entry shown for a result with the
// matches marked.
//
// The typed text is split at white space into terms; an entry must hold every
// term. A term is searched as the text typed, never as query syntax:
// - a term with letters or digits of a script written with spaces between
//   words (Latin, Greek, Cyrillic ...) is a sequence of whole words, found
//   regardless of case and of the accents on Latin letters ("cafe" finds
//   "Café", "e-mail" finds "e-mail" and "e mail");
// - a term with a character of a script written without spaces (Chinese,
//   Japanese, Korean, Thai ...) is a substring, found regardless of case;
// - a term of punctuation alone ("*", "--") is a substring as typed, found
//   by reading the stored texts.
// The search runs as the person types, so the word being typed is not yet
// whole: when the text ends in a letter or digit, the last word of a Words
// term at its end is the beginning of a word ("harb" finds "harbour"). A
// space, or punctuation, after it says the word is complete. Substring terms
// already find what they begin.
// The rules mirror the index's tokenizers (SQLite FTS5 unicode61 with
// remove_diacritics 2, and the pairs of ForEachPair below), so that what the
// database finds is what the snippet marks.

enum class TermKind {
    Words,      // whole words, case and Latin accents ignored
    Substring,  // text of a spaceless script, case ignored: the pair index
    Scan,       // punctuation alone, ASCII case ignored: a scan of the stored text
};

struct SearchTerm {
    std::string text;  // as typed
    TermKind kind = TermKind::Words;
    std::vector<std::u32string> words;  // folded words of a Words term
    bool prefix = false;                // its last word begins a word rather than being one
    std::u32string folded;              // the folded text of a Substring or Scan term
};

// A range of bytes in a UTF-8 text, always on character boundaries.
struct TextSpan {
    int start = 0;
    int length = 0;

    bool operator==(const TextSpan&) const = default;
};

// The most terms a search takes: an entry must hold every one, so more would
// narrow nothing a person means, and each costs the database a clause.
inline constexpr int kMaxSearchTerms = 64;
// The most characters of one term: longer is a paste gone wrong, and the
// database refuses patterns of tens of thousands of characters.
inline constexpr int kMaxTermLength = 1000;

// The terms of the typed text; none for blank text. Control characters
// separate terms like white space. Only the first kMaxSearchTerms terms are
// kept, each cut to kMaxTermLength characters; shortened, when given, tells
// whether anything was left out.
std::vector<SearchTerm> ParseSearchText(std::string_view typed, bool* shortened = nullptr);

// The term as one FTS5 string (in double quotes, quotes inside doubled), so
// that FTS5 reads operators, stars, colons and brackets as plain characters;
// with prefix, its last token is a prefix (a star after the string).
std::string Fts5String(std::string_view text, bool prefix = false);

// The term as a LIKE pattern with "\" as the escape character.
std::string LikeSubstringPattern(std::string_view text);

// True for a character of a script written without spaces between words.
bool IsSpacelessScript(char32_t cp);
// Whether text holds such a character anywhere.
bool HasSpacelessScript(std::string_view text);

// True for the characters that part terms: white space and control characters.
bool IsTermBreak(char32_t cp);

// Called with each token of the pair index and the byte range of text it
// covers; a result other than 0 stops the tokenizing and is passed on.
using PairSink = int (*)(void* context, std::string_view token, int start, int end);

// The tokens of the index that serves Substring terms. A text is cut at term
// breaks into runs; a run that holds a character of a spaceless script gives
// each of its characters paired with the next, folded as a Substring term is,
// and, as a document, its last character alone. A Substring term holds no
// break, so each of its matches lies inside one such run: a term of two or
// more characters is the phrase of its pairs, a term of one character the
// prefix of a token. Returns the first result of sink other than 0, or 0.
int ForEachPair(std::string_view text, bool query, void* context, PairSink sink);

struct Snippet {
    std::string text;             // one line, UTF-8, no control characters
    std::vector<TextSpan> marks;  // matches in text, sorted, not overlapping
};

// One line of an entry for the result list: the line holding the first match
// of any term, with every match inside it marked; the first line without
// marks when there are no terms or none of them matches. A line longer than
// a snippet is cut with the first match in the middle, at word boundaries
// (between any two characters of a spaceless script), and "…" stands for
// what was cut at either end. A prefix term marks the whole word it begins.
Snippet MakeSnippet(std::string_view body, const std::vector<SearchTerm>& terms);

// The marks of a snippet as ranges of UTF-16 code units, the currency of
// QString and QTextCursor.
std::vector<TextSpan> Utf16Spans(std::string_view text, const std::vector<TextSpan>& utf8Spans);
