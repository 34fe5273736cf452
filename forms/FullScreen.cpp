#include "FullScreen.h"

#include "ErrorGuard.h"
#include "Paths.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QPropertyAnimation>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace {

// The overlay's distance from the screen's top left corner.
constexpr int kOverlayMargin = 16;
constexpr int kFadeMs = 400;

}  // namespace

TFullScreen::TFullScreen(TParts parts, QObject* parent) : QObject(parent), FParts(std::move(parts))
{
    setObjectName(QStringLiteral("FullScreen"));

    FAction = new QAction(QCoreApplication::translate("TciMain", "Full Screen"), this);
    FAction->setObjectName(QStringLiteral("ppmFullScreen"));
    FAction->setCheckable(true);
    // Shown in the menu; the window takes the key wherever the focus is.
    FAction->setShortcut(QKeySequence(Qt::Key_F11));
    FAction->setShortcutContext(Qt::WidgetShortcut);
    const QList<QAction*> items = FParts.menu->actions();
    const auto anchor = std::find(items.begin(), items.end(), FParts.anchor);
    FParts.menu->insertAction(anchor != items.end() && anchor + 1 != items.end() ? *(anchor + 1) : nullptr, FAction);
    ConnectGuarded(FAction, &QAction::triggered, this, [this] { Toggle(); });

    FIdleTimer = new QTimer(this);
    FIdleTimer->setSingleShot(true);
    FIdleTimer->setInterval(kIdleDelayMs);
    connect(FIdleTimer, &QTimer::timeout, this, &TFullScreen::HidePointer);

    // Over the picture, and never in the way of a click or a drag on it.
    FOverlay = new QLabel(FParts.preview);
    FOverlay->setObjectName(QStringLiteral("FullScreenOverlay"));
    FOverlay->setAccessibleDescription(QCoreApplication::translate("TciMain", "Position"));
    FOverlay->setTextFormat(Qt::PlainText);
    FOverlay->setAttribute(Qt::WA_TransparentForMouseEvents);
    FOverlay->setStyleSheet(QStringLiteral(
        "QLabel { color: white; background-color: rgba(0, 0, 0, 160); padding: 6px 10px; border-radius: 4px; }"));
    QFont font = FOverlay->font();
    font.setPixelSize(18);
    FOverlay->setFont(font);
    FOverlay->hide();
    FOpacity = new QGraphicsOpacityEffect(FOverlay);
    FOverlay->setGraphicsEffect(FOpacity);
    FFade = new QPropertyAnimation(FOpacity, "opacity", this);
    FFade->setDuration(kFadeMs);
    FFade->setStartValue(1.0);
    FFade->setEndValue(0.0);
    connect(FFade, &QPropertyAnimation::finished, FOverlay, &QWidget::hide);
    FOverlayTimer = new QTimer(this);
    FOverlayTimer->setSingleShot(true);
    FOverlayTimer->setInterval(kOverlayMs);
    connect(FOverlayTimer, &QTimer::timeout, FFade, [this] { FFade->start(); });

    // Connected after the window's own handler: the position panel already
    // shows the new picture's place.
    connect(FParts.session, &TPictureSession::CurrentChanged, this, [this](const TCurrentPicture& current) {
        if (FActive && current.count > 0)
            ShowPlace(QStringFromPath(current.fileName));
    });

    FParts.preview->installEventFilter(this);
    FParts.window->installEventFilter(this);
}

void TFullScreen::Toggle()
{
    if (FActive)
        Leave();
    else
        Enter();
}

void TFullScreen::Enter()
{
    if (FActive)
        return;
    QMainWindow* window = FParts.window;
    QWidget* preview = FParts.preview;
    FStateBefore = window->windowState() & ~(Qt::WindowActive | Qt::WindowFullScreen | Qt::WindowMinimized);
    FGeometryBefore = window->geometry();
    FPlaceBefore = FParts.place();
    FPanelBefore = !FParts.panel->isHidden();
    QWidget* focus = QApplication::focusWidget();
    FFocusBefore = focus && focus->window() == window ? focus : nullptr;
    FHadPalette = preview->testAttribute(Qt::WA_SetPalette);
    FPaletteBefore = preview->palette();
    FFillBefore = preview->autoFillBackground();
    FTrackingBefore = preview->hasMouseTracking();
    FActive = true;
    FAction->setChecked(true);

    QPalette black = FPaletteBefore;
    black.setColor(QPalette::Window, Qt::black);
    preview->setPalette(black);
    preview->setAutoFillBackground(true);
    // Motion without a button pressed shows the hidden pointer again.
    preview->setMouseTracking(true);
    // Only the panel goes now: the picture is decoded for the screen once,
    // when the window has taken the screen's size.
    FResized = false;
    FParts.showPanel(false);
    preview->setFocus();
    window->showFullScreen();
    Settle(window->screen()->geometry().size());
    FIdleTimer->start();
    if (FParts.session->List().IsValidIndex())
        ShowPlace(QStringFromPath(FParts.session->List().GetCurrentFileName()));
}

