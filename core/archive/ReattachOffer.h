#pragma once
#include <string>

// A diary file a picture left behind when a file manager renamed or moved
// it, and the picture of the list it belongs to by its fingerprint.
struct TReattachOffer {
    std::string docPath;         // the diary file, where it was left
    std::string oldPicturePath;  // its picture as the index knew it, no longer there
    std::string picturePath;     // the picture in the list with the same fingerprint
    std::string newDocPath;      // picturePath's diary file, where it belongs

    bool operator==(const TReattachOffer&) const = default;
};
