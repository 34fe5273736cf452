/*
 * Renders icons and pictures and holds them pixel by pixel against PNG files kept as references. A
 * table ties each list and index to a name, from which the reference file's name is built;
 * Reference loads that file, Compare finds the largest channel difference, and the tests accept it
 * up to kTolerance. The weather and application icon tests need no reference: they check only
 * whether an icon exists and whether enough of it is drawn.
 */
#include "Icons.h"

#include <QPainter>
#include <QPixmap>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// The pictures are SVG files now; they must look as the painted pictures did,
// whose renderings are kept under tests/data/icons. Anti-aliasing may differ
// by a few levels on an edge pixel; a shape moved by a fraction of a pixel,
// a changed colour or a missing part differs by far more.
constexpr int kTolerance = 8;

// The largest difference between two renderings in any channel of any pixel,
// compared premultiplied (as the pixels land on the screen), and where it is.
struct TDiff {
    int most = 0;
    QPoint where;
    std::string Describe() const
    {
        return std::to_string(most) + " at (" + std::to_string(where.x()) + ", " + std::to_string(where.y()) + ")";
    }
};

// Walks the expected picture's size, so the actual one must be at least as large. A null reference
// has no pixels and yields a difference of 0; the failure then comes from Reference, not from
// here.
TDiff Compare(const QImage& actualImage, const QImage& expectedImage)
{
    // In this format pixel() returns the stored, premultiplied values, so fully transparent pixels
    // compare as equal whatever colour lay under them.
    const QImage actual = actualImage.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage expected = expectedImage.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    TDiff diff;
    for (int y = 0; y < expected.height(); ++y) {
        for (int x = 0; x < expected.width(); ++x) {
            const QRgb a = actual.pixel(x, y);
            const QRgb e = expected.pixel(x, y);
            for (const int d : {qRed(a) - qRed(e), qGreen(a) - qGreen(e), qBlue(a) - qBlue(e), qAlpha(a) - qAlpha(e)}) {
                // Strictly greater, so the first pixel with the largest difference is the one
                // reported: of 3, 12 and 12 it is the first 12.
                if (std::abs(d) > diff.most)
                    diff = TDiff{std::abs(d), QPoint(x, y)};
            }
        }
    }
    return diff;
}

// Returns a value, so the check has to be an EXPECT: the ASSERT macros work only in functions that
// return void. A missing file therefore fails the test without ending it.
QImage Reference(const QString& name)
{
    const QImage image(QStringLiteral(TAVRIN_ICON_DATA "/%1.png").arg(name));
    EXPECT_FALSE(image.isNull()) << "missing reference " << name.toStdString();
    return image;
}

struct TPicture {
    TImageList list;
    int index;
    const char* name;
};

// Indexes start again at 0 for each list.
const TPicture kPictures[] = {
    {TImageList::Tool, 0, "tool-scan-dir"},
    {TImageList::Tool, 1, "tool-scan-files"},
    {TImageList::Tool, 2, "tool-option"},
    {TImageList::Tool, 3, "tool-visible-doc"},
    {TImageList::Tool, 4, "tool-about"},
    {TImageList::Viewer, 0, "viewer-previous"},
    {TImageList::Viewer, 1, "viewer-next"},
    {TImageList::Viewer, 2, "viewer-slide-show"},
    {TImageList::Viewer, 3, "viewer-save-picture"},
    {TImageList::Viewer, 4, "viewer-save-doc"},
    {TImageList::Viewer, 5, "viewer-delete"},
    {TImageList::Weather, 0, "weather-sun"},
    {TImageList::Weather, 1, "weather-overcast"},
    {TImageList::Weather, 2, "weather-rain"},
    {TImageList::Edit, 0, "edit-bold"},
    {TImageList::Edit, 1, "edit-italic"},
    {TImageList::Edit, 2, "edit-underline"},
    {TImageList::Edit, 3, "edit-font-color"},
    {TImageList::Edit, 4, "edit-cut"},
    {TImageList::Edit, 5, "edit-copy"},
    {TImageList::Edit, 6, "edit-paste"},
};

