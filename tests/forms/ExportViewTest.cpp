/*
 * Drives the export dialog and the file dialog that asks for its target, and checks the result,
 * the boxes shown and what is left on disk. The dialogs block their caller, so a test that must
 * act on an open one registers a function with WhenModal first and then makes the blocking call.
 * The export tests take their entries from the fixture's Diary, whose size decides whether the
 * export simply finishes or is still running when it is cancelled.
 */
#include "MessageBoxRecorder.h"
#include "ModalDriver.h"
#include "TempDir.h"
#include "caDiaryFile.h"
#include "caEnvironment.h"
#include "frmExportView.h"

#include <QAccessible>
#include <QCheckBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

// A diary of count entries that all share one diary file and one picture of
// camera size: an HTML export of it takes seconds, long enough to be
// cancelled by a person (or a test) while it runs.
class ExportView : public ::testing::Test {
protected:
    // Leaves exactly two files in the test folder, entry.doc and entry.jpg, however large count
    // is. The tests that count the folder's files after a cancelled export build on this.
    std::vector<ExportEntry> Diary(int count)
    {
        const std::string doc = dir.File("entry.doc");
        RichDocument body{{Paragraph{{TextRun{"A day at the sea.", TextFormat()}}}}};
        WriteDiaryFile(doc, ComposeDiary(std::chrono::year_month_day{std::chrono::year(2012), std::chrono::month(7),
                                                                     std::chrono::day(14)},
                                         TWeather::Sun, body, "/"));
        const std::string picture = dir.File("entry.jpg");
        QImage image(1600, 1200, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        EXPECT_TRUE(image.save(QString::fromStdString(picture), "jpeg"));
        return std::vector<ExportEntry>(static_cast<size_t>(count),
                                        ExportEntry{doc, picture, std::nullopt, std::nullopt});
    }

    TempDir dir;
    MessageBoxRecorder boxes;
    ModalWatchdog watchdog;
};

TEST_F(ExportView, ShowsTheProgressAndClosesItselfAtTheEnd)
{
    const std::string target = dir.File("book.pdf");
    TciExportView view;
    const ExportResult result = view.Run(Diary(3), DefaultExportOptions(target, TExportFormat::Pdf));

    EXPECT_EQ(result.outcome, ExportResult::Outcome::Written) << result.error;
    EXPECT_EQ(result.entries, 3);
    EXPECT_FALSE(view.isVisible());
    EXPECT_TRUE(boxes.Calls().empty());
    EXPECT_TRUE(fs::exists(target));
    // The dialog has closed but view is still alive, so its label and bar can be read in their
    // final state.
    EXPECT_EQ(view.lbProgress->text(), "Exporting 3 of 3");
    EXPECT_EQ(view.pgbProgress->maximum(), 3);
    EXPECT_EQ(view.pgbProgress->value(), 3);
}

TEST_F(ExportView, EveryControlCanBeReadAndCancelStopsTheExport)
{
    const std::string target = dir.File("book");
    TciExportView view;
    // Has to come before Run, which does not return until the dialog is done.
    WhenModal<TciExportView>([](TciExportView* d) {
        EXPECT_EQ(d->windowTitle(), "Export Diary");
        EXPECT_TRUE(d->lbProgress->text().startsWith("Exporting ")) << d->lbProgress->text().toStdString();
        EXPECT_TRUE(d->lbProgress->text().endsWith(" of 500")) << d->lbProgress->text().toStdString();
        // A value label is read as the value it shows.
        EXPECT_EQ(QAccessible::queryAccessibleInterface(d->lbProgress)->text(QAccessible::Name), d->lbProgress->text());
        EXPECT_EQ(QAccessible::queryAccessibleInterface(d->pgbProgress)->text(QAccessible::Name), "Export progress");
        EXPECT_EQ(QAccessible::queryAccessibleInterface(d->btnCancel)->text(QAccessible::Name), "Cancel");
        EXPECT_EQ(d->pgbProgress->maximum(), 500);
        QTest::mouseClick(d->btnCancel, Qt::LeftButton);
        // The click only asks the worker to stop. The label and the disabled button show that at
        // once, while the dialog stays open until the worker has finished.
        EXPECT_EQ(d->lbProgress->text(), "Cancelling…");
        EXPECT_FALSE(d->btnCancel->isEnabled());
    });
    const ExportResult result = view.Run(Diary(500), DefaultExportOptions(target, TExportFormat::Html));

    EXPECT_EQ(result.outcome, ExportResult::Outcome::Cancelled);
    // Fewer than 500 entries shows that the export was cut short, not run to its end and then
    // called cancelled.
    EXPECT_LT(result.entries, 500);
    EXPECT_FALSE(view.isVisible());
    EXPECT_TRUE(boxes.Calls().empty());  // the person asked for it: nothing to report
    EXPECT_FALSE(fs::exists(target));
    // The two are entry.doc and entry.jpg, so the cancelled export has left neither its book nor a
    // temporary file beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 2);
}

TEST_F(ExportView, EscapeAndTheCloseBoxCancelToo)
{
    // Escape on the first turn, the close box on the second, each on a new dialog, since the first
    // one has already been cancelled.
    for (const bool escape : {true, false}) {
        const std::string target = dir.File("book.pdf");
        TciExportView view;
        WhenModal<TciExportView>([escape](TciExportView* d) {
            if (escape)
                QTest::keyClick(d, Qt::Key_Escape);
            else
                d->close();
            // Still open until the worker has stopped and cleaned up.
            EXPECT_TRUE(d->isVisible());
            EXPECT_EQ(d->lbProgress->text(), "Cancelling…");
        });
        EXPECT_EQ(view.Run(Diary(500), DefaultExportOptions(target, TExportFormat::Pdf)).outcome,
                  ExportResult::Outcome::Cancelled);
        EXPECT_FALSE(fs::exists(target));
    }
}

// The application quitting ends the dialog's loop while the worker still
// runs: the export is stopped and what it wrote removed, and no box reports
// the result it never had.
TEST_F(ExportView, QuittingTheApplicationStopsTheExportQuietly)
{
    const std::string target = dir.File("book");
    TciExportView view;
    ExportResult result;
    // Starts the export from inside the application's event loop, so that the dialog's loop is
    // nested in it and exit(0) ends both. Run then returns to this lambda before exec returns, and
    // result is set by the time it is checked.
    QTimer::singleShot(0, [&] {
        WhenModal<TciExportView>([](TciExportView*) { QCoreApplication::exit(0); });
        result = view.Run(Diary(500), DefaultExportOptions(target, TExportFormat::Html));
    });
    QApplication::exec();

    EXPECT_EQ(result.outcome, ExportResult::Outcome::Cancelled);
    EXPECT_FALSE(view.isVisible());
    // The streamed text is evaluated only when the check fails, and then there is a first call to
    // read.
    EXPECT_TRUE(boxes.Calls().empty()) << boxes.Calls().front().text.toStdString();
    EXPECT_FALSE(fs::exists(target));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 2);
}

