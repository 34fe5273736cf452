#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Reading the Windows version-information format (VS_VERSIONINFO): a tree of
// blocks, each a 16-bit length, a 16-bit value length, a 16-bit type (1 for
// text, 0 for binary), a NUL-terminated UTF-16LE key, the value and the child
// blocks, with value and children starting on 32-bit boundaries. The root's
// value is the fixed file information; "VarFileInfo\Translation" holds pairs
// of language and code page; "StringFileInfo\<LLLLCCCC>\<Key>" holds the text
// values. Byte strings stand for byte buffers throughout.

// The fixed file information record at the root of the tree: thirteen 32-bit
// little-endian words.
struct FixedFileInfo {
    uint32_t dwSignature = 0;
    uint32_t dwStrucVersion = 0;
    uint32_t dwFileVersionMS = 0;
    uint32_t dwFileVersionLS = 0;
    uint32_t dwProductVersionMS = 0;
    uint32_t dwProductVersionLS = 0;
    uint32_t dwFileFlagsMask = 0;
    uint32_t dwFileFlags = 0;
    uint32_t dwFileOS = 0;
    uint32_t dwFileType = 0;
    uint32_t dwFileSubtype = 0;
    uint32_t dwFileDateMS = 0;
    uint32_t dwFileDateLS = 0;

    static constexpr size_t EncodedSize = 52;
    static constexpr uint32_t Signature = 0xFEEF04BD;

    bool operator==(const FixedFileInfo&) const = default;
};

// The record from its first 52 bytes; nothing when there are fewer.
std::optional<FixedFileInfo> DecodeFixedFileInfo(std::string_view bytes);
std::string EncodeFixedFileInfo(const FixedFileInfo& info);

// One block of the tree; the views point into the buffer it was parsed from.
struct VersionBlock {
    std::u16string Key;
    bool IsText = false;
    std::string_view Value;     // text values: UTF-16LE, running at most to the block's end
    std::string_view Children;  // the bytes holding the child blocks
    size_t Length = 0;          // from the block's start to its end, without trailing padding
};

// The name of a string table: language and code page as four upper-case
// hexadecimal digits each ("040904B0").
std::string TranslationKey(uint16_t languageId, uint16_t codePage);

// The block at the start of data, or nothing when its lengths do not fit in
// data or its key is not terminated.
std::optional<VersionBlock> ParseVersionBlock(std::string_view data);

// The value at subBlock, a path of keys separated by "\" ("\" alone is the
// root), keys matched without regard to case. Nothing when a block on the way
// is missing or malformed.
std::optional<std::string_view> VerQueryValue(std::string_view info, std::string_view subBlock);
// The same value read as text, up to its first NUL, converted to UTF-8.
std::optional<std::string> VerQueryString(std::string_view info, std::string_view subBlock);
