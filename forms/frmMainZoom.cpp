#include "frmMain.h"

#include "PreviewZoom.h"

// The zoom's keys, away from the fields one types into: 1 shows the
// picture at 1:1, + (or = unshifted) and - zoom about the preview's centre,
// F and 0 fit it again; Shift and an arrow pan a picture that reaches past
// the preview that way, and otherwise leave the key to the window.
bool TciMain::ZoomKeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    if (!FZoom->HasPicture())
        return false;
    // The keypad's keys are the same keys; "+" is a shifted key on many
    // keyboards.
    const Qt::KeyboardModifiers held = modifiers & ~Qt::KeypadModifier;
    if (held == Qt::ShiftModifier) {
        switch (key) {
        case Qt::Key_Left:
            return FZoom->PanStep(-1, 0);
        case Qt::Key_Right:
            return FZoom->PanStep(1, 0);
        case Qt::Key_Up:
            return FZoom->PanStep(0, -1);
        case Qt::Key_Down:
            return FZoom->PanStep(0, 1);
        default:
            break;
        }
    }
    if (held != Qt::NoModifier && !(held == Qt::ShiftModifier && key == Qt::Key_Plus))
        return false;
    switch (key) {
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        FZoom->ZoomSteps(1);
        return true;
    case Qt::Key_Minus:
        FZoom->ZoomSteps(-1);
        return true;
    case Qt::Key_1:
        FZoom->ActualSize();
        return true;
    case Qt::Key_F:
    case Qt::Key_0:
        FZoom->Fit();
        return true;
    default:
        return false;
    }
}
