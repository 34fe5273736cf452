#pragma once
#include "Paths.h"
#include "VersionBlock.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// The version record of one file (the program itself, for the About box):
// its fixed file information, its first translation and the text of twelve
// standard keys under that translation, as UTF-8. Reading never fails loudly:
// whatever cannot be read stays empty or zero. The object keeps copies, so
// nothing points into the file's data once a read is over.
class VerInfo {
public:
    // The keys read, in order; the string members follow the same order.
    static constexpr std::array<std::string_view, 12> VersionKeys = {
        "ProductName",    "ProductVersion",  "OriginalFilename", "FileDescription", "FileVersion",  "CompanyName",
        "LegalCopyright", "LegalTrademarks", "InternalName",     "PrivateBuild",    "SpecialBuild", "Comments"};

    // Reads the version record of fileName, the running executable by default.
    explicit VerInfo(const std::string& fileName = ExecutablePath());

    void Reset();
    void SetFileName(const std::string& fileName);
    void Read();

    int GetFileVersionMajor() const { return int(FixedInfo.dwFileVersionMS >> 16); }
    int GetFileVersionMinor() const { return int(FixedInfo.dwFileVersionMS & 0xFFFF); }
    int GetFileVersionRelease() const { return int(FixedInfo.dwFileVersionLS >> 16); }
    int GetFileVersionBuild() const { return int(FixedInfo.dwFileVersionLS & 0xFFFF); }
    // "major.minor.release.build" from the fixed record.
    std::string GetFileVersionText() const;
    std::string GetProductName() const { return ProductName; }
    std::string GetProductVersion() const { return ProductVersion; }
    std::string GetLegalNotice() const { return LegalCopyright; }

    const std::string& GetFileName() const { return FileName; }
    const FixedFileInfo& GetFixedInfo() const { return FixedInfo; }
    uint16_t GetLanguageId() const { return LanguageId; }
    uint16_t GetCodePage() const { return CodePage; }
    // The value read for one of VersionKeys; "" for any other key.
    const std::string& GetValue(std::string_view key) const;

private:
    std::string FileName;
    FixedFileInfo FixedInfo;
    uint16_t LanguageId = 0;
    uint16_t CodePage = 0;
    std::string ProductName;
    std::string ProductVersion;
    std::string OriginalFilename;
    std::string FileDescription;
    std::string FileVersion;
    std::string CompanyName;
    std::string LegalCopyright;
    std::string LegalTrademarks;
    std::string InternalName;
    std::string PrivateBuild;
    std::string SpecialBuild;
    std::string Comments;

    // The member holding each of VersionKeys, in the same order.
    static const std::array<std::string VerInfo::*, 12> Values;
};
