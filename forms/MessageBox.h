#pragma once
#include <QString>

#include <functional>
#include <string>

// The program's one door to message boxes, with the Win32 flag values the
// program's questions are phrased in. A test installs an answerer that
// records each box and answers it instead of showing it.
enum MessageBoxFlag : unsigned {
    MB_OK = 0x0,
    MB_OKCANCEL = 0x1,
    MB_YESNOCANCEL = 0x3,
    MB_YESNO = 0x4,
    MB_ICONERROR = 0x10,
    MB_ICONSTOP = 0x10,
    MB_ICONQUESTION = 0x20,
    MB_ICONWARNING = 0x30,
    MB_ICONINFORMATION = 0x40,
    MB_DEFBUTTON2 = 0x100,
};
enum MessageBoxResult : int { IDOK = 1, IDCANCEL = 2, IDYES = 6, IDNO = 7 };

struct MessageBoxCall {
    QString text;
    QString caption;
    unsigned flags = 0;
};
using MessageBoxAnswerer = std::function<int(const MessageBoxCall&)>;

// Shows a modal box over the active window and returns the button pressed.
int MessageBox(const QString& text, const QString& caption, unsigned flags);

// True while a message box is open (or being answered by a test's
// answerer), or any modal dialog runs its event loop. A result that arrives
// from a worker meanwhile waits: the answer may be about what is on screen.
bool ModalQuestionOpen();

// Replaces the real boxes by answerer; an empty function brings them back.
void SetMessageBoxAnswerer(MessageBoxAnswerer answerer);

// An error message as the error box shows it: with a full stop added when it
// ends without one.
std::string WithFullStop(std::string message);

// The error a save reports when its file cannot be written:
// Cannot create file "<path>". <the system's reason>
class EWriteError;
EWriteError CannotCreateFile(const std::string& path, const EWriteError& cause);

// The application's standard error box: the message with a full stop added
// when it ends without one, "Tavrin" as caption, the stop icon and OK.
void ShowErrorBox(const QString& message);

inline const QString kApplicationTitle = QStringLiteral("Tavrin");
