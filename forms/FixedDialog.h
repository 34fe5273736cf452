#pragma once
#include <QDialog>
#include <QFont>

#include <algorithm>

// The program's small dialogs are laid out control by control at fixed
// places, in the small sans-serif font their measures were made for (or the
// nearest one installed), with a fixed client area and only the close box on
// the title bar.
inline void MakeFixedDialog(QDialog* dialog, int clientWidth, int clientHeight)
{
    QFont font;
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"),
                      QStringLiteral("Liberation Sans"), QStringLiteral("Arial"), QStringLiteral("Nimbus Sans"),
                      QStringLiteral("Helvetica")});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    dialog->setFont(font);
    dialog->setFixedSize(clientWidth, clientHeight);
    dialog->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
}

// A control of a fixed dialog, named and put at its place.
template <class W>
W* Place(W* widget, const char* name, int left, int top, int width, int height)
{
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(left, top, width, height);
    return widget;
}

// A caption in a wider stand-in font would be cut off at its fixed width; the
// control grows to the right instead.
inline void FitCaption(QWidget* control)
{
    control->resize(std::max(control->width(), control->sizeHint().width()), control->height());
}

// For a dialog without a cancel button: Escape means nothing to it, so only
// its buttons and the close box end it.
void IgnoreEscape(QDialog* dialog);
