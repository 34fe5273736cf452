#include "SharedDiary.h"

#include "Paths.h"

#include <algorithm>
#include <bit>
#include <functional>
#include <string_view>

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

}  // namespace

std::string TSharedDiaries::OwnerOf(const TStringList& list, int index)
{
    if (!FBuilt || FCount != list.Count())
        Build(list);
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

// Open addressing over entry numbers: the table holds, for each diary stem
// met so far, the first entry that had it, and a stem is compared with the
// list's own text, so no entry is copied.
void TSharedDiaries::Build(const TStringList& list)
{
    FLater.clear();
    FCount = list.Count();
    FBuilt = true;
    const std::size_t size = std::bit_ceil(static_cast<std::size_t>(FCount) * 2 + 2);
    const std::size_t mask = size - 1;
    std::vector<int> table(size, -1);
    for (int i = 0; i < FCount; ++i) {
        const std::string_view entry = list.StringView(i);
        const std::string_view stem = DiaryStem(entry);
        const std::size_t hash = std::hash<std::string_view>{}(stem);
        for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
            const int first = table[slot];
            if (first < 0) {
                table[slot] = i;
                break;
            }
            const std::string_view firstEntry = list.StringView(first);
            if (DiaryStem(firstEntry) != stem)
                continue;
            // The same picture listed twice shares nothing with itself.
            if (firstEntry != entry)
                FLater.emplace_back(i, first);
            break;
        }
    }
}

QString SharedDiaryNote(const std::string& docPath, const std::string& ownerPath)
{
    return QStringLiteral("%1 is also the diary of %2")
        .arg(QStringFromPath(FileNamePart(docPath)), QStringFromPath(FileNamePart(ownerPath)));
}
