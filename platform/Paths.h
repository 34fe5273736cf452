#pragma once
#include <string>
#include <string_view>

// Path text helpers with the program's rules: "/" is the only separator, the
// directory part of a path keeps its trailing separator, and an extension is
// the text from the last "." of the file-name part on.

// The running executable's full path, resolved through /proc.
std::string ExecutablePath();

// Text up to and including the last "/", or "" when there is none.
std::string DirectoryPart(std::string_view path);
// Text after the last "/".
std::string FileNamePart(std::string_view path);
// The extension of the file-name part, dot included, or "" when it has none.
std::string ExtractFileExt(std::string_view path);
// The path with its extension replaced by ext; appended when there is none.
std::string ChangeFileExt(std::string_view path, std::string_view ext);
// The folder holding exePath, without a trailing separator except for the root.
std::string ExecutableFolder(std::string_view exePath);

bool FileExists(const std::string& path);  // anything but a folder
bool DirectoryExists(const std::string& path);
