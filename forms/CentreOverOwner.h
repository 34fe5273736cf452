#pragma once
#include <QWidget>

// Places a window that is about to be shown for the first time centred over
// its owner's window (over the screen when it has none), with a negative left
// or top moved to 0. Later showings leave the window where it was left.
void CentreOverOwner(QWidget* window);
