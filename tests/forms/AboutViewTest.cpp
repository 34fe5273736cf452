/*
 * Drives the About box through its own widgets and checks what it shows, where it appears, what
 * takes the focus and which addresses its buttons hand out. Make has to come first in a test: it
 * shows the main window, builds the box for a given file and installs an opener that appends to a
 * list. ShowAbout then fills the labels from that file's version record, clicks on the mail and
 * web buttons lead to the opener, and a recorder of message boxes lets a test require that there
 * were none.
 */
#include "MessageBoxRecorder.h"
#include "Paths.h"
#include "TempDir.h"
#include "VersionFixtures.h"
#include "frmAbout.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace {

// An About box over a main window, reading the version record of a file the
// test chooses, with every address it hands out recorded instead of opened.
class AboutView : public ::testing::Test {
protected:
    // The view is null until this has run. The main window gets a known place because the first
    // showing is centred over it.
    void Make(const std::string& exePath)
    {
        main.setGeometry(100, 100, 800, 600);
        main.show();
        view = std::make_unique<TciAboutView>(exePath, &main);
        view->SetUrlOpener([this](const QUrl& url) {
            opened.push_back(url);
            return false;  // as when no program takes the address
        });
    }
    // Wraps the encoded record in a program image on disk; the path returned is what Make takes.
    std::string RecordFile(const VersionRecord& record)
    {
        return dir.Write("program.exe", MakePe(Encode(record), false).Bytes);
    }
    static void Click(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

    TempDir dir;
    QWidget main;
    // Declared after main, so it is destroyed before the window it was given.
    std::unique_ptr<TciAboutView> view;
    std::vector<QUrl> opened;
    MessageBoxRecorder boxes;
};

TEST_F(AboutView, IsAFixedModelessBoxCalledAbout)
{
    Make(RecordFile(FullRecord()));
    view->ShowAbout();
    EXPECT_TRUE(view->isVisible());
    EXPECT_FALSE(view->isModal());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(view->windowTitle(), "About");
    EXPECT_EQ(view->size(), QSize(416, 145));
    EXPECT_FALSE(view->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(view->Image1->pixmap().size(), QSize(93, 90));
    EXPECT_EQ(view->Image1->geometry(), QRect(8, 16, 121, 113));
}

TEST_F(AboutView, LabelsShowTheVersionRecordOfTheFile)
{
    Make(RecordFile(FullRecord()));
    view->ShowAbout();
    EXPECT_EQ(view->Label1->text(), "ProductName text ProductVersion text");
    EXPECT_EQ(view->Label2->text(), "Build 1.2.3.17");
    EXPECT_EQ(view->Label4->text(), "LegalCopyright text");
    EXPECT_GE(view->Label4->width(), view->Label4->sizeHint().width()) << "labels size themselves to their text";
}

TEST_F(AboutView, LabelsShowOurOwnExecutablesRecord)
{
    Make(ExecutablePath());
    view->ShowAbout();
    EXPECT_EQ(view->Label1->text(), TAVRIN_RECORD_PRODUCT_NAME " " TAVRIN_RECORD_PRODUCT_VERSION);
    EXPECT_EQ(view->Label2->text(), "Build " TAVRIN_RECORD_FILE_VERSION);
    EXPECT_EQ(view->Label4->text(), TAVRIN_RECORD_LEGAL_COPYRIGHT);
}

TEST_F(AboutView, RecordTextIsShownAsItStandsNotAsMarkup)
{
    VersionRecord record = FullRecord();
    record.Strings = {{"LegalCopyright", "Copyright <b>Zell</b> &amp; co"}};
    Make(RecordFile(record));
    view->ShowAbout();
    EXPECT_EQ(view->Label4->text(), "Copyright <b>Zell</b> &amp; co");
    // text() returns the same string in either format, so the format is checked too: under Qt's
    // default, AutoText, the tags would be taken as markup.
    EXPECT_EQ(view->Label4->textFormat(), Qt::PlainText);
}

TEST_F(AboutView, AFileWithoutARecordShowsBlanksAndZeros)
{
    Make(dir.Write("plain.exe", "not a program"));
    view->ShowAbout();
    // Label1 joins product name and version with a space, which is all that is left when both are
    // empty.
    EXPECT_EQ(view->Label1->text(), " ");
    EXPECT_EQ(view->Label2->text(), "Build 0.0.0.0");
    EXPECT_EQ(view->Label4->text(), "");
    EXPECT_TRUE(boxes.Calls().empty());
}

TEST_F(AboutView, LabelsAreFilledOnlyWhenTheBoxTurnsVisible)
{
    Make(RecordFile(FullRecord()));
    view->ShowAbout();
    // A marker text that only a refill replaces: it has to survive the second ShowAbout and be
    // gone once the box has been hidden and shown again.
    view->Label1->setText("stale");
    view->ShowAbout();  // pressed again while open: brought to the front only
    EXPECT_EQ(view->Label1->text(), "stale");
    Click(view->btnOk);
    view->ShowAbout();
    EXPECT_EQ(view->Label1->text(), "ProductName text ProductVersion text");
}

TEST_F(AboutView, OkAndTheCloseBoxHideTheBoxForLaterEscapeDoesNot)
{
    Make(RecordFile(FullRecord()));
    view->ShowAbout();
    QTest::keyClick(view.get(), Qt::Key_Escape);  // no cancel button to answer it
    EXPECT_TRUE(view->isVisible());
    Click(view->btnOk);
    EXPECT_FALSE(view->isVisible());
    view->ShowAbout();
    EXPECT_TRUE(view->isVisible());
    // Closing must only hide the box: the fixture still owns it and shows it again below.
    EXPECT_TRUE(view->close());
    EXPECT_FALSE(view->isVisible());
    view->ShowAbout();
    EXPECT_EQ(view->Label2->text(), "Build 1.2.3.17");
}

TEST_F(AboutView, FirstShowingIsCentredOverTheMainWindowLaterOnesStayPut)
{
    Make(RecordFile(FullRecord()));
    view->ShowAbout();
    const QPoint offCentre = view->frameGeometry().center() - main.frameGeometry().center();
    // Centres are whole pixels, so a pixel of rounding per axis is allowed.
    EXPECT_LE(offCentre.manhattanLength(), 2) << offCentre.x() << ", " << offCentre.y();
    view->move(30, 40);
    Click(view->btnOk);
    // Moves the window away so that a second centring would show up as a position other than (30,
    // 40).
    main.move(500, 500);
    view->ShowAbout();
    EXPECT_EQ(view->pos(), QPoint(30, 40));
}

TEST_F(AboutView, CentringNeverGoesNegative)
{
    Make(RecordFile(FullRecord()));
    // Centred on about (-200, -150), a 416 x 145 box would start near (-408, -222); both
    // coordinates have to be raised to 0.
    main.setGeometry(-300, -200, 200, 100);
    view->ShowAbout();
    EXPECT_EQ(view->pos(), QPoint(0, 0));
}

TEST_F(AboutView, FocusStartsOnTheMailButtonAndIsRememberedAfter)
{
    Make(RecordFile(FullRecord()));
    view->ShowAbout();
    // The application's focus widget follows the active window, and activation arrives through the
    // event loop after ShowAbout has returned.
    ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
    EXPECT_EQ(QApplication::focusWidget(), view->btnMail);
    QTest::keyClick(view->btnMail, Qt::Key_Return);
    ASSERT_EQ(opened.size(), 1u) << "Enter on the focused mail button sends mail";
    EXPECT_EQ(opened[0].scheme(), "mailto");

    // Leaves the focus on a button other than the starting one, so that remembering it can be told
    // from starting over.
    view->btnWeb->setFocus();
    view->close();
    view->ShowAbout();
    ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
    EXPECT_EQ(QApplication::focusWidget(), view->btnWeb);
}

TEST_F(AboutView, MailHandsTheCaptionWithTheSubjectToTheUrlHandler)
{
    Make(RecordFile(FullRecord()));
    view->ShowAbout();
    Click(view->btnMail);
    ASSERT_EQ(opened.size(), 1u);
    // The default toString() shows the space decoded; the fully encoded form below shows it as
    // %20.
    EXPECT_EQ(opened[0].toString(), "mailto:" + view->btnMail->text() + "?Subject=Hi Zell!");
    EXPECT_EQ(opened[0].toString(QUrl::FullyEncoded), "mailto:tavrin@example.com?Subject=Hi%20Zell!");

    // The caption is the data: a "?" part already there gets a second one.
    view->btnMail->setText("zell@example.com?cc=x@example.com");
    Click(view->btnMail);
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[1].toString(), "mailto:zell@example.com?cc=x@example.com?Subject=Hi Zell!");
    EXPECT_TRUE(boxes.Calls().empty());
}

TEST_F(AboutView, WebHandsItsCaptionToTheUrlHandler)
{
    Make(RecordFile(FullRecord()));
    view->ShowAbout();
    Click(view->btnWeb);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].toString(), view->btnWeb->text());
    EXPECT_EQ(opened[0].host(), "tavrin.example.org");

    view->btnWeb->setText("http://");  // a scheme with no host
    Click(view->btnWeb);
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[1].toString(), "http://");
    EXPECT_TRUE(boxes.Calls().empty());
}

TEST_F(AboutView, AFailingUrlHandlerIsNeitherReportedNorFatal)
{
    Make(RecordFile(FullRecord()));
    // Replaces the recording opener from Make with one that throws. The exception has to be caught
    // inside the box's click handling, or it would run through Qt's event delivery.
    view->SetUrlOpener([](const QUrl&) -> bool { throw std::runtime_error("no browser"); });
    view->ShowAbout();
    Click(view->btnMail);
    Click(view->btnWeb);
    EXPECT_TRUE(boxes.Calls().empty());
    EXPECT_TRUE(view->isVisible());
}

TEST_F(AboutView, EveryControlHasAnAccessibleName)
{
    Make(RecordFile(FullRecord()));
    view->ShowAbout();
    // The search is recursive and takes in labels and the picture as well as buttons; the object
    // name in the message tells which control failed.
    for (QWidget* control : view->findChildren<QWidget*>()) {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
        ASSERT_NE(accessible, nullptr);
        EXPECT_FALSE(accessible->text(QAccessible::Name).isEmpty()) << control->objectName().toStdString();
    }
}

}  // namespace
