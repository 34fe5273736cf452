#include "frmMain.h"

#include "Paths.h"

#include <QDateEdit>
#include <QLabel>
#include <QTextEdit>

std::string TciMain::GetDocPath() const
{
    const std::string name = FView->GetCurrentDocName();
    return name.empty() ? name : FView->GetCurrentDir() + name;
}

// Minimal until the diary file lands: the editor is emptied for each picture.
void TciMain::LoadDoc()
{
    rcEdit->clear();
}

void TciMain::SaveDoc() {}
bool TciMain::ConfirmOverwrite(const std::string&) { return false; }
void TciMain::tbnSaveDocClick() {}
void TciMain::tbnWeatherClick() {}
void TciMain::dtpDateChange() { ShowDayOfWeek(); }

void TciMain::ShowDayOfWeek()
{
    static const char* const kDays[] = {"Sun", "Mon", "Tus", "Wed", "Thu", "Fri", "Sat"};
    lbDayOfWeek->setText(QStringLiteral("  %1  ").arg(QString::fromLatin1(kDays[dtpDate->date().dayOfWeek() % 7])));
}

void TciMain::tbnBoldClick() {}
void TciMain::tbnItalicClick() {}
void TciMain::tbnUnderlineClick() {}
void TciMain::cboFontChange() {}
void TciMain::cboSizeChange() {}
void TciMain::tbnFontColorClick() {}
void TciMain::btnSelColorClick() {}
void TciMain::tbnCutClick() {}
void TciMain::tbnCopyClick() {}
void TciMain::tbnPasteClick() {}
