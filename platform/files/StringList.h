#pragma once
#include "LargeBlock.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

// An ordered list of 8-bit strings with the text-file form the picture list is
// kept in: on reading, lines end at CR, LF or CR LF and the first NUL byte ends
// the text; on writing, every line ends with CR LF and an empty list is an
// empty file. Not sorted, duplicates allowed.
//
// The entries are kept one after another in a single character block with
// the end of each in a table beside it, so that a list of a million paths
// costs little more than their characters (a string object per entry would
// double that) and loading a list file is two allocations, not one per line.
// Both blocks grow and shrink with realloc, which moves a large block by
// remapping its pages: a list that grows entry by entry during a folder walk
// is not copied again and again.
class TStringList {
public:
    TStringList() = default;
    virtual ~TStringList() = default;
    TStringList(const TStringList&) = default;
    TStringList& operator=(const TStringList&) = default;
    TStringList(TStringList&&) noexcept = default;
    TStringList& operator=(TStringList&&) noexcept = default;

    int Count() const { return static_cast<int>(FEnds.Size()); }
    // A copy of entry index. Throws Exception("List index out of bounds (i)")
    // for an index outside the list.
    std::string Strings(int index) const { return std::string(StringView(index)); }
    // Entry index without a copy, valid until the list next changes; throws as
    // Strings does.
    std::string_view StringView(int index) const;
    void Add(std::string_view item);
    // Moves every later entry's characters: linear in the size of the list.
    void Delete(int index);
    // Removes every entry and gives the memory back.
    void Clear();
    // Gives back the room kept for entries still to come.
    void ShrinkToFit();

    void SetText(std::string_view text);
    std::string Text() const;

    // Throws Exception when the file cannot be opened or read.
    void LoadFromFile(const std::string& path);
    // The same, handing entry watched to reached as soon as it has been read,
    // before the rest of the file: a caller can start on that entry while the
    // list is still being read. reached is not called when the file holds no
    // such entry.
    void LoadFromFile(const std::string& path, int watched, const std::function<void(std::string_view entry)>& reached);
    // Entry index of the list file at path as LoadFromFile would read it,
    // reading the file only as far as that entry: the one entry a caller
    // needs without the cost of the whole list. Nothing when the file holds
    // no such entry; throws as LoadFromFile does.
    static std::optional<std::string> EntryOfFile(const std::string& path, int index);
    // Replaces the file atomically; throws EWriteError when it cannot.
    void SaveToFile(const std::string& path) const;

private:
    // Items of a plain type in one block from malloc.
    template <typename T>
    class TBlock {
        static_assert(std::is_trivially_copyable_v<T>);

    public:
        TBlock() = default;
        ~TBlock() { std::free(FData); }
        TBlock(const TBlock& other) { Append(other.FData, other.FSize); }
        TBlock& operator=(const TBlock& other)
        {
            TBlock copy(other);
            Swap(copy);
            return *this;
        }
        TBlock(TBlock&& other) noexcept { Swap(other); }
        TBlock& operator=(TBlock&& other) noexcept
        {
            TBlock moved(std::move(other));
            Swap(moved);
            return *this;
        }
        void Swap(TBlock& other) noexcept
        {
            std::swap(FData, other.FData);
            std::swap(FSize, other.FSize);
            std::swap(FCapacity, other.FCapacity);
        }

        T* Data() const { return FData; }
        size_t Size() const { return FSize; }
        void Append(const T* items, size_t count)
        {
            if (count == 0)
                return;
            if (FCapacity - FSize < count)
                Grow(count);
            std::memcpy(FData + FSize, items, count * sizeof(T));
            FSize += count;
        }
        void PushBack(T item) { Append(&item, 1); }
        void Erase(size_t at, size_t count)
        {
            if (count == 0)
                return;
            std::memmove(FData + at, FData + at + count, (FSize - at - count) * sizeof(T));
            FSize -= count;
        }
        // Room for count items more, so that the next appends do not move the block.
        void Reserve(size_t count)
        {
            if (FCapacity - FSize < count)
                Resize(FSize + count);
        }
        void SetSize(size_t size) { FSize = size; }  // size <= capacity
        void ShrinkToFit()
        {
            if (FCapacity > FSize)
                Resize(FSize);
        }

    private:
        void Grow(size_t count)
        {
            if (count > SIZE_MAX / sizeof(T) / 2 - FSize)
                throw std::bad_alloc();
            Resize(std::max(FSize + count, std::max<size_t>(FCapacity * 2, 64)));
        }
        void Resize(size_t capacity)
        {
            if (capacity == 0) {
                std::free(FData);
                FData = nullptr;
            } else {
                void* data = std::realloc(FData, capacity * sizeof(T));
                if (!data)
                    throw std::bad_alloc();
                FData = static_cast<T*>(data);
                if (capacity > FCapacity)
                    PrefaultLargeBlock(FData, FCapacity * sizeof(T), capacity * sizeof(T));
            }
            FCapacity = capacity;
        }

        T* FData = nullptr;
        size_t FSize = 0;
        size_t FCapacity = 0;
    };

    void CheckIndex(int index) const;
    size_t Start(size_t i) const { return i == 0 ? 0 : FEnds.Data()[i - 1]; }
    class TSplitter;
    // Every entry followed by CR LF, from out on; room for it all is there.
    void WriteText(char* out) const;

    TBlock<char> FChars;   // every entry's characters, one after another
    TBlock<size_t> FEnds;  // where each entry ends in FChars; it starts where the one before ends
};
