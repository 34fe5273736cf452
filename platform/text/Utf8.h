#pragma once
#include <cstddef>
#include <string>
#include <string_view>

// The document model holds UTF-8 while RTF speaks in UTF-16 code units and
// 8-bit code pages; these are the few conversions between them.

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

// Appends the UTF-8 form of a code point; surrogates and values beyond
// U+10FFFF become U+FFFD.
void AppendUtf8(std::string& out, char32_t codePoint);

// Decodes the code point starting at pos and moves pos past it. An invalid or
// truncated sequence gives U+FFFD and moves pos on by one byte, so every byte
// of malformed text is consumed exactly once.
char32_t NextCodePoint(std::string_view text, std::size_t& pos);

bool IsValidUtf8(std::string_view text);
