// The version reader on arbitrary file contents: the bytes are queried as a
// version tree directly, and read as a whole file (a PE file, an ELF file or
// neither) through VerInfo. Nothing may crash, hang or leak.
#include "VerInfo.h"
#include "VersionBlock.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <string>

namespace {

// One in-memory file for the whole run, rewritten for every input.
struct MemoryFile {
    int Handle = memfd_create("fuzz_version", 0);
    std::string Path = "/proc/self/fd/" + std::to_string(Handle);
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    for (const char* path : {"\\", "\\VarFileInfo\\Translation", "\\StringFileInfo\\040904B0\\ProductName",
                             "\\\\StringFileInfo\\\\", "\\a\\b\\c\\d\\e"}) {
        VerQueryValue(bytes, path);
        VerQueryString(bytes, path);
    }

    static const MemoryFile file;
    if (file.Handle < 0 || ftruncate(file.Handle, 0) != 0 ||
        pwrite(file.Handle, data, size, 0) != static_cast<ssize_t>(size))
        __builtin_trap();
    const VerInfo info(file.Path);
    return 0;
}
