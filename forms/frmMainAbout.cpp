#include "frmMain.h"

void TciMain::btnAboutClick() {}
