#pragma once
#include "DisplayPicture.h"
#include "StringList.h"
#include "Worker.h"

#include <QSize>

#include <exception>
#include <future>
#include <optional>
#include <string>

class TView;

// What start-up shows, read on worker threads while the window builds its
// controls: the picture list from its file, and the picture the stored entry
// names, decoded for the preview the stored geometry gives. The list file is
// read once. The picture's decode starts at once when the settings keep the
// entry's path, else as soon as the entry has been read, beside the reading
// of the rest of the list; so start-up pays for the list, the picture and
// the window side by side rather than one after the other. The main window
// makes one as it is created, hands the list to its view as it is first
// shown, takes the picture as it shows its first, and then lets it go.
//
// The list's run keeps whatever reading the list throws, for the moment the
// list is handed over, when loading it on the window's thread would have
// thrown it. The picture is a guess that the window checks (TakePicture);
// whenever it is not exactly what the window would have read (another
// picture, another rule, a file the worker could not read) the window reads
// the picture itself and meets any error there, as before.
class TStartupReadAhead {
public:
    // listPath, index: the list file start-up loads and the index it applies;
    // storedPath: the picture the settings say the index names (empty when
    // they keep none), decoded at once; the list's own entry wins when the
    // two differ, and is decoded then. rule: how the picture is turned;
    // preview, pixelRatio: the preview area start-up is expected to show it
    // in, and its device pixel ratio.
    TStartupReadAhead(std::string listPath, int index, std::string storedPath, TOrientationRule rule, QSize preview,
                      qreal pixelRatio);
    // Waits for both runs: a read or a decode that has begun runs to its end.
    ~TStartupReadAhead() = default;
    TStartupReadAhead(const TStartupReadAhead&) = delete;
    TStartupReadAhead& operator=(const TStartupReadAhead&) = delete;

    // Waits for the list read, then puts the list into view as view.LoadList()
    // would have: the list in place of the view's, or the view untouched when
    // there is no list file; throws what reading it threw. Only the first call
    // hands anything over; later ones leave the view alone.
    void HandListTo(TView& view);

    // Waits for the picture, then hands it over when it is path under
    // target.rule, decoded as the window decodes a picture it reads itself:
    // at the scale DisplayPixels for target chooses, not scaled further
    // (TDisplayFit::Covering). When target's pixels decode differently from
    // the guessed preview's (DecodesAlike), it is decoded again from the file
    // read, and what that throws reaches the caller. Nothing otherwise. Only
    // the first call can get it.
    std::optional<TShownPicture> TakePicture(const std::string& path, const TPreviewTarget& target);

private:
    void ReadList(const std::string& listPath, int index);
    void ReadPicture(const std::string& storedPath);

    const TPreviewTarget FGuess;
    // The stored entry, told by the list's run exactly once, nothing when
    // there is none; the picture's run waits for it.
    std::promise<std::optional<std::string>> FEntry;
    std::future<std::optional<std::string>> FEntryRead = FEntry.get_future();
    // Written by the runs only, read once they have been waited for.
    std::optional<TStringList> FList;
    std::exception_ptr FListError;
    std::optional<TShownPicture> FPicture;
    // Last: their runs start once everything above is there.
    TWorker FPictureRun;
    TWorker FListRun;
};
