#pragma once
#include <string>
#include <string_view>
#include <vector>

// An ordered list of 8-bit strings with the text-file form the picture list is
// kept in: on reading, lines end at CR, LF or CR LF and the first NUL byte ends
// the text; on writing, every line ends with CR LF and an empty list is an
// empty file. Not sorted, duplicates allowed.
class TStringList {
public:
    TStringList() = default;
    virtual ~TStringList() = default;
    TStringList(const TStringList&) = default;
    TStringList& operator=(const TStringList&) = default;

    int Count() const { return static_cast<int>(FItems.size()); }
    // Throws Exception("List index out of bounds (i)") for an index outside the list.
    const std::string& Strings(int index) const;
    void Add(std::string item) { FItems.push_back(std::move(item)); }
    void Delete(int index);
    void Clear() { FItems.clear(); }

    void SetText(std::string_view text);
    std::string Text() const;

    // Throws Exception when the file cannot be opened or read.
    void LoadFromFile(const std::string& path);
    // Replaces the file atomically; throws EWriteError when it cannot.
    void SaveToFile(const std::string& path) const;

private:
    void CheckIndex(int index) const;
    std::vector<std::string> FItems;
};
