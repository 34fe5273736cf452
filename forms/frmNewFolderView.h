#pragma once
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// The modal dialog that makes a new folder, with every missing level, under a
// given parent folder. It stays open until the folder exists or the user
// cancels. Created for each use by the folder selection dialog.
class TciNewFolderView : public QDialog {
    Q_OBJECT
public:
    explicit TciNewFolderView(QWidget* parent = nullptr);

    void SetParentDir(const QString& path);

    void FormShow();
    void Button1Click();
    void Button2Click();

    QLabel* Label1 = nullptr;
    QLabel* lbPath = nullptr;
    QLabel* Label3 = nullptr;
    QLineEdit* txtNewFolder = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
};
