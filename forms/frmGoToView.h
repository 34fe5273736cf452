#pragma once
#include <QDialog>

class QLabel;
class QSpinBox;

// The small box of Ctrl+G: the number of the picture to go to, counted as
// the position panel counts (1 to the number of pictures).
class TciGoToView : public QDialog {
    Q_OBJECT
public:
    // current: the number of the picture shown; count: how many are listed.
    TciGoToView(int current, int count, QWidget* parent = nullptr);

    int Number() const;

    QLabel* lbNumber = nullptr;
    QSpinBox* seNumber = nullptr;
};