void TFullScreen::Leave()
{
    if (!FActive)
        return;
    QMainWindow* window = FParts.window;
    QWidget* preview = FParts.preview;
    FActive = false;
    FAction->setChecked(false);
    FIdleTimer->stop();
    ShowPointer();
    FOverlayTimer->stop();
    FFade->stop();
    FOverlay->hide();
    // A palette of its own only if it had one: else it follows the window's again.
    preview->setPalette(FHadPalette ? FPaletteBefore : QPalette());
    preview->setAutoFillBackground(FFillBefore);
    preview->setMouseTracking(FTrackingBefore);
    // The panel comes back at its height before the window shrinks: the
    // window's resize then keeps that height and decodes the picture once
    // for what is left.
    FResized = false;
    FParts.showPanel(FPanelBefore);
    window->setWindowState(FStateBefore);
    if (!(FStateBefore & Qt::WindowMaximized))
        window->setGeometry(FGeometryBefore);
    Settle(FGeometryBefore.size());
    if (FFocusBefore && FFocusBefore->isVisible())
        FFocusBefore->setFocus();
}

// The window's resize decodes the picture for the new preview area, whether
// it came at once or comes later from the window manager; only a window that
// already had its new size (a maximized one as large as the screen) is not
// resized, and its preview still changed with the diary panel.
void TFullScreen::Settle(QSize windowSize)
{
    if (!FResized && FParts.window->size() == windowSize)
        FParts.session->ShowPictureAgain();
}

TWindowPlace TFullScreen::KeptPlace() const
{
    return FActive ? FPlaceBefore : FParts.place();
}

void TFullScreen::SetIdleDelay(int ms)
{
    FIdleTimer->setInterval(ms);
}

bool TFullScreen::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == FParts.window && event->type() == QEvent::Resize)
        FResized = true;
    if (watched == FParts.preview) {
        switch (event->type()) {
        case QEvent::MouseMove:
        case QEvent::MouseButtonPress:
            PointerMoved();
            break;
        case QEvent::MouseButtonDblClick:
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
                Guarded([this] { Toggle(); });
                return true;
            }
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

void TFullScreen::ShowPlace(const QString& fileName)
{
    ShowOverlay(QStringLiteral("%1  %2").arg(FParts.position->text(), fileName));
}

void TFullScreen::ShowOverlay(const QString& text)
{
    FOverlayTimer->stop();
    FFade->stop();
    FOpacity->setOpacity(1.0);
    FOverlay->setText(text);
    // A screen reader hears the new place as the overlay's new name.
    FOverlay->setAccessibleName(text);
    FOverlay->adjustSize();
    FOverlay->move(kOverlayMargin, kOverlayMargin);
    FOverlay->raise();
    FOverlay->show();
    QAccessibleEvent changed(FOverlay, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&changed);
    FOverlayTimer->start();
}

void TFullScreen::PointerMoved()
{
    if (!FActive)
        return;
    ShowPointer();
    FIdleTimer->start();
}

void TFullScreen::HidePointer()
{
    if (!FActive || FPointerHidden)
        return;
    QWidget* preview = FParts.preview;
    FHadCursor = preview->testAttribute(Qt::WA_SetCursor);
    FCursorBefore = preview->cursor();
    preview->setCursor(Qt::BlankCursor);
    FPointerHidden = true;
}

// The preview's own cursor comes back, unless something set another one
// while the pointer was hidden (the wait cursor of a walk): that one stays.
void TFullScreen::ShowPointer()
{
    if (!std::exchange(FPointerHidden, false))
        return;
    QWidget* preview = FParts.preview;
    if (preview->cursor().shape() != Qt::BlankCursor)
        return;
    if (FHadCursor)
        preview->setCursor(FCursorBefore);
    else
        preview->unsetCursor();
}
