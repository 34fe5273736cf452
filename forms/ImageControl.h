#pragma once
#include "Picture.h"

#include <QImage>
#include <QWidget>

#include <optional>

// The picture control lying over the preview area. It holds the current
// picture file as it was read (so Save Picture As can write it back unchanged)
// together with the decoded picture, which may be larger than the control
// when the decoder could not reduce it exactly; it draws the decoded picture
// stretched smoothly into its own rectangle. The main window sizes and places
// it.
class TImageControl : public QWidget {
    Q_OBJECT
public:
    explicit TImageControl(QWidget* parent = nullptr);

    void SetPicture(TPictureFile file, QImage decoded);
    void Clear();
    bool HasPicture() const { return FFile.has_value(); }
    // The file of the picture shown, or null when the control is empty.
    const TPictureFile* PictureFile() const { return FFile ? &*FFile : nullptr; }
    const QImage& Picture() const { return FPicture; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<TPictureFile> FFile;
    QImage FPicture;
    // The picture scaled to the control's pixels, redone only when they change.
    QImage FScaled;
};
