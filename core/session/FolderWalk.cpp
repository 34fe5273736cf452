/*
 * Walks a folder tree, passing on only the filter's name rules.
 */
#include "FolderWalk.h"

bool WalkFolder(const std::string& folder, const TScanFilter& filter, TStringList& into, const TWalkOptions& options)
{
    return WalkFolderTree(folder, filter.Names(), into, options);
}
