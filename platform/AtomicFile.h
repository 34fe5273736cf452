#pragma once
#include <string>
#include <string_view>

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

// Reads a whole file; throws Exception("Cannot open file \"<path>\". <reason>")
// when it cannot be opened or read.
std::string ReadWholeFile(const std::string& path);
