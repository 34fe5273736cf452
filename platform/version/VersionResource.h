#pragma once
#include "VersionBlock.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// The version information of a file, found the way the file's kind keeps it:
// in a Windows program or library, the version resource (type 16, id 1); in
// an ELF executable such as our own, the section named VersionSectionName.
// The data is one VS_VERSIONINFO tree (see VersionBlock.h for querying it).

inline constexpr std::string_view VersionSectionName = ".vs_version_info";

// Bytes of version information the file holds; 0 when it holds none, cannot
// be read, or its data is cut short or malformed at the root.
uint32_t GetFileVersionInfoSize(const std::string& fileName);
// Copies the file's version information into data, cut at data's size; false
// when there is none.
bool GetFileVersionInfo(const std::string& fileName, std::span<char> data);
