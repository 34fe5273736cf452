/*
 * Builds a small fixed-size box around one spin box whose range does the validation; the caller
 * runs the dialog and reads Number() after it is accepted.
 */
#include "frmGoToView.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

TciGoToView::TciGoToView(int current, int count, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ciGoToView"));
    setWindowTitle(tr("Go to Picture"));

    seNumber = new QSpinBox(this);
    seNumber->setObjectName(QStringLiteral("seNumber"));
    // With an empty list, count 0 is raised to 1: the range stays 1 to 1 and std::clamp never gets
    // an upper bound below its lower one, which would be undefined. A current of 0 becomes 1.
    seNumber->setRange(1, std::max(1, count));
    seNumber->setValue(std::clamp(current, 1, std::max(1, count)));
    seNumber->setAccessibleName(tr("Picture number"));
    lbNumber = new QLabel(tr("&Picture number (1 to %1):").arg(count), this);
    lbNumber->setObjectName(QStringLiteral("lbNumber"));
    lbNumber->setBuddy(seNumber);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lbNumber);
    layout->addWidget(seNumber);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // The whole number is selected, so that typing replaces it.
    seNumber->selectAll();
    seNumber->setFocus();
}

int TciGoToView::Number() const
{
    // Cancelling does not reset the box, so the dialog's result must be checked first.
    return seNumber->value();
}
