#pragma once
#include <string>

// Where the program keeps its settings file and "ScanFiles.ini", and which
// folder it scans at a first start. A program run from a folder it may write
// (its build folder, a portable copy) keeps both files beside the executable
// and scans its own folder; an installed one (/usr/bin) cannot write there,
// so it keeps them in the user's configuration folder and scans the user's
// Pictures folder. Decided once at start-up and kept for the run.
struct TProgramFolders {
    std::string settingsFile;        // the executable's name with ".ini", in its folder
    std::string listFolder;          // the folder of "ScanFiles.ini", ending in "/"
    std::string firstScanFolder;     // the picture list's scan folder before the settings are applied
    std::string settingsScanFolder;  // the settings' scan folder when they name none that exists
    bool besideProgram = true;
};

// The program's own folder: the settings file is exePath with ".ini", the list
// and the first scan are in its folder (which keeps its trailing "/").
TProgramFolders FoldersBesideProgram(const std::string& exePath);

// Beside the program when its folder can be written; otherwise configFolder
// (created when missing; a folder that cannot be created is left for the save
// at exit to report) and picturesFolder, or homeFolder when there is no such
// folder.
TProgramFolders ChooseProgramFolders(const std::string& exePath, const std::string& configFolder,
                                     const std::string& picturesFolder, const std::string& homeFolder);

// The same with the user's folders as the desktop names them
// ($XDG_CONFIG_HOME/<program>, the Pictures folder, the home folder).
TProgramFolders ChooseProgramFoldersForUser(const std::string& exePath);

// A folder the program may write into: it exists, the system lets this user
// write it, and it has a write permission bit (a folder its owner protected
// counts as read-only even for root).
bool FolderWritable(const std::string& folder);
