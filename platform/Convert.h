#pragma once
#include "Exception.h"

#include <string_view>

// A text could not be converted to the value it was meant to hold; the
// message quotes the text ("'abc' is not a valid integer value").
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// Integer conversion with the rules users of the program's file formats rely
// on: blanks before the number, an optional sign, then decimal digits, or
// hexadecimal digits after "$" or "0x" (hexadecimal covers the full 32 bits,
// so "$FFFFFFFF" is -1). Nothing may follow the digits. Throws EConvertError
// "'<text>' is not a valid integer value" for anything else, a value outside
// the 32-bit range included.
int StrToInt(std::string_view text);
