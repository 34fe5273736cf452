#pragma once
#include <QString>

#include <memory>

class QTranslator;

// The language the windows speak: Traditional Chinese (Taiwan) where the
// locale asks for it, English, the language of the sources, otherwise. Owns
// the translators it installs into the application, the program's own
// (compiled into the resources) and Qt's for its dialogs and menus, and
// takes them out again when it ends. The program makes one before its first
// window; a test makes one to see the windows in that language.
class TLanguage {
public:
    // "zh_TW" when LC_ALL, else LC_MESSAGES, else LANG names Chinese as
    // written in Taiwan; empty (English) for any other value or none.
    static QString FromEnvironment();

    // Installs the translations of language ("zh_TW"); English (empty, or a
    // language without a translation) installs nothing.
    explicit TLanguage(const QString& language);
    ~TLanguage();
    TLanguage(const TLanguage&) = delete;
    TLanguage& operator=(const TLanguage&) = delete;

    // The language installed: "zh_TW", or empty for English.
    QString Name() const { return FName; }
    // Whether Qt's own translation (its dialogs, buttons and menus) was
    // found beside Qt; the program's own does not depend on it.
    bool HasQtTranslation() const { return FQtLoaded; }

private:
    QString FName;
    bool FQtLoaded = false;
    std::unique_ptr<QTranslator> FProgram;
    std::unique_ptr<QTranslator> FQt;
};
