#include "frmMain.h"

#include "frmFolderSelectView.h"
#include "frmOption.h"

#include <memory>

// File commands not built yet.
void TciMain::tbnSavePicAsClick() {}
void TciMain::btnDeleteClick() {}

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
