#pragma once
#include "PictureNames.h"

// Which file types the folder scan admits. The settings object owns one
// (loaded from and saved to the settings file, where the JPEG type keeps its
// old key "JPG" although it stands for every name of kJpegExtensions); the
// picture list owns another, a copy of the settings' choices that its scan
// obeys.
class TScanFilter {
public:
    TScanFilter() = default;
    virtual ~TScanFilter() = default;
    TScanFilter(const TScanFilter&) = default;
    TScanFilter& operator=(const TScanFilter&) = default;

    bool GetJpg() const { return Jpg; }
    void SetJpg(bool value) { Jpg = value; }
    bool GetBmp() const { return Bmp; }
    void SetBmp(bool value) { Bmp = value; }
    // The names these choices admit, by PictureNames.h's rule.
    TPictureNames Names() const { return {Jpg, Bmp}; }

    bool Jpg = true;
    bool Bmp = false;
};
