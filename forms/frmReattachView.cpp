/*
 * Lists diary files that can follow their renamed pictures and records which of them the user
 * leaves checked. The constructor turns each offer into one row, in order, and Chosen reads the
 * rows back in that same order, so the caller can match answers to offers by index. Nothing is
 * moved here; the dialog result and Chosen together make up the answer.
 */
#include "frmReattachView.h"

#include "Paths.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A picture as the person knows it from the scan folder.
QString Shown(const std::string& path, const std::string& folder)
{
    // The slash keeps the match to whole folder names: with folder "/pics", "/pics/a/b.jpg"
    // becomes "a/b.jpg", while "/pics2/c.jpg" stays in full. An empty folder also leaves the path
    // in full.
    std::string prefix = folder;
    if (!prefix.empty() && prefix.back() != '/')
        prefix += '/';
    if (!prefix.empty() && path.size() > prefix.size() && path.compare(0, prefix.size(), prefix) == 0)
        return QStringFromPath(path.substr(prefix.size()));
    return QStringFromPath(path);
}

}  // namespace

TciReattachView::TciReattachView(const std::vector<TReattachOffer>& offers, const std::string& scanFolder,
                                 QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("ciReattachView"));
    setWindowTitle(tr("Diary Entries Left Behind"));

    lbIntro = new QLabel(tr("These pictures were renamed or moved, and their diary entries stayed behind under "
                            "the old names. Move each checked entry beside its picture?"),
                         this);
    lbIntro->setObjectName(QStringLiteral("lbIntro"));
    lbIntro->setWordWrap(true);

    lvFiles = new QListWidget(this);
    lvFiles->setObjectName(QStringLiteral("lvFiles"));
    lvFiles->setAccessibleName(tr("Diary entries to move"));
    lvFiles->setAccessibleDescription(lbIntro->text());
    for (const TReattachOffer& offer : offers) {
        // Both names go into one arg call, which replaces the markers in a single pass; with
        // chained calls, a "%2" inside the first file name would be replaced as well. The list
        // owns the item and appends it, so row i stands for offer i.
        auto* item = new QListWidgetItem(
            tr("%1 → %2").arg(Shown(offer.oldPicturePath, scanFolder), Shown(offer.picturePath, scanFolder)),
            lvFiles);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        // A row shows a check box only once it has a check state; the flag above merely lets the
        // user change it.
        item->setCheckState(Qt::Checked);
        item->setToolTip(tr("%1 goes to %2")
                             .arg(QStringFromPath(offer.docPath), QStringFromPath(offer.newDocPath)));
    }
    if (lvFiles->count() > 0)
        lvFiles->setCurrentRow(0);

    auto* buttons = new QDialogButtonBox(this);
    btnMove = buttons->addButton(tr("&Move"), QDialogButtonBox::AcceptRole);
    btnMove->setObjectName(QStringLiteral("btnMove"));
    btnMove->setAccessibleName(tr("Move the checked entries"));
    btnMove->setDefault(true);
    btnDismiss = buttons->addButton(tr("&Dismiss"), QDialogButtonBox::RejectRole);
    btnDismiss->setObjectName(QStringLiteral("btnDismiss"));
    btnDismiss->setAccessibleName(tr("Dismiss: move nothing and do not ask again"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lbIntro);
    layout->addWidget(lvFiles);
    layout->addWidget(buttons);
    resize(520, 300);
    lvFiles->setFocus();
}

// Reads the boxes whatever the dialog's result was. After Dismiss the rows may still be checked,
// so the caller has to look at the result first.
std::vector<bool> TciReattachView::Chosen() const
{
    std::vector<bool> chosen;
    for (int i = 0; i < lvFiles->count(); ++i)
        chosen.push_back(lvFiles->item(i)->checkState() == Qt::Checked);
    return chosen;
}
