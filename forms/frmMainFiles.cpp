#include "frmMain.h"

// File commands not built yet.
void TciMain::tbnSavePicAsClick() {}
void TciMain::btnDeleteClick() {}
void TciMain::tbnScanDirClick() {}
void TciMain::tbnOptionClick() {}
