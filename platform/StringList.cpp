#include "StringList.h"

#include "AtomicFile.h"
#include "Exception.h"

#include <cstring>

void TStringList::CheckIndex(int index) const
{
    if (index < 0 || index >= Count())
        throw Exception("List index out of bounds (" + std::to_string(index) + ")");
}

const std::string& TStringList::Strings(int index) const
{
    CheckIndex(index);
    return FItems[static_cast<size_t>(index)];
}

void TStringList::Delete(int index)
{
    CheckIndex(index);
    FItems.erase(FItems.begin() + index);
}

void TStringList::SetText(std::string_view text)
{
    FItems.clear();
    const auto nul = text.find('\0');
    if (nul != std::string_view::npos)
        text = text.substr(0, nul);
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            FItems.emplace_back(text.substr(start));
            break;
        }
        FItems.emplace_back(text.substr(start, end - start));
        start = end + 1;
        if (text[end] == '\r' && start < text.size() && text[start] == '\n')
            ++start;
    }
}

std::string TStringList::Text() const
{
    size_t size = 0;
    for (const auto& item : FItems)
        size += item.size() + 2;
    std::string text;
    text.reserve(size);
    for (const auto& item : FItems) {
        text += item;
        text += "\r\n";
    }
    return text;
}

void TStringList::LoadFromFile(const std::string& path)
{
    SetText(ReadWholeFile(path));
}

void TStringList::SaveToFile(const std::string& path) const
{
    WriteFileAtomic(path, Text());
}
