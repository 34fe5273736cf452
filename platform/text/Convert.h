#pragma once
#include "Exception.h"

#include <cstdint>
#include <optional>
#include <string_view>

// A text could not be converted to the value it was meant to hold; the
// message quotes the text ("'abc' is not a valid integer value").
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// The blanks the program's text formats ignore around a value.
inline constexpr std::string_view kBlanks = " \t";

// text without the leading and trailing characters listed in blanks.
std::string_view Trim(std::string_view text, std::string_view blanks = kBlanks);
// text without the leading characters listed in blanks.
std::string_view TrimLeft(std::string_view text, std::string_view blanks = kBlanks);

// The integer grammar every reader of the program's files shares: an optional
// sign, then decimal digits, or hexadecimal digits after "$" or "0x"
// (hexadecimal covers the full 32 bits, so "$FFFFFFFF" is -1). The text must
// be the number and nothing else, blanks included: each caller decides which
// blanks it allows around it. Empty for anything else, a value outside the
// 32-bit range included.
std::optional<std::int32_t> ParseInteger(std::string_view text);

// ParseInteger after blanks (spaces only) before the number. Throws
// EConvertError "'<text>' is not a valid integer value" for anything else.
int StrToInt(std::string_view text);
