/*
 * Keeps the characters of the items end to end in FChars and, in FEnds, the offset just past each
 * item, so an item runs from the previous end to its own. A change to one block must be matched in
 * the other. Incoming text is split into fresh blocks that then replace the old ones; saving joins
 * the items again and hands the result to the atomic writer.
 */
#include "StringList.h"

#include "AtomicFile.h"
#include "Exception.h"

#include <sys/mman.h>

#include <algorithm>
#include <climits>
#include <cstring>

void TStringList::Prefault(void* block, size_t from, size_t to)
{
    const size_t page = 4096;
    // Rounding the start up and the end down leaves only pages wholly inside the span. In a
    // page-aligned block, from 100 and to 100000 become 4096 and 98304, which is 23 pages and so
    // above the threshold of 16. The result of madvise is ignored, since pages it did not populate
    // are still faulted in on first use.
    auto begin = (reinterpret_cast<uintptr_t>(block) + from + page - 1) / page * page;
    auto end = (reinterpret_cast<uintptr_t>(block) + to) / page * page;
    if (end > begin + 16 * page)
        madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE);
}

void TStringList::CheckIndex(int index) const
{
    if (index < 0 || index >= Count())
        throw Exception("List index out of bounds (" + std::to_string(index) + ")");
}

std::string_view TStringList::StringView(int index) const
{
    CheckIndex(index);
    const auto i = static_cast<size_t>(index);
    const size_t start = Start(i);
    return std::string_view(FChars.Data() + start, FEnds.Data()[i] - start);
}

void TStringList::Add(std::string_view item)
{
    // Count and the indexes are int, so further items could not be addressed.
    if (FEnds.Size() >= static_cast<size_t>(INT_MAX))
        throw Exception("The list is full");
    FChars.Append(item.data(), item.size());
    FEnds.PushBack(FChars.Size());
}

void TStringList::Delete(int index)
{
    CheckIndex(index);
    const auto i = static_cast<size_t>(index);
    const size_t start = Start(i);
    // Taken before FEnds loses the entry. With "ab", "cde", "f" the ends are 2, 5, 6; deleting
    // item 1 leaves "abf", and lowering the later end by 3 gives 2, 3.
    const size_t length = FEnds.Data()[i] - start;
    FChars.Erase(start, length);
    FEnds.Erase(i, 1);
    for (size_t j = i; j < FEnds.Size(); ++j)
        FEnds.Data()[j] -= length;
}

void TStringList::Clear()
{
    FChars = TBlock<char>();
    FEnds = TBlock<size_t>();
}

void TStringList::ShrinkToFit()
{
    FChars.ShrinkToFit();
    FEnds.ShrinkToFit();
}

void TStringList::SetText(std::string_view text)
{
    TakeText(text);
}

void TStringList::TakeText(std::string_view text)
{
    const auto nul = text.find('\0');
    if (nul != std::string_view::npos)
        text = text.substr(0, nul);
    // The result is built aside, so text may point into this list's own characters, and an
    // exception while splitting leaves the old items in place.
    TBlock<char> chars;
    TBlock<size_t> ends;
    if (text.empty()) {
        FChars = std::move(chars);
        FEnds = std::move(ends);
        return;
    }
    chars.Reserve(text.size());
    const char* const data = text.data();
    const size_t size = text.size();
    // The next CR and the next LF at or after start, each searched again only
    // once passed, so that a text without one of them is not searched to its
    // end for every line.
    const auto find = [data, size](size_t from, char c) {
        // A missing character is reported as size, which is not below start inside the loop, so it
        // is not searched for again.
        const void* const hit = std::memchr(data + from, c, size - from);
        return hit ? static_cast<size_t>(static_cast<const char*>(hit) - data) : size;
    };
    size_t nextCr = find(0, '\r');
    size_t nextLf = find(0, '\n');
    size_t start = 0;
    while (start < size) {
        if (nextCr < start)
            nextCr = find(start, '\r');
        if (nextLf < start)
            nextLf = find(start, '\n');
        const size_t end = std::min(nextCr, nextLf);
        chars.Append(data + start, end - start);
        ends.PushBack(chars.Size());
        // The last line had no break; data[end] below would lie past the text.
        if (end == size)
            break;
        start = end + 1;
        // CR LF is one break: "a", CR LF, "b", LF gives two items, with no empty one after the
        // final break.
        if (data[end] == '\r' && start < size && data[start] == '\n')
            ++start;
    }
    // The line breaks took room that the entries do not need.
    chars.ShrinkToFit();
    ends.ShrinkToFit();
    FChars = std::move(chars);
    FEnds = std::move(ends);
}

std::string TStringList::Text() const
{
    std::string text;
    // The exact length, with two bytes per item for CR LF: "ab" and "" take 2 + 4 = 6.
    text.resize(FChars.Size() + 2 * FEnds.Size());
    char* out = text.data();
    size_t start = 0;
    for (size_t i = 0; i < FEnds.Size(); ++i) {
        const size_t end = FEnds.Data()[i];
        if (end > start)
            std::memcpy(out, FChars.Data() + start, end - start);
        out += end - start;
        *out++ = '\r';
        *out++ = '\n';
        start = end;
    }
    return text;
}

void TStringList::LoadFromFile(const std::string& path)
{
    TakeText(ReadWholeFile(path));
}

void TStringList::SaveToFile(const std::string& path) const
{
    WriteFileAtomic(path, Text());
}
