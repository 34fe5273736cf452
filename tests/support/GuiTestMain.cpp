#include "UserFolders.h"

#include <QApplication>
#include <gtest/gtest.h>

// Widget tests: a real application object on the offscreen platform. The
// user's folders are temporary ones (see TestUserFolders), so that no test
// reads or writes the real diary index or Trash.
int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const TestUserFolders user;
    if (!user.IsValid())
        return 1;
    QApplication app(argc, argv);
    QApplication::setApplicationName("Tavrin");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
