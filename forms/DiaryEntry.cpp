#include "DiaryEntry.h"

#include "Exception.h"
#include "Icons.h"
#include "MessageBox.h"
#include "Paths.h"
#include "RichTextAdapter.h"
#include "UserDates.h"
#include "caDiaryFile.h"

#include <QAction>
#include <QCoreApplication>
#include <QDateEdit>
#include <QLabel>
#include <QLocale>
#include <QScopeGuard>
#include <QTextEdit>

bool ConfirmOverwrite(const std::string& path)
{
    if (path.empty() || path == "0")
        return false;
    if (FileExists(path))
        return MessageBox(QCoreApplication::translate("TciMain", "File exists! Want to rewrite?"),
                          QCoreApplication::translate("TciMain", "Warning"), kWarningQuestion) == MessageBoxResult::Yes;
    return true;
}

TDiaryEntry::TDiaryEntry(const Controls& controls) : FControls(controls) {}

void TDiaryEntry::Load(const std::string& path, const std::string& picturePath, std::optional<QDate> newDate)
{
    FPath = path;
    FPicturePath = picturePath;
    FDraft = false;
    FRead = false;
    FBase = StampOf(path);
    RichDocument document;
    if (FileExists(path)) {
        try {
            document = ReadDiaryFile(path);
        } catch (const std::exception&) {
            // The box runs an event loop of its own: the controls hold this
            // entry, empty, before it opens, so that nothing that runs
            // meanwhile takes the entry shown before for this file's.
            Show({}, std::nullopt);
            MessageBox(QCoreApplication::translate("TciMain", "Can not open file\r\n") + QStringFromPath(path),
                       QCoreApplication::translate("TciMain", "Warning"), MessageBoxFlag::Ok);
            return;
        }
        newDate.reset();
        FRead = true;
    }
    Show(std::move(document), newDate);
}

void TDiaryEntry::LoadDraft(const TDraft& draft)
{
    FPath = draft.docPath;
    FPicturePath = draft.picturePath;
    FRead = false;
    FBase = draft.base;
    // Set before showing: a header that fails to convert still leaves the
    // draft marked as one, so that it is not taken for the saved entry.
    FDraft = true;
    Show(draft.document, std::nullopt);
}

TDraft TDiaryEntry::Draft() const
{
    return {FPath, FPicturePath, FBase,
            ComposeDiary(ToYearMonthDay(FControls.date->date()), Weather(),
                         ToRichDocument(*FControls.editor->document()), UserDateSeparator())};
}

void TDiaryEntry::Show(RichDocument document, std::optional<QDate> newDate)
{
    // Whatever is shown once loading ends, a header that failed to convert
    // included, is the entry as loaded: no change of the person's yet.
    const auto loaded = qScopeGuard([this] { MarkLoaded(); });
    if (newDate && *newDate >= FControls.date->minimumDate() && *newDate <= FControls.date->maximumDate()) {
        // A new entry starts on its picture's day, not on the day of the
        // entry shown before it, which Save Doc would store unasked.
        FControls.date->setDate(*newDate);
        ShowDayOfWeek();
    }
    // The header never reaches the editor, so a header that fails to convert
    // cannot be saved again as part of the entry's text.
    const std::string separator = UserDateSeparator();
    DiaryEntry entry = ParseDiary(std::move(document), separator);
    QTextEdit& editor = *FControls.editor;
    FromRichDocument(entry.body, *editor.document());
    editor.setTextCursor(QTextCursor(editor.document()));

    if (entry.date) {
        const QDate date = ToQDate(*entry.date);
        QDateEdit& picker = *FControls.date;
        // The picker cannot hold every date a header can name; one it cannot
        // show is refused rather than replaced by another.
        if (date < picker.minimumDate() || date > picker.maximumDate())
            throw EConvertError(QCoreApplication::translate("TciMain", "'%1' is not a valid date")
                                    .arg(QString::fromStdString(FormatDiaryDate(*entry.date, separator)))
                                    .toStdString());
        picker.setDate(date);
        ShowDayOfWeek();
    }
    if (entry.weather)
        ShowWeather(*entry.weather);
    if (entry.conversionError)
        throw *entry.conversionError;
}

