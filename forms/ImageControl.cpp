/*
 * Paints one decoded picture stretched over the control's whole area, so the control's own
 * proportions decide the picture's. SetPicture and Clear swap the picture and schedule a repaint;
 * paintEvent then either enlarges just the exposed part or draws a scaled copy kept in FScaled.
 */
#include "ImageControl.h"

#include <QCoreApplication>
#include <QPaintEvent>
#include <QPainter>

TImageControl::TImageControl(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAccessibleName(QCoreApplication::translate("TciMain", "Picture"));
}

void TImageControl::SetPicture(std::shared_ptr<const TPictureFile> file, QImage decoded)
{
    FFile = std::move(file);
    FPicture = std::move(decoded);
    // paintEvent checks the copy by size alone, so one left from the previous picture would be
    // drawn again.
    FScaled = QImage();
    update();
}

void TImageControl::Clear()
{
    FFile.reset();
    FPicture = QImage();
    FScaled = QImage();
    update();
}

void TImageControl::paintEvent(QPaintEvent* event)
{
    if (FPicture.isNull() || width() <= 0 || height() <= 0)
        return;
    const qreal ratio = devicePixelRatioF();
    // Device pixels: a 400 x 300 control at ratio 2 needs 800 x 600.
    const QSize target = (QSizeF(size()) * ratio).toSize();
    if (target.isEmpty())
        return;
    QPainter painter(this);
    // Enlarged (a zoomed view, where the control may be many times the
    // preview), only the part being painted is scaled, each time.
    if (target.width() > FPicture.width() || target.height() > FPicture.height()) {
        const QRect exposed = event->rect() & rect();
        // A picture 1000 wide in a control 4000 wide gives 0.25: an exposed strip at 2000, 400
        // wide, reads 100 picture pixels from 500.
        const double sx = static_cast<double>(FPicture.width()) / width();
        const double sy = static_cast<double>(FPicture.height()) / height();
        const QRectF source(exposed.x() * sx, exposed.y() * sy, exposed.width() * sx, exposed.height() * sy);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRectF(exposed), FPicture, source);
        return;
    }
    if (FScaled.size() != target) {
        FScaled = FPicture.size() == target ? FPicture
                                            : FPicture.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        // With the ratio set, an 800 x 600 copy covers 400 x 300 logical units.
        FScaled.setDevicePixelRatio(ratio);
    }
    painter.drawImage(QPoint(0, 0), FScaled);
}
