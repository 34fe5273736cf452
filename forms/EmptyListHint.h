#pragma once
#include <QObject>
#include <QString>

class QLabel;
class QWidget;
class TPictureSession;

// The words the preview shows while the list holds no picture: what Tavrin
// does and how to give it a folder. A label laid over the preview and kept
// centred as the preview changes size; it goes with the first picture and
// comes back when the list is empty again, as the session's current picture
// says. Clicks pass through it to the preview.
class TEmptyListHint : public QObject {
    Q_OBJECT
public:
    TEmptyListHint(QWidget* preview, TPictureSession& session);

    static QString Text();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Place();

    QWidget* FPreview;
    QLabel* FLabel;
};
