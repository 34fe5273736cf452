#pragma once
#include "Drafts.h"
#include "Weather.h"

#include <QDate>

#include <optional>
#include <string>

class QAction;
class QDateEdit;
class QLabel;
class QTextEdit;

// Asks "File exists! Want to rewrite?" when a file is at path; true when the
// caller may write there (the path is free, or the user answered Yes). An
// empty path or "0" never may.
bool ConfirmOverwrite(const std::string& path);

// The word for a weather in the windows, in the person's language (the
// weather button's hint); a number no weather has shows as that number.
QString WeatherWord(TWeather weather);

// The diary entry of the current picture as the window shows it: the editor
// holds its text, the date picker its date, the weather button its weather
// and the weekday label the picker's weekday. It loads and saves the entry by
// the diary file's rules (caDiaryFile) and asks before overwriting a file.
// The main window owns one and hands it these controls, which it keeps
// owning; the entry works on them and never outlives them.
//
// The entry knows the diary file it was loaded from, and saves only there:
// whatever the list's current picture is by the time Save runs (a walk that
// ended, a slide-show tick behind the overwrite question), the text goes
// back to the file it came from.
class TDiaryEntry {
public:
    struct Controls {
        QTextEdit* editor;
        QDateEdit* date;
        QAction* weather;
        QLabel* dayOfWeek;
    };
    explicit TDiaryEntry(const Controls& controls);

    // Fills editor, date and weather from the diary file at path. When there
    // is none it clears the editor, keeps the weather, and shows newDate (the
    // day the picture was taken) unless there is none or the picker cannot
    // hold it. The entry is then the one of path (and of picturePath, the
    // picture it belongs to), unmodified. An unreadable file is reported in
    // a warning box and loading goes on; a header field that cannot be
    // converted is thrown (EConvertError) after the fields before it and the
    // text were applied.
    void Load(const std::string& path, const std::string& picturePath = {},
              std::optional<QDate> newDate = std::nullopt);
    // Shows draft, the unsaved entry of its diary file, as Load shows the
    // file; the entry counts as modified until it is saved or loaded anew.
    void LoadDraft(const TDraft& draft);
    // The entry as shown, as a draft: header and text as Save would write them.
    TDraft Draft() const;
    // Writes header and editor text, as they are when Save is called, to the
    // file the entry was loaded from, after the overwrite question; then
    // reads the entry back if it is still the one shown. False when the user
    // declined or no file was loaded (nothing written). When the file
    // changed on disk since the entry (or its draft) was loaded, the user is
    // asked first whether the entry shown replaces it. Throws EWriteError
    // "Cannot create file ..." when the file cannot be written, leaving the
    // old file and the editor as they were.
    bool Save();

    // The diary file and the picture of the entry shown; empty before the
    // first Load and for a list without pictures.
    const std::string& Path() const { return FPath; }
    const std::string& PicturePath() const { return FPicturePath; }
    // Text, formatting, date or weather changed since the entry was loaded,
    // or it is a draft.
    bool IsModified() const;
    bool IsDraft() const { return FDraft; }
    // The diary file's state when the entry (or its draft) began.
    const TDraftBase& Base() const { return FBase; }

    // The picture has an entry: its diary file was read, or the entry shown
    // is a draft or has changes.
    bool HasEntry() const { return FRead || IsModified(); }
    // The entry as shown: the date the picker holds and the editor's text.
    QDate Date() const;
    QString Text() const;
    // The weather the button holds: sun, overcast, rain, or any value a
    // header gave it.
    TWeather Weather() const;
    // The weather button's click: the next weather (NextWeather); the hint
    // names it when it is one of the three.
    void StepWeather();
    // The weekday label names the picker's weekday ("  Tus  ").
    void ShowDayOfWeek();

private:
    void ShowWeather(TWeather weather);
    void MarkLoaded();
    void Show(RichDocument document, std::optional<QDate> newDate);

    Controls FControls;
    std::string FPath;
    std::string FPicturePath;
    // What the header controls held when the entry was loaded.
    QDate FLoadedDate;
    TWeather FLoadedWeather = TWeather::Sun;
    TDraftBase FBase;
    bool FDraft = false;
    bool FRead = false;  // loaded from the diary file itself
};
