#pragma once
#include "FolderTree.h"
#include "StringList.h"
#include "caScanFilter.h"

#include <string>

// The folder scan of the picture list: the walk of FolderTree.h over the
// pictures filter admits, with the same options (stop, progress, and the
// directory calls a test puts in place of the system's). A worker thread may
// fill a list of its own while the window shows another:
//
//     TStringList found;  // on the worker; folder and filter copied before
//     if (WalkFolder(folder, filter, found, {stop, progress}))
//         /* back on the window's thread: */ view.SetScanResult(std::move(found));
//
// Returns false when a stop request ended it early, leaving a part of the
// pictures in into.
bool WalkFolder(const std::string& folder, const TScanFilter& filter, TStringList& into,
                const TWalkOptions& options = {});
