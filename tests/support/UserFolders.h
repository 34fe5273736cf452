#pragma once
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>
#include <QUrl>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

// The user folders of a test program, temporary for its whole run: home,
// the cache (where a session keeps its diary index) and the data folder
// (where the home Trash is). They lie in the temporary folder the tests'
// own folders lie in, on one file system with them, so that a file a test
// moves to the Trash lands in this home's Trash: never in the real user's,
// nor in a Trash at the top of the disk.
class TestUserFolders {
public:
    TestUserFolders()
    {
        if (!FHome.isValid())
            return;
        const QString home = FHome.path();
        QDir().mkpath(home + QStringLiteral("/.cache"));
        qputenv("HOME", QFile::encodeName(home));
        qputenv("XDG_CACHE_HOME", QFile::encodeName(home + QStringLiteral("/.cache")));
        qputenv("XDG_DATA_HOME", QFile::encodeName(home + QStringLiteral("/.local/share")));
    }
    bool IsValid() const { return FHome.isValid(); }

private:
    QTemporaryDir FHome;
};

// An environment variable set while the object lives; the old value (or its
// absence) comes back afterwards.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const std::string& value)
        : FName(name), FOld(qgetenv(name)), FHad(qEnvironmentVariableIsSet(name))
    {
        qputenv(name, QByteArray::fromStdString(value));
    }
    ~ScopedVariable()
    {
        if (FHad)
            qputenv(FName, FOld);
        else
            qunsetenv(FName);
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    const char* FName;
    QByteArray FOld;
    bool FHad;
};

// While it lives, no home Trash can be made: the data folder is one in which
// a plain file holds the name "Trash". A file on the home's file system then
// finds no Trash, as one on a disk where none can be made does.
class NoHomeTrash {
public:
    explicit NoHomeTrash(const std::string& dataFolder) : FData("XDG_DATA_HOME", dataFolder)
    {
        std::filesystem::create_directories(dataFolder);
        std::ofstream(dataFolder + "/Trash") << "not a folder";
    }

private:
    ScopedVariable FData;
};

// The home Trash as the program finds it ($XDG_DATA_HOME/Trash).
inline std::string HomeTrash()
{
    return QFile::encodeName(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                             QStringLiteral("/Trash"))
        .toStdString();
}

// One file in a Trash, as its information file records it.
struct TrashEntry {
    std::string file;          // the file itself, in the Trash's files/
    std::string info;          // its information file, in info/
    std::string originalPath;  // Path=, unescaped
    std::string deletionDate;  // DeletionDate=
};

// The record of a file in a Trash's files/ folder: info/<its name>.trashinfo.
// Nothing when there is none, or it lacks the [Trash Info] group.
inline std::optional<TrashEntry> TrashRecordOf(const std::string& fileInTrash)
{
    const std::filesystem::path file(fileInTrash);
    TrashEntry entry;
    entry.file = fileInTrash;
    entry.info = (file.parent_path().parent_path() / "info" / (file.filename().string() + ".trashinfo")).string();
    std::ifstream in(entry.info);
    bool group = false;
    for (std::string line; std::getline(in, line);) {
        if (line == "[Trash Info]")
            group = true;
        else if (line.rfind("Path=", 0) == 0)
            entry.originalPath =
                QFile::encodeName(QUrl::fromPercentEncoding(QByteArray::fromStdString(line.substr(5)))).toStdString();
        else if (line.rfind("DeletionDate=", 0) == 0)
            entry.deletionDate = line.substr(13);
    }
    if (!group)
        return std::nullopt;
    return entry;
}

// The entry of the file that was at originalPath, in the home Trash.
inline std::optional<TrashEntry> FindInTrash(const std::string& originalPath)
{
    std::error_code error;
    for (const auto& file : std::filesystem::directory_iterator(HomeTrash() + "/files", error)) {
        if (auto entry = TrashRecordOf(file.path().string()); entry && entry->originalPath == originalPath)
            return entry;
    }
    return std::nullopt;
}

// Puts a trashed file back where it was, as a file manager restores it: the
// file moves from files/ to the path its record names, and the record goes.
inline bool RestoreFromTrash(const TrashEntry& entry)
{
    return std::rename(entry.file.c_str(), entry.originalPath.c_str()) == 0 && std::remove(entry.info.c_str()) == 0;
}
