#include "MessageBox.h"

#include "Exception.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include <cstring>

namespace {

MessageBoxAnswerer& Answerer()
{
    static MessageBoxAnswerer answerer;
    return answerer;
}

QMessageBox::Icon IconOf(unsigned flags)
{
    switch (flags & 0xF0) {
    case MB_ICONERROR:
        return QMessageBox::Critical;
    case MB_ICONQUESTION:
        return QMessageBox::Question;
    case MB_ICONWARNING:
        return QMessageBox::Warning;
    case MB_ICONINFORMATION:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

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
    return OpenBoxes() > 0 || QApplication::activeModalWidget() != nullptr;
}

void SetMessageBoxAnswerer(MessageBoxAnswerer answerer)
{
    Answerer() = std::move(answerer);
}

int MessageBox(const QString& text, const QString& caption, unsigned flags)
{
    const TOpenBox open;
    if (Answerer())
        return Answerer()({text, caption, flags});

    QMessageBox box(IconOf(flags), caption, text, QMessageBox::NoButton, QApplication::activeWindow());
    struct Choice {
        QMessageBox::StandardButton button;
        int result;
    };
    std::vector<Choice> choices;
    switch (flags & 0xF) {
    case MB_OKCANCEL:
        choices = {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}};
        break;
    case MB_YESNOCANCEL:
        choices = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}};
        break;
    case MB_YESNO:
        choices = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}};
        break;
    default:
        choices = {{QMessageBox::Ok, IDOK}};
        break;
    }
    for (const auto& choice : choices)
        box.addButton(choice.button);
    const size_t defaultIndex = (flags & 0xF00) == MB_DEFBUTTON2 && choices.size() > 1 ? 1 : 0;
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

std::string WithFullStop(std::string message)
{
    if (message.empty() || message.back() != '.')
        message += '.';
    return message;
}

EWriteError CannotCreateFile(const std::string& path, const EWriteError& cause)
{
    return EWriteError("Cannot create file \"" + path + "\". " + std::strerror(cause.Error()), cause.Error());
}

void ShowErrorBox(const QString& message)
{
    MessageBox(QString::fromStdString(WithFullStop(message.toStdString())), kApplicationTitle, MB_OK | MB_ICONSTOP);
}
