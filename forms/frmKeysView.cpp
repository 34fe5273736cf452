/*
 * The constructor turns the key guide into a two-level tree once: a bold heading for each run of
 * entries of one group, with the entries as rows below it. ShowKeys only places and reveals that
 * window, and Close hides it, so the rows and the current row last between showings.
 */
#include "frmKeysView.h"

#include "CentreOverOwner.h"
#include "KeyGuide.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

TciKeysView::TciKeysView(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ciKeysView"));
    setWindowTitle(tr("Keys"));
    setModal(false);

    twKeys = new QTreeWidget(this);
    twKeys->setObjectName(QStringLiteral("twKeys"));
    twKeys->setAccessibleName(tr("Keys"));
    twKeys->setColumnCount(3);
    twKeys->setHeaderLabels({tr("Key"), tr("Does"), tr("With the mouse")});
    twKeys->setRootIsDecorated(false);
    twKeys->setItemsExpandable(false);
    twKeys->setSelectionMode(QAbstractItemView::SingleSelection);
    twKeys->setAlternatingRowColors(true);
    const auto words = [](const char* source) { return source ? tr(source) : QString(); };
    QTreeWidgetItem* group = nullptr;
    for (const TKeyGuideEntry& entry : KeyGuide()) {
        // Only the latest heading is compared, so a group's entries must stand together in the
        // guide: groups A, A, B, A would give three headings.
        if (!group || group->text(0) != words(entry.group)) {
            group = new QTreeWidgetItem(twKeys, {words(entry.group)});
            group->setFirstColumnSpanned(true);
            QFont bold = group->font(0);
            bold.setBold(true);
            group->setFont(0, bold);
            group->setFlags(Qt::ItemIsEnabled);
        }
        new QTreeWidgetItem(group, {KeysText(entry), words(entry.what), words(entry.gesture)});
    }
    twKeys->expandAll();
    // Comes after expandAll, because rows in a collapsed group do not count towards a column's
    // width.
    for (int column = 0; column < twKeys->columnCount(); ++column)
        twKeys->resizeColumnToContents(column);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    btnClose = buttons->button(QDialogButtonBox::Close);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::hide);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(twKeys);
    layout->addWidget(buttons);
    const int wanted = twKeys->header()->length() + 2 * twKeys->frameWidth() + 40;
    resize(std::max(wanted, 480), 520);
}

void TciKeysView::ShowKeys()
{
    CentreOverOwner(this);
    show();
    raise();
    activateWindow();
    twKeys->setFocus();
    // A heading is created together with its first row, so child(0) exists here.
    if (!twKeys->currentItem() && twKeys->topLevelItemCount() > 0)
        twKeys->setCurrentItem(twKeys->topLevelItem(0)->child(0));
}
