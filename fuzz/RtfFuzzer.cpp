// The RTF reader on arbitrary bytes: what it reads is well-formed (runs of
// valid UTF-8 text without control characters but the tab), the writer turns
// it into pure-ASCII RTF, and that reads back as the same document. The diary
// header rules then run on it.
#include "RtfReader.h"
#include "RtfWriter.h"
#include "Utf8.h"
#include "caDiaryFile.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const RichDocument document = ReadRtf(std::string_view(reinterpret_cast<const char*>(data), size));
    for (const auto& paragraph : document.paragraphs) {
        for (const auto& run : paragraph.runs) {
            if (run.text.empty() || !IsValidUtf8(run.text) || !IsValidUtf8(run.format.fontName))
                __builtin_trap();
            for (const char c : run.text)
                if (static_cast<unsigned char>(c) < 0x20 && c != '\t')
                    __builtin_trap();
        }
    }
    const std::string rtf = WriteRtf(document);
    for (const char c : rtf)
        if (static_cast<unsigned char>(c) >= 0x80)
            __builtin_trap();
    if (!(ReadRtf(rtf) == document))
        __builtin_trap();

    const DiaryEntry entry = ParseDiary(document, "/");
    if (!document.paragraphs.empty() && entry.body.paragraphs.size() != document.paragraphs.size() - 1)
        __builtin_trap();
    return 0;
}
