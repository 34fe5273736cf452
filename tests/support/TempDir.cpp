/*
 * Makes a uniquely named folder below the system's temporary one, fills it on request and deletes
 * it on destruction; file contents go in and out in binary mode.
 */
#include "TempDir.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include <cstdlib>

namespace fs = std::filesystem;

TempDir::TempDir()
{
    // mkdtemp writes the unique name over the X's in place, so it needs this writable copy.
    std::string pattern = (fs::temp_directory_path() / "tavrin-test-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    FPath = pattern;
}

TempDir::~TempDir()
{
    // Errors land here because a destructor must not throw; what cannot be removed stays behind.
    std::error_code ec;
    // Tests make folders read-only; give write access back before removing.
    for (auto it = fs::recursive_directory_iterator(FPath, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        // Runs before the increment, which has to open the folder just unlocked. Links are skipped
        // because permissions follows them and could change a target outside this folder.
        if (!it->is_symlink(ec))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    }
    fs::permissions(FPath, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(FPath, ec);
}

std::string TempDir::Write(std::string_view name, std::string_view bytes) const
{
    const fs::path path = fs::path(FPath) / fs::path(std::string(name));
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
    return path.string();
}

std::string TempDir::MakeDir(std::string_view name) const
{
    const fs::path path = fs::path(FPath) / fs::path(std::string(name));
    fs::create_directories(path);
    return path.string();
}

std::string ReadFileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}
