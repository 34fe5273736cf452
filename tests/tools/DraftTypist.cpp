// Types into the diary entry of the main window and waits to be killed, for
// the test that a draft outlives a crash:
//   tavrin_draft_typist EXE_PATH TEXT
// Starts the main window as the program does for EXE_PATH (its settings and
// list beside it), types TEXT at the start of the first picture's entry as a
// person would, waits until the entry's draft is on disk, writes "r" to
// standard output and then runs until it is killed.
#include "Drafts.h"
#include "frmMain.h"

#include <QApplication>
#include <QDir>
#include <QTest>
#include <QTextEdit>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fputs("usage: tavrin_draft_typist EXE_PATH TEXT\n", stderr);
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName("Tavrin");
    TciMain window(argv[1]);
    window.show();
    auto* editor = window.findChild<QTextEdit*>(QStringLiteral("rcEdit"));
    if (!editor)
        return 1;
    QTest::keyClicks(editor, QString::fromLocal8Bit(argv[2]));
    const QDir drafts(QString::fromStdString(TDraftStore::DefaultFolder()));
    if (!QTest::qWaitFor([&] { return !drafts.entryList({QStringLiteral("*.rtf")}, QDir::Files).isEmpty(); },
                         20000)) {
        std::fputs("no draft was written\n", stderr);
        return 1;
    }
    std::fputs("r\n", stdout);
    std::fflush(stdout);
    return QApplication::exec();
}
