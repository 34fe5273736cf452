/*
 * Strips blanks from text and turns it into 32-bit integers, working on views so that no text is
 * copied until an error message is built. StrToInt drops leading spaces, hands the rest to
 * ParseInteger and turns an empty result into an exception.
 */
#include "Convert.h"

#include <charconv>
#include <string>

std::string_view Trim(std::string_view text, std::string_view blanks)
{
    text = TrimLeft(text, blanks);
    // What TrimLeft leaves is either empty or holds a character outside blanks, so
    // find_last_not_of cannot return npos here.
    return text.empty() ? text : text.substr(0, text.find_last_not_of(blanks) + 1);
}

std::string_view TrimLeft(std::string_view text, std::string_view blanks)
{
    const auto first = text.find_first_not_of(blanks);
    return first == std::string_view::npos ? std::string_view() : text.substr(first);
}

std::optional<std::int32_t> ParseInteger(std::string_view text)
{
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    int base = 10;
    if (text.starts_with('$')) {
        base = 16;
        text.remove_prefix(1);
    } else if (text.starts_with("0x") || text.starts_with("0X")) {
        base = 16;
        text.remove_prefix(2);
    }
    if (text.empty())
        return std::nullopt;
    // from_chars takes no sign of its own into an unsigned value, so "$-1" and
    // "--1" fail as they should.
    std::uint64_t magnitude = 0;
    const char* const end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, magnitude, base);
    if (error != std::errc() || stop != end)
        return std::nullopt;
    if (base == 16) {
        // Hexadecimal text names the 32 bits themselves: 0xFFFFFFFF is -1.
        if (magnitude > 0xFFFFFFFFull)
            return std::nullopt;
        const auto bits = static_cast<std::uint32_t>(magnitude);
        // Negation wraps modulo 2^32: "-$1" gives 0xFFFFFFFF, which is -1, and "-$FFFFFFFF" gives
        // 1.
        return static_cast<std::int32_t>(negative ? 0u - bits : bits);
    }
    // The negative range reaches one further: "-2147483648" passes and "2147483648" does not. The
    // sign is applied in 64 bits because that magnitude does not fit a positive int32.
    if (magnitude > (negative ? 2147483648ull : 2147483647ull))
        return std::nullopt;
    return static_cast<std::int32_t>(negative ? -static_cast<std::int64_t>(magnitude)
                                              : static_cast<std::int64_t>(magnitude));
}

int StrToInt(std::string_view text)
{
    if (const auto value = ParseInteger(TrimLeft(text, " ")))
        return *value;
    throw EConvertError("'" + std::string(text) + "' is not a valid integer value");
}
