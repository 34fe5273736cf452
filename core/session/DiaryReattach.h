#pragma once
#include "FileChange.h"
#include "ReattachOffer.h"

#include <QString>

#include <vector>

// What became of one diary file the person chose to move beside its picture.
struct TReattachOutcome {
    TReattachOffer offer;
    TMoveResult move;
    // Left where it was: its entry, or the new picture's, has changes not
    // yet saved (a draft, or the entry on screen).
    bool unsaved = false;
    // Left where it was: the picture is no longer there.
    bool pictureGone = false;
};

// Gives the diary file of offer its picture's diary name, in one step and
// never over a diary file already there. Both folders are flushed after a
// move, so that it survives a crash.
TReattachOutcome MoveDiaryBeside(const TReattachOffer& offer);

// One line for each diary file that stayed where it was, saying why; empty
// when every one moved.
QString ReattachReport(const std::vector<TReattachOutcome>& outcomes);
