#include "frmMain.h"

#include "ErrorGuard.h"

// Scan Files and the other commands that rebuild the list walk the scan
// folder on a worker thread: the window keeps handling events and shows how
// many pictures were found; Escape or Scan Files again stops the walk and
// keeps the list as it was.
void TciMain::tbnReloadFilesClick()
{
    FSession->ToggleScan();
}

void TciMain::OpenPath(const std::string& path)
{
    Guarded([&] { FSession->OpenPath(path); });
}
