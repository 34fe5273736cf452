#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Widget tests: a real application object on the offscreen platform. The
// user's cache folder (where the main window keeps its diary index) is a
// temporary one, so that no test reads or writes the real one.
int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir cache;
    if (!cache.isValid())
        return 1;
    qputenv("XDG_CACHE_HOME", QFile::encodeName(cache.path()));
    QApplication app(argc, argv);
    QApplication::setApplicationName("Tavrin");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