TEST(Icons, EveryListPictureLooksAsBeforeAtOneAndTwoTimesItsSize)
{
    for (const TPicture& picture : kPictures) {
        SCOPED_TRACE(picture.name);
        const QIcon icon = ListImage(picture.list, picture.index);
        ASSERT_FALSE(icon.isNull());
        for (const int side : {16, 32}) {
            for (const bool disabled : {false, true}) {
                // For "edit-cut" at 16, disabled, this gives "edit-cut-16-disabled"; the enabled
                // one has no suffix.
                const QString name =
                    QStringLiteral("%1-%2%3").arg(picture.name).arg(side).arg(disabled ? "-disabled" : "");
                const QImage image =
                    icon.pixmap(QSize(side, side), disabled ? QIcon::Disabled : QIcon::Normal).toImage();
                // An icon may hand back a smaller pixmap than asked for, and Compare would then
                // read outside it, so a wrong size ends the test here.
                ASSERT_EQ(image.size(), QSize(side, side)) << name.toStdString();
                const TDiff diff = Compare(image, Reference(name));
                EXPECT_LE(diff.most, kTolerance) << name.toStdString() << ": " << diff.Describe();
            }
        }
        // A 2x screen gets the 32 x 32 drawing, not a magnified 16 x 16 one,
        // whether it asks for a pixmap or has the icon paint itself.
        const QImage sharp = Reference(QStringLiteral("%1-32").arg(picture.name));
        // The size is in logical pixels: 16 x 16 at ratio 2.0 makes 32 x 32 device pixels.
        const QPixmap asked = icon.pixmap(QSize(16, 16), 2.0);
        EXPECT_EQ(asked.size(), QSize(32, 32));
        EXPECT_EQ(asked.devicePixelRatio(), 2.0);
        EXPECT_LE(Compare(asked.toImage(), sharp).most, kTolerance) << "pixmap at 2x";
        QImage canvas(32, 32, QImage::Format_ARGB32_Premultiplied);
        // Set before the painter begins, so that its 16 x 16 rectangle covers the full 32 x 32
        // pixels of the canvas.
        canvas.setDevicePixelRatio(2.0);
        canvas.fill(Qt::transparent);
        {
            // The inner block ends the painting before the canvas is compared.
            QPainter painter(&canvas);
            icon.paint(&painter, QRect(0, 0, 16, 16));
        }
        EXPECT_LE(Compare(canvas, sharp).most, kTolerance) << "painted at 2x";
    }
}

TEST(Icons, AboutPictureLooksAsBeforeAtOneAndTwoTimesItsSize)
{
    for (const auto& [scale, name] : {std::pair(1.0, "about-93x90"), std::pair(2.0, "about-186x180")}) {
        const QImage picture = AboutPicture(scale);
        // This format has no alpha channel, so the picture is opaque and Compare meets an alpha of
        // 255 in it.
        EXPECT_EQ(picture.format(), QImage::Format_RGB888) << name;
        ASSERT_EQ(picture.size(), QSize(93, 90) * scale) << name;
        const TDiff diff = Compare(picture, Reference(QString::fromLatin1(name)));
        EXPECT_LE(diff.most, kTolerance) << name << ": " << diff.Describe();
    }
}

TEST(Icons, WeatherValuesOutsideTheListHaveNoPicture)
{
    for (const TWeather weather : {TWeather::Sun, TWeather::Overcast, TWeather::Rain})
        EXPECT_FALSE(WeatherIcon(weather).isNull()) << StoredWeather(weather);
    // -1 and 3 lie just outside the list's indexes 0 to 2; 1000 is far outside.
    for (const int stored : {-1, 3, 1000})
        EXPECT_TRUE(WeatherIcon(WeatherFromStored(stored)).isNull()) << stored;
}

TEST(Icons, ApplicationIconDrawsAtEveryInstalledSize)
{
    const QIcon icon = ApplicationIcon();
    ASSERT_FALSE(icon.isNull());
    for (const int side : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const QImage image = icon.pixmap(QSize(side, side)).toImage();
        ASSERT_EQ(image.size(), QSize(side, side));
        int opaque = 0;
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
                opaque += qAlpha(image.pixel(x, y)) > 128;
        // Integer division: at side 16 the limit is 256 / 3 = 85, so at least 86 pixels must be
        // more than half opaque.
        EXPECT_GT(opaque, side * side / 3) << side;
    }
}

}  // namespace
