#include "frmMain.h"

#include "Convert.h"
#include "DiaryEntry.h"
#include "Drafts.h"
#include "MessageBox.h"
#include "Paths.h"
#include "PictureDate.h"
#include "RichTextAdapter.h"
#include "SharedDiary.h"
#include "SlideCaption.h"
#include "caDiaryFile.h"
#include "frmColorSelView.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTextEdit>
#include <QTimer>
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

// Before an entry of picturePath is written into a diary file an earlier
// picture has too: true when there is no such picture or the person says
// Yes. No, the default, leaves the entry as it is, unsaved.
bool MayWriteSharedDiary(TPictureSession& session, const std::string& docPath, const std::string& picturePath)
{
    const std::string owner = session.DiaryOwnerOf(picturePath);
    if (owner.empty())
        return true;
    return MessageBox(SharedDiaryNote(docPath, owner) +
                          QCoreApplication::translate("TciMain",
                                                      ".\r\nWrite the entry of %1 into it, in place of what it holds?")
                              .arg(QStringFromPath(FileNamePart(picturePath))),
                      QCoreApplication::translate("TciMain", "Warning"), kWarningQuestion) == MessageBoxResult::Yes;
}

}  // namespace

// The entry shown never loses its changes to a change of picture: when the
// same entry is shown again (a walk that ended, a list of one) the editor
// keeps them as they are; when another takes its place they are kept as its
// draft, which shows again with its picture.
void TciMain::LoadDoc(const TCurrentPicture& current)
{
    const bool same = current.docPath == FDiary->Path();
    KeepDraft();
    if (same && FDiary->IsModified())
        return;
    if (const TDraft* draft = FDrafts->Find(current.docPath)) {
        // Named as the list names it now, which may be spelled otherwise.
        TDraft shown = *draft;
        shown.docPath = current.docPath;
        shown.picturePath = current.picturePath;
        FDiary->LoadDraft(shown);
    } else
        FDiary->Load(current.docPath, current.picturePath, current.newEntryDate);
}

// The entry is saved to the diary file it was loaded from, never to the one
// of whatever picture is current by the time the overwrite question closes.
// Saved, its draft has served. A diary file another picture keeps is written
// only on the person's word.
void TciMain::SaveDoc()
{
    const std::string docPath = FDiary->Path();
    const std::string picturePath = FDiary->PicturePath();
    if (!MayWriteSharedDiary(*FSession, docPath, picturePath))
        return;
    // The question ran an event loop: what was asked about must still be the
    // entry shown.
    if (FDiary->Path() != docPath || FDiary->PicturePath() != picturePath)
        return;
    if (!FDiary->Save())
        return;
    FDrafts->Drop(docPath);
    ShowEntryState();
    FSession->EntrySaved(docPath, picturePath);
}

bool TciMain::EntryUnsaved(const std::string& docPath) const
{
    return FDrafts->Has(docPath) || (FDiary->Path() == docPath && FDiary->IsModified());
}

void TciMain::KeepDraft()
{
    FDraftTimer->stop();
    const std::string& docPath = FDiary->Path();
    if (docPath.empty())
        return;
    if (!FDiary->IsModified()) {
        // Changes typed and taken back again leave nothing to keep.
        if (FDrafts->Has(docPath))
            FDrafts->Drop(docPath);
        return;
    }
    const std::string error = FDrafts->Keep(FDiary->Draft());
    if (!error.empty())
        ShowStatusMessage(tr("Draft kept for this run only: ") + QString::fromStdString(error));
}

// The title carries "*" while the entry shown has changes not saved; the
// message panel says so when they begin and whenever the entry is shown.
void TciMain::ShowEntryState(bool announce)
{
    const bool unsaved = FDiary->IsModified();
    const bool was = isWindowModified();
    // Until the first picture's title there is no place for the mark.
    if (windowTitle().contains(QStringLiteral("[*]")))
        setWindowModified(unsaved);
    if (unsaved && (announce || !was)) {
        ShowStatusMessage(ChangedSince(FDiary->Path(), FDiary->Base()) ? tr("Unsaved; the diary file changed on disk")
                                                                       : tr("Unsaved"));
    } else if (!unsaved && was && StatusPanels[5]->text().startsWith(tr("Unsaved"))) {
        ShowStatusMessage(QString());
    }
}

void TciMain::EntryEdited()
{
    ShowEntryState();
    FDraftTimer->start(kDraftDelayMs);
    // A caption on show follows what is typed.
    if (!FCaption->isHidden())
        ShowCaption(false);
}

