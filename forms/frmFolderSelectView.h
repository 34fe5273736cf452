#pragma once
#include <QDialog>

#include <string>

class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class TFolderList;

// The modal dialog that chooses the scan folder: a folder list with the opened
// folder shown above it, a box of mounted volumes, and a button that makes a
// new sub-folder. Created for each use by the main window.
class TciFolderSelectView : public QDialog {
    Q_OBJECT
public:
    explicit TciFolderSelectView(QWidget* parent = nullptr);

    // Opens path in the folder list when it names a folder; otherwise nothing.
    void SetSelectedDir(const std::string& path);
    std::string GetSelectedDir() const;

    void DriveComboBox1Change();
    void btnNewFloderClick();

    QFrame* Bevel1 = nullptr;
    QLabel* lbPath = nullptr;
    TFolderList* DirectoryListBox1 = nullptr;
    QComboBox* DriveComboBox1 = nullptr;
    QPushButton* btnNewFloder = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;
};
