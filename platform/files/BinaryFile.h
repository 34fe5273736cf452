#pragma once
#include <cstdint>
#include <optional>
#include <string>

// A span of bytes inside a file.
struct FileRange {
    uint64_t Offset = 0;
    uint64_t Size = 0;
};

// A regular file opened for reading at any offset. The program-file readers
// pick a few headers out of files that may be large, so they read just those
// bytes instead of loading the whole file. Anything that is not a regular file
// (a folder, a pipe, a device) is treated as unreadable, so a read never blocks.
class BinaryFile {
public:
    explicit BinaryFile(const std::string& path);
    ~BinaryFile();
    BinaryFile(const BinaryFile&) = delete;
    BinaryFile& operator=(const BinaryFile&) = delete;

    bool IsOpen() const { return FHandle >= 0; }
    uint64_t Size() const { return FSize; }
    // Exactly size bytes from offset, or nothing when the range leaves the file
    // or the read fails.
    std::optional<std::string> Read(uint64_t offset, uint64_t size) const;
    std::optional<std::string> Read(FileRange range) const { return Read(range.Offset, range.Size); }

private:
    int FHandle = -1;
    uint64_t FSize = 0;
};
