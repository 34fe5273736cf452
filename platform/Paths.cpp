/*
 * Splits paths as plain text at the last "/", and asks the system only for the executable's own
 * path and for the two existence checks. ChangeFileExt cuts off what ExtractFileExt finds, and
 * ExecutableFolder trims what DirectoryPart returns.
 */
#include "Paths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <vector>

std::string ExecutablePath()
{
    std::vector<char> buffer(4096);
    for (;;) {
        const ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (n < 0)
            return {};
        // readlink cuts a long path silently and adds no terminator, so a result that fills the
        // buffer may be incomplete and is read again with twice the room.
        if (static_cast<size_t>(n) < buffer.size())
            return std::string(buffer.data(), static_cast<size_t>(n));
        buffer.resize(buffer.size() * 2);
    }
}

std::string DirectoryPart(std::string_view path)
{
    const auto slash = path.rfind('/');
    return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
}

std::string FileNamePart(std::string_view path)
{
    const auto slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string ExtractFileExt(std::string_view path)
{
    const auto slash = path.rfind('/');
    const auto dot = path.rfind('.');
    // A dot before the last slash belongs to a folder: "/a.b/c" has no extension, while in
    // "/a/.rc" the whole name counts as one.
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash))
        return {};
    return std::string(path.substr(dot));
}

std::string ChangeFileExt(std::string_view path, std::string_view ext)
{
    const std::string oldExt = ExtractFileExt(path);
    std::string result(path.substr(0, path.size() - oldExt.size()));
    result += ext;
    return result;
}

std::string ExecutableFolder(std::string_view exePath)
{
    std::string dir = DirectoryPart(exePath);
    // The size test keeps the root "/" from becoming empty.
    if (dir.size() > 1 && dir.back() == '/')
        dir.pop_back();
    return dir;
}

bool FileExists(const std::string& path)
{
    struct stat st {};
    return !path.empty() && stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool DirectoryExists(const std::string& path)
{
    struct stat st {};
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}
