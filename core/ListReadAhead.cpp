/*
 * Runs a single list read on a worker thread and passes its outcome, list or exception, on after
 * the join.
 */
#include "ListReadAhead.h"

#include "caView.h"

#include <utility>

TListReadAhead::TListReadAhead(std::string listPath)
    : FWorker([this, listPath = std::move(listPath)] { Read(listPath); })
{
}

void TListReadAhead::Read(const std::string& listPath)
{
    try {
        FList = TView::ReadList(listPath);
    } catch (...) {
        FError = std::current_exception();
    }
}

void TListReadAhead::HandTo(TView& view)
{
    if (FWorker.joinable())
        FWorker.join();
    // Cleared before it is thrown, so a later call does not throw it again.
    if (std::exception_ptr error = std::exchange(FError, nullptr))
        std::rethrow_exception(error);
    if (FList) {
        view.SetLoadedList(std::move(*FList));
        FList.reset();
    }
}
