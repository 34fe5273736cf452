#include "frmAbout.h"
#include "frmMain.h"

// The About box is modeless and lives for the whole run; it stays available
// during a slide show.
void TciMain::btnAboutClick()
{
    if (ciAboutView)
        ciAboutView->ShowAbout();
}
