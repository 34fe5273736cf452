#include "frmMain.h"

#include "Convert.h"
#include "Exception.h"
#include "Icons.h"
#include "MessageBox.h"
#include "Paths.h"
#include "RichTextAdapter.h"
#include "caDiaryFile.h"
#include "frmColorSelView.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTextEdit>
#include <QToolBar>

#include <cstring>

namespace {

// The largest size the editor shows, in points; a larger one is refused like
// a text that is no number.
constexpr int kMaxFontSize = 1638;

// The format of the selection as the editor reports it: that of its first
// character, or the format for typing when nothing is selected.
QTextCharFormat SelectionFormat(const QTextEdit& edit)
{
    const QTextCursor selection = edit.textCursor();
    if (!selection.hasSelection())
        return edit.currentCharFormat();
    QTextCursor first(edit.document());
    first.setPosition(selection.selectionStart() + 1);
    return first.charFormat();
}

enum class StyleFlag { Bold, Italic, Underline };

// Toggles one flag of the selection's style and writes all four flags back,
// so a partly bold selection comes out bold or plain as a whole.
bool ToggleStyle(QTextEdit& edit, StyleFlag flag)
{
    const QTextCharFormat current = SelectionFormat(edit);
    bool bold = current.fontWeight() > QFont::Normal;
    bool italic = current.fontItalic();
    bool underline = current.fontUnderline();
    const bool strikeOut = current.fontStrikeOut();
    bool* toggled = flag == StyleFlag::Bold ? &bold : flag == StyleFlag::Italic ? &italic : &underline;
    *toggled = !*toggled;

    QTextCharFormat style;
    style.setFontWeight(bold ? QFont::Bold : QFont::Normal);
    style.setFontItalic(italic);
    style.setFontUnderline(underline);
    style.setFontStrikeOut(strikeOut);
    edit.mergeCurrentCharFormat(style);
    return *toggled;
}

// The weather value lives in the weather button itself, as its picture's
// index did; a button never set holds 0, the sun.
int Weather(const QAction& button)
{
    return button.data().toInt();
}

void ShowWeather(QAction& button, int value)
{
    button.setData(value);
    QIcon picture = WeatherIcon(value);
    if (picture.isNull()) {
        // A value without a picture shows an empty button, not the hint's text.
        QPixmap blank(16, 16);
        blank.fill(Qt::transparent);
        picture = QIcon(blank);
    }
    button.setIcon(picture);
}

// The separator of the user's short date format; the header is written and
// read with it, year first whatever order the format shows.
std::string UserDateSeparator()
{
    return DateSeparatorOf(QLocale().dateFormat(QLocale::ShortFormat).toStdString());
}

QDate ToQDate(std::chrono::year_month_day date)
{
    return QDate(static_cast<int>(date.year()), static_cast<int>(static_cast<unsigned>(date.month())),
                 static_cast<int>(static_cast<unsigned>(date.day())));
}

std::chrono::year_month_day ToYearMonthDay(QDate date)
{
    return std::chrono::year_month_day{std::chrono::year(date.year()),
                                       std::chrono::month(static_cast<unsigned>(date.month())),
                                       std::chrono::day(static_cast<unsigned>(date.day()))};
}

} // namespace

std::string TciMain::GetDocPath() const
{
    const std::string name = FView->GetCurrentDocName();
    return name.empty() ? name : FView->GetCurrentDir() + name;
}

void TciMain::LoadDoc()
{
    const std::string path = GetDocPath();
    RichDocument document;
    if (FileExists(path)) {
        try {
            document = ReadDiaryFile(path);
        } catch (const std::exception&) {
            MessageBox(QStringLiteral("Can not open file\r\n") + QString::fromStdString(path), QStringLiteral("Warning"),
                       MB_OK);
        }
    }
    // The header never reaches the editor, so a header that fails to convert
    // cannot be saved again as part of the entry's text.
    const std::string separator = UserDateSeparator();
    DiaryEntry entry = ParseDiary(std::move(document), separator);
    FromRichDocument(entry.body, *rcEdit->document());
    rcEdit->setTextCursor(QTextCursor(rcEdit->document()));

    if (entry.date) {
        const QDate date = ToQDate(*entry.date);
        // The picker cannot hold every date a header can name; one it cannot
        // show is refused rather than replaced by another.
        if (date < dtpDate->minimumDate() || date > dtpDate->maximumDate())
            throw EConvertError("'" + FormatDiaryDate(*entry.date, separator) + "' is not a valid date");
        dtpDate->setDate(date);
        ShowDayOfWeek();
    }
    if (entry.weather)
        ShowWeather(*tbnWeather, *entry.weather);
    if (entry.conversionError)
        throw *entry.conversionError;
}

