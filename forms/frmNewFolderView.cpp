/*
 * Lays out a small fixed dialog that asks for a name and makes that folder below a parent path.
 * The path label doubles as storage: SetParentDir writes it and Button1Click reads it back, so the
 * parent has to be set before OK can be pressed; with an empty label the name would land directly
 * under "/". Success closes the dialog as accepted, while failure shows a message and leaves it
 * open with the typed name.
 */
#include "frmNewFolderView.h"

#include "ErrorGuard.h"
#include "FixedDialog.h"
#include "MessageBox.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

TciNewFolderView::TciNewFolderView(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ciNewFolderView"));
    setWindowTitle(tr("New Folder"));
    MakeFixedDialog(this, 348, 114);

    Label1 = Place(new QLabel(tr("Current Folder"), this), "Label1", 8, 12, 88, 16);
    lbPath = Place(new QLabel(this), "lbPath", 100, 12, 240, 16);
    lbPath->setAccessibleDescription(tr("Current Folder"));
    // Without this, QLabel guesses the format, and a folder name that looks like markup would be
    // rendered instead of shown as it is.
    lbPath->setTextFormat(Qt::PlainText);
    Label3 = Place(new QLabel(tr("New Folder Name"), this), "Label3", 8, 44, 88, 16);
    txtNewFolder = Place(new QLineEdit(this), "txtNewFolder", 99, 40, 241, 21);
    txtNewFolder->setAccessibleName(tr("New Folder Name"));
    Label3->setBuddy(txtNewFolder);
    FitCaption(Label1);
    FitCaption(Label3);

    Button1 = Place(new QPushButton(tr("&Ok"), this), "Button1", 184, 80, 75, 25);
    Button1->setDefault(true);
    Button2 = Place(new QPushButton(tr("&Cancel"), this), "Button2", 265, 80, 75, 25);
    ConnectGuarded(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    ConnectGuarded(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });

    const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    if (screen)
        move(screen->availableGeometry().center() - rect().center());
}

void TciNewFolderView::SetParentDir(const QString& path)
{
    lbPath->setText(path);
    lbPath->setToolTip(path);
}

void TciNewFolderView::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    Guarded([this] { FormShow(); });
}

void TciNewFolderView::FormShow()
{
    txtNewFolder->setFocus();
}

// mkpath also succeeds for a folder that exists, so the isDir test before it is what refuses a
// name already taken. An empty name is refused there too, as the path is then the parent itself. A
// name may hold several levels: "a/b" under "/pics" makes /pics/a and /pics/a/b.
void TciNewFolderView::Button1Click()
{
    const QString name = txtNewFolder->text();
    const QString path = lbPath->text() + u'/' + name;
    // A name the system cannot even be handed (an embedded NUL would cut it
    // short) is refused like any other it turns down.
    const bool made =
        !name.contains(QChar(0)) && !QFileInfo(path).isDir() && QDir().mkpath(path) && QFileInfo(path).isDir();
    if (!made) {
        MessageBox(tr("Could not create folder."), tr("Error"), MessageBoxFlag::Ok | MessageBoxFlag::IconError);
        return;
    }
    accept();
}

void TciNewFolderView::Button2Click()
{
    reject();
}
