/*
 * Loads a file's version data into one local buffer and copies out what is wanted. Read goes in
 * stages, the fixed record, the translation, then the strings, and a stage that fails ends it with
 * the earlier results kept. Values and VersionKeys are paired by position, so a change to one
 * needs the same change in the other.
 */
#include "VerInfo.h"

#include "VersionResource.h"

#include <vector>

const std::array<std::string VerInfo::*, 12> VerInfo::Values = {
    &VerInfo::ProductName,  &VerInfo::ProductVersion, &VerInfo::OriginalFilename, &VerInfo::FileDescription,
    &VerInfo::FileVersion,  &VerInfo::CompanyName,    &VerInfo::LegalCopyright,   &VerInfo::LegalTrademarks,
    &VerInfo::InternalName, &VerInfo::PrivateBuild,   &VerInfo::SpecialBuild,     &VerInfo::Comments};

VerInfo::VerInfo(const std::string& fileName)
{
    Reset();
    SetFileName(fileName);
}

// Leaves FileName alone, which lets Read begin with a reset and still know its file.
void VerInfo::Reset()
{
    FixedInfo = {};
    LanguageId = 0;
    CodePage = 0;
    for (const auto value : Values)
        (this->*value).clear();
}

void VerInfo::SetFileName(const std::string& fileName)
{
    FileName = fileName;
    Read();
}

void VerInfo::Read()
{
    Reset();
    const uint32_t size = GetFileVersionInfoSize(FileName);
    if (size == 0)
        return;
    std::vector<char> buffer(size);
    if (!GetFileVersionInfo(FileName, buffer))
        return;
    const std::string_view info(buffer.data(), buffer.size());

    const auto fixed = VerQueryValue(info, "\\");
    const auto fixedInfo = fixed ? DecodeFixedFileInfo(*fixed) : std::nullopt;
    if (!fixedInfo)
        return;
    FixedInfo = *fixedInfo;

    // Without a translation the fixed record stands on its own.
    const auto translation = VerQueryValue(info, "\\VarFileInfo\\Translation");
    if (!translation || translation->size() < 4)
        return;
    // Low byte first; the uint8_t casts keep bytes above 0x7F from being sign-extended. Bytes 09
    // 04 give 0x0409.
    const auto word = [&](size_t at) {
        return uint16_t(uint8_t((*translation)[at]) | uint8_t((*translation)[at + 1]) << 8);
    };
    LanguageId = word(0);
    CodePage = word(2);

    const std::string table = "\\StringFileInfo\\" + TranslationKey(LanguageId, CodePage) + "\\";
    for (size_t i = 0; i < VersionKeys.size(); ++i)
        this->*Values[i] = VerQueryString(info, table + std::string(VersionKeys[i])).value_or("");
}

std::string VerInfo::GetFileVersionText() const
{
    return std::to_string(GetFileVersionMajor()) + "." + std::to_string(GetFileVersionMinor()) + "." +
           std::to_string(GetFileVersionRelease()) + "." + std::to_string(GetFileVersionBuild());
}

const std::string& VerInfo::GetValue(std::string_view key) const
{
    // Static because the reference returned for an unknown key must outlive the call.
    static const std::string none;
    for (size_t i = 0; i < VersionKeys.size(); ++i) {
        if (VersionKeys[i] == key)
            return this->*Values[i];
    }
    return none;
}
