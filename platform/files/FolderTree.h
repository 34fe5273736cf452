#pragma once
#include "PictureNames.h"
#include "StringList.h"

#include <sys/stat.h>

#include <chrono>
#include <functional>
#include <stop_token>
#include <string>

// The directory calls the folder walk makes. The default forwards each to the
// system call of the same kind; a test puts a slow or failing file system in
// their place. A walk calls them from the thread it runs on.
class TFolderCalls {
public:
    virtual ~TFolderCalls() = default;
    // Opens the folder name below the folder open as parentFd (AT_FDCWD: name
    // is a path) for reading its entries: a descriptor, or -1 when it cannot
    // be opened.
    virtual int OpenDir(int parentFd, const char* name);
    // Fills buffer with the folder's next entries as getdents64 does (records
    // laid out as struct dirent64); 0 at the end, -1 on an error.
    virtual long ReadEntries(int fd, void* buffer, size_t size);
    virtual int CloseDir(int fd);
    // The attributes of name below the folder open as parentFd, links followed.
    virtual int StatAt(int parentFd, const char* name, struct stat* st);
    // The attributes of an open folder.
    virtual int StatDir(int fd, struct stat* st);

    // The real calls, shared by every walk that brings none of its own.
    static TFolderCalls& Posix();
};

// How a walk is watched and stopped; the defaults walk to the end in silence.
struct TWalkOptions {
    // A stop request ends the walk before its next entry, wherever it is.
    std::stop_token stop{};
    // Told the number of pictures added so far, at most once per
    // progressInterval and once more at the end of a walk that was not stopped.
    // Runs on the walking thread.
    std::function<void(int found)> progress{};
    std::chrono::milliseconds progressInterval{200};
    // The directory calls; TFolderCalls::Posix() when null.
    TFolderCalls* calls = nullptr;
};

// Appends the full path of every picture under folder that names admits
// (TPictureNames::Admits, by the name alone) to into, depth first in the
// order the file system lists the entries; returns false when a stop request
// ended it early, leaving a part of the pictures in into. The walk touches
// nothing but into, so a worker thread may fill a list of its own while the
// window shows another.
//
// Full paths are folder + "/" + name, a separator doubled when folder ends in
// one. Hidden entries are walked and listed; "." and ".." are not. Entry types
// come from the folder's listing, with an attribute query only for links and
// entries of unknown type; an entry whose attributes cannot be read adds
// nothing, and so does a folder that cannot be opened, or whose path is too
// long for the system to open by name (PATH_MAX). Links are followed,
// but a folder that is already on the way down from folder (same device and
// inode) is never entered again. A folder that fails to close is reported on
// standard error ("Unable to close directory: <reason>") and the walk goes on.
bool WalkFolderTree(const std::string& folder, TPictureNames names, TStringList& into,
                    const TWalkOptions& options = {});
