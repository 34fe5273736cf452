#include "CodePage.h"

#include "Utf8.h"

#include <cerrno>

namespace {

const iconv_t kNoHandle = reinterpret_cast<iconv_t>(-1);

// The iconv name of a code page that agrees with ASCII below 0x80, or ""
// for any other value: EBCDIC and UTF-16 pages would turn plain RTF text
// into something else, so a document naming one is read as Windows-1252.
std::string IconvName(int codePage)
{
    switch (codePage) {
    case 437:
    case 737:
    case 775:
    case 850:
    case 852:
    case 855:
    case 857:
    case 858:
    case 860:
    case 861:
    case 862:
    case 863:
    case 864:
    case 865:
    case 866:
    case 869:
    case 874:
    case 932:
    case 936:
    case 949:
    case 950:
    case 1250:
    case 1251:
    case 1252:
    case 1253:
    case 1254:
    case 1255:
    case 1256:
    case 1257:
    case 1258:
    case 1361:
        return "CP" + std::to_string(codePage);
    case 10000:
        return "MACINTOSH";
    case 20127:
        return "ASCII";
    case 20866:
        return "KOI8-R";
    case 21866:
        return "KOI8-U";
    case 51932:
        return "EUC-JP";
    case 51936:
        return "EUC-CN";
    case 51949:
        return "EUC-KR";
    case 54936:
        return "GB18030";
    case 65001:
        return "UTF-8";
    default:
        if ((codePage >= 28591 && codePage <= 28599) || codePage == 28603 || codePage == 28605)
            return "ISO-8859-" + std::to_string(codePage - 28590);
        return {};
    }
}

bool IsAscii(std::string_view bytes)
{
    for (const char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

}  // namespace

CodePageDecoder::~CodePageDecoder()
{
    for (const auto& [page, handle] : FHandles)
        if (handle != kNoHandle)
            iconv_close(handle);
}

iconv_t CodePageDecoder::Handle(int codePage)
{
    const auto found = FHandles.find(codePage);
    if (found != FHandles.end())
        return found->second;
    const std::string name = IconvName(codePage);
    iconv_t handle = name.empty() ? kNoHandle : iconv_open("UTF-8", name.c_str());
    if (handle == kNoHandle)
        handle = iconv_open("UTF-8", "CP1252");  // a handle of its own: each is closed once
    FHandles.emplace(codePage, handle);
    return handle;
}

void CodePageDecoder::Decode(int codePage, std::string_view bytes, std::string& out)
{
    // Every code page a document can name agrees with ASCII below 0x80.
    if (IsAscii(bytes)) {
        out.append(bytes);
        return;
    }
    const iconv_t handle = Handle(codePage);
    if (handle == kNoHandle) {
        for (const char c : bytes)
            AppendUtf8(out,
                       static_cast<unsigned char>(c) < 0x80 ? static_cast<unsigned char>(c) : kReplacementCharacter);
        return;
    }
    iconv(handle, nullptr, nullptr, nullptr, nullptr);

    // A byte gives at most three bytes of UTF-8 (U+FFFD included); the
    // stateful pages (1255, 1258) may hold back one character until the end.
    std::size_t written = out.size();
    const auto reserve = [&](std::size_t room) {
        if (out.size() - written < room)
            out.resize(written + room);
    };
    reserve(bytes.size() * 3 + 16);
    const auto flushState = [&] {
        while (true) {
            char* target = out.data() + written;
            std::size_t targetLeft = out.size() - written;
            const std::size_t result = iconv(handle, nullptr, nullptr, &target, &targetLeft);
            const int error = errno;
            written = static_cast<std::size_t>(target - out.data());
            if (result != static_cast<std::size_t>(-1) || error != E2BIG)
                return;
            reserve(out.size() - written + 16);
        }
    };
    char* in = const_cast<char*>(bytes.data());
    std::size_t inLeft = bytes.size();
    while (inLeft > 0) {
        char* target = out.data() + written;
        std::size_t targetLeft = out.size() - written;
        const std::size_t result = iconv(handle, &in, &inLeft, &target, &targetLeft);
        const int error = errno;
        written = static_cast<std::size_t>(target - out.data());
        if (result != static_cast<std::size_t>(-1))
            continue;
        if (error == E2BIG) {
            reserve(inLeft * 3 + 16);
            continue;
        }
        // EILSEQ or EINVAL: give up on one byte and resynchronise after it.
        flushState();
        ++in;
        --inLeft;
        reserve(inLeft * 3 + 16);
        out.replace(written, 3, "\xEF\xBF\xBD");  // U+FFFD
        written += 3;
        iconv(handle, nullptr, nullptr, nullptr, nullptr);
    }
    flushState();
    out.resize(written);
}

int CodePageOfCharset(int charset)
{
    switch (charset) {
    case 2:  // symbol fonts: their glyphs sit on the Latin byte values
        return 1252;
    case 77:
        return 10000;
    case 128:
        return 932;
    case 129:
        return 949;
    case 130:
        return 1361;
    case 134:
        return 936;
    case 136:
        return 950;
    case 161:
        return 1253;
    case 162:
        return 1254;
    case 163:
        return 1258;
    case 177:
        return 1255;
    case 178:
        return 1256;
    case 186:
        return 1257;
    case 204:
        return 1251;
    case 222:
        return 874;
    case 238:
        return 1250;
    case 255:
        return 437;
    default:
        return 0;
    }
}
