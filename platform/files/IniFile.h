#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// An INI file read and edited with the private-profile rules: section and key
// names match without regard to case, the first of duplicate keys wins, values
// are trimmed and lose one pair of enclosing quotes. Integers are what
// ParseInteger reads from the value, blanks inside its quotes trimmed as well;
// anything else gives the default. Booleans are integers.
//
// Writes change the text in memory: an existing key is changed in place, a new
// key goes after the last key of its section, a new section at the end, and
// every other line (comments, unknown keys, blank lines) is kept as it was.
// UpdateFile replaces the file atomically and throws
// Exception("Unable to write to <path>") when it cannot.
class TIniFile {
public:
    // Reads the file when it exists; a missing or unreadable file reads as empty.
    explicit TIniFile(std::string path);

    const std::string& FileName() const { return FPath; }
    // Replaces what was read with text, as if the file held it.
    void SetText(std::string_view text);

    std::string ReadString(std::string_view section, std::string_view key, std::string_view def) const;
    int32_t ReadInteger(std::string_view section, std::string_view key, int32_t def) const;
    bool ReadBool(std::string_view section, std::string_view key, bool def) const;

    void WriteString(std::string_view section, std::string_view key, std::string_view value);
    void WriteInteger(std::string_view section, std::string_view key, int32_t value);
    void WriteBool(std::string_view section, std::string_view key, bool value);

    void UpdateFile() const;
    std::string Text() const;

private:
    struct Line {
        std::string text;
        std::string ending;  // "\r\n", "\n", "\r" or "" for a last line without one
    };
    // Index of the section header line, or -1.
    int FindSection(std::string_view section) const;
    // Index of the key's line within the section that starts at header, or -1.
    int FindKey(int header, std::string_view key) const;
    int SectionEnd(int header) const;

    std::string FPath;
    std::string FBom;
    std::string FNewline = "\r\n";
    std::vector<Line> FLines;
};
