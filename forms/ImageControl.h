#pragma once
#include <QImage>
#include <QWidget>

// The picture control lying over the preview area: it shows one picture
// stretched smoothly into its own rectangle. The main window sizes and places
// it; the picture may be decoded larger than the control (at a reduced scale)
// and is scaled once per size, not on every paint.
class TImageControl : public QWidget {
    Q_OBJECT
public:
    explicit TImageControl(QWidget* parent = nullptr);

    void SetPicture(QImage picture);
    void Clear();
    bool HasPicture() const { return !FPicture.isNull(); }
    const QImage& Picture() const { return FPicture; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage FPicture;
    QImage FScaled;
};
