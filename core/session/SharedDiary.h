#pragma once
#include "StringList.h"

#include <QString>

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// A picture's diary file is its path with the extension replaced by ".doc",
// so pictures of one folder that differ only in their extension (photo.jpg
// and photo.jpeg, photo.JPG and photo.jfif, photo.jpg and photo.bmp) lead to
// the same diary file. The first of them in list order keeps it, as the
// archive's index already has it; every later one is its other picture, told
// whose diary file it shares and asked before Save Doc writes into it.
//
// The picture session owns one and tells it when it takes another list. The
// sharing pictures are found by one pass over the whole list the first time
// a picture is asked about after that (a hash table of one number per
// entry, one folder at a time for a list a walk made, given back
// afterwards); from then on a question is a lookup among the few pictures
// found, so stepping costs nothing more. The very first question, the one
// start-up asks before its first picture is on screen, is answered by a
// quicker look at the entries before that picture alone.
class TSharedDiaries {
public:
    // The list changed: the next question looks at it again. A list whose
    // count changed is looked at again in any case.
    void ListChanged()
    {
        FBuilt = false;
        FFirstQuestion = true;
    }

    // The earlier entry of list whose diary file the entry at index also
    // leads to; empty when the diary file is that entry's alone (or index
    // is outside the list).
    std::string OwnerOf(const TStringList& list, int index);
    // Every other entry of list whose diary file is that of the entry at
    // index, in list order: the first of them keeps it.
    std::vector<std::string> OthersOf(const TStringList& list, int index);

private:
    std::string EarlierOwner(const TStringList& list, int index);
    void Build(const TStringList& list);
    bool BuildByFolder(const TStringList& list);
    void BuildWhole(const TStringList& list);
    void Enter(const TStringList& list, std::vector<int>& table, int i, std::string_view entry, std::string_view stem,
               std::size_t skip);

    bool FBuilt = false;
    bool FFirstQuestion = true;
    int FCount = 0;
    // (later entry, the first entry with its diary file), by later entry.
    std::vector<std::pair<int, int>> FLater;
};

// What the person is told about a picture whose diary file is also that of
// ownerPath, an earlier picture: "photo.doc is also the diary of photo.jpg".
QString SharedDiaryNote(const std::string& docPath, const std::string& ownerPath);
