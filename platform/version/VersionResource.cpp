/*
 * Both public functions go through ReadVersionInfo, which opens and parses the file anew on each
 * call. It looks for a PE resource first and for the ELF section only when there is none.
 */
#include "VersionResource.h"

#include "BinaryFile.h"
#include "ElfSection.h"
#include "PeResource.h"

#include <algorithm>
#include <optional>

namespace {

// The version information bytes, exactly as long as the root block says.
std::optional<std::string> ReadVersionInfo(const std::string& fileName)
{
    const BinaryFile file(fileName);
    if (!file.IsOpen())
        return std::nullopt;
    auto range = FindPeResource(file, RT_VERSION, VS_VERSION_INFO);
    if (!range)
        range = FindElfSection(file, VersionSectionName);
    if (!range)
        return std::nullopt;
    // The root's 16-bit length bounds the tree, whatever the container claims.
    range->Size = std::min<uint64_t>(range->Size, 0xFFFF);
    auto data = file.Read(*range);
    if (!data)
        return std::nullopt;
    const auto root = ParseVersionBlock(*data);
    if (!root)
        return std::nullopt;
    // Drops whatever the container holds after the root block. This only ever shrinks the data, as
    // ParseVersionBlock refuses a length beyond it.
    data->resize(root->Length);
    return data;
}

}  // namespace

uint32_t GetFileVersionInfoSize(const std::string& fileName)
{
    const auto data = ReadVersionInfo(fileName);
    return data ? uint32_t(data->size()) : 0;
}

bool GetFileVersionInfo(const std::string& fileName, std::span<char> data)
{
    const auto info = ReadVersionInfo(fileName);
    if (!info)
        return false;
    // A larger buffer keeps its remaining bytes unchanged.
    std::copy_n(info->begin(), std::min(info->size(), data.size()), data.begin());
    return true;
}
