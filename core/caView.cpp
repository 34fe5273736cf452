/*
 * Keeps the list of pictures and the position of the current one, and fills the list by walking a
 * folder tree. Rescan empties the list and has a Walker add each file the filter admits, then
 * repairs the position; LoadList and SaveList exchange the list with a file instead. The position
 * is -1 when Rescan or SetIndex finds no pictures, and the getters for the current picture then
 * give empty strings.
 */
#include "caView.h"

#include "Paths.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

// FScanPath is copied from the member because appDir has already been moved from; this relies on
// FAppDir being declared first.
TView::TView(std::string appDir)
    : FAppDir(std::move(appDir)), FScanPath(FAppDir), FFilter(std::make_unique<TScanFilter>())
{
}

void TView::SetIndex(int value)
{
    // An index outside the list becomes 0, not the nearest end: with five pictures, 9 selects the
    // first.
    FIndex = value;
    if (!IsValidIndex())
        FIndex = Count() > 0 ? 0 : -1;
}

bool TView::Next()
{
    if (Count() < 1)
        return false;
    // Computed wide so that an index at INT_MAX cannot overflow.
    const long long next = static_cast<long long>(FIndex) + 1;
    if (next >= 0 && next < Count()) {
        FIndex = static_cast<int>(next);
        return true;
    }
    // At the end of five pictures, index 4 goes to 0 and the result is true with FRepeat; without
    // it the index stays 4 and the result is false.
    FIndex = FRepeat ? 0 : Count() - 1;
    return FRepeat;
}

bool TView::Previous()
{
    if (Count() < 1)
        return false;
    const long long previous = static_cast<long long>(FIndex) - 1;
    if (previous >= 0 && previous < Count()) {
        FIndex = static_cast<int>(previous);
        return true;
    }
    FIndex = FRepeat ? Count() - 1 : 0;
    return FRepeat;
}

void TView::SetFilter(const TScanFilter& filter)
{
    FFilter->SetJpg(filter.GetJpg());
    FFilter->SetBmp(filter.GetBmp());
}

void TView::LoadList()
{
    // Only a file is a list: a folder or a dangling link of that name is no
    // list at all, and the program scans as on a first start.
    const std::string path = ListPath();
    if (FileExists(path))
        LoadFromFile(path);
}

void TView::SaveList() const
{
    SaveToFile(ListPath());
}

void TView::Rescan()
{
    Clear();
    ScanDirectory(FScanPath);
    // The new list may be shorter than the old one, so an index it no longer covers goes back to
    // the first picture.
    if (!IsValidIndex())
        FIndex = Count() > 0 ? 0 : -1;
}

namespace {

// A folder on the current descent path, so that a link back to an ancestor
// is not walked again and again.
struct FolderId {
    dev_t device;
    ino_t inode;
};

bool AdmittedExtension(const std::string& name, const TScanFilter& filter)
{
    // The length counts the dot, so only three-letter extensions pass: "a.JPG" does, "a.jpeg" does
    // not.
    const auto dot = name.rfind('.');
    if (dot == std::string::npos || name.size() - dot != 4)
        return false;
    char ext[4];
    // tolower is undefined for negative values, which bytes of UTF-8 names can be where char is
    // signed.
    for (int i = 0; i < 3; ++i)
        ext[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(name[dot + 1 + static_cast<size_t>(i)])));
    ext[3] = '\0';
    const std::string_view lowered(ext, 3);
    return (filter.GetJpg() && lowered == "jpg") || (filter.GetBmp() && lowered == "bmp");
}

class Walker {
public:
    Walker(TView& view, const TScanFilter& filter) : FView(view), FFilter(filter) {}

    // Walks depth first, adding files as readdir gives them. A folder that cannot be opened is
    // skipped and the rest of the walk goes on.
    void Walk(const std::string& folder)
    {
        DIR* dir = opendir(folder.c_str());
        if (!dir)
            return;
        struct stat self {};
        // Folders are compared by device and inode, since a link gives the same folder another
        // path. Only ancestors are checked, so a folder linked from two separate branches is
        // walked twice.
        if (fstat(dirfd(dir), &self) == 0) {
            for (const auto& id : FPath) {
                if (id.device == self.st_dev && id.inode == self.st_ino) {
                    closedir(dir);
                    return;
                }
            }
        }
        FPath.push_back({self.st_dev, self.st_ino});
        while (const dirent* entry = readdir(dir)) {
            const char* name = entry->d_name;
            if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0')))
                continue;
            std::string full = folder;
            full += '/';
            full += name;
            bool isDir = false;
            switch (entry->d_type) {
            case DT_DIR:
                isDir = true;
                break;
            case DT_REG:
                break;
            case DT_LNK:
            case DT_UNKNOWN: {
                // stat follows the link, so a linked folder is walked and a linked file is judged
                // by the link's own name. It also settles entries whose type the file system does
                // not report.
                struct stat st {};
                if (stat(full.c_str(), &st) != 0)
                    continue;  // a dangling link or an entry gone meanwhile adds nothing
                isDir = S_ISDIR(st.st_mode);
                break;
            }
            default:
                break;  // devices, pipes and sockets are files to the walk
            }
            if (isDir)
                Walk(full);
            else if (AdmittedExtension(full.substr(full.size() - std::strlen(name)), FFilter))
                FView.Add(std::move(full));
        }
        // Must match the push above, or a finished folder would still count as an ancestor and be
        // skipped elsewhere.
        FPath.pop_back();
        if (closedir(dir) != 0)
            std::perror("Unable to close directory");
    }

private:
    TView& FView;
    const TScanFilter& FFilter;
    std::vector<FolderId> FPath;
};

} // namespace

void TView::ScanDirectory(const std::string& folder)
{
    Walker(*this, *FFilter).Walk(folder);
}

std::string TView::GetCurrentDir() const
{
    return IsValidIndex() ? DirectoryPart(Strings(FIndex)) : std::string();
}

std::string TView::GetCurrentFileName() const
{
    return IsValidIndex() ? FileNamePart(Strings(FIndex)) : std::string();
}

std::string TView::GetCurrentDocName() const
{
    const std::string name = GetCurrentFileName();
    return name.empty() ? name : ChangeFileExt(name, ".doc");
}

double TView::ZoomRatio(int height, int /*width*/) const
{
    // A picture 600 high shown at 300 gives 0.5; a height of 0 gives 0.0 instead of a division by
    // zero.
    return PictureHeight == 0 ? 0.0 : static_cast<double>(height) / PictureHeight;
}
