#pragma once
#include <QAbstractButton>
#include <QColor>
#include <QDialog>
#include <QIcon>
#include <QList>
#include <QPixmap>

#include <array>

class QColorDialog;
class QPushButton;

// A 16 x 16 square of colour inside a 1-pixel black frame: the picture of a
// swatch, and of the Font Color button once a colour is chosen.
QPixmap MakeSwatchPicture(const QColor& color);

// One clickable colour of the picker; its accessible name is the colour's name.
class TSwatch : public QAbstractButton {
    Q_OBJECT
public:
    TSwatch(const QColor& color, const QString& name, QWidget* parent);
    QColor Color() const { return FColor; }
    QSize sizeHint() const override { return {16, 16}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor FColor;
    QPixmap FPicture;
};

// The colour picker under the editor's colour button: sixteen fixed colours
// and a button for the colour dialog. Created for one use by the main window,
// which reads the colour after an accepted exec() and then releases it. It
// owns its swatches, its button and the colour dialog.
class TciColorSelView : public QDialog {
    Q_OBJECT
public:
    explicit TciColorSelView(QWidget* parent = nullptr);

    QColor GetSelectedColor() const { return FSelectedColor; }
    // Puts a swatch of the chosen colour at index, in place of the image
    // there; an index just past the end appends it.
    void ReplaceSwatchImage(int index, QList<QIcon>& images) const;

    // The parts a caller or a test may drive.
    TSwatch* Swatch(int column, int row) const { return FSwatches[column][row]; }
    QPushButton* MoreButton() const { return FMoreButton; }
    QColorDialog* ColorDialog1 = nullptr;

    static constexpr int kColumns = 6;
    static constexpr int kRows = 3;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    void BuildPalette();
    void SwatchClick(QObject* sender);
    void MoreColorsClick();

    QColor FSelectedColor = Qt::black;
    std::array<std::array<TSwatch*, kRows>, kColumns> FSwatches{};
    QPushButton* FMoreButton = nullptr;
};
