#include "ErrorGuard.h"
#include "Icons.h"
#include "Paths.h"
#include "frmAbout.h"
#include "frmMain.h"
#include "frmOption.h"

#include <QApplication>

// Creates the three forms the program keeps for the whole run and runs the
// message loop. The process ends with 0 whatever happened: errors have been
// shown to the user by then.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(kApplicationTitle);
    // The desktop entry names the program by this id (a Wayland shell finds
    // its icon through it); X11 gets the window icon itself.
    QApplication::setDesktopFileName(QStringLiteral("org.example.tavrin"));
    QApplication::setWindowIcon(ApplicationIcon());
    Guarded([] {
        const std::string exePath = ExecutablePath();
        ciMain = new TciMain(exePath);
        ciOptionView = new TciOptionView(ciMain);
        ciAboutView = new TciAboutView(exePath, ciMain);
        ciMain->show();
        QApplication::exec();
        // The main window writes the settings file and the list file as it is
        // destroyed, while the application can still show an error box.
        delete ciMain;
        ciMain = nullptr;
    });
    return 0;
}
