// The plain-text fall-back on arbitrary bytes: every paragraph it makes holds
// valid UTF-8 text without line breaks, and the RTF written from it reads back
// as the same document.
#include "RtfReader.h"
#include "RtfWriter.h"
#include "Utf8.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const RichDocument document = ReadPlainText(std::string_view(reinterpret_cast<const char*>(data), size));
    for (const auto& paragraph : document.paragraphs) {
        for (const auto& run : paragraph.runs) {
            if (!IsValidUtf8(run.text))
                __builtin_trap();
            for (const char c : run.text)
                if (c == '\r' || c == '\n')
                    __builtin_trap();
        }
    }
    if (!(ReadRtf(WriteRtf(document)) == document))
        __builtin_trap();
    return 0;
}
