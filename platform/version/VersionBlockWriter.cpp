/*
 * Turns a tree of nodes into bytes, depth first. EncodeVersionBlock appends key, value and
 * recursively encoded children behind an empty header, then fills the header in once the sizes are
 * known. VersionInfoTree builds the usual tree to pass to it.
 */
#include "VersionBlockWriter.h"

#include "Exception.h"

#include <QString>
#include <QtEndian>

namespace {

void AppendU16(std::string& out, uint16_t value)
{
    char bytes[2];
    qToLittleEndian<quint16>(value, bytes);
    out.append(bytes, 2);
}

// NUL-terminated UTF-16LE; returns the number of code units written.
size_t AppendUtf16(std::string& out, const std::string& utf8)
{
    const std::u16string text = QString::fromStdString(utf8).toStdU16String();
    for (const char16_t unit : text)
        AppendU16(out, unit);
    AppendU16(out, 0);
    return text.size() + 1;
}

void PadTo4(std::string& out)
{
    out.resize((out.size() + 3) & ~size_t(3), '\0');
}

}  // namespace

std::string EncodeVersionBlock(const VersionNode& node)
{
    std::string out(6, '\0');  // lengths are filled in at the end
    AppendUtf16(out, node.Key);
    PadTo4(out);
    // Bytes for a binary value, but UTF-16 units with the NUL for text: "1.0" counts as 4 and
    // takes 8 bytes.
    size_t valueLength = node.Value.size();
    if (node.IsText && !node.Value.empty())
        valueLength = AppendUtf16(out, node.Value);
    else
        out += node.Value;
    for (const VersionNode& child : node.Children) {
        // A child pads itself relative to its own start, so it must begin on a multiple of four.
        // Nothing is padded after the last child, which keeps that padding out of the length.
        PadTo4(out);
        out += EncodeVersionBlock(child);
    }
    // Checked before the casts below, which would turn 65536 into 0.
    if (out.size() > 0xFFFF || valueLength > 0xFFFF)
        throw Exception("Version block \"" + node.Key + "\" is too long");
    qToLittleEndian<quint16>(uint16_t(out.size()), out.data());
    qToLittleEndian<quint16>(uint16_t(valueLength), out.data() + 2);
    qToLittleEndian<quint16>(uint16_t(node.IsText ? 1 : 0), out.data() + 4);
    return out;
}

VersionNode VersionInfoTree(const VersionRecord& record)
{
    VersionNode table{TranslationKey(record.LanguageId, record.CodePage), {}, true, {}};
    for (const auto& [key, value] : record.Strings)
        table.Children.push_back({key, value, true, {}});

    // Language first, then code page: 0x0409 and 0x04B0 become the bytes 09 04 B0 04.
    std::string translation(4, '\0');
    qToLittleEndian<quint16>(record.LanguageId, translation.data());
    qToLittleEndian<quint16>(record.CodePage, translation.data() + 2);

    return VersionNode{"VS_VERSION_INFO",
                       EncodeFixedFileInfo(record.Fixed),
                       false,
                       {
                           {"StringFileInfo", {}, true, {table}},
                           {"VarFileInfo", {}, true, {{"Translation", translation, false, {}}}},
                       }};
}
