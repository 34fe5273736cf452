/*
 * Opens a regular file once and serves reads at given offsets from that handle. FHandle and FSize
 * are set only after the checks have passed, so a failed open leaves the object closed and Read
 * returns nothing.
 */
#include "BinaryFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

BinaryFile::BinaryFile(const std::string& path)
{
    // O_NONBLOCK keeps the open itself from waiting on a FIFO; regular files
    // ignore it.
    const int handle = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (handle < 0)
        return;
    struct stat st {};
    if (fstat(handle, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(handle);
        return;
    }
    FHandle = handle;
    FSize = static_cast<uint64_t>(st.st_size);
}

BinaryFile::~BinaryFile()
{
    if (FHandle >= 0)
        close(FHandle);
}

std::optional<std::string> BinaryFile::Read(uint64_t offset, uint64_t size) const
{
    // Testing offset first keeps the subtraction from wrapping. With FSize 100, offset 90 and size
    // 20, only 10 bytes remain and the read is refused.
    if (FHandle < 0 || offset > FSize || size > FSize - offset)
        return std::nullopt;
    std::string bytes(static_cast<size_t>(size), '\0');
    size_t done = 0;
    while (done < bytes.size()) {
        // pread may return fewer bytes than asked, so each round continues at offset + done; it
        // leaves the file position alone.
        const ssize_t n = pread(FHandle, bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)  // an error, or the file shrank under us
            return std::nullopt;
        done += static_cast<size_t>(n);
    }
    return bytes;
}
