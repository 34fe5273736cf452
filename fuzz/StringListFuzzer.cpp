// The list file reader on arbitrary bytes: what it reads must write back to
// text that reads the same again.
#include "StringList.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TStringList list;
    list.SetText(std::string_view(reinterpret_cast<const char*>(data), size));
    TStringList again;
    again.SetText(list.Text());
    if (again.Count() != list.Count())
        __builtin_trap();
    for (int i = 0; i < list.Count(); ++i) {
        if (again.Strings(i) != list.Strings(i))
            __builtin_trap();
    }
    return 0;
}
