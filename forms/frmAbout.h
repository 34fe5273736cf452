#pragma once
#include "VerInfo.h"

#include <QDialog>
#include <QUrl>

#include <functional>
#include <string>

class QLabel;
class QPushButton;

// The About box: product name and version, build and legal notice from the
// version record of the executable (read once, when the box is made), a
// picture, and a mail and a web button that hand their own captions to the
// desktop's URL handler. One instance lives for the whole run and is only
// shown and hidden; it never blocks the main window.
class TciAboutView : public QDialog {
    Q_OBJECT
public:
    // exePath is the file whose version record the box shows.
    explicit TciAboutView(const std::string& exePath, QWidget* parent = nullptr);
    ~TciAboutView() override;

    // The main window's About button: shows the box, or brings it to the
    // front when it is already open.
    void ShowAbout();

    void FormShow();
    void btnMailClick();
    void btnWebClick();
    void btnOkClick();

    // Where addresses go: the desktop's URL handler unless a test puts a
    // recorder in its place. Its result and its errors are ignored.
    using UrlOpener = std::function<bool(const QUrl&)>;
    void SetUrlOpener(UrlOpener opener) { FOpenUrl = std::move(opener); }

    QLabel* Image1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QPushButton* btnMail = nullptr;
    QPushButton* btnWeb = nullptr;
    QPushButton* btnOk = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void OpenUrl(const QString& address);

    VerInfo FVerInfo;
    UrlOpener FOpenUrl;
    bool FPlaced = false;
};
