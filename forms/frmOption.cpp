#include "frmOption.h"

TciOptionView* ciOptionView = nullptr;

TciOptionView::TciOptionView(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ciOptionView"));
    setWindowTitle(QStringLiteral("Option"));
}
