#include "caView.h"

#include "FolderWalk.h"
#include "Paths.h"

#include <utility>

TView::TView(std::string listFolder) : FAppDir(std::move(listFolder)) {}

void TView::SetIndex(int value)
{
    FIndex = value;
    if (!IsValidIndex())
        FIndex = Count() > 0 ? 0 : -1;
}

bool TView::Next(bool repeat)
{
    if (Count() < 1)
        return false;
    // Computed wide so that an index at INT_MAX cannot overflow.
    const long long next = static_cast<long long>(FIndex) + 1;
    if (next >= 0 && next < Count()) {
        FIndex = static_cast<int>(next);
        return true;
    }
    FIndex = repeat ? 0 : Count() - 1;
    return repeat;
}

bool TView::Previous(bool repeat)
{
    if (Count() < 1)
        return false;
    const long long previous = static_cast<long long>(FIndex) - 1;
    if (previous >= 0 && previous < Count()) {
        FIndex = static_cast<int>(previous);
        return true;
    }
    FIndex = repeat ? Count() - 1 : 0;
    return repeat;
}

void TView::LoadList()
{
    if (std::optional<TStringList> list = ReadList(ListPath()))
        SetLoadedList(std::move(*list));
}

std::optional<TStringList> TView::ReadList(const std::string& listPath)
{
    // Only a file is a list: a folder or a dangling link of that name is no
    // list at all, and the program scans as on a first start.
    if (!FileExists(listPath))
        return std::nullopt;
    TStringList list;
    list.LoadFromFile(listPath);
    return list;
}

std::optional<TStringList> TView::ReadList(const std::string& listPath, int index,
                                           const std::function<void(const std::string& entry)>& current)
{
    if (!FileExists(listPath))
        return std::nullopt;
    TStringList list;
    bool reached = false;
    list.LoadFromFile(listPath, index, [&](std::string_view entry) {
        reached = true;
        current(std::string(entry));
    });
    // An index that does not fit the list gives its first entry, as in SetIndex.
    if (!reached && index != 0 && list.Count() > 0)
        current(list.Strings(0));
    return list;
}

void TView::SetLoadedList(TStringList entries)
{
    TStringList::operator=(std::move(entries));
}

std::optional<std::string> TView::CurrentAfterLoad(const std::string& listPath, int index)
{
    if (!FileExists(listPath))
        return std::nullopt;
    // An index that does not fit the list gives its first entry, as in SetIndex.
    if (std::optional<std::string> entry = EntryOfFile(listPath, index))
        return entry;
    return index == 0 ? std::nullopt : EntryOfFile(listPath, 0);
}

void TView::SaveList() const
{
    SaveToFile(ListPath());
}

void TView::Rescan(const std::string& folder, const TScanFilter& filter)
{
    Clear();
    ScanDirectory(folder, filter);
    FixIndexAfterScan();
}

void TView::SetScanResult(TStringList entries)
{
    TStringList::operator=(std::move(entries));
    FixIndexAfterScan();
}

void TView::FixIndexAfterScan()
{
    // A walk grows the list step by step; what it kept in reserve is not
    // needed any more.
    ShrinkToFit();
    if (!IsValidIndex())
        FIndex = Count() > 0 ? 0 : -1;
}

void TView::ScanDirectory(const std::string& folder, const TScanFilter& filter)
{
    TWalkOptions options;
    options.calls = FFolderCalls;
    WalkFolder(folder, filter, *this, options);
}

int TView::IndexOf(std::string_view path) const
{
    for (int i = 0; i < Count(); ++i) {
        if (StringView(i) == path)
            return i;
    }
    return -1;
}

std::string TView::GetCurrentDir() const
{
    return IsValidIndex() ? DirectoryPart(StringView(FIndex)) : std::string();
}

std::string TView::GetCurrentFileName() const
{
    return IsValidIndex() ? FileNamePart(StringView(FIndex)) : std::string();
}

std::string TView::GetCurrentDocName() const
{
    const std::string name = GetCurrentFileName();
    return name.empty() ? name : ChangeFileExt(name, ".doc");
}

std::string TView::GetCurrentPath() const
{
    return IsValidIndex() ? PathAt(FIndex) : std::string();
}

std::string TView::GetCurrentDocPath() const
{
    const std::string name = GetCurrentDocName();
    return name.empty() ? name : GetCurrentDir() + name;
}

std::string TView::PathAt(int index) const
{
    const std::string_view entry = StringView(index);
    return DirectoryPart(entry) + FileNamePart(entry);
}
