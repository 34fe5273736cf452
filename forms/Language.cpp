#include "Language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace {

// The language and territory of a POSIX locale name ("zh_TW.UTF-8@x"); the
// codeset and modifier say nothing about the language.
QString LocaleNameOf(QString value)
{
    value = value.section(QLatin1Char('.'), 0, 0).section(QLatin1Char('@'), 0, 0);
    return value == QLatin1String("C") || value == QLatin1String("POSIX") ? QString() : value;
}

}  // namespace

QString TLanguage::FromEnvironment()
{
    // The order in which the C library itself picks the language of messages.
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const QString value = qEnvironmentVariable(variable);
        if (value.isEmpty())
            continue;
        const QLocale locale(LocaleNameOf(value));
        const bool taiwan = locale.language() == QLocale::Chinese && locale.territory() == QLocale::Taiwan;
        return taiwan ? QStringLiteral("zh_TW") : QString();
    }
    return {};
}

TLanguage::TLanguage(const QString& language)
{
    if (language != QLatin1String("zh_TW"))
        return;
    FProgram = std::make_unique<QTranslator>();
    if (!FProgram->load(QStringLiteral(":/i18n/tavrin_%1.qm").arg(language))) {
        FProgram.reset();
        return;
    }
    QCoreApplication::installTranslator(FProgram.get());
    FName = language;
    // Qt's own words: the buttons of message boxes, the file and colour
    // dialogs, the editor's context menu. Without them (no
    // qt6-translations-l10n) those stay English and the rest is translated.
    FQt = std::make_unique<QTranslator>();
    FQtLoaded =
        FQt->load(QStringLiteral("qtbase_%1").arg(language), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    if (FQtLoaded)
        QCoreApplication::installTranslator(FQt.get());
    else
        FQt.reset();
}

TLanguage::~TLanguage()
{
    if (FQt)
        QCoreApplication::removeTranslator(FQt.get());
    if (FProgram)
        QCoreApplication::removeTranslator(FProgram.get());
}
