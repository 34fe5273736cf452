#include "frmMain.h"

#include "DiaryEntry.h"
#include "DiaryIndexKeeper.h"
#include "Exception.h"
#include "FileChange.h"
#include "ImageControl.h"
#include "MessageBox.h"
#include "Paths.h"
#include "Picture.h"
#include "frmFolderSelectView.h"
#include "frmOption.h"

#include <QFileDialog>

#include <memory>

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
        dialog->setDirectory(QString::fromStdString(firstFolder));
    }
    return *dialog;
}

}  // namespace

// An existing target goes aside to its ".BAK" name beside it, unless that
// name is taken; the picture is written as it was read (a bitmap as a BMP of
// the picture in memory), whatever extension the chosen name carries.
void TciMain::tbnSavePicAsClick()
{
    const std::string name = FView->GetCurrentFileName();
    if (name.empty() || name == "0")
        return;
    QFileDialog& SaveDialog1 = SaveDialogOf(*this, FView->GetCurrentDir());
    // The filter first: changing it would otherwise rewrite the name's
    // extension. It is the name's own extension, as a pattern, so that the
    // dialog lists the files of that kind (a bare ".jpg" would match none).
    SaveDialog1.setNameFilter(QStringLiteral("*") + QString::fromStdString(ExtractFileExt(name)));
    SaveDialog1.selectFile(QString::fromStdString(name));
    if (SaveDialog1.exec() != QDialog::Accepted || SaveDialog1.selectedFiles().isEmpty())
        return;
    const std::string path = SaveDialog1.selectedFiles().constFirst().toStdString();
    if (!ConfirmOverwrite(path))
        return;
    MoveToBackup(path);
    FPreloader->Drop();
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
// question was about. The list is rebuilt by a full scan afterwards, which
// keeps the index number: the picture that followed becomes current.
void TciMain::btnDeleteClick()
{
    if (FView->Count() < 1)
        return;
    const std::string picturePath = FView->GetCurrentPath();
    const std::string docPath = FView->GetCurrentDocPath();
    if (MessageBox(QStringLiteral("Are you sure want to delete this file(s)?"), QStringLiteral("Warning"),
                   kWarningQuestion) != MessageBoxResult::Yes)
        return;
    FPreloader->Drop();
    if (FileExists(picturePath)) {
        DeleteFile(picturePath);
        if (FView->IsValidIndex())
            FView->Delete(FView->GetIndex());
    }
    if (FileExists(docPath)) {
        DeleteFile(docPath);
        FArchive->Forget(docPath);
    }
    // The picture that took the deleted one's place is shown with its entry
    // at once, not when the walk ends: until then the editor would hold the
    // deleted picture's entry while the list names another picture. Then
    // Scan Files in full, and "Deleted" once the walk is done; the walk runs
    // even when the picture now current cannot be shown.
    FView->SetIndex(FView->GetIndex());
    const auto rescan = [this] { StartScan(FView->GetScanPath(), {{}, QStringLiteral("Deleted")}); };
    try {
        ShowCurrent();
    } catch (...) {
        rescan();
        throw;
    }
    rescan();
}

// Only records the chosen folder; the list is rebuilt by the next Scan Files.
void TciMain::tbnScanDirClick()
{
    const auto dialog = std::make_unique<TciFolderSelectView>(this);
    dialog->SetSelectedDir(FView->GetScanPath());
    if (dialog->exec() == QDialog::Accepted) {
        FView->SetScanPath(dialog->GetSelectedDir());
        setWindowTitle(QStringLiteral("[%1]").arg(QString::fromStdString(FView->GetScanPath())));
    }
}

// Repeat and the file types reach the list after every closing, Cancel
// included; the new types apply from the next scan.
void TciMain::tbnOptionClick()
{
    if (!ciOptionView)
        ciOptionView = new TciOptionView(this);
    ciOptionView->SetEnvironment(FEnvironment.get());
    ciOptionView->exec();
    FView->SetRepeat(FEnvironment->GetRepeat());
    FView->SetFilter(FEnvironment->GetFilter());
}
