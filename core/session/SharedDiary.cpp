#include "SharedDiary.h"

#include "Paths.h"

#include <algorithm>
#include <bit>
#include <functional>
#include <string_view>
#include <unordered_set>
#include <utility>

#include <QCoreApplication>

namespace {

// An entry without its extension: entries that agree here lead to one diary
// file (TView's GetCurrentDocPath replaces that extension by ".doc"; this is
// the same cut on the text, without a copy).
std::string_view DiaryStem(std::string_view entry)
{
    const std::size_t slash = entry.rfind('/');
    const std::size_t dot = entry.rfind('.');
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash))
        return entry;
    return entry.substr(0, dot);
}

// The folder part of an entry, its last slash included.
std::size_t FolderLength(std::string_view entry)
{
    const std::size_t slash = entry.rfind('/');
    return slash == std::string_view::npos ? 0 : slash + 1;
}

}  // namespace

std::string TSharedDiaries::OwnerOf(const TStringList& list, int index)
{
    if (!FBuilt || FCount != list.Count()) {
        // The first question about a new list (the picture start-up shows)
        // is answered without the table: a look at the entries before it.
        if (std::exchange(FFirstQuestion, false))
            return EarlierOwner(list, index);
        Build(list);
    }
    const auto found = std::lower_bound(FLater.begin(), FLater.end(), std::pair<int, int>(index, -1));
    if (found == FLater.end() || found->first != index)
        return {};
    return list.Strings(found->second);
}

std::vector<std::string> TSharedDiaries::OthersOf(const TStringList& list, int index)
{
    if (!FBuilt || FCount != list.Count())
        Build(list);
    if (index < 0 || index >= FCount)
        return {};
    const auto found = std::lower_bound(FLater.begin(), FLater.end(), std::pair<int, int>(index, -1));
    const int owner = found != FLater.end() && found->first == index ? found->second : index;
    std::vector<std::string> others;
    if (owner != index)
        others.push_back(list.Strings(owner));
    for (const auto& [later, first] : FLater) {
        if (first == owner && later != index)
            others.push_back(list.Strings(later));
    }
    return others;
}

// The first entry before index with the same diary file, unless it is the
// same picture; one comparison of texts per entry, which mostly ends at
// the first character looked at.
std::string TSharedDiaries::EarlierOwner(const TStringList& list, int index)
{
    if (index < 0 || index >= list.Count())
        return {};
    const std::string_view entry = list.StringView(index);
    const std::string_view stem = DiaryStem(entry);
    for (int i = 0; i < index; ++i) {
        const std::string_view other = list.StringView(i);
        if (other.size() < stem.size() || (!stem.empty() && other[stem.size() - 1] != stem.back()) ||
            !other.starts_with(stem) || DiaryStem(other).size() != stem.size())
            continue;
        return other == entry ? std::string() : std::string(other);
    }
    return {};
}

void TSharedDiaries::Build(const TStringList& list)
{
    FLater.clear();
    FCount = list.Count();
    FBuilt = true;
    if (!BuildByFolder(list)) {
        FLater.clear();
        BuildWhole(list);
    }
}

// A walk lists each folder's pictures together, and only pictures of one
// folder can share a diary file: a run of entries in one folder is looked at
// with a table of its own, small enough to stay in the cache, hashing the
// names alone. False when a folder comes back after another one (a list not
// made by a walk): then only the table over the whole list will do.
bool TSharedDiaries::BuildByFolder(const TStringList& list)
{
    std::unordered_set<std::string_view> folders;
    std::vector<int> table;
    for (int begin = 0, end = 0; begin < FCount; begin = end) {
        const std::string_view first = list.StringView(begin);
        const std::size_t folderLength = FolderLength(first);
        const std::string_view folder = first.substr(0, folderLength);
        if (!folders.insert(folder).second)
            return false;
        for (end = begin + 1; end < FCount; ++end) {
            const std::string_view entry = list.StringView(end);
            if (FolderLength(entry) != folderLength || !entry.starts_with(folder))
                break;
        }
        const std::size_t size = std::bit_ceil(static_cast<std::size_t>(end - begin) * 2 + 2);
        table.assign(size, -1);
        for (int i = begin; i < end; ++i) {
            const std::string_view entry = list.StringView(i);
            const std::string_view stem = DiaryStem(entry).substr(folderLength);
            Enter(list, table, i, entry, stem, folderLength);
        }
    }
    return true;
}

// Open addressing over entry numbers: the table holds, for each diary stem
// met so far, the first entry that had it, and a stem is compared with the
// list's own text, so no entry is copied.
void TSharedDiaries::BuildWhole(const TStringList& list)
{
    std::vector<int> table(std::bit_ceil(static_cast<std::size_t>(FCount) * 2 + 2), -1);
    for (int i = 0; i < FCount; ++i) {
        const std::string_view entry = list.StringView(i);
        Enter(list, table, i, entry, DiaryStem(entry), 0);
    }
}

// Entry i, whose diary stem from offset skip on is stem, into table: it
// either starts the stem or shares the first entry's diary file.
void TSharedDiaries::Enter(const TStringList& list, std::vector<int>& table, int i, std::string_view entry,
                           std::string_view stem, std::size_t skip)
{
    const std::size_t mask = table.size() - 1;
    const std::size_t hash = std::hash<std::string_view>{}(stem);
    for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
        const int first = table[slot];
        if (first < 0) {
            table[slot] = i;
            return;
        }
        const std::string_view firstEntry = list.StringView(first);
        if (DiaryStem(firstEntry).substr(skip) != stem)
            continue;
        // The same picture listed twice shares nothing with itself.
        if (firstEntry != entry)
            FLater.emplace_back(i, first);
        return;
    }
}

QString SharedDiaryNote(const std::string& docPath, const std::string& ownerPath)
{
    return QCoreApplication::translate("TciMain", "%1 is also the diary of %2")
        .arg(QStringFromPath(FileNamePart(docPath)), QStringFromPath(FileNamePart(ownerPath)));
}