TEST_F(ExportView, AFailedExportReportsItsErrorInTheErrorBox)
{
    // The proc file system lets no one create a file there, not even root, so the failure does not
    // depend on who runs the test. The error is both returned to the caller and shown, with the
    // system's reason as its second sentence.
    const ExportResult result = RunExport(nullptr, Diary(2), "/proc/self/book.pdf", TExportFormat::Pdf);

    EXPECT_EQ(result.outcome, ExportResult::Outcome::Failed);
    ASSERT_EQ(boxes.Calls().size(), 1u);
    const MessageBoxCall& box = boxes.Calls().front();
    EXPECT_EQ(box.text, "Cannot create file \"/proc/self/book.pdf\". Permission denied.");
    EXPECT_EQ(box.caption, "Tavrin");
    EXPECT_EQ(box.flags, MessageBoxFlag::Ok | MessageBoxFlag::IconStop);
}

// The file dialog opens where the last book went, with the kind of book and
// the one-entry-a-page box as they were answered; the answers outlast the
// run through the settings file. The first time, it opens in the documents.
TEST_F(ExportView, TheFileDialogRemembersFolderKindAndLayout)
{
    // The documents folder is looked up under HOME, so pointing HOME at the test folder makes the
    // first directory predictable. The old value is kept for the last line of the test.
    const QByteArray home = qgetenv("HOME");
    qputenv("HOME", QByteArray::fromStdString(dir.Path()));
    const std::string documents = dir.MakeDir("Documents");
    const std::string books = dir.MakeDir("books");
    const std::string ini = dir.File("tavrin.ini");
    TEnvironment settings(ini, dir.Path());

    WhenModal<QFileDialog>([&](QFileDialog* d) {
        EXPECT_EQ(d->directory().absolutePath().toStdString(), documents);
        EXPECT_EQ(d->selectedNameFilter(), "PDF book (*.pdf)");
        auto* box = d->findChild<QCheckBox*>("chkEntryPerPage");
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->isVisible());
        EXPECT_FALSE(box->isChecked());
        EXPECT_EQ(QAccessible::queryAccessibleInterface(box)->text(QAccessible::Name), "One entry per page");
        d->selectNameFilter("HTML folder (*)");
        // Toggles the box by keyboard, which also shows that it can take the focus inside the file
        // dialog.
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Space);
        d->findChild<QLineEdit*>("fileNameEdit")->setText(QString::fromStdString(books + "/Book"));
        // QFileDialog declares accept as protected, so it is called through QDialog; being
        // virtual, it still runs the file dialog's own version.
        static_cast<QDialog*>(d)->accept();
    });
    const std::optional<ExportChoice> choice = AskExportTarget(nullptr, settings);
    ASSERT_TRUE(choice.has_value());
    EXPECT_EQ(choice->target, books + "/Book");
    EXPECT_EQ(choice->format, TExportFormat::Html);
    EXPECT_TRUE(choice->entryPerPage);
    // Only puts the answers into settings; Save then writes them to the file, and must run before
    // nextRun is read from it.
    KeepExportChoice(settings, *choice);
    settings.Save();

    const TEnvironment nextRun(ini, dir.Path());
    // The same expectations hold for the settings in memory and for those read back from the file.
    // The cast gives both pointers one type, as the braced list needs.
    for (const TEnvironment* opened : {static_cast<const TEnvironment*>(&settings), &nextRun}) {
        WhenModal<QFileDialog>([&](QFileDialog* d) {
            EXPECT_EQ(d->directory().absolutePath().toStdString(), books);
            EXPECT_EQ(d->selectedNameFilter(), "HTML folder (*)");
            EXPECT_TRUE(d->findChild<QCheckBox*>("chkEntryPerPage")->isChecked());
            d->reject();
        });
        // A rejected dialog gives no choice, so the remembered answers stay as they were for the
        // next turn.
        EXPECT_FALSE(AskExportTarget(nullptr, *opened).has_value());
    }

    // A PDF named without its extension gets it; the box's answer is kept as given.
    WhenModal<QFileDialog>([&](QFileDialog* d) {
        d->selectNameFilter("PDF book (*.pdf)");
        auto* box = d->findChild<QCheckBox*>("chkEntryPerPage");
        // The box opens checked from the remembered answer, so this one Space clears it and
        // entryPerPage comes back false.
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Space);
        d->findChild<QLineEdit*>("fileNameEdit")->setText(QString::fromStdString(documents + "/Year"));
        static_cast<QDialog*>(d)->accept();
    });
    const std::optional<ExportChoice> pdf = AskExportTarget(nullptr, nextRun);
    ASSERT_TRUE(pdf.has_value());
    // "/Year" becomes "/Year.pdf", while the HTML target "/Book" above kept its name, as that book
    // is a folder.
    EXPECT_EQ(pdf->target, documents + "/Year.pdf");
    EXPECT_EQ(pdf->format, TExportFormat::Pdf);
    EXPECT_FALSE(pdf->entryPerPage);
    qputenv("HOME", home);
}

}  // namespace
