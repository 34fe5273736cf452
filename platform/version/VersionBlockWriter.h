#pragma once
#include "VersionBlock.h"

#include <string>
#include <utility>
#include <vector>

// Writing the version-information format that VersionBlock.h reads. The build
// uses it to give the program its own version record, and tests use it to
// make version data with whatever shape they need.

// One block to write: text values are given as UTF-8 and written as
// NUL-terminated UTF-16LE (an empty text as no value at all, as the blocks
// that only hold children have it), binary values are written as they stand.
struct VersionNode {
    std::string Key;
    std::string Value;
    bool IsText = false;
    std::vector<VersionNode> Children;
};

// Throws Exception when a block grows past the format's 16-bit lengths.
std::string EncodeVersionBlock(const VersionNode& node);

// What a program's version record says: the fixed record, one translation and
// its text values, in order.
struct VersionRecord {
    FixedFileInfo Fixed;
    uint16_t LanguageId = 0;
    uint16_t CodePage = 0;
    std::vector<std::pair<std::string, std::string>> Strings;
};

// The usual tree: "VS_VERSION_INFO" holding the fixed record, then
// "StringFileInfo" with one table named after the translation, then
// "VarFileInfo" with "Translation".
VersionNode VersionInfoTree(const VersionRecord& record);
