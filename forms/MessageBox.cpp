/*
 * Turns Win32-style flags into Qt message boxes and the pressed button back into a result or an
 * index. Both kinds of box first count themselves as open, then ask the installed answerer if
 * there is one, and build a real box otherwise. ModalQuestionOpen reads that count, so it also
 * holds while an answerer runs. The remaining functions put together the error texts, and
 * ShowErrorBox sends its text through MessageBox like any other question. The answerer and the
 * count are shared by the whole program and have no lock.
 */
#include "MessageBox.h"

#include "ArchiveText.h"
#include "Exception.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>

#include <cstring>

namespace {

// Empty until SetMessageBoxAnswerer assigns through this reference; an empty function means real
// boxes.
MessageBoxAnswerer& Answerer()
{
    static MessageBoxAnswerer answerer;
    return answerer;
}

// The bits of each part of the flags.
constexpr auto kButtonBits = static_cast<MessageBoxFlag>(0xF);
// The icon is a number within these bits, not a set of bits: IconWarning, 0x30, contains both 0x10
// and 0x20, so the masked value has to be compared whole.
constexpr auto kIconBits = static_cast<MessageBoxFlag>(0xF0);
constexpr auto kDefaultButtonBits = static_cast<MessageBoxFlag>(0xF00);

QMessageBox::Icon IconOf(MessageBoxFlag flags)
{
    switch (flags & kIconBits) {
    case MessageBoxFlag::IconError:
        return QMessageBox::Critical;
    case MessageBoxFlag::IconQuestion:
        return QMessageBox::Question;
    case MessageBoxFlag::IconWarning:
        return QMessageBox::Warning;
    case MessageBoxFlag::IconInformation:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

// A count rather than a flag, because a second box may open while the first still waits; closing
// one must not report both closed.
int& OpenBoxes()
{
    static int open = 0;
    return open;
}

// Counts a box as open for as long as it lives.
class TOpenBox {
public:
    TOpenBox() { ++OpenBoxes(); }
    ~TOpenBox() { --OpenBoxes(); }
    TOpenBox(const TOpenBox&) = delete;
    TOpenBox& operator=(const TOpenBox&) = delete;
};

}  // namespace

bool ModalQuestionOpen()
{
    // The count covers an answerer at work, when no widget exists; the active modal widget covers
    // dialogs opened elsewhere.
    return OpenBoxes() > 0 || QApplication::activeModalWidget() != nullptr;
}

void SetMessageBoxAnswerer(MessageBoxAnswerer answerer)
{
    Answerer() = std::move(answerer);
}

MessageBoxResult MessageBox(const QString& text, const QString& caption, MessageBoxFlag flags)
{
    const TOpenBox open;
    if (Answerer())
        return Answerer()({text, caption, flags, {}});

    QMessageBox box(IconOf(flags), caption, text, QMessageBox::NoButton, QApplication::activeWindow());
    struct Choice {
        QMessageBox::StandardButton button;
        MessageBoxResult result;
    };
    // The order matters below: the second entry is what DefButton2 selects, and the last is the
    // answer to Escape.
    std::vector<Choice> choices;
    switch (flags & kButtonBits) {
    case MessageBoxFlag::OkCancel:
        choices = {{QMessageBox::Ok, MessageBoxResult::Ok}, {QMessageBox::Cancel, MessageBoxResult::Cancel}};
        break;
    case MessageBoxFlag::YesNoCancel:
        choices = {{QMessageBox::Yes, MessageBoxResult::Yes},
                   {QMessageBox::No, MessageBoxResult::No},
                   {QMessageBox::Cancel, MessageBoxResult::Cancel}};
        break;
    case MessageBoxFlag::YesNo:
        choices = {{QMessageBox::Yes, MessageBoxResult::Yes}, {QMessageBox::No, MessageBoxResult::No}};
        break;
    default:
        choices = {{QMessageBox::Ok, MessageBoxResult::Ok}};
        break;
    }
    for (const auto& choice : choices)
        box.addButton(choice.button);
    // kWarningQuestion is 0x134: buttons 0x4, icon 0x30, default 0x100, which gives index 1, No. A
    // box with OK alone stays at index 0 even with DefButton2.
    const size_t defaultIndex =
        (flags & kDefaultButtonBits) == MessageBoxFlag::DefButton2 && choices.size() > 1 ? 1 : 0;
    box.setDefaultButton(choices[defaultIndex].button);
    // Escape answers as the system's boxes do: Cancel or No where there is one.
    box.setEscapeButton(choices.back().button);
    const auto pressed = static_cast<QMessageBox::StandardButton>(box.exec());
    for (const auto& choice : choices) {
        if (choice.button == pressed)
            return choice.result;
    }
    return choices.back().result;
}

int MessageBoxChoice(const QString& text, const QString& caption, MessageBoxFlag flags, const QStringList& choices,
                     int defaultChoice, int escapeChoice)
{
    const TOpenBox open;
    if (Answerer()) {
        // Choice answers start at 100, clear of the ordinary results: 101 gives index 1, while
        // Cancel, 2, gives -98 and so falls to escapeChoice.
        const int index = static_cast<int>(Answerer()({text, caption, flags, choices})) - kFirstChoice;
        return index >= 0 && index < choices.size() ? index : escapeChoice;
    }
    QMessageBox box(IconOf(flags), caption, text, QMessageBox::NoButton, QApplication::activeWindow());
    // Kept in the order of choices, so that a position here is the index returned; the box owns
    // the buttons.
    std::vector<QPushButton*> buttons;
    for (const QString& choice : choices)
        buttons.push_back(box.addButton(choice, QMessageBox::ActionRole));
    if (defaultChoice >= 0 && defaultChoice < choices.size())
        box.setDefaultButton(buttons[static_cast<size_t>(defaultChoice)]);
    if (escapeChoice >= 0 && escapeChoice < choices.size())
        box.setEscapeButton(buttons[static_cast<size_t>(escapeChoice)]);
    // The return value of exec does not identify custom buttons, so the clicked button is compared
    // instead.
    box.exec();
    for (size_t i = 0; i < buttons.size(); ++i) {
        if (box.clickedButton() == buttons[i])
            return static_cast<int>(i);
    }
    return escapeChoice;
}

std::string WithFullStop(std::string message)
{
    // A translated message may end in the ideographic full stop, and one
    // ending in Chinese gets it.
    return message.empty() ? std::string(".") : EndedSentence(std::move(message));
}

// Goes over the pattern once and never rescans what it inserts, so a path containing "%2" stays
// intact. One digit is read, so "%10" is the first argument followed by 0.
std::string MessageWith(const QString& pattern, std::initializer_list<std::string_view> args)
{
    const std::string text = pattern.toStdString();
    std::string message;
    for (size_t i = 0; i < text.size(); ++i) {
        // A final "%" gets args.size() and "%0" wraps to a huge number; both fail the test below
        // and are copied as written.
        const size_t arg = i + 1 < text.size() ? static_cast<size_t>(text[i + 1] - '1') : args.size();
        if (text[i] == '%' && arg < args.size()) {
            message += std::data(args)[arg];
            ++i;
        } else {
            message += text[i];
        }
    }
    return message;
}

// The new error keeps the cause's error number, so callers can still tell the reason apart.
EWriteError CannotCreateFile(const std::string& path, const EWriteError& cause)
{
    return EWriteError(MessageWith(QCoreApplication::translate("MessageBox", "Cannot create file \"%1\". %2"),
                                   {path, std::strerror(cause.Error())}),
                       cause.Error());
}

void ShowErrorBox(const QString& message)
{
    MessageBox(QString::fromStdString(WithFullStop(message.toStdString())), kApplicationTitle,
               MessageBoxFlag::Ok | MessageBoxFlag::IconStop);
}
