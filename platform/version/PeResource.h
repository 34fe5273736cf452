#pragma once
#include "BinaryFile.h"

#include <cstdint>
#include <optional>

// Finding a resource in a Windows program or library (32- or 64-bit PE file):
// the resource directory of the optional header leads through three levels,
// type, name and language, to the resource's data. Returns where the data of
// the resource of the given type and numeric id lies in the file (in US
// English when it comes in that language, else in its first), or nothing
// when the file is no PE file, has no such resource, or any offset on the way
// points outside the file or its sections.
std::optional<FileRange> FindPeResource(const BinaryFile& file, uint16_t type, uint16_t id);

inline constexpr uint16_t RT_VERSION = 16;
inline constexpr uint16_t VS_VERSION_INFO = 1;
