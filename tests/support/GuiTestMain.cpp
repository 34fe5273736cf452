#include <QApplication>
#include <gtest/gtest.h>

// Widget tests: a real application object on the offscreen platform.
int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName("Tavrin");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
