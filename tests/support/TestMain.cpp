#include "UserFolders.h"

#include <QGuiApplication>
#include <gtest/gtest.h>

// Non-visual tests still use QtGui types (QImage, fonts), so they get a
// GUI application on the offscreen platform. The user's folders are
// temporary ones (see TestUserFolders), so that no test reads or writes the
// real diary index or Trash.
int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const TestUserFolders user;
    if (!user.IsValid())
        return 1;
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
