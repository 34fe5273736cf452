/*
 * Reads decimal or hexadecimal text as a 32-bit int in one pass: leading spaces, an optional sign,
 * an optional "$" or "0x", then digits to the very end. Other input, trailing spaces or a bare
 * sign or prefix included, throws EConvertError.
 */
#include "Convert.h"

#include <cstdint>
#include <string>

int StrToInt(std::string_view text)
{
    const auto fail = [&]() -> int { throw EConvertError("'" + std::string(text) + "' is not a valid integer value"); };

    std::size_t pos = text.find_first_not_of(' ');
    if (pos == std::string_view::npos)
        return fail();
    bool negative = false;
    if (text[pos] == '+' || text[pos] == '-') {
        negative = text[pos] == '-';
        ++pos;
    }
    int base = 10;
    if (pos < text.size() && text[pos] == '$') {
        base = 16;
        ++pos;
    } else if (pos + 1 < text.size() && text[pos] == '0' && (text[pos + 1] == 'x' || text[pos + 1] == 'X')) {
        base = 16;
        pos += 2;
    }
    if (pos >= text.size())
        return fail();

    // The limit is on the size before the sign is applied: "-2147483648" passes, "2147483648" does
    // not. Hexadecimal may fill all 32 bits, so "$FFFFFFFF" gives -1.
    const std::uint64_t limit = base == 16 ? 0xFFFFFFFFull : negative ? 0x80000000ull : 0x7FFFFFFFull;
    std::uint64_t value = 0;
    for (; pos < text.size(); ++pos) {
        const char c = text[pos];
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return fail();
        value = value * static_cast<unsigned>(base) + static_cast<unsigned>(digit);
        // Checking after each digit keeps the 64-bit value from wrapping, however long the text
        // is.
        if (value > limit)
            return fail();
    }
    // Two's complement for the full 32-bit hexadecimal range.
    const auto bits = static_cast<std::uint32_t>(negative ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value));
    return static_cast<std::int32_t>(bits);
}
