#include "frmAbout.h"

TciAboutView* ciAboutView = nullptr;

TciAboutView::TciAboutView(const std::string&, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("About"));
}
