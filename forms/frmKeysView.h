#pragma once
#include <QDialog>

class QPushButton;
class QTreeWidget;

// The keys overview (F1): every key of the main window grouped as the
// person meets them, read from the window's one list of keys. It never
// blocks the main window; one instance lives for the run and is shown and
// hidden.
class TciKeysView : public QDialog {
    Q_OBJECT
public:
    explicit TciKeysView(QWidget* parent = nullptr);

    // Shows the list, or brings it to the front when it is already open.
    void ShowKeys();

    QTreeWidget* twKeys = nullptr;
    QPushButton* btnClose = nullptr;
};
