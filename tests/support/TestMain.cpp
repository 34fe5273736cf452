#include <QGuiApplication>
#include <gtest/gtest.h>

// Non-visual tests still use QtGui types (QImage, fonts), so they get a
// GUI application on the offscreen platform.
int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
