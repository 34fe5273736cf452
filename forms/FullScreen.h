#pragma once
#include "PictureSession.h"

#include <QCursor>
#include <QObject>
#include <QPalette>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>

#include <functional>

class QAction;
class QGraphicsOpacityEffect;
class QLabel;
class QMainWindow;
class QMenu;
class QPropertyAnimation;
class QTimer;
class QWidget;

// The picture alone on the whole screen, on black. Owns that state and what
// it needs: what the window looked like before (its state and geometry,
// whether the diary panel was shown, the focus, the preview's background),
// the timer that hides the idle mouse pointer over the preview, the overlay
// that names the picture after each step, and the pop-up menu's Full Screen
// item. The main window owns one,
// forwards F11 and Escape to it and asks it for the place to store at close;
// the diary panel is shown and hidden by the window's own rule (showPanel),
// which keeps the split, and the picture is decoded anew for the screen by
// the window's resize.
class TFullScreen : public QObject {
    Q_OBJECT
public:
    struct TParts {
        QMainWindow* window = nullptr;
        QWidget* preview = nullptr;
        QWidget* panel = nullptr;
        // The status bar's position panel ("3/5"): the overlay says the same.
        QLabel* position = nullptr;
        TPictureSession* session = nullptr;
        // The item goes into menu right after anchor.
        QMenu* menu = nullptr;
        QAction* anchor = nullptr;
        // The window's way of showing or hiding the diary panel, and the
        // place it stores at close.
        std::function<void(bool)> showPanel;
        std::function<TWindowPlace()> place;
    };

    explicit TFullScreen(TParts parts, QObject* parent = nullptr);

    bool IsActive() const { return FActive; }
    void Toggle();
    void Enter();
    void Leave();
    // The place the settings keep: the one before full screen while the
    // window is in it, else the window's place now.
    TWindowPlace KeptPlace() const;

    // How long the pointer may rest over the picture before it hides, and
    // how long the overlay stays before it fades.
    void SetIdleDelay(int ms);
    static constexpr int kIdleDelayMs = 2000;
    static constexpr int kOverlayMs = 2000;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // After a change of state: the picture decoded again when the window
    // already had windowSize and so will not be resized.
    void Settle(QSize windowSize);
    // The current picture's place in the list and its name.
    void ShowPlace(const QString& fileName);
    void ShowOverlay(const QString& text);
    void PointerMoved();
    void HidePointer();
    void ShowPointer();

    TParts FParts;
    QAction* FAction = nullptr;
    bool FActive = false;
    // The window was resized since the last change of state.
    bool FResized = false;
    // The window as it was.
    Qt::WindowStates FStateBefore;
    QRect FGeometryBefore;
    TWindowPlace FPlaceBefore;
    bool FPanelBefore = true;
    QPointer<QWidget> FFocusBefore;
    bool FHadPalette = false;
    QPalette FPaletteBefore;
    bool FFillBefore = false;
    bool FTrackingBefore = false;
    // The pointer hidden by the timer, and the preview's own cursor then.
    QTimer* FIdleTimer = nullptr;
    bool FPointerHidden = false;
    bool FHadCursor = false;
    QCursor FCursorBefore;
    // The overlay, its fade and the timer that starts the fade.
    QLabel* FOverlay = nullptr;
    QGraphicsOpacityEffect* FOpacity = nullptr;
    QPropertyAnimation* FFade = nullptr;
    QTimer* FOverlayTimer = nullptr;
};
