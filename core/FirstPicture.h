#pragma once
#include "Picture.h"

#include <QImage>
#include <QSize>

#include <optional>
#include <string>
#include <thread>

// A picture opened and decoded ahead of its display, with the display size
// it was decoded for.
struct TReadAhead {
    TPictureFile file;
    QImage picture;
    QSize decodedFor;
};

// Whether file.Decode gives the same picture for display sizes a and b: a
// bitmap is always decoded whole, a JPEG at the DCT scale the size chooses.
bool DecodesAlike(const TPictureFile& file, QSize a, QSize b);

// The picture start-up shows, opened and decoded on a worker thread while
// the window builds its controls and loads the list, so that start-up pays
// for the decode and for the rest side by side rather than one after the
// other. The main window makes one as it is created, from its settings, and
// lets it go once it has shown its first picture.
//
// What the worker reads is a guess: the entry the stored index names in the
// list file (read from the file alone, as far as that entry), decoded for the
// preview area the stored geometry gives. The window checks the guess (Take,
// then DecodesAlike) and reads the picture itself whenever it is not exactly
// what it would have read: another picture, another size, or a file the
// worker could not read, whose error the window then meets as before.
class TFirstPicture {
public:
    // listPath, index: the list file start-up loads and the index it applies;
    // rule: how the picture is turned; preview, pixelRatio: the preview area
    // start-up is expected to show it in, and its device pixel ratio.
    TFirstPicture(std::string listPath, int index, TOrientationRule rule, QSize preview, qreal pixelRatio);
    // Waits for the worker.
    ~TFirstPicture() = default;
    TFirstPicture(const TFirstPicture&) = delete;
    TFirstPicture& operator=(const TFirstPicture&) = delete;

    // Waits for the worker, then hands over what it read when that is path
    // under rule; nothing otherwise. Only the first call can get it.
    std::optional<TReadAhead> Take(const std::string& path, TOrientationRule rule);

private:
    void Read(const std::string& listPath, int index, QSize preview, qreal pixelRatio);

    TOrientationRule FRule;
    // Written by the worker only, read once it has been joined.
    std::optional<TReadAhead> FResult;
    std::jthread FWorker;  // last: it starts once everything above is there
};
