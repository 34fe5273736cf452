#pragma once
#include "FileStamp.h"
#include "RichText.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

// The diary file's state when a draft of its entry began: its stamp, or
// nothing when there was no file yet.
using TDraftBase = std::optional<TFileStamp>;

// True when the file at path is no longer what base saw: written by another
// program or another copy of ours, removed, or created since. Only what a
// write changes counts (a rename over it gives a new inode); a change of
// mode or owner does not.
bool ChangedSince(const std::string& path, const TDraftBase& base);

// Changes to a diary entry not yet saved to its diary file.
struct TDraft {
    std::string docPath;      // the diary file the entry belongs to
    std::string picturePath;  // its picture, for the close question and Find
    TDraftBase base;
    RichDocument document;  // header and text, as the diary file would hold them
};

// The drafts of this user, kept in a cache folder so that they outlive a
// change of picture, a crash and, when the person says so, the end of the
// run. Each draft is two files named after a hash of its diary path: an RTF
// file with the entry as its diary file would hold it, and a small text file
// naming the diary file, the picture and the diary file's state when the
// draft began. Both are written atomically. A draft never writes into a
// diary file: only Save Doc does, and the close question when asked to.
class TDraftStore {
public:
    // The drafts' folder: "drafts" in the program's cache folder
    // ($XDG_CACHE_HOME/Tavrin/drafts).
    static std::string DefaultFolder();

    // folder: where the drafts are kept; "" keeps them in memory only.
    explicit TDraftStore(std::string folder);

    // Reads the drafts a former run left; returns how many were found.
    // Files that are not a complete draft of ours are left alone.
    int Restore();

    bool Has(const std::string& docPath) const { return Find(docPath) != nullptr; }
    const TDraft* Find(const std::string& docPath) const;
    // Every draft, in the order of their pictures' paths.
    std::vector<const TDraft*> All() const;
    bool Empty() const { return FDrafts.empty(); }
    int Count() const { return static_cast<int>(FDrafts.size()); }

    // Keeps draft in memory and writes it to the folder. Returns why it could
    // not be written ("" when it was); the draft is kept in memory anyway.
    std::string Keep(TDraft draft);
    // Forgets the draft of docPath and removes its files.
    void Drop(const std::string& docPath);
    void DropAll();

private:
    std::string FileOf(const std::string& docPath, const char* extension) const;

    std::string FFolder;
    std::map<std::string, TDraft> FDrafts;  // by the diary path's plain form
};