bool TDiaryEntry::Save()
{
    // The entry is taken before asking: the question runs an event loop of
    // its own, in which a slide show may step on and load another entry.
    const std::string path = FPath;
    const RichDocument document = Draft().document;
    if (path.empty() || path == "0")
        return false;
    if (ChangedSince(path, FBase) &&
        MessageBox(QCoreApplication::translate("TciMain",
                                               "The diary file changed on disk after this entry was opened:\r\n%1\r\n"
                                               "Replace it with the entry shown?")
                       .arg(QStringFromPath(path)),
                   QCoreApplication::translate("TciMain", "Warning"), kWarningQuestion) != MessageBoxResult::Yes)
        return false;
    if (!ConfirmOverwrite(path))
        return false;
    try {
        WriteDiaryFile(path, document);
    } catch (const EWriteError& error) {
        throw CannotCreateFile(path, error);
    }
    if (FPath == path)
        Load(path, FPicturePath);
    return true;
}

bool TDiaryEntry::IsModified() const
{
    // Before the first entry, and without pictures, there is no file the
    // controls' content could belong to.
    if (FPath.empty())
        return false;
    return FDraft || FControls.editor->document()->isModified() || FControls.date->date() != FLoadedDate ||
           Weather() != FLoadedWeather;
}

void TDiaryEntry::MarkLoaded()
{
    FControls.editor->document()->setModified(false);
    FLoadedDate = FControls.date->date();
    FLoadedWeather = Weather();
}

QDate TDiaryEntry::Date() const
{
    return FControls.date->date();
}

QString TDiaryEntry::Text() const
{
    return FControls.editor->toPlainText();
}

TWeather TDiaryEntry::Weather() const
{
    // The weather value lives in the weather button itself, as its picture's
    // index did; a button never set holds 0, the sun.
    return WeatherFromStored(FControls.weather->data().toInt());
}

// The names the weather button shows; WeatherName gives them untranslated.
[[maybe_unused]] constexpr const char* kWeatherNames[][2] = {
    //: The weather of the day: sunny
    QT_TRANSLATE_NOOP3("TciMain", "Sun", "weather"),
    //: The weather of the day: cloudy
    QT_TRANSLATE_NOOP3("TciMain", "Overcast", "weather"),
    //: The weather of the day: rainy
    QT_TRANSLATE_NOOP3("TciMain", "Rain", "weather")};

QString WeatherWord(TWeather weather)
{
    if (!IsKnownWeather(weather))
        return QString::number(StoredWeather(weather));  // a header may hold any number
    return QCoreApplication::translate("TciMain", std::string(WeatherName(weather)).c_str(), "weather");
}

void TDiaryEntry::StepWeather()
{
    const TWeather next = NextWeather(Weather());
    ShowWeather(next);
    if (IsKnownWeather(next)) {
        const QString hint = WeatherWord(next);
        FControls.weather->setText(hint);
        FControls.weather->setToolTip(hint);
    }
}

void TDiaryEntry::ShowDayOfWeek()
{
    struct TDayName {
        const char* source;
        const char* comment;
    };
    static constexpr TDayName kDays[] = {
        //: The weekday label beside the date: Sunday, as short as the other six
        QT_TRANSLATE_NOOP3("TciMain", "Sun", "weekday"), QT_TRANSLATE_NOOP3("TciMain", "Mon", "weekday"),
        //: Tuesday (spelt so in English)
        QT_TRANSLATE_NOOP3("TciMain", "Tus", "weekday"), QT_TRANSLATE_NOOP3("TciMain", "Wed", "weekday"),
        QT_TRANSLATE_NOOP3("TciMain", "Thu", "weekday"), QT_TRANSLATE_NOOP3("TciMain", "Fri", "weekday"),
        QT_TRANSLATE_NOOP3("TciMain", "Sat", "weekday")};
    const int day = FControls.date->date().dayOfWeek() % 7;
    FControls.dayOfWeek->setText(
        QStringLiteral("  %1  ").arg(QCoreApplication::translate("TciMain", kDays[day].source, kDays[day].comment)));
}

void TDiaryEntry::ShowWeather(TWeather weather)
{
    QAction& button = *FControls.weather;
    button.setData(StoredWeather(weather));
    QIcon picture = WeatherIcon(weather);
    if (picture.isNull()) {
        // A value without a picture shows an empty button, not the hint's text.
        QPixmap blank(16, 16);
        blank.fill(Qt::transparent);
        picture = QIcon(blank);
    }
    button.setIcon(picture);
}
