/*
 * Rebuilds the whole tree from one string, FDirectory, whenever a folder is opened or re-read. A
 * double-click or Enter reaches OpenItem, which passes the entry's stored path to SetDirectory;
 * that checks the folder, stores it, refills the tree and emits DirectoryChanged. Entries carry
 * their full path in Qt::UserRole, so the visible text is never parsed back. The constructor fills
 * the list without emitting the signal.
 */
#include "FolderList.h"

#include "ErrorGuard.h"
#include "Exception.h"
#include "Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QStyle>

namespace {

QString JoinPath(const QString& folder, const QString& name)
{
    // The root already ends in a slash: "/" and "home" give "/home", while "/home" and "docs" give
    // "/home/docs".
    return folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
}

}  // namespace

TFolderList::TFolderList(QWidget* parent) : QTreeWidget(parent)
{
    setHeaderHidden(true);
    setColumnCount(1);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setExpandsOnDoubleClick(false);
    setUniformRowHeights(true);
    setIndentation(10);
    setSelectionMode(QAbstractItemView::SingleSelection);
    ConnectGuarded(this, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item, int) { OpenItem(item); });

    // The process's directory may have been removed meanwhile; the root then stands in, so Fill
    // has a folder to list.
    FDirectory = QDir::currentPath();
    if (!QFileInfo(FDirectory).isDir())
        FDirectory = QDir::rootPath();
    Fill();
}

QString TFolderList::PathOf(const QTreeWidgetItem* item)
{
    return item ? item->data(0, Qt::UserRole).toString() : QString();
}

void TFolderList::SetDirectory(const QString& path)
{
    // An empty path stays empty, because QDir would take it as the current directory and pass the
    // check. Others become absolute and clean: "/home/docs/../music/" turns into "/home/music".
    const QString folder = path.isEmpty() ? QString() : QDir::cleanPath(QDir(path).absolutePath());
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        throw Exception(MessageWith(QCoreApplication::translate("TciFolderSelectView", "Folder not found: %1"),
                                    {PathFromQString(path)}));
    FDirectory = folder;
    Fill();
    // Emitted last, so a listener finds the list and the label already on the new folder.
    emit DirectoryChanged(FDirectory);
}

void TFolderList::Update()
{
    Fill();
}

void TFolderList::SetDirLabel(QLabel* label)
{
    FDirLabel = label;
    UpdateLabel();
}

void TFolderList::OpenItem(QTreeWidgetItem* item)
{
    // PathOf returns its own string, which matters because SetDirectory refills the tree and so
    // deletes item.
    if (item)
        SetDirectory(PathOf(item));
}

void TFolderList::Fill()
{
    clear();
    const QIcon openIcon = style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closedIcon = style()->standardIcon(QStyle::SP_DirClosedIcon);

    // The chain from the root down to the opened folder, each level nested
    // under the one above it.
    auto* item = new QTreeWidgetItem(this, QStringList(QDir::rootPath()));
    item->setData(0, Qt::UserRole, QDir::rootPath());
    item->setIcon(0, openIcon);
    QString path = QDir::rootPath();
    // "/home/docs" adds two levels, with paths "/home" and "/home/docs"; the root alone adds none.
    for (const QString& name : FDirectory.split(u'/', Qt::SkipEmptyParts)) {
        path = JoinPath(path, name);
        item = new QTreeWidgetItem(item, QStringList(name));
        item->setData(0, Qt::UserRole, path);
        item->setIcon(0, openIcon);
    }
    QTreeWidgetItem* opened = item;

    // Hidden folders are left out, since QDir::Hidden is not requested.
    const QStringList names =
        QDir(FDirectory).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QString& name : names) {
        auto* child = new QTreeWidgetItem(opened, QStringList(name));
        child->setData(0, Qt::UserRole, JoinPath(FDirectory, name));
        child->setIcon(0, closedIcon);
    }

    expandAll();
    setCurrentItem(opened);
    scrollToItem(opened);
    UpdateLabel();
}

void TFolderList::UpdateLabel()
{
    if (!FDirLabel)
        return;
    // A folder's name is shown as it stands, never read as markup; the
    // label shows it shortened, a screen reader reads it whole.
    FDirLabel->setTextFormat(Qt::PlainText);
    FDirLabel->setText(FDirLabel->fontMetrics().elidedText(FDirectory, Qt::ElideMiddle, width()));
    FDirLabel->setToolTip(FDirectory);
    FDirLabel->setAccessibleName(FDirectory);
}

void TFolderList::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // The listed folder may have vanished since the last fill; SetDirectory's exception then
        // ends in the error box.
        Guarded([this] { OpenItem(currentItem()); });
        event->accept();
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

// Every level is always open, so there are no branch marks to click.
void TFolderList::drawBranches(QPainter*, const QRect&, const QModelIndex&) const {}

void TFolderList::resizeEvent(QResizeEvent* event)
{
    QTreeWidget::resizeEvent(event);
    // The shortened text depends on the list's width, so it is cut anew.
    UpdateLabel();
}
