/*
 * Shows a hint over the preview while the session's list is empty. The session's CurrentChanged
 * signal shows or hides the label, and an event filter on the preview refits it on resize. The
 * label and this object are children of the preview, which deletes both.
 */
#include "EmptyListHint.h"

#include "KeyGuide.h"
#include "PictureSession.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QWidget>

namespace {

// Room kept free around the words, so that a narrow preview wraps them
// rather than setting them against its edges.
constexpr int kMargin = 16;

}  // namespace

TEmptyListHint::TEmptyListHint(QWidget* preview, TPictureSession& session)
    : QObject(preview), FPreview(preview), FLabel(new QLabel(Text(), preview))
{
    FLabel->setObjectName(QStringLiteral("lbEmptyHint"));
    FLabel->setAlignment(Qt::AlignCenter);
    FLabel->setWordWrap(true);
    FLabel->setTextFormat(Qt::PlainText);
    // Mouse events pass through the words to the preview beneath.
    FLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    FLabel->setAccessibleName(Text());
    FLabel->setAccessibleDescription(QCoreApplication::translate("TciMain", "Hint"));
    FLabel->hide();
    preview->installEventFilter(this);
    connect(&session, &TPictureSession::CurrentChanged, this, [this](const TCurrentPicture& current) {
        FLabel->setVisible(current.count < 1);
        // True only when the preview and its parents are shown too; otherwise placing is left to a
        // later resize or signal.
        if (FLabel->isVisible()) {
            Place();
            FLabel->raise();
        }
    });
}

QString TEmptyListHint::Text()
{
    return QCoreApplication::translate("TciMain", "Tavrin keeps a diary entry beside each of your pictures.\n"
                                                  "Choose a folder with %1 or drop one here.")
        .arg(HintWithKeys(QCoreApplication::translate("TciMain", "Set Scan Directory"), QStringLiteral("tbnScanDir")));
}

bool TEmptyListHint::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == FPreview && event->type() == QEvent::Resize)
        Place();
    return QObject::eventFilter(watched, event);
}

void TEmptyListHint::Place()
{
    // A preview of 400 by 300 gives a label of 368 by 268 at (16, 16).
    FLabel->setGeometry(FPreview->rect().adjusted(kMargin, kMargin, -kMargin, -kMargin));
}
