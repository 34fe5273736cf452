#pragma once
#include "Picture.h"

#include <QImage>
#include <QWidget>

#include <memory>

// The picture control lying over the preview area. It holds the current
// picture file as it was read (so Save Picture As can write it back unchanged;
// shared with the preloader, which may hold the same picture) together with
// the decoded picture, normally already scaled to the control's pixels; it
// draws the picture stretched smoothly into its own rectangle when it is not.
// The preview's zoom sizes and places it, and may give it a sharper picture
// of the same file.
class TImageControl : public QWidget {
    Q_OBJECT
public:
    explicit TImageControl(QWidget* parent = nullptr);

    void SetPicture(std::shared_ptr<const TPictureFile> file, QImage decoded);
    void Clear();
    bool HasPicture() const { return FFile != nullptr; }
    // The file of the picture shown, or null when the control is empty.
    const TPictureFile* PictureFile() const { return FFile.get(); }
    const QImage& Picture() const { return FPicture; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::shared_ptr<const TPictureFile> FFile;
    QImage FPicture;
    // The picture scaled to the control's pixels, redone only when they change.
    QImage FScaled;
};
