#pragma once
#include <string>
#include <string_view>

// Moving a file aside before it is replaced, and deleting a file, with the
// protection rules the atomic writer keeps: a file without write permission
// bits, or one in a folder without them, is left alone even for root. Both
// report only whether they acted; the commands that use them go on either way.

// The backup name of path: beside it, its name without the last extension
// followed by ".BAK" (/out/beach.jpg gives /out/beach.BAK, /out/notes gives
// /out/notes.BAK).
std::string BackupPath(std::string_view path);

// Renames the file at path to BackupPath(path), never over anything already
// there: a missing file, a folder, a protected file or an existing backup
// leaves everything as it was. Returns whether the file was moved.
bool MoveToBackup(const std::string& path);

// Deletes the file at path for good. A folder or a protected file is left
// alone. Returns whether the file went.
bool DeleteFile(const std::string& path);
