#include "ImageControl.h"

#include <QPainter>

TImageControl::TImageControl(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAccessibleName(QStringLiteral("Picture"));
}

void TImageControl::SetPicture(std::shared_ptr<const TPictureFile> file, QImage decoded)
{
    FFile = std::move(file);
    FPicture = std::move(decoded);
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

void TImageControl::paintEvent(QPaintEvent*)
{
    if (FPicture.isNull() || width() <= 0 || height() <= 0)
        return;
    const qreal ratio = devicePixelRatioF();
    const QSize target = (QSizeF(size()) * ratio).toSize();
    if (target.isEmpty())
        return;
    if (FScaled.size() != target) {
        FScaled = FPicture.size() == target ? FPicture
                                            : FPicture.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        FScaled.setDevicePixelRatio(ratio);
    }
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), FScaled);
}
