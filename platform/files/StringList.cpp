#include "StringList.h"

#include "AtomicFile.h"
#include "Exception.h"
#include "LargeBlock.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>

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

namespace {

// Splits text that arrives in pieces into lines: a line ends at CR, LF or
// CR LF (also when the CR ends one piece and the LF starts the next), the
// text after the last line break is a line when it is not empty, and the
// first NUL ends the text. Each line's text goes to sink.Text, in one or more
// parts, and its end to sink.EndLine.
template <class Sink>
class TLineSplitter {
public:
    explicit TLineSplitter(Sink& sink) : FSink(sink) {}

    void Feed(std::string_view piece)
    {
        if (FEnded)
            return;
        if (const void* nul = std::memchr(piece.data(), '\0', piece.size())) {
            piece = piece.substr(0, static_cast<size_t>(static_cast<const char*>(nul) - piece.data()));
            FEnded = true;
        }
        const char* const data = piece.data();
        const size_t size = piece.size();
        size_t start = 0;
        if (FAfterCr && size > 0) {
            FAfterCr = false;
            if (data[0] == '\n')
                start = 1;
        }
        // The next CR and the next LF at or after start, each searched again
        // only once passed, so that text without one of them is not searched
        // to its end for every line.
        const auto find = [data, size](size_t from, char c) {
            const void* const hit = from < size ? std::memchr(data + from, c, size - from) : nullptr;
            return hit ? static_cast<size_t>(static_cast<const char*>(hit) - data) : size;
        };
        size_t nextCr = find(start, '\r');
        size_t nextLf = find(start, '\n');
        while (start < size) {
            if (nextCr < start)
                nextCr = find(start, '\r');
            if (nextLf < start)
                nextLf = find(start, '\n');
            const size_t end = std::min(nextCr, nextLf);
            FSink.Text(data + start, end - start);
            if (end == size) {
                FOpenLine = true;  // goes on in the next piece, or is the last line
                break;
            }
            FOpenLine = false;
            FSink.EndLine();
            start = end + 1;
            if (data[end] == '\r') {
                if (start == size)
                    FAfterCr = true;
                else if (data[start] == '\n')
                    ++start;
            }
        }
    }

    void Finish()
    {
        if (FOpenLine) {
            FOpenLine = false;
            FSink.EndLine();
        }
    }

private:
    Sink& FSink;
    bool FAfterCr = false;
    bool FOpenLine = false;
    bool FEnded = false;
};

// Keeps the text of one line of a list file and stops the reading there by
// throwing TFound; the line before it is numbered on the way.
class TLineFinder {
public:
    struct TFound {};

    explicit TLineFinder(int wanted) : FWanted(wanted) {}

    void Text(const char* data, size_t size)
    {
        if (FLine == FWanted)
            FText.append(data, size);
    }
    void EndLine()
    {
        if (FLine == FWanted)
            throw TFound{};
        ++FLine;
    }
    std::string& Found() { return FText; }

private:
    int FWanted;
    int FLine = 0;
    std::string FText;
};

}  // namespace

// The lines of a list file as the list's own entries: the characters one
// after another, the ends beside them.
class TStringList::TSplitter {
public:
    using TReached = std::function<void(std::string_view entry)>;

    TSplitter(size_t size, int watched = -1, const TReached* reached = nullptr)
        : FWatched(watched < 0 ? SIZE_MAX : static_cast<size_t>(watched)), FReached(reached)
    {
        FChars.Reserve(size);
    }

    void Feed(std::string_view piece) { FLines.Feed(piece); }
    void Text(const char* data, size_t size) { FChars.Append(data, size); }
    void EndLine()
    {
        const size_t start = FEnds.Size() == 0 ? 0 : FEnds.Data()[FEnds.Size() - 1];
        FEnds.PushBack(FChars.Size());
        if (FReached && FEnds.Size() - 1 == FWatched)
            (*FReached)(std::string_view(FChars.Data() + start, FChars.Size() - start));
    }

    void Finish(TStringList& list)
    {
        FLines.Finish();
        // The line breaks took room that the entries do not need.
        FChars.ShrinkToFit();
        FEnds.ShrinkToFit();
        list.FChars = std::move(FChars);
        list.FEnds = std::move(FEnds);
    }

private:
    size_t FWatched;  // SIZE_MAX: none
    const TReached* FReached;
    TBlock<char> FChars;
    TBlock<size_t> FEnds;
    TLineSplitter<TSplitter> FLines{*this};
};

void TStringList::SetText(std::string_view text)
{
    TSplitter splitter(text.size());
    splitter.Feed(text);
    splitter.Finish(*this);
}

void TStringList::WriteText(char* out) const
{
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
}

std::string TStringList::Text() const
{
    std::string text;
    text.resize(FChars.Size() + 2 * FEnds.Size());
    WriteText(text.data());
    return text;
}

void TStringList::LoadFromFile(const std::string& path)
{
    LoadFromFile(path, -1, {});
}

void TStringList::LoadFromFile(const std::string& path, int watched,
                               const std::function<void(std::string_view entry)>& reached)
{
    // Straight from the file's pieces into the list, without a copy of the
    // whole text in between.
    std::unique_ptr<TSplitter> splitter;
    ReadWholeFile(path, [&](std::string_view piece, size_t size) {
        if (!splitter)
            splitter = std::make_unique<TSplitter>(size, watched, reached ? &reached : nullptr);
        splitter->Feed(piece);
    });
    if (splitter)
        splitter->Finish(*this);
    else
        Clear();
}

std::optional<std::string> TStringList::EntryOfFile(const std::string& path, int index)
{
    if (index < 0)
        return std::nullopt;
    TLineFinder finder(index);
    TLineSplitter<TLineFinder> lines(finder);
    try {
        ReadWholeFile(path, [&lines](std::string_view piece, size_t) { lines.Feed(piece); });
        lines.Finish();
    } catch (const TLineFinder::TFound&) {
        return std::move(finder.Found());
    }
    return std::nullopt;
}

void TStringList::SaveToFile(const std::string& path) const
{
    // In a block of our own rather than Text(): a string would first fill
    // the whole size with zeros and fault its pages in one by one.
    TBlock<char> text;
    const size_t size = FChars.Size() + 2 * FEnds.Size();
    text.Reserve(size);
    if (size > 0)
        WriteText(text.Data());
    text.SetSize(size);
    WriteFileAtomic(path, std::string_view(text.Data(), text.Size()));
}
