/*
 * Converts paths between the bytes the system uses, QString and local URLs, and takes path strings
 * apart. A Linux file name need not be valid UTF-8, so QStringFromPath turns each undecodable byte
 * into a lone low surrogate, and PathFromQString turns those back into the same bytes; the two
 * must be changed together. The functions that split names work on the text alone, while those
 * that resolve a path or test for existence ask the system.
 */
#include "Paths.h"

#include "Utf8.h"

#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <vector>

std::optional<std::string> PathFromLocalUrl(const QUrl& url)
{
    if (!url.isValid() || !url.isLocalFile())
        return std::nullopt;
    const QString host = url.host();
    if (!host.isEmpty() && host.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) != 0)
        return std::nullopt;
    // The path is taken still encoded and decoded to bytes here, so an escape such as %FF, which
    // is not valid UTF-8, reaches the file name unchanged.
    const QByteArray bytes = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
    // A zero byte would cut the path short once it is passed on as a C string.
    if (!bytes.startsWith('/') || bytes.contains('\0'))
        return std::nullopt;
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

std::string ExecutablePath()
{
    std::vector<char> buffer(4096);
    for (;;) {
        const ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (n < 0)
            return {};
        // readlink cuts a long target without an error and adds no terminator, so a full buffer
        // may hold only part of it. The size is then doubled, 4096 to 8192, and the call repeated.
        if (static_cast<size_t>(n) < buffer.size())
            return std::string(buffer.data(), static_cast<size_t>(n));
        buffer.resize(buffer.size() * 2);
    }
}

namespace {

QString Decoded(std::string_view bytes)
{
    return QFile::decodeName(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

// The first of the surrogates that stand for the bytes 0x80 to 0xFF.
constexpr char16_t kByteEscape = 0xDC00;

// U+1F480 is stored as D83D DC80, whose second half lies in the escape range; the high surrogate
// before it shows that it is no escaped byte.
bool IsByteEscape(const QString& text, qsizetype i)
{
    const char16_t c = text[i].unicode();
    // A low surrogate after a high one is half of a real character.
    return c >= kByteEscape + 0x80 && c <= kByteEscape + 0xFF && (i == 0 || !text[i - 1].isHighSurrogate());
}

}  // namespace

QString QStringFromPath(const std::string& path)
{
    if (IsValidUtf8(path))
        return Decoded(path);
    QString text;
    text.reserve(static_cast<qsizetype>(path.size()));
    std::size_t run = 0;  // start of the valid text not yet decoded
    for (std::size_t pos = 0; pos < path.size();) {
        const std::size_t start = pos;
        if (static_cast<unsigned char>(path[pos]) < 0x80) {
            ++pos;
            continue;
        }
        // A replacement character signals a broken sequence unless the path really spells U+FFFD,
        // which is EF BF BD. Only the byte at start is escaped below, so this relies on pos moving
        // by one byte for a broken sequence.
        if (NextCodePoint(path, pos) != kReplacementCharacter || path.compare(start, 3, "\xEF\xBF\xBD") == 0)
            continue;
        text += Decoded(std::string_view(path).substr(run, start - run));
        // The byte 0xE9 becomes 0xDCE9, and PathFromQString subtracts 0xDC00 to get 0xE9 back.
        text += QChar(static_cast<char16_t>(kByteEscape + static_cast<unsigned char>(path[start])));
        run = pos;
    }
    text += Decoded(std::string_view(path).substr(run));
    return text;
}

std::string PathFromQString(const QString& path)
{
    std::string bytes;
    qsizetype run = 0;
    for (qsizetype i = 0; i < path.size(); ++i) {
        if (!IsByteEscape(path, i))
            continue;
        bytes += QFile::encodeName(path.mid(run, i - run)).toStdString();
        bytes += static_cast<char>(path[i].unicode() - kByteEscape);
        run = i + 1;
    }
    bytes += QFile::encodeName(run == 0 ? path : path.mid(run)).toStdString();
    return bytes;
}

std::optional<std::string> ResolvedPath(const std::string& path)
{
    // Given a null buffer, realpath allocates the result with malloc, hence free as the deleter.
    std::unique_ptr<char, decltype(&std::free)> resolved(realpath(path.c_str(), nullptr), &std::free);
    if (!resolved)
        return std::nullopt;
    return std::string(resolved.get());
}

std::optional<std::string> AbsolutePath(const std::string& path)
{
    if (path.empty() || path.front() == '/')
        return path;
    std::unique_ptr<char, decltype(&std::free)> folder(getcwd(nullptr, 0), &std::free);
    if (!folder)
        return std::nullopt;
    const std::string base(folder.get());
    // A base of "/" is dropped so that "x" gives "/x" and not "//x". Any ".." in path stays as it
    // is.
    return (base == "/" ? "" : base) + "/" + path;
}

std::string DirectoryPart(std::string_view path)
{
    const auto slash = path.rfind('/');
    return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
}

std::string FileNamePart(std::string_view path)
{
    const auto slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string ExtractFileExt(std::string_view path)
{
    const auto slash = path.rfind('/');
    const auto dot = path.rfind('.');
    // A dot before the last slash belongs to a folder, so "/a.b/c" has no extension. A name such
    // as ".hidden" counts as all extension.
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash))
        return {};
    return std::string(path.substr(dot));
}

std::string ChangeFileExt(std::string_view path, std::string_view ext)
{
    const std::string oldExt = ExtractFileExt(path);
    std::string result(path.substr(0, path.size() - oldExt.size()));
    result += ext;
    return result;
}

std::string ExecutableFolder(std::string_view exePath)
{
    std::string dir = DirectoryPart(exePath);
    // "/usr/bin/app" gives "/usr/bin", but "/app" keeps "/", because removing that slash would
    // leave an empty path.
    if (dir.size() > 1 && dir.back() == '/')
        dir.pop_back();
    return dir;
}

bool FileExists(const std::string& path)
{
    struct stat st {};
    return !path.empty() && stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool DirectoryExists(const std::string& path)
{
    struct stat st {};
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}
