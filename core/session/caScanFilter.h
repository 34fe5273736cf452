#pragma once

// Which picture extensions the folder scan admits. The settings object owns
// one (loaded from and saved to the settings file); the picture list owns
// another, a copy of the settings' choices that its scan obeys.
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

    bool Jpg = true;
    bool Bmp = false;
};
