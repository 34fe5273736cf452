#pragma once
#include <QDialog>

#include <string>

// Placeholder until the About box lands.
class TciAboutView : public QDialog {
    Q_OBJECT
public:
    explicit TciAboutView(const std::string& exePath, QWidget* parent = nullptr);
};

extern TciAboutView* ciAboutView;
