#include "frmAbout.h"

#include "CentreOverOwner.h"
#include "ErrorGuard.h"
#include "FixedDialog.h"
#include "Icons.h"

#include <QDesktopServices>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>

namespace {

// A label that sizes itself to its text, as the box's labels do. Texts from
// the version record are shown as they stand, never read as markup.
QLabel* AutoLabel(QWidget* parent, const char* name, int left, int top, const QString& text)
{
    QLabel* label = Place(new QLabel(parent), name, left, top, 0, 15);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->adjustSize();
    return label;
}

}  // namespace

TciAboutView::TciAboutView(const std::string& exePath, QWidget* parent) : QDialog(parent), FVerInfo(exePath)
{
    setObjectName(QStringLiteral("ciAboutView"));
    setWindowTitle(tr("About"));
    MakeFixedDialog(this, 416, 145);
    IgnoreEscape(this);  // no cancel button: OK and the close box hide it
    setModal(false);

    Image1 = Place(new QLabel(this), "Image1", 8, 16, 121, 113);
    Image1->setScaledContents(true);
    Image1->setPixmap(QPixmap::fromImage(AboutPicture()));
    Image1->setAccessibleName(QStringLiteral("Tavrin"));

    // The version texts are filled in each time the box is shown.
    Label1 = AutoLabel(this, "Label1", 144, 8, {});
    Label2 = AutoLabel(this, "Label2", 144, 24, {});
    Label3 = AutoLabel(this, "Label3", 144, 43, tr("A diary beside every picture"));
    Label4 = AutoLabel(this, "Label4", 144, 62, {});
    Label5 = AutoLabel(this, "Label5", 144, 77, tr("All rights reserved."));

    // The link buttons' captions are the addresses they open.
    btnMail = Place(new QPushButton(QStringLiteral("tavrin@example.com"), this), "btnMail", 144, 96, 213, 18);
    btnWeb = Place(new QPushButton(QStringLiteral("https://tavrin.example.org/"), this), "btnWeb", 144, 117, 213, 18);
    btnOk = Place(new QPushButton(tr("&OK"), this), "btnOk", 359, 6, 48, 27);
    setTabOrder(btnMail, btnWeb);
    setTabOrder(btnWeb, btnOk);

    QFont font(QStringLiteral("Comic Sans MS"));
    font.setPixelSize(11);
    for (QWidget* control :
         std::initializer_list<QWidget*>{Label1, Label2, Label3, Label4, Label5, btnMail, btnWeb, btnOk})
        control->setFont(font);

    // The first time the box becomes active, Enter or Space runs the mail action.
    btnMail->setFocus();

    FOpenUrl = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    ConnectGuarded(btnMail, &QPushButton::clicked, this, [this] { btnMailClick(); });
    ConnectGuarded(btnWeb, &QPushButton::clicked, this, [this] { btnWebClick(); });
    ConnectGuarded(btnOk, &QPushButton::clicked, this, [this] { btnOkClick(); });
}

TciAboutView::~TciAboutView() = default;

void TciAboutView::ShowAbout()
{
    show();
    raise();
    activateWindow();
}

void TciAboutView::FormShow()
{
    Label1->setText(QString::fromStdString(FVerInfo.GetProductName() + " " + FVerInfo.GetProductVersion()));
    Label2->setText(tr("Build %1").arg(QString::fromStdString(FVerInfo.GetFileVersionText())));
    Label4->setText(QString::fromStdString(FVerInfo.GetLegalNotice()));
    // Every label, as their font is set only after they were first sized.
    for (QLabel* label : {Label1, Label2, Label3, Label4, Label5})
        label->adjustSize();
}

void TciAboutView::btnMailClick()
{
    OpenUrl(QStringLiteral("mailto:") + btnMail->text() + QStringLiteral("?Subject=Hi Zell!"));
}

void TciAboutView::btnWebClick()
{
    OpenUrl(btnWeb->text());
}

void TciAboutView::btnOkClick()
{
    close();
}

// No shell is involved: the desktop's handler only ever receives a URL, so
// nothing in a caption can run a command. Whether it opens anything is not
// the box's concern, and nothing is reported either way.
void TciAboutView::OpenUrl(const QString& address)
{
    try {
        FOpenUrl(QUrl(address));
    } catch (...) {
    }
}

// The labels are filled every time the box turns visible, before it reaches
// the screen.
void TciAboutView::showEvent(QShowEvent* event)
{
    if (!event->spontaneous())
        Guarded([this] { FormShow(); });
    if (!FPlaced) {
        FPlaced = true;
        CentreOverOwner(this);
    }
    QDialog::showEvent(event);
}
