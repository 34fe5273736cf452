#include "frmMain.h"

#include "DiaryEntry.h"
#include "Drafts.h"
#include "Exception.h"
#include "FileChange.h"
#include "ImageControl.h"
#include "MessageBox.h"
#include "Paths.h"
#include "Picture.h"
#include "SharedDiary.h"
#include "frmAbout.h"
#include "frmFolderSelectView.h"
#include "frmOption.h"

#include <QCoreApplication>
#include <QFileDialog>

#include <memory>
#include <vector>

namespace {

// The save dialog belongs to the window and lives as long as it, so that it
// opens again in the folder it was last closed in; the first time it opens in
// the picture's own folder. It never asks about overwriting: the window does.
QFileDialog& SaveDialogOf(TciMain& window, const std::string& firstFolder)
{
    auto* dialog = window.findChild<QFileDialog*>(QStringLiteral("SaveDialog1"), Qt::FindDirectChildrenOnly);
    if (!dialog) {
        dialog = new QFileDialog(&window);
        dialog->setObjectName(QStringLiteral("SaveDialog1"));
        dialog->setOption(QFileDialog::DontUseNativeDialog);
        dialog->setOption(QFileDialog::DontConfirmOverwrite);
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        dialog->setFileMode(QFileDialog::AnyFile);
        dialog->setDirectory(QStringFromPath(firstFolder));
    }
    return *dialog;
}

// The lines under the question: which picture goes to the Trash, and
// whether an entry goes with it; the files as they are when it is asked. A
// diary file another picture has too (sharer) is said to be that one's as
// well.
QString DeleteQuestion(const std::string& picturePath, const std::string& docPath, const std::string& sharer)
{
    const QString name = QStringFromPath(FileNamePart(picturePath));
    const bool picture = FileExists(picturePath);
    const bool entry = FileExists(docPath);
    QString what;
    if (picture && entry)
        what =
            QCoreApplication::translate("TciMain", "\"%1\" will be moved to the Trash, together with its diary entry.")
                .arg(name);
    else if (picture)
        what = QCoreApplication::translate("TciMain", "\"%1\" will be moved to the Trash.").arg(name);
    else if (entry)
        what =
            QCoreApplication::translate("TciMain", "The diary entry of \"%1\" will be moved to the Trash.").arg(name);
    else
        what = QCoreApplication::translate("TciMain", "\"%1\" and its diary entry are already gone.").arg(name);
    if (entry && !sharer.empty())
        //: A sentence of its own under the question, ended by a full stop
        what += QCoreApplication::translate("TciMain", "\n%1.").arg(SharedDiaryNote(docPath, sharer));
    return QCoreApplication::translate("TciMain", "Are you sure want to delete this file(s)?\n\n") + what;
}

// A file no Trash takes is deleted for good only after a second question;
// No, the default, leaves it where it is.
bool ConfirmDeleteForGood(const std::string& path, const std::string& reason)
{
    return MessageBox(QCoreApplication::translate("TciMain", "\"%1\" cannot be moved to the Trash: %2.\n\n"
                                                             "Delete it for good? It cannot be restored afterwards.")
                          .arg(QStringFromPath(path), QString::fromStdString(reason)),
                      QCoreApplication::translate("TciMain", "Warning"), kWarningQuestion) == MessageBoxResult::Yes;
}

}  // namespace

// An existing target goes aside to its ".BAK" name beside it, unless that
// name is taken; the picture is written as it was read (a bitmap as a BMP of
// the picture in memory), whatever extension the chosen name carries.
void TciMain::tbnSavePicAsClick()
{
    const TView& list = FSession->List();
    const std::string name = list.GetCurrentFileName();
    if (name.empty() || name == "0")
        return;
    QFileDialog& SaveDialog1 = SaveDialogOf(*this, list.GetCurrentDir());
    // The filter first: changing it would otherwise rewrite the name's
    // extension. It is the name's own extension, as a pattern, so that the
    // dialog lists the files of that kind (a bare ".jpg" would match none).
    SaveDialog1.setNameFilter(QStringLiteral("*") + QStringFromPath(ExtractFileExt(name)));
    SaveDialog1.selectFile(QStringFromPath(name));
    if (SaveDialog1.exec() != QDialog::Accepted || SaveDialog1.selectedFiles().isEmpty())
        return;
    const std::string path = PathFromQString(SaveDialog1.selectedFiles().constFirst());
    if (!ConfirmOverwrite(path))
        return;
    MoveToBackup(path);
    FSession->DropDecoded();
    const TPictureFile* picture = Image->PictureFile();
    if (!picture)
        return;
    try {
        picture->SaveAs(path);
    } catch (const EWriteError& error) {
        throw CannotCreateFile(path, error);
    }
}

// The paths are taken before asking, so the answer applies to the files the
// question was about. The files go to the Trash; what did not go as asked
// is said once the command is done.
void TciMain::btnDeleteClick()
{
    const TView& list = FSession->List();
    if (list.Count() < 1)
        return;
    const std::string picturePath = list.GetCurrentPath();
    const std::string docPath = list.GetCurrentDocPath();
    const std::vector<std::string> sharers = FSession->DiarySharersOf(picturePath);
    if (MessageBox(DeleteQuestion(picturePath, docPath, sharers.empty() ? std::string() : sharers.front()),
                   tr("Warning"), kWarningQuestion) != MessageBoxResult::Yes)
        return;
    const TDeleteResult result = FSession->DeleteCurrent(picturePath, docPath, ConfirmDeleteForGood);
    // Both files gone: changes kept for the entry have nothing left to
    // belong to. A diary file that stayed keeps them.
    if (!FileExists(picturePath) && !FileExists(docPath))
        FDrafts->Drop(docPath);
    if (!result.report.isEmpty())
        MessageBox(result.report, tr("Warning"), MessageBoxFlag::Ok | MessageBoxFlag::IconWarning);
}

// Only records the chosen folder; the list is rebuilt by the next Scan Files.
void TciMain::tbnScanDirClick()
{
    const auto dialog = std::make_unique<TciFolderSelectView>(this);
    dialog->SetSelectedDir(FSession->Settings().GetScanPath());
    if (dialog->exec() == QDialog::Accepted) {
        FSession->SetScanFolder(dialog->GetSelectedDir());
        setWindowTitle(EntryTitle(FSession->Settings().GetScanPath()));
    }
}

// The dialog edits a copy of the settings; the session takes it back when
// the dialog is accepted. Repeat applies at once, the file types from the
// next scan.
void TciMain::tbnOptionClick()
{
    if (!FOptionView)
        FOptionView = new TciOptionView(this);
    FOptionView->SetSettings(FSession->Settings());
    if (FOptionView->exec() == QDialog::Accepted)
        FSession->ApplyOptions(*FOptionView->Settings());
}

// The About box is modeless and lives for the whole run; it stays available
// during a slide show.
void TciMain::btnAboutClick()
{
    if (!FAboutView)
        FAboutView = new TciAboutView(FExePath, this);
    FAboutView->ShowAbout();
}
