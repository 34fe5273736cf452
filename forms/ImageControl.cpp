#include "ImageControl.h"

#include <QPainter>

TImageControl::TImageControl(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAccessibleName(QStringLiteral("Picture"));
}

void TImageControl::SetPicture(QImage picture)
{
    FPicture = std::move(picture);
    FScaled = QImage();
    update();
}

void TImageControl::Clear()
{
    SetPicture(QImage());
}

void TImageControl::paintEvent(QPaintEvent*)
{
    if (FPicture.isNull() || width() <= 0 || height() <= 0)
        return;
    const QSize target = size() * devicePixelRatioF();
    if (FScaled.size() != target) {
        FScaled = FPicture.size() == target
            ? FPicture
            : FPicture.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        FScaled.setDevicePixelRatio(devicePixelRatioF());
    }
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), FScaled);
}
