#pragma once
#include "StringList.h"

#include <exception>
#include <optional>
#include <string>
#include <thread>

class TView;

// The picture list start-up shows, read from its file on a worker thread
// while the window builds its controls, so that the read of a long list and
// the building of the window take their time side by side rather than one
// after the other. The main window makes one as it is created and hands the
// list to its view as it is first shown.
//
// The worker reads exactly what TView::ReadList reads and keeps whatever that
// throws: the error reaches the window's thread when the list is handed over,
// at the moment loading the list on that thread would have thrown it.
class TListReadAhead {
public:
    explicit TListReadAhead(std::string listPath);
    // Waits for the worker: a read that has begun runs to its end.
    ~TListReadAhead() = default;
    TListReadAhead(const TListReadAhead&) = delete;
    TListReadAhead& operator=(const TListReadAhead&) = delete;

    // Waits for the worker, then puts the list into view as view.LoadList()
    // would have: the list in place of the view's, or the view untouched
    // when there is no list file; throws what reading it threw. Only the
    // first call hands anything over; later ones leave the view alone.
    void HandTo(TView& view);

private:
    void Read(const std::string& listPath);

    // Written by the worker only, read once it has been joined.
    std::optional<TStringList> FList;
    std::exception_ptr FError;
    std::jthread FWorker;  // last: it starts once everything above is there
};
