#pragma once
#include <string>
#include <string_view>

// Moving a file aside before it is replaced, moving a file to the Trash and
// deleting a file, with the protection rules the atomic writer keeps: a file
// without write permission bits, or one in a folder without them, is left
// alone even for root. Moving aside and deleting report only whether they
// acted; the commands that use them go on either way.

// The backup name of path: beside it, its name without the last extension
// followed by ".BAK" (/out/beach.jpg gives /out/beach.BAK, /out/notes gives
// /out/notes.BAK).
std::string BackupPath(std::string_view path);

// Renames the file at path to BackupPath(path), never over anything already
// there: a missing file, a folder, a protected file or an existing backup
// leaves everything as it was. Returns whether the file was moved.
bool MoveToBackup(const std::string& path);

// Deletes the file at path for good. A folder or a protected file is left
// alone. Returns whether the file went; when it did not, errno says why
// (ENOENT when nothing is there, EPERM for a folder or a protected file).
bool DeleteFile(const std::string& path);

// What MoveToTrash did with a file.
enum class TTrashOutcome {
    Trashed,    // in the Trash, with the record a file manager restores it from
    Missing,    // nothing at the path, or a folder
    Protected,  // the file or its folder has no write bits: left alone
    NoTrash,    // no Trash takes it (reason says why): still where it was
};

struct TTrashResult {
    TTrashOutcome outcome = TTrashOutcome::Missing;
    std::string pathInTrash;  // where a trashed file now is
    std::string reason;       // why no Trash took it, for a message
};

// Moves the file at path to the user's freedesktop Trash (QFile::moveToTrash,
// which writes the .trashinfo record beside it): the home Trash
// ($XDG_DATA_HOME/Trash) for a file on the home's file system, else the Trash
// at the top of the file's own disk. The file is renamed, never copied, so a
// file on a disk without a Trash of its own stays where it was. A protected
// file is left alone, as DeleteFile leaves it: taking it out of its folder is
// what its missing write bits forbid.
TTrashResult MoveToTrash(const std::string& path);

// What MoveWithoutReplacing did with a file.
enum class TMoveOutcome {
    Moved,
    Missing,      // nothing at the source, or a folder
    Protected,    // the file, its folder or the target's folder has no write bits: left alone
    TargetTaken,  // something is at the target already: nothing moved
    Failed,       // the system refused (reason says why): nothing moved
};

struct TMoveResult {
    TMoveOutcome outcome = TMoveOutcome::Missing;
    std::string reason;  // the system's words when the move failed
};

// Gives the file at from the name to, in one step and never over anything
// at to: renameat2 with RENAME_NOREPLACE, or where the file system cannot
// refuse a replacement in one step, a hard link at to (which fails when to
// is taken) and the removal of from. A file system with neither, or a target
// on another disk, leaves the file where it was. The protection rules of
// MoveToBackup hold for the file and for both folders.
TMoveResult MoveWithoutReplacing(const std::string& from, const std::string& to);
