#pragma once
#include <QString>
#include <QUrl>

#include <optional>
#include <string>
#include <string_view>

// Path text helpers with the program's rules: "/" is the only separator, the
// directory part of a path keeps its trailing separator, and an extension is
// the text from the last "." of the file-name part on.

// A path between the file system's bytes and Qt's text. Valid UTF-8 gives
// the same text as QFile::decodeName, and that text the same bytes back as
// QFile::encodeName. A byte that is not part of valid UTF-8 (a name from an
// old FAT drive, say) becomes a lone surrogate U+DC80 + (byte - 0x80), which
// Qt's own file calls still see as U+FFFD, as they did before, but which
// turns back into that byte here: a name read from the disk leads back to
// its file after a trip through Qt text.
QString QStringFromPath(const std::string& path);
std::string PathFromQString(const QString& path);

// The absolute path a "file:" URL names on this machine, as the bytes the
// URL's percent escapes spell: a name that is not valid UTF-8 (dropped by a
// file manager as "caf%E9") keeps its bytes, which QUrl::toLocalFile would
// replace. Nothing for another scheme, another host, or no absolute path.
std::optional<std::string> PathFromLocalUrl(const QUrl& url);

// The running executable's full path, resolved through /proc.
std::string ExecutablePath();

// The path as the disk resolves it (realpath): absolute, with every link and
// "." and ".." taken out, the bytes kept whatever their encoding. Nothing,
// with errno set, when a part of it cannot be resolved.
std::optional<std::string> ResolvedPath(const std::string& path);

// The path as it reads from anywhere: a relative one joined onto this
// process's working folder, as the text it is (links and ".." are left for
// whoever opens it to resolve). An absolute or empty path is returned as it
// is. Nothing, with errno set, when the working folder cannot be read (it was
// deleted, say).
std::optional<std::string> AbsolutePath(const std::string& path);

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
