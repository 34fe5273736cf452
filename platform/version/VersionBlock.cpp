/*
 * Reads a version tree on demand instead of building it in memory. ParseVersionBlock decodes one
 * block and leaves its children as raw bytes; FindChild parses those siblings in turn, and
 * FindBlock repeats this for each key of a path. VerQueryValue and VerQueryString sit on top of
 * that walk. Blocks and values are views into the caller's buffer, which must outlive them.
 */
#include "VersionBlock.h"

#include <QString>
#include <QtEndian>

#include <algorithm>
#include <cstdio>

namespace {

constexpr size_t HeaderSize = 6;  // wLength, wValueLength, wType

// Rounds up to a multiple of four: 38 becomes 40, and 40 stays.
size_t Align4(size_t offset)
{
    return (offset + 3) & ~size_t(3);
}

// Checks no bounds: the caller makes sure that two bytes lie at offset.
uint16_t U16(std::string_view data, size_t offset)
{
    return qFromLittleEndian<quint16>(data.data() + offset);
}

// UTF-16LE code units up to the first NUL or the end of bytes.
std::u16string DecodeUtf16(std::string_view bytes)
{
    std::u16string text;
    for (size_t i = 0; i + 2 <= bytes.size(); i += 2) {
        const char16_t unit = U16(bytes, i);
        if (unit == 0)
            break;
        text.push_back(unit);
    }
    return text;
}

std::optional<VersionBlock> FindChild(std::string_view children, const QString& key)
{
    // Every block is at least a header long, so the walk always moves on.
    for (size_t offset = 0; offset + HeaderSize <= children.size();) {
        // A malformed sibling ends the search, since without its length the start of the next one
        // is unknown.
        const auto child = ParseVersionBlock(children.substr(offset));
        if (!child)
            return std::nullopt;
        if (QString::fromStdU16String(child->Key).compare(key, Qt::CaseInsensitive) == 0)
            return child;
        // Length leaves out the padding, so a child of 30 bytes at offset 0 puts the next at 32.
        // Rounding past the end just ends the loop.
        offset = Align4(offset + child->Length);
    }
    return std::nullopt;
}

std::optional<VersionBlock> FindBlock(std::string_view info, std::string_view path)
{
    auto block = ParseVersionBlock(info);
    while (block && !path.empty()) {
        const size_t separator = path.find('\\');
        const std::string_view key = path.substr(0, separator);
        path = separator == std::string_view::npos ? std::string_view() : path.substr(separator + 1);
        // A leading separator yields an empty key, which is skipped; that is how "\" alone stays
        // at the root.
        if (!key.empty())
            block = FindChild(block->Children, QString::fromUtf8(key.data(), qsizetype(key.size())));
    }
    return block;
}

}  // namespace

std::optional<FixedFileInfo> DecodeFixedFileInfo(std::string_view bytes)
{
    if (bytes.size() < FixedFileInfo::EncodedSize)
        return std::nullopt;
    uint32_t words[13];
    for (size_t i = 0; i < 13; ++i)
        words[i] = qFromLittleEndian<quint32>(bytes.data() + 4 * i);
    // Initialised by position, so the words must keep the order in which the fields are declared.
    return FixedFileInfo{words[0], words[1], words[2], words[3],  words[4],  words[5], words[6],
                         words[7], words[8], words[9], words[10], words[11], words[12]};
}

std::string EncodeFixedFileInfo(const FixedFileInfo& info)
{
    const uint32_t words[13] = {info.dwSignature,     info.dwStrucVersion,     info.dwFileVersionMS,
                                info.dwFileVersionLS, info.dwProductVersionMS, info.dwProductVersionLS,
                                info.dwFileFlagsMask, info.dwFileFlags,        info.dwFileOS,
                                info.dwFileType,      info.dwFileSubtype,      info.dwFileDateMS,
                                info.dwFileDateLS};
    std::string bytes(FixedFileInfo::EncodedSize, '\0');
    for (size_t i = 0; i < 13; ++i)
        qToLittleEndian<quint32>(words[i], bytes.data() + 4 * i);
    return bytes;
}

std::string TranslationKey(uint16_t languageId, uint16_t codePage)
{
    // Eight digits and the NUL; 16-bit values never need more than four digits each.
    char text[9];
    std::snprintf(text, sizeof text, "%04X%04X", unsigned(languageId), unsigned(codePage));
    return text;
}

std::optional<VersionBlock> ParseVersionBlock(std::string_view data)
{
    if (data.size() < HeaderSize)
        return std::nullopt;
    const size_t length = U16(data, 0);
    const size_t valueLength = U16(data, 2);
    const uint16_t type = U16(data, 4);
    // The offsets below are held against length, so length itself must first fit in data.
    if (length < HeaderSize || length > data.size())
        return std::nullopt;
    const std::string_view block = data.substr(0, length);

    VersionBlock result;
    result.Length = length;
    result.IsText = type == 1;
    size_t keyEnd = HeaderSize;
    for (;; keyEnd += 2) {
        if (keyEnd + 2 > length)
            return std::nullopt;  // key not terminated inside the block
        if (U16(block, keyEnd) == 0)
            break;
    }
    result.Key = DecodeUtf16(block.substr(HeaderSize, keyEnd - HeaderSize));

    // With the key "VS_VERSION_INFO" the NUL is at 36, so the value starts at Align4(38) = 40. A
    // block may end right after its key, without padding; the cap then keeps room from wrapping
    // below zero.
    const size_t valueStart = std::min(Align4(keyEnd + 2), length);
    const size_t room = length - valueStart;
    // Text lengths count UTF-16 units: "1.0" with its NUL is stored as 4 and takes 8 bytes. If 8
    // was stored instead, the 16 computed here is cut to the room left.
    size_t valueSize = result.IsText ? valueLength * 2 : valueLength;
    if (valueSize > room) {
        // Some resource compilers count text in bytes rather than characters;
        // the text still ends with the block. A binary value must fit.
        if (!result.IsText)
            return std::nullopt;
        valueSize = room;
    }
    result.Value = block.substr(valueStart, valueSize);
    result.Children = block.substr(std::min(Align4(valueStart + valueSize), length));
    return result;
}

std::optional<std::string_view> VerQueryValue(std::string_view info, std::string_view subBlock)
{
    const auto block = FindBlock(info, subBlock);
    if (!block)
        return std::nullopt;
    return block->Value;
}

std::optional<std::string> VerQueryString(std::string_view info, std::string_view subBlock)
{
    const auto value = VerQueryValue(info, subBlock);
    if (!value)
        return std::nullopt;
    return QString::fromStdU16String(DecodeUtf16(*value)).toStdString();
}
