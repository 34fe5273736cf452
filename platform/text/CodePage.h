#pragma once
#include <iconv.h>

#include <string>
#include <string_view>
#include <unordered_map>

// Decodes 8-bit text in a Windows code page (1252, 950, 936, 932, 949 ...)
// into UTF-8 through iconv. Keeps one conversion handle per code page for its
// own lifetime; one decoder serves one reader, it is not shared between
// threads.
class CodePageDecoder {
public:
    CodePageDecoder() = default;
    ~CodePageDecoder();
    CodePageDecoder(const CodePageDecoder&) = delete;
    CodePageDecoder& operator=(const CodePageDecoder&) = delete;

    // Appends the UTF-8 form of bytes to out. A byte that does not decode in
    // the code page (a lone lead byte, an undefined value) becomes U+FFFD and
    // decoding goes on with the next byte. A code page that is not a Windows
    // or ISO page agreeing with ASCII, or that iconv does not know, is read as
    // Windows-1252.
    void Decode(int codePage, std::string_view bytes, std::string& out);

private:
    iconv_t Handle(int codePage);
    std::unordered_map<int, iconv_t> FHandles;
};

// The code page of an RTF \fcharset value, or 0 for the charsets that follow
// the document's own code page (ANSI, DEFAULT and unknown values).
int CodePageOfCharset(int charset);
