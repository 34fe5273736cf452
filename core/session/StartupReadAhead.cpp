#include "StartupReadAhead.h"

#include "caView.h"

#include <utility>

TStartupReadAhead::TStartupReadAhead(std::string listPath, int index, std::string storedPath, TOrientationRule rule,
                                     QSize preview, qreal pixelRatio)
    : FGuess{preview, pixelRatio, rule}
{
    FPictureRun.Start(
        [this, storedPath = std::move(storedPath)](std::stop_token, TRun) { ReadPicture(storedPath); });
    FListRun.Start([this, listPath = std::move(listPath), index](std::stop_token, TRun) { ReadList(listPath, index); });
}

void TStartupReadAhead::ReadList(const std::string& listPath, int index)
{
    bool told = false;
    const auto tell = [&](std::optional<std::string> entry) {
        if (!std::exchange(told, true))
            FEntry.set_value(std::move(entry));
    };
    try {
        FList = TView::ReadList(listPath, index, [&](const std::string& entry) { tell(entry); });
    } catch (...) {
        FListError = std::current_exception();
    }
    // The picture's run must not wait for ever: no entry, or a read that
    // failed before reaching it, leaves it nothing to decode.
    tell(std::nullopt);
}

void TStartupReadAhead::ReadPicture(const std::string& storedPath)
{
    // Nothing read ahead when anything goes wrong: the window reads the
    // picture itself and meets whatever went wrong there.
    if (!storedPath.empty()) {
        try {
            FPicture = DecodeForDisplay(storedPath, FGuess, TDisplayFit::Covering);
        } catch (...) {
            FPicture.reset();
        }
    }
    // The list decides: its entry, and no picture when it has none.
    try {
        const std::optional<std::string> entry = FEntryRead.get();
        if (!entry || !FPicture || FPicture->file->Path() != *entry) {
            FPicture.reset();
            if (entry)
                FPicture = DecodeForDisplay(*entry, FGuess, TDisplayFit::Covering);
        }
    } catch (...) {
        FPicture.reset();
    }
}

void TStartupReadAhead::HandListTo(TView& view)
{
    FListRun.Wait();
    if (std::exception_ptr error = std::exchange(FListError, nullptr))
        std::rethrow_exception(error);
    if (FList) {
        view.SetLoadedList(std::move(*FList));
        FList.reset();
    }
}

std::optional<TShownPicture> TStartupReadAhead::TakePicture(const std::string& path, const TPreviewTarget& target)
{
    FPictureRun.Wait();
    std::optional<TShownPicture> ahead = std::exchange(FPicture, std::nullopt);
    if (!ahead || ahead->file->Path() != path || target.rule != FGuess.rule)
        return std::nullopt;
    const QSize natural = ahead->file->NaturalSize();
    if (!DecodesAlike(*ahead->file, DisplayPixels(natural, FGuess), DisplayPixels(natural, target)))
        return DecodeForDisplay(std::move(ahead->file), target, TDisplayFit::Covering);
    return ahead;
}
