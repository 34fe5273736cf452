#include "frmMain.h"

#include "Convert.h"
#include "DiaryEntry.h"
#include "RichTextAdapter.h"
#include "frmColorSelView.h"

#include <QAction>
#include <QComboBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTextEdit>
#include <QToolBar>

namespace {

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

}  // namespace

void TciMain::LoadDoc(const TCurrentPicture& current)
{
    if (current.unsaved == TUnsavedEntry::KeepWhenStillShown && current.docPath == FDiary->Path() &&
        FDiary->IsModified())
        return;
    FDiary->Load(current.docPath, current.picturePath, current.newEntryDate);
}

// The entry is saved to the diary file it was loaded from, never to the one
// of whatever picture is current by the time the overwrite question closes.
void TciMain::SaveDoc()
{
    const std::string docPath = FDiary->Path();
    const std::string picturePath = FDiary->PicturePath();
    if (FDiary->Save())
        FSession->EntrySaved(docPath, picturePath);
}

void TciMain::tbnSaveDocClick()
{
    SaveDoc();
}

void TciMain::tbnWeatherClick()
{
    FDiary->StepWeather();
}

void TciMain::dtpDateChange()
{
    FDiary->ShowDayOfWeek();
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
        // A size the editor cannot show is refused like a text that is no number.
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
    const std::array<QAction*, 7> imgEditOwners{tbnBold, tbnItalic, tbnUnderline, tbnFontColor,
                                                tbnCut,  tbnCopy,   tbnPaste};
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
