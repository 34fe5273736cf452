#pragma once
#include <QString>
#include <QStringList>

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

// The program's one door to message boxes, with the Win32 flag values the
// program's questions are phrased in: one choice of buttons, one icon and
// the default button, combined with |. A test installs an answerer that
// records each box and answers it instead of showing it.
enum class MessageBoxFlag : unsigned {
    Ok = 0x0,
    OkCancel = 0x1,
    YesNoCancel = 0x3,
    YesNo = 0x4,
    IconError = 0x10,
    IconStop = 0x10,
    IconQuestion = 0x20,
    IconWarning = 0x30,
    IconInformation = 0x40,
    DefButton2 = 0x100,
};
enum class MessageBoxResult : int { Ok = 1, Cancel = 2, Yes = 6, No = 7 };

constexpr MessageBoxFlag operator|(MessageBoxFlag a, MessageBoxFlag b)
{
    return static_cast<MessageBoxFlag>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}

constexpr MessageBoxFlag operator&(MessageBoxFlag a, MessageBoxFlag b)
{
    return static_cast<MessageBoxFlag>(static_cast<unsigned>(a) & static_cast<unsigned>(b));
}

// The program's warning questions: Yes or No, with No as the default, so
// that a hasty Enter changes nothing.
inline constexpr MessageBoxFlag kWarningQuestion =
    MessageBoxFlag::YesNo | MessageBoxFlag::IconWarning | MessageBoxFlag::DefButton2;

struct MessageBoxCall {
    QString text;
    QString caption;
    MessageBoxFlag flags = MessageBoxFlag::Ok;
    QStringList choices;  // the buttons of a MessageBoxChoice, in order
};

// What an answerer returns for the button of a MessageBoxChoice at index.
inline constexpr int kFirstChoice = 100;
constexpr MessageBoxResult ChoiceAnswer(int index)
{
    return static_cast<MessageBoxResult>(kFirstChoice + index);
}
using MessageBoxAnswerer = std::function<MessageBoxResult(const MessageBoxCall&)>;

// Shows a modal box over the active window and returns the button pressed.
MessageBoxResult MessageBox(const QString& text, const QString& caption, MessageBoxFlag flags);

// A question with buttons of its own, choices, and the icon of flags;
// returns the index of the button pressed. Enter presses defaultChoice;
// Escape, closing the box or an answerer's answer that names no button
// answer escapeChoice.
int MessageBoxChoice(const QString& text, const QString& caption, MessageBoxFlag flags, const QStringList& choices,
                     int defaultChoice, int escapeChoice);

// True while a message box is open (or being answered by a test's
// answerer), or any modal dialog runs its event loop. A result that arrives
// from a worker meanwhile waits: the answer may be about what is on screen.
bool ModalQuestionOpen();

// Replaces the real boxes by answerer; an empty function brings them back.
void SetMessageBoxAnswerer(MessageBoxAnswerer answerer);

// An error message as the error box shows it: with a full stop added when it
// ends without one.
std::string WithFullStop(std::string message);

// A translated message for an exception, its %1, %2 … filled in as they are:
// a path need not be UTF-8, and goes in as its bytes.
std::string MessageWith(const QString& pattern, std::initializer_list<std::string_view> args);

// The error a save reports when its file cannot be written:
// Cannot create file "<path>". <the system's reason>
class EWriteError;
EWriteError CannotCreateFile(const std::string& path, const EWriteError& cause);

// The application's standard error box: the message with a full stop added
// when it ends without one, "Tavrin" as caption, the stop icon and OK.
void ShowErrorBox(const QString& message);

inline const QString kApplicationTitle = QStringLiteral("Tavrin");