void TciMain::SaveDoc()
{
    const std::string path = GetDocPath();
    if (!ConfirmOverwrite(path))
        return;
    const RichDocument document = ComposeDiary(ToYearMonthDay(dtpDate->date()), Weather(*tbnWeather),
                                               ToRichDocument(*rcEdit->document()), UserDateSeparator());
    try {
        WriteDiaryFile(path, document);
    } catch (const EWriteError& error) {
        throw EWriteError("Cannot create file \"" + path + "\". " + std::strerror(error.Error()), error.Error());
    }
    LoadDoc();
    ShowStatusMessage(QStringLiteral("Saved"));
}

bool TciMain::ConfirmOverwrite(const std::string& path)
{
    if (path.empty() || path == "0")
        return false;
    if (FileExists(path))
        return MessageBox(QStringLiteral("File exists! Want to rewrite?"), QStringLiteral("Warning"),
                          MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) == IDYES;
    return true;
}

void TciMain::tbnSaveDocClick()
{
    SaveDoc();
}

void TciMain::tbnWeatherClick()
{
    const int value = Weather(*tbnWeather);
    const int next = value >= 2 ? 0 : value + 1;
    ShowWeather(*tbnWeather, next);
    static const char* const kHints[] = {"Sun", "Overcast", "Rain"};
    if (next >= 0 && next <= 2) {
        const QString hint = QString::fromLatin1(kHints[next]);
        tbnWeather->setText(hint);
        tbnWeather->setToolTip(hint);
    }
}

void TciMain::dtpDateChange()
{
    ShowDayOfWeek();
}

void TciMain::ShowDayOfWeek()
{
    static const char* const kDays[] = {"Sun", "Mon", "Tus", "Wed", "Thu", "Fri", "Sat"};
    lbDayOfWeek->setText(QStringLiteral("  %1  ").arg(QString::fromLatin1(kDays[dtpDate->date().dayOfWeek() % 7])));
}

void TciMain::tbnBoldClick()
{
    tbnBold->setChecked(ToggleStyle(*rcEdit, StyleFlag::Bold));
}

void TciMain::tbnItalicClick()
{
    tbnItalic->setChecked(ToggleStyle(*rcEdit, StyleFlag::Italic));
}

void TciMain::tbnUnderlineClick()
{
    tbnUnderline->setChecked(ToggleStyle(*rcEdit, StyleFlag::Underline));
}

void TciMain::cboFontChange()
{
    QTextCharFormat font;
    font.setFontFamilies(QStringList{cboFont->currentText()});
    rcEdit->mergeCurrentCharFormat(font);
}

void TciMain::cboSizeChange()
{
    const QTextCursor selection = rcEdit->textCursor();
    if (selection.selectionEnd() - selection.selectionStart() <= 0)
        return;
    try {
        const int size = StrToInt(cboSize->currentText().toStdString());
        if (size < 1 || size > kMaxFontSize)
            throw EConvertError("'" + std::to_string(size) + "' is not a valid font size");
        QTextCharFormat format;
        format.setFontPointSize(size);
        rcEdit->mergeCurrentCharFormat(format);
    } catch (const std::exception&) {
        // Putting the text back must not apply it as a size of its own.
        const QSignalBlocker quiet(cboSize);
        cboSize->setEditText(QStringLiteral("10"));
    }
}

void TciMain::tbnFontColorClick()
{
    QTextCharFormat color;
    color.setForeground(FFontColor);
    rcEdit->mergeCurrentCharFormat(color);
}

void TciMain::btnSelColorClick()
{
    TciColorSelView picker(this);
    const QRect window = frameGeometry();
    picker.move(btnSelColor->x() + window.left() + tbrEditer->x(),
                btnSelColor->height() + window.top() + CoolBar1->height() + pbPreview->height());
    if (picker.exec() != QDialog::Accepted)
        return;

    // The edit bar's pictures in their list order; the Font Color button's is
    // the fourth.
    const std::array<QAction*, 7> imgEditOwners{tbnBold, tbnItalic, tbnUnderline, tbnFontColor, tbnCut, tbnCopy, tbnPaste};
    QList<QIcon> imgEdit;
    for (QAction* owner : imgEditOwners)
        imgEdit.append(owner->icon());
    picker.ReplaceSwatchImage(3, imgEdit);
    for (size_t i = 0; i < imgEditOwners.size(); ++i)
        imgEditOwners[i]->setIcon(imgEdit[static_cast<qsizetype>(i)]);

    FFontColor = picker.GetSelectedColor();
    tbnFontColorClick();
}

void TciMain::tbnCutClick()
{
    rcEdit->cut();
}

void TciMain::tbnCopyClick()
{
    rcEdit->copy();
}

void TciMain::tbnPasteClick()
{
    rcEdit->paste();
}
