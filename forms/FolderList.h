#pragma once
#include <QPointer>
#include <QString>
#include <QTreeWidget>

class QLabel;

// A folder chooser in one list: the chain of folders from the root down to the
// opened folder, then the opened folder's sub-folders. Double-click or Enter
// opens an entry; a single click only highlights it. The opened folder is
// Directory(), written without a trailing separator except for the root. An
// attached label shows it, shortened to fit the list's width. Opening a
// folder does not touch the process's current directory.
class TFolderList : public QTreeWidget {
    Q_OBJECT
public:
    // Starts at the current directory the process was given.
    explicit TFolderList(QWidget* parent = nullptr);

    QString Directory() const { return FDirectory; }
    // Throws Exception when path names no folder; the list then stays where it was.
    void SetDirectory(const QString& path);
    // Re-reads the opened folder's sub-folders, staying on that folder.
    void Update();
    void SetDirLabel(QLabel* label);

    // The full path of a listed entry.
    static QString PathOf(const QTreeWidgetItem* item);

signals:
    void DirectoryChanged(const QString& directory);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void drawBranches(QPainter* painter, const QRect& rect, const QModelIndex& index) const override;

private:
    void OpenItem(QTreeWidgetItem* item);
    void Fill();
    void UpdateLabel();

    QString FDirectory;
    QPointer<QLabel> FDirLabel;
};
