#pragma once
#include "BinaryFile.h"

#include <optional>
#include <string_view>

// Finding a named section of an ELF file (32- or 64-bit, either byte order)
// through its section table. Returns where the section's contents lie in the
// file, or nothing when the file is no ELF file, has no section of that name
// or one without contents, or its section table or names point outside the
// file.
std::optional<FileRange> FindElfSection(const BinaryFile& file, std::string_view name);
