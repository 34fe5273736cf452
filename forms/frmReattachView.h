#pragma once
#include "ReattachOffer.h"

#include <QDialog>

#include <string>
#include <vector>

class QLabel;
class QListWidget;
class QPushButton;

// Offers to move diary files that renamed or moved pictures left behind:
// one row a file, "old picture → new picture" (inside the scan folder,
// relative to it), each with a check box, all checked at first. Move takes
// the checked rows; Dismiss, Escape and the close box take none. The
// window only asks; the main window hands the answer to the session.
class TciReattachView : public QDialog {
    Q_OBJECT
public:
    TciReattachView(const std::vector<TReattachOffer>& offers, const std::string& scanFolder,
                    QWidget* parent = nullptr);

    // For each offer, in the order given: whether its row is checked.
    std::vector<bool> Chosen() const;

    QLabel* lbIntro = nullptr;
    QListWidget* lvFiles = nullptr;
    QPushButton* btnMove = nullptr;
    QPushButton* btnDismiss = nullptr;
};
