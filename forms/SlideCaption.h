#pragma once
#include "Weather.h"

#include <QDate>
#include <QLabel>
#include <QString>
#include <QStringList>

class QFont;

// The caption a slide show lays over the bottom of the preview: the diary
// entry of the picture shown, its date and weather on the first line and
// the first lines of its text below, light on a dark translucent band so
// that it reads over any picture. The main window owns one over its
// preview (which full screen shows as well) and says what it shows; it
// follows the preview's size, and clicks pass through it to the picture.
// A screen reader reads what the band shows as its name.
class TSlideCaption : public QLabel {
    Q_OBJECT
public:
    explicit TSlideCaption(QWidget* preview);

    // Shows the entry and brings the band to the front.
    void ShowEntry(const QDate& date, TWeather weather, const QString& text);
    // Hides the band and forgets the entry.
    void Clear();

    // What the band shows: the date and weather, and the lines of text as
    // laid out for its width (the last one cut short with "…" when more
    // follows).
    const QString& Header() const { return FHeader; }
    const QStringList& Lines() const { return FLines; }

    static constexpr int kMaxLines = 3;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void Place();
    QFont TextFont() const;
    int Padding() const;

    QWidget* FPreview;
    QDate FDate;
    TWeather FWeather = TWeather::Sun;
    QString FText;
    QString FHeader;
    QStringList FLines;
};
