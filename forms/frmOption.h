#pragma once
#include <QDialog>

class TEnvironment;

// The Options dialog; one instance lives for the whole run.
class TciOptionView : public QDialog {
    Q_OBJECT
public:
    explicit TciOptionView(QWidget* parent = nullptr);
};

extern TciOptionView* ciOptionView;
