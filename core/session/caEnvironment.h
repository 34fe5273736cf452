#pragma once
#include "Step.h"
#include "caScanFilter.h"

#include <cstdint>
#include <string>

// Every user setting, held in memory for the run and kept in the INI file
// named after the executable. The constructor reads the whole file; Save
// writes it back whole. The main window owns one and calls Save once, just
// before releasing it at the end of the run, so that "Unable to write to ..."
// reaches the user; nothing else touches the file.
class TEnvironment {
public:
    // iniPath is the settings file; defaultScanFolder the scan folder when the
    // file names none that exists.
    TEnvironment(std::string iniPath, std::string defaultScanFolder);
    // exePath is the executable's full path; the settings file is that path
    // with ".ini" as its extension, and its folder is the default scan folder.
    explicit TEnvironment(const std::string& exePath);
    virtual ~TEnvironment() = default;
    // A copy is what the Options dialog edits: the session takes it back
    // only when the dialog is accepted.
    TEnvironment(const TEnvironment&) = default;
    TEnvironment& operator=(const TEnvironment&) = default;

    void Load();
    // Throws Exception("Unable to write to <path>") when the file cannot be written.
    void Save();

    int32_t GetTop() const { return Top; }
    void SetTop(int32_t v) { Top = v; }
    int32_t GetLeft() const { return Left; }
    void SetLeft(int32_t v) { Left = v; }
    int32_t GetHeight() const { return Height; }
    void SetHeight(int32_t v) { Height = v; }
    int32_t GetWidth() const { return Width; }
    void SetWidth(int32_t v) { Width = v; }
    int32_t GetPreviewHeight() const { return PreviewHeight; }
    void SetPreviewHeight(int32_t v) { PreviewHeight = v; }
    bool GetDocVisible() const { return DocVisible; }
    void SetDocVisible(bool v) { DocVisible = v; }
    int32_t GetPicIndex() const { return PicIndex; }
    void SetPicIndex(int32_t v) { PicIndex = v; }
    // The picture PicIndex named when it was stored, kept beside it so that
    // start-up can decode that picture before the list is read. PicIndex
    // decides when the list names another picture there; empty when none is
    // kept (SaveIndex off, or a path no line of the file can hold).
    const std::string& GetPicPath() const { return FPicPath; }
    void SetPicPath(std::string v) { FPicPath = std::move(v); }
    int32_t GetSlideDelay() const { return SlideDelay; }
    void SetSlideDelay(int32_t v) { SlideDelay = v; }
    // The slide show's direction.
    TStep GetSequenceType() const { return SequenceType; }
    void SetSequenceType(TStep v) { SequenceType = v; }
    bool GetSaveIndex() const { return SaveIndex; }
    void SetSaveIndex(bool v) { SaveIndex = v; }
    bool GetRepeat() const { return Repeat; }
    void SetRepeat(bool v) { Repeat = v; }
    // Camera pictures are turned upright as their EXIF orientation says;
    // off shows every picture as stored.
    bool GetAutoRotate() const { return FAutoRotate; }
    void SetAutoRotate(bool v) { FAutoRotate = v; }
    // A slide show shows each picture's diary entry over it (date, weather
    // and first lines) and stays on the picture long enough to read it.
    bool GetSlideCaption() const { return FSlideCaption; }
    void SetSlideCaption(bool v) { FSlideCaption = v; }
    std::string GetScanPath() const { return ScanPath; }
    void SetScanPath(std::string v) { ScanPath = std::move(v); }
    // Export Diary's last answers: the folder the book went to (empty: none
    // yet), an HTML folder rather than a PDF file, one entry a page.
    const std::string& GetExportFolder() const { return FExportFolder; }
    void SetExportFolder(std::string v) { FExportFolder = std::move(v); }
    bool GetExportHtml() const { return FExportHtml; }
    void SetExportHtml(bool v) { FExportHtml = v; }
    bool GetExportEntryPerPage() const { return FExportEntryPerPage; }
    void SetExportEntryPerPage(bool v) { FExportEntryPerPage = v; }
    TScanFilter& GetFilter() { return Filter; }
    const TScanFilter& GetFilter() const { return Filter; }
    const std::string& GetIniPath() const { return IniPath; }

private:
    int32_t Top = 0;
    int32_t Left = 0;
    int32_t Height = 0;
    int32_t Width = 0;
    int32_t PreviewHeight = 0;
    bool DocVisible = false;
    int32_t PicIndex = 0;
    std::string FPicPath;
    int32_t SlideDelay = 0;
    TStep SequenceType = TStep::Next;
    bool SaveIndex = false;
    bool Repeat = false;
    bool FAutoRotate = true;
    bool FSlideCaption = false;
    std::string FExportFolder;
    bool FExportHtml = false;
    bool FExportEntryPerPage = false;
    TScanFilter Filter;
    std::string ScanPath;
    std::string IniPath;
    std::string FAppFolder;
};
