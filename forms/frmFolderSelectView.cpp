#include "frmFolderSelectView.h"

#include "ErrorGuard.h"
#include "FixedDialog.h"
#include "FolderList.h"
#include "Paths.h"
#include "frmNewFolderView.h"

#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QStorageInfo>

namespace {

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption, int top)
{
    auto* button = Place(new QPushButton(caption, parent), name, 192, top, 89, 25);
    button->setAutoDefault(false);
    return button;
}

}  // namespace

TciFolderSelectView::TciFolderSelectView(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ciFolderSelectView"));
    setWindowTitle(tr("Select Folder"));
    MakeFixedDialog(this, 289, 327);
    IgnoreEscape(this);

    Bevel1 = Place(new QFrame(this), "Bevel1", 16, 8, 265, 25);
    Bevel1->setAccessibleName(tr("Opened Folder"));
    Bevel1->setFrameStyle(QFrame::Box | QFrame::Sunken);
    lbPath = Place(new QLabel(this), "lbPath", 20, 12, 257, 17);
    lbPath->setAccessibleDescription(tr("Opened Folder"));

    DirectoryListBox1 = Place(new TFolderList(this), "DirectoryListBox1", 16, 40, 161, 249);
    DirectoryListBox1->setAccessibleName(tr("Folders"));
    DirectoryListBox1->SetDirLabel(lbPath);

    DriveComboBox1 = Place(new QComboBox(this), "DriveComboBox1", 16, 296, 161, 19);
    DriveComboBox1->setAccessibleName(tr("Drives"));
    // The root folder is always a volume, whether the mount table lists it
    // or not (it does not in a chroot or some containers).
    DriveComboBox1->addItem(QDir::rootPath(), QDir::rootPath());
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        if (volume.isValid() && DriveComboBox1->findData(volume.rootPath()) < 0)
            DriveComboBox1->addItem(volume.rootPath(), volume.rootPath());
    }
    // Shows the volume of the folder the list starts in: the listed volume
    // whose root is the longest start of its path, the root folder at least
    // (in a chroot the folder's own mount point may not be listed at all).
    // Later moves of the list leave it alone.
    const QString start = DirectoryListBox1->Directory();
    int shown = 0;
    qsizetype shownLength = 0;
    for (int i = 0; i < DriveComboBox1->count(); ++i) {
        QString root = DriveComboBox1->itemData(i).toString();
        if (!root.endsWith(QLatin1Char('/')))
            root += QLatin1Char('/');
        if ((start + QLatin1Char('/')).startsWith(root) && root.size() > shownLength) {
            shown = i;
            shownLength = root.size();
        }
    }
    DriveComboBox1->setCurrentIndex(shown);

    btnNewFloder = MakeButton(this, "btnNewFloder", tr("&New Folder"), 224);
    btnOK = MakeButton(this, "btnOK", tr("&Ok"), 256);
    btnCancel = MakeButton(this, "btnCancel", tr("&Exit"), 288);

    setTabOrder(DirectoryListBox1, DriveComboBox1);
    setTabOrder(DriveComboBox1, btnNewFloder);
    setTabOrder(btnNewFloder, btnOK);
    setTabOrder(btnOK, btnCancel);

    ConnectGuarded(DriveComboBox1, &QComboBox::currentIndexChanged, this, [this] { DriveComboBox1Change(); });
    ConnectGuarded(btnNewFloder, &QPushButton::clicked, this, [this] { btnNewFloderClick(); });
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TciFolderSelectView::SetSelectedDir(const std::string& path)
{
    if (DirectoryExists(path))
        DirectoryListBox1->SetDirectory(QStringFromPath(path));
}

std::string TciFolderSelectView::GetSelectedDir() const
{
    return PathFromQString(DirectoryListBox1->Directory());
}

void TciFolderSelectView::DriveComboBox1Change()
{
    // A volume that cannot be opened (gone, no medium) leaves the list where it was.
    try {
        DirectoryListBox1->SetDirectory(DriveComboBox1->currentData().toString());
    } catch (...) {
    }
}

void TciFolderSelectView::btnNewFloderClick()
{
    TciNewFolderView dialog(this);
    dialog.SetParentDir(DirectoryListBox1->Directory());
    dialog.exec();
    DirectoryListBox1->Update();
}
