/*
 * Holds an INI file as a list of lines, each with its own line ending, and answers reads and edits
 * by searching that list anew. SetText splits the text, and Text joins the lines again, so an
 * unedited file comes back byte for byte. Reads and writes both find the section header first and
 * then the key between it and the next header. The integer and boolean forms all pass through
 * ReadString and WriteString. Edits stay in memory until UpdateFile is called.
 */
#include "IniFile.h"

#include "AtomicFile.h"
#include "Convert.h"
#include "Exception.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Only A to Z are folded, whatever the locale, so bytes of non-ASCII letters must match exactly.
// Sizes are compared first because std::equal reads as many characters of b as a has.
bool SameText(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; };
               return lower(static_cast<unsigned char>(x)) == lower(static_cast<unsigned char>(y));
           });
}

// "[name]" with optional blanks around; the name runs to the first "]".
bool SectionName(std::string_view line, std::string_view& name)
{
    line = Trim(line);
    if (line.empty() || line.front() != '[')
        return false;
    // The name starts at index 1, so its length is close - 1: in "[ab]" the bracket is at 3 and
    // the length is 2. Without a "]" the rest of the line is the name.
    const auto close = line.find(']');
    name = Trim(line.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
    return true;
}

bool KeyValue(std::string_view line, std::string_view& key, std::string_view& value)
{
    const auto trimmed = Trim(line);
    if (trimmed.empty() || trimmed.front() == ';')
        return false;
    // The first "=" splits the line, so "a=b=c" has the key "a" and the value "b=c". A line
    // without one is no key and is passed over.
    const auto eq = line.find('=');
    if (eq == std::string_view::npos)
        return false;
    key = Trim(line.substr(0, eq));
    value = Trim(line.substr(eq + 1));
    return true;
}

}  // namespace

TIniFile::TIniFile(std::string path) : FPath(std::move(path))
{
    try {
        SetText(ReadWholeFile(FPath));
    } catch (const Exception&) {
        // A missing or unreadable file reads as empty, as profile reads do.
    }
}

void TIniFile::SetText(std::string_view text)
{
    FLines.clear();
    FBom.clear();
    FNewline = "\r\n";
    if (text.starts_with("\xEF\xBB\xBF")) {
        FBom = text.substr(0, 3);
        text.remove_prefix(3);
    }
    bool newlineSeen = false;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            FLines.push_back({std::string(text.substr(start)), ""});
            break;
        }
        size_t next = end + 1;
        // A "\r" directly followed by "\n" is one ending; a lone "\r" or "\n" ends a line as well.
        if (text[end] == '\r' && next < text.size() && text[next] == '\n')
            ++next;
        FLines.push_back({std::string(text.substr(start, end - start)), std::string(text.substr(end, next - end))});
        // The first ending found becomes the one for lines added later; a text without any keeps
        // "\r\n".
        if (!newlineSeen) {
            FNewline = FLines.back().ending;
            newlineSeen = true;
        }
        start = next;
    }
}

int TIniFile::FindSection(std::string_view section) const
{
    for (size_t i = 0; i < FLines.size(); ++i) {
        std::string_view name;
        if (SectionName(FLines[i].text, name) && SameText(name, Trim(section)))
            return static_cast<int>(i);
    }
    return -1;
}

int TIniFile::SectionEnd(int header) const
{
    for (size_t i = static_cast<size_t>(header) + 1; i < FLines.size(); ++i) {
        std::string_view name;
        if (SectionName(FLines[i].text, name))
            return static_cast<int>(i);
    }
    return static_cast<int>(FLines.size());
}

int TIniFile::FindKey(int header, std::string_view key) const
{
    const int end = SectionEnd(header);
    for (int i = header + 1; i < end; ++i) {
        std::string_view k, v;
        // The search stops at the first match, so reads and writes agree on which of several
        // duplicate keys counts.
        if (KeyValue(FLines[static_cast<size_t>(i)].text, k, v) && SameText(k, Trim(key)))
            return i;
    }
    return -1;
}

std::string TIniFile::ReadString(std::string_view section, std::string_view key, std::string_view def) const
{
    const int header = FindSection(section);
    if (header < 0)
        return std::string(def);
    const int line = FindKey(header, key);
    if (line < 0)
        return std::string(def);
    std::string_view k, value;
    KeyValue(FLines[static_cast<size_t>(line)].text, k, value);
    // The size check keeps a value that is a single quote character from being taken as its own
    // closing quote.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return std::string(value);
}

int32_t TIniFile::ReadInteger(std::string_view section, std::string_view key, int32_t def) const
{
    return ParseInteger(Trim(ReadString(section, key, ""))).value_or(def);
}

bool TIniFile::ReadBool(std::string_view section, std::string_view key, bool def) const
{
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

void TIniFile::WriteString(std::string_view section, std::string_view key, std::string_view value)
{
    std::string entry = std::string(Trim(key)) + "=" + std::string(value);
    int header = FindSection(section);
    if (header < 0) {
        // A last line without an ending would otherwise run together with the new header.
        if (!FLines.empty() && FLines.back().ending.empty())
            FLines.back().ending = FNewline;
        FLines.push_back({"[" + std::string(Trim(section)) + "]", FNewline});
        FLines.push_back({std::move(entry), FNewline});
        return;
    }
    const int line = FindKey(header, key);
    if (line >= 0) {
        // Everything up to and including the first "=" stays: writing "new" over "Key = old" gives
        // "Key =new". The line ending is a separate field and is not touched.
        auto& text = FLines[static_cast<size_t>(line)].text;
        // Keep the key as the file spells it.
        text = text.substr(0, text.find('=') + 1) + std::string(value);
        return;
    }
    // After the section's last non-blank line, so blank separators stay below.
    int insertAt = SectionEnd(header);
    // With the header at 0, a key at 1, a blank line at 2 and the next header at 3, insertAt goes
    // from 3 to 2. It never drops below header + 1, so the entry cannot land above its header.
    while (insertAt > header + 1 && Trim(FLines[static_cast<size_t>(insertAt - 1)].text).empty())
        --insertAt;
    auto& before = FLines[static_cast<size_t>(insertAt - 1)];
    if (before.ending.empty())
        before.ending = FNewline;
    FLines.insert(FLines.begin() + insertAt, {std::move(entry), FNewline});
}

void TIniFile::WriteInteger(std::string_view section, std::string_view key, int32_t value)
{
    WriteString(section, key, std::to_string(value));
}

void TIniFile::WriteBool(std::string_view section, std::string_view key, bool value)
{
    WriteString(section, key, value ? "1" : "0");
}

std::string TIniFile::Text() const
{
    std::string text = FBom;
    for (const auto& line : FLines)
        text += line.text + line.ending;
    return text;
}

void TIniFile::UpdateFile() const
{
    try {
        WriteFileAtomic(FPath, Text());
    } catch (const EWriteError&) {
        throw Exception("Unable to write to " + FPath);
    }
}
