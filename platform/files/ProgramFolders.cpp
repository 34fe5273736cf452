/*
 * Settles where settings, list and first scan go by one test, whether the executable's own folder
 * can be written; ChooseProgramFoldersForUser only supplies Qt's folders to ChooseProgramFolders,
 * which decides.
 */
#include "ProgramFolders.h"

#include "AtomicFile.h"
#include "Paths.h"

#include <QDir>
#include <QStandardPaths>

#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string WithSlash(std::string folder)
{
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    return folder;
}

}  // namespace

bool FolderWritable(const std::string& folder)
{
    struct stat st {};
    // For root, access() ignores the permission bits, so the mode is checked separately.
    return !folder.empty() && stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && !IsWriteProtected(st.st_mode) &&
           access(folder.c_str(), W_OK) == 0;
}

TProgramFolders FoldersBesideProgram(const std::string& exePath)
{
    const std::string folder = DirectoryPart(exePath);
    // "/opt/app/view" gives "/opt/app/view.ini" and "/opt/app/" twice.
    return {ChangeFileExt(exePath, ".ini"), folder, folder, ExecutableFolder(exePath), true};
}

TProgramFolders ChooseProgramFolders(const std::string& exePath, const std::string& configFolder,
                                     const std::string& picturesFolder, const std::string& homeFolder)
{
    // An empty configFolder must stop here: WithSlash would turn it into "/", the root.
    if (FolderWritable(ExecutableFolder(exePath)) || configFolder.empty())
        return FoldersBesideProgram(exePath);
    QDir().mkpath(QStringFromPath(configFolder));
    const std::string list = WithSlash(configFolder);
    const std::string settings = list + ChangeFileExt(FileNamePart(exePath), ".ini");
    // Passed on as given, so unlike list it may lack the trailing "/".
    const std::string scan = DirectoryExists(picturesFolder) ? picturesFolder : homeFolder;
    return {settings, list, scan, scan, false};
}

TProgramFolders ChooseProgramFoldersForUser(const std::string& exePath)
{
    // AppConfigLocation contains the application's name, which must be set before this call.
    return ChooseProgramFolders(exePath,
                                PathFromQString(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation)),
                                PathFromQString(QStandardPaths::writableLocation(QStandardPaths::PicturesLocation)),
                                PathFromQString(QDir::homePath()));
}
