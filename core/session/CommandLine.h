#pragma once
#include "caScanFilter.h"

#include <string>
#include <vector>

class VerInfo;

// What the program was asked on its command line: `tavrin [PATH]`, or
// --help / --version. Qt's own options are taken by the application object
// before this sees the arguments.
struct TCommandLine {
    bool help = false;
    bool version = false;
    std::string path;   // empty when none was given
    std::string error;  // an unknown option or a second path; the usage follows it
};

// Reads the arguments after the program's name.
TCommandLine ParseCommandLine(const std::vector<std::string>& arguments);

// The text --help prints.
std::string UsageText();

// The text --version prints, from the executable's version record (the one
// the About box shows): "Tavrin 2002 (build 1.0.0.27)".
std::string VersionText(const VerInfo& version);

// Where a path from the command line leads: the folder to scan, and the
// picture to show when the path named one (empty for a folder). The folder is
// the one the disk resolves the path to (links followed before any ".." that
// comes after them); the picture is written as the folder walk writes its
// entries, so it can be found in the list the scan builds. Names are bytes
// and are kept whatever their encoding.
struct TStartTarget {
    std::string folder;
    std::string picture;
};

// A folder, or a picture file the scan admits (TScanFilter::Names: the JPEG
// type's names, ".bmp" while BMP is chosen). Throws Exception with a message that names the path and says what
// is wrong: it does not exist, cannot be reached, or is something else (a
// pipe, a device, another kind of file).
TStartTarget ResolveStartPath(const std::string& path, const TScanFilter& filter);