void TciMain::ppmRevertEntryClick()
{
    if (!FDiary->IsModified())
        return;
    const std::string docPath = FDiary->Path();
    const std::string picturePath = FDiary->PicturePath();
    if (MessageBox(tr("Discard the changes to this entry and show it as its diary file holds it?"), tr("Warning"),
                   kWarningQuestion) != MessageBoxResult::Yes)
        return;
    // The question ran an event loop: a slide-show tick may have kept the
    // entry as a draft and shown another meanwhile.
    FDrafts->Drop(docPath);
    if (FDiary->Path() == docPath)
        FDiary->Load(docPath, picturePath, FileExists(docPath) ? std::nullopt : PictureTakenDate(picturePath));
    ShowEntryState();
}

bool TciMain::SettleDrafts()
{
    KeepDraft();
    const std::vector<const TDraft*> drafts = FDrafts->All();
    if (drafts.empty())
        return true;
    constexpr size_t kNamed = 5;
    QStringList names;
    for (size_t i = 0; i < drafts.size() && i < kNamed; ++i)
        names.append(QStringLiteral("  ") + QStringFromPath(FileNamePart(drafts[i]->picturePath.empty()
                                                                             ? drafts[i]->docPath
                                                                             : drafts[i]->picturePath)));
    if (drafts.size() > kNamed)
        names.append(tr("  and %1 more").arg(drafts.size() - kNamed));
    const QString count = drafts.size() == 1 ? tr("1 diary entry has") : tr("%1 diary entries have").arg(drafts.size());
    enum { SaveAll, Keep, Discard, Cancel };
    const int answer =
        MessageBoxChoice(tr("%1 changes that are not saved:\n%2\n\nSave them to their diary files, keep them as drafts "
                            "for the next start, or discard them?")
                             .arg(count, names.join(QLatin1Char('\n'))),
                         tr("Warning"), MessageBoxFlag::IconWarning,
                         {tr("Save All"), tr("Keep as Drafts"), tr("Discard"), tr("Cancel")}, Keep, Cancel);
    switch (answer) {
    case SaveAll:
        SaveAllDrafts();
        break;
    case Keep:
        break;
    case Discard:
        FDrafts->DropAll();
        break;
    default:
        return false;
    }
    FDraftsSettled = true;
    return true;
}

// Each draft goes to the diary file it belongs to, as Save Doc would store
// it; the person asked for all of them, so a file is replaced unasked unless
// it changed on disk since its draft began, or it is the diary file of an
// earlier picture too. What cannot be saved stays a draft for the next
// start, and the person is told.
void TciMain::SaveAllDrafts()
{
    QStringList kept;
    std::vector<TDraft> drafts;
    for (const TDraft* draft : FDrafts->All())
        drafts.push_back(*draft);
    for (const TDraft& draft : drafts) {
        const QString path = QStringFromPath(draft.docPath);
        if (ChangedSince(draft.docPath, draft.base) &&
            MessageBox(tr("The diary file changed on disk after its draft began:\r\n%1\r\n"
                          "Replace it with the draft?")
                           .arg(path),
                       tr("Warning"), kWarningQuestion) != MessageBoxResult::Yes) {
            kept.append(path);
            continue;
        }
        if (!MayWriteSharedDiary(*FSession, draft.docPath, draft.picturePath)) {
            kept.append(path);
            continue;
        }
        try {
            WriteDiaryFile(draft.docPath, draft.document);
        } catch (const std::exception& error) {
            kept.append(path + QStringLiteral(" (") + QString::fromStdString(error.what()) + QStringLiteral(")"));
            continue;
        }
        FDrafts->Drop(draft.docPath);
        FSession->EntrySaved(draft.docPath, draft.picturePath);
    }
    if (!kept.isEmpty())
        MessageBox(tr("These entries were not saved and stay drafts for the next start:\n") +
                       kept.join(QLatin1Char('\n')),
                   tr("Warning"), MessageBoxFlag::Ok | MessageBoxFlag::IconWarning);
}

void TciMain::tbnSaveDocClick()
{
    SaveDoc();
}

void TciMain::tbnWeatherClick()
{
    FDiary->StepWeather();
    EntryEdited();
}

void TciMain::dtpDateChange()
{
    FDiary->ShowDayOfWeek();
    EntryEdited();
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
            throw EConvertError(tr("'%1' is not a valid font size").arg(size).toStdString());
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
