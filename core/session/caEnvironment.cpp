/*
 * Moves the user's settings between one object's members and the sections of an INI file. The
 * constructors load at once, so an object holds the file's values or the defaults given here from
 * the start. Load and Save mirror each other: a section, key or conversion changed in one must
 * change in the other, or the stored value is not found again. Save also adjusts the object itself
 * where a value is not to be kept.
 */
#include "caEnvironment.h"

#include "IniFile.h"
#include "Paths.h"

#include <algorithm>
#include <cctype>

namespace {
constexpr const char* kForm = "Form";
constexpr const char* kView = "View";
constexpr const char* kFilter = "File Filter";
constexpr const char* kExport = "Export";
// The kind of book, as the file keeps it (read in any case); anything else
// reads as a PDF.
constexpr const char* kPdf = "PDF";
constexpr const char* kHtml = "HTML";

// The file keeps the slide show's direction as a number: 1 forwards, 2
// backwards. Anything else reads as forwards.
constexpr int kForwards = 1;
constexpr int kBackwards = 2;

// A stored 7 reads as Next, and the next Save writes it back as 1.
TStep DirectionFromFile(int value)
{
    return value == kBackwards ? TStep::Previous : TStep::Next;
}

int DirectionToFile(TStep direction)
{
    return direction == TStep::Previous ? kBackwards : kForwards;
}
}  // namespace

// Load needs both the file's path and the fallback folder, so it runs in the body, once the
// initialisers have set them.
TEnvironment::TEnvironment(std::string iniPath, std::string defaultScanFolder)
    : IniPath(std::move(iniPath)), FAppFolder(std::move(defaultScanFolder))
{
    Load();
}

TEnvironment::TEnvironment(const std::string& exePath)
    : TEnvironment(ChangeFileExt(exePath, ".ini"), ExecutableFolder(exePath))
{
}

// Calling this again replaces every setting in memory, including changes not yet saved; only the
// file's path and the fallback folder stay.
void TEnvironment::Load()
{
    const TIniFile ini(IniPath);
    Top = ini.ReadInteger(kForm, "Top", 150);
    Left = ini.ReadInteger(kForm, "Left", 300);
    Height = ini.ReadInteger(kForm, "Height", 700);
    Width = ini.ReadInteger(kForm, "Width", 686);
    PreviewHeight = ini.ReadInteger(kForm, "PreviewHeight", 400);
    DocVisible = ini.ReadBool(kForm, "DocVisible", true);

    ScanPath = ini.ReadString(kView, "ScanPath", FAppFolder);
    // The fallback replaces the stored folder in memory, so the next Save writes it over the one
    // that was not found.
    if (!DirectoryExists(ScanPath))
        ScanPath = FAppFolder;
    SlideDelay = ini.ReadInteger(kView, "SlideDelay", 3000);
    // Save uses this same spelling of the key; with another one, directions in existing files
    // would read as forwards.
    SequenceType = DirectionFromFile(ini.ReadInteger(kView, "SeguenceType", kForwards));
    SaveIndex = ini.ReadBool(kView, "SaveIndex", true);
    // SaveIndex has to be read first: when it is off, an index or path still in the file is
    // ignored.
    PicIndex = SaveIndex ? ini.ReadInteger(kView, "PicIndex", -1) : -1;
    FPicPath = SaveIndex ? ini.ReadString(kView, "PicPath", "") : "";
    Repeat = ini.ReadBool(kView, "Repeat", false);
    FAutoRotate = ini.ReadBool(kView, "AutoRotate", true);
    FSlideCaption = ini.ReadBool(kView, "SlideCaption", false);

    Filter.SetJpg(ini.ReadBool(kFilter, "JPG", true));
    Filter.SetBmp(ini.ReadBool(kFilter, "BMP", false));

    FExportFolder = ini.ReadString(kExport, "Folder", "");
    std::string format = ini.ReadString(kExport, "Format", kPdf);
    // "html" becomes "HTML" and matches, while "htm" counts as a PDF. The unsigned char parameter
    // keeps bytes above 127 from reaching toupper as negative values, which it does not allow.
    std::transform(format.begin(), format.end(), format.begin(), [](unsigned char c) { return std::toupper(c); });
    FExportHtml = format == kHtml;
    FExportEntryPerPage = ini.ReadBool(kExport, "EntryPerPage", false);
}

void TEnvironment::Save()
{
    TIniFile ini(IniPath);
    ini.WriteInteger(kForm, "Top", Top);
    ini.WriteInteger(kForm, "Left", Left);
    ini.WriteInteger(kForm, "Height", Height);
    ini.WriteInteger(kForm, "Width", Width);
    ini.WriteInteger(kForm, "PreviewHeight", PreviewHeight);
    ini.WriteBool(kForm, "DocVisible", DocVisible);

    ini.WriteString(kView, "ScanPath", ScanPath);
    ini.WriteInteger(kView, "SlideDelay", SlideDelay);
    ini.WriteInteger(kView, "SeguenceType", DirectionToFile(SequenceType));
    if (!SaveIndex) {
        PicIndex = -1;
        FPicPath.clear();
    }
    // A file name may hold a line break, which would end the value early
    // and start a line of its own in the file.
    if (FPicPath.find_first_of("\r\n") != std::string::npos)
        FPicPath.clear();
    // A path dropped for its line break leaves PicIndex alone, so the index is still stored.
    ini.WriteBool(kView, "SaveIndex", SaveIndex);
    ini.WriteInteger(kView, "PicIndex", PicIndex);
    ini.WriteString(kView, "PicPath", FPicPath);
    ini.WriteBool(kView, "Repeat", Repeat);
    ini.WriteBool(kView, "AutoRotate", FAutoRotate);
    ini.WriteBool(kView, "SlideCaption", FSlideCaption);

    ini.WriteBool(kFilter, "JPG", Filter.GetJpg());
    ini.WriteBool(kFilter, "BMP", Filter.GetBmp());

    if (FExportFolder.find_first_of("\r\n") != std::string::npos)
        FExportFolder.clear();
    ini.WriteString(kExport, "Folder", FExportFolder);
    ini.WriteString(kExport, "Format", FExportHtml ? kHtml : kPdf);
    ini.WriteBool(kExport, "EntryPerPage", FExportEntryPerPage);
    // One atomic write for every key: a refusal leaves the old file whole.
    ini.UpdateFile();
}
