#pragma once
#include "FolderWalk.h"
#include "StringList.h"
#include "caScanFilter.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

// The catalogue of pictures: full paths in scan order with a current index
// (-1 when there is none). The picture session owns one; the settings hold
// what decides a walk and a step (the scan folder, the file types, Repeat).
// The list is kept between runs in "ScanFiles.ini" in the list folder; the
// owner calls SaveList before releasing it, so that a refused write can
// reach the user.
class TView : public TStringList {
public:
    // listFolder ends in "/" and holds the list file.
    explicit TView(std::string listFolder);

    int GetIndex() const { return FIndex; }
    void SetIndex(int value);
    bool IsValidIndex() const { return FIndex >= 0 && FIndex < Count(); }
    // One step; at an end of the list the index wraps when repeat is on
    // (true), else stays at that end (false).
    bool Next(bool repeat);
    bool Previous(bool repeat);

    std::string ListPath() const { return FAppDir + "ScanFiles.ini"; }
    // ReadList(ListPath()), then SetLoadedList with what it read, if anything.
    void LoadList();
    // The list file at listPath as LoadList reads it, without a view: nothing
    // when there is no list (no file, or a folder or dangling link of that
    // name). Throws Exception when the file cannot be read. Safe on any thread.
    static std::optional<TStringList> ReadList(const std::string& listPath);
    // ReadList in the same single read of the file, handing current the entry
    // CurrentAfterLoad(listPath, index) gives as soon as it is known: for an
    // index inside the list, before the rest of the list is read. current is
    // not called when that gives nothing or the read fails first.
    static std::optional<TStringList> ReadList(const std::string& listPath, int index,
                                               const std::function<void(const std::string& entry)>& current);
    // Puts a list ReadList read in place of this one, as LoadList does: the
    // index stays as it is, for the caller to apply.
    void SetLoadedList(TStringList entries);
    // The entry that LoadList followed by SetIndex(index) makes current,
    // read from the list file at listPath alone, as far as that entry: what
    // start-up will show, known before the whole list is loaded. Nothing when
    // there is no list file or it holds no entry; throws as LoadList does.
    static std::optional<std::string> CurrentAfterLoad(const std::string& listPath, int index);
    void SaveList() const;
    // Clears the list, walks folder into it for the pictures filter admits
    // and fixes the index as SetScanResult does. Synchronous; a window that must stay responsive runs
    // WalkFolder on a worker thread instead and hands the result over.
    void Rescan(const std::string& folder, const TScanFilter& filter);
    // Appends every admitted picture under folder, depth first in the order
    // the file system lists the entries (see WalkFolder).
    void ScanDirectory(const std::string& folder, const TScanFilter& filter);
    // Takes the entries of a finished walk in place of the list in one step.
    // The index stays when it is valid in the new list, else becomes 0, or -1
    // when the list is empty.
    void SetScanResult(TStringList entries);
    // The directory calls every walk of this list makes: the real ones unless
    // a test puts a slow or failing file system in their place.
    void SetFolderCalls(TFolderCalls* calls) { FFolderCalls = calls; }
    TFolderCalls* FolderCalls() const { return FFolderCalls; }

    // The index of the first entry that is exactly path, or -1.
    int IndexOf(std::string_view path) const;

    std::string GetCurrentDir() const;
    std::string GetCurrentFileName() const;
    std::string GetCurrentDocName() const;
    // The full paths the picture and its diary file are opened by: folder
    // and name joined again, empty when there is no current entry.
    std::string GetCurrentPath() const;
    std::string GetCurrentDocPath() const;
    // The path of entry index, joined as GetCurrentPath joins the current
    // one; index must be valid.
    std::string PathAt(int index) const;

private:
    void FixIndexAfterScan();

    int FIndex = -1;
    std::string FAppDir;
    TFolderCalls* FFolderCalls = nullptr;
};
