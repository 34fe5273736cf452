#include "CommandLine.h"
#include "ErrorGuard.h"
#include "Icons.h"
#include "Language.h"
#include "Paths.h"
#include "ProgramFolders.h"
#include "SingleInstance.h"
#include "VerInfo.h"
#include "frmMain.h"

#include <QApplication>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// The arguments as the bytes they came in: a file name need not be valid
// UTF-8, and QApplication::arguments() would have replaced what is not.
std::vector<std::string> Arguments(int argc, char** argv)
{
    return argc > 1 ? std::vector<std::string>(argv + 1, argv + argc) : std::vector<std::string>();
}

}  // namespace

// Answers --help and --version without a window (and without a display).
// When a copy with the same settings location runs already, hands it the path
// and ends; otherwise creates the main window (which owns the program's other
// windows), opens the path it was given, takes the paths later starts hand
// over, and runs the message loop. The process ends with 0 whatever happened
// in the window: errors have been shown to the user by then.
int main(int argc, char** argv)
{
    const TCommandLine early = ParseCommandLine(Arguments(argc, argv));
    if (early.help) {
        std::fputs(UsageText().c_str(), stdout);
        return 0;
    }
    if (early.version) {
        std::printf("%s\n", VersionText(VerInfo(ExecutablePath())).c_str());
        return 0;
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(kApplicationTitle);
    // The desktop entry names the program by this id (a Wayland shell finds
    // its icon through it); X11 gets the window icon itself.
    QApplication::setDesktopFileName(QStringLiteral("org.example.tavrin"));
    QApplication::setWindowIcon(ApplicationIcon());
    // The windows speak the locale's language (LC_ALL, LC_MESSAGES, LANG) from
    // the first one on; --help, --version and the command line's complaints
    // stay English, as the option names do.
    const TLanguage language(TLanguage::FromEnvironment());
    // Qt has taken its own options (-platform, -style ...) out of argv by now.
    const TCommandLine line = ParseCommandLine(Arguments(argc, argv));
    if (!line.error.empty()) {
        std::fprintf(stderr, "tavrin: %s\n%s", line.error.c_str(), UsageText().c_str());
        return 2;
    }
    // Only one copy may write the settings file and the list file at exit.
    TSingleInstance instance(TSingleInstance::NameFor(ChooseProgramFoldersForUser(ExecutablePath()).settingsFile));
    const TSingleInstance::TStart start = instance.Start(line.path);
    if (!instance.Problem().empty())
        std::fprintf(stderr, "tavrin: %s\n", instance.Problem().c_str());
    if (start == TSingleInstance::TStart::HandedOver)
        return 0;
    Guarded([&line, &instance] {
        // The main window writes the settings file and the list file as it is
        // destroyed, while the application can still show an error box.
        TciMain window(ExecutablePath());
        window.show();
        if (!line.path.empty())
            window.OpenPath(line.path);
        ConnectGuarded(&instance, &TSingleInstance::PathReceived, &window,
                       [&window](const std::string& path) { window.HandOver(path); });
        instance.Serve();
        QApplication::exec();
        // No path is taken any more once the window has closed.
        instance.Close();
    });
    return 0;
}
