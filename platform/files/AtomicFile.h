#pragma once
#include <functional>
#include <string>
#include <string_view>

// The protection rule every change of a user's file keeps: a file or folder
// whose mode (st_mode) carries no write permission bit is neither replaced,
// moved aside nor deleted, even when root could.
bool IsWriteProtected(unsigned mode);

// Replaces the content of the file at path with data, all or nothing: the data
// goes to a temporary file in the same folder, is flushed to disk and renamed
// over the old file, so a crash, a full disk or a refused write never leaves a
// half-written file under the user's name. The file's own protection still
// holds: an existing file without write permission bits, or a folder without
// them, is refused even for root, and the old file stays as it was. A
// replaced file keeps its permission bits. Stale temporary files of earlier,
// interrupted writes of the same file are removed after a successful write.
//
// Throws EWriteError("<path>: <reason>", errno) on failure.
void WriteFileAtomic(const std::string& path, std::string_view data);

// The file a write to path replaces: a symbolic link is written through (to
// what it names), so the link itself survives the rename; anything else is
// path itself.
std::string ResolveTarget(const std::string& path);

// The largest file ReadWholeFile takes: far beyond any list or diary file, and
// short of letting a stray huge file exhaust memory.
inline constexpr unsigned long long kMaxReadSize = 256ull << 20;

// Reads a whole regular file; throws Exception("Cannot open file \"<path>\".
// <reason>") when it cannot be opened or read, is no regular file (a pipe
// would block for ever) or is larger than maxSize.
std::string ReadWholeFile(const std::string& path, unsigned long long maxSize = kMaxReadSize);
// The same, handing the content to take piece by piece with the file's size
// when it was opened, for a reader that keeps it in a form of its own.
void ReadWholeFile(const std::string& path, const std::function<void(std::string_view piece, size_t size)>& take,
                   unsigned long long maxSize = kMaxReadSize);
