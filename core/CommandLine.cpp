/*
 * Turns the program's arguments into a request, and its path into a folder to scan and perhaps a
 * picture to show. Parsing leaves the disk alone and records its first error in the result, while
 * resolving looks the path up and throws when it cannot be used.
 */
#include "CommandLine.h"

#include "Exception.h"
#include "Paths.h"
#include "VerInfo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>

namespace {

std::string Lowered(std::string text)
{
    // The cast matters for bytes above 127 in UTF-8 names: tolower is undefined for negative
    // values other than EOF.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

}  // namespace

TCommandLine ParseCommandLine(const std::vector<std::string>& arguments)
{
    TCommandLine line;
    bool optionsEnded = false;
    // The program's own name must not be among the arguments, since the first plain one becomes
    // the path.
    for (const std::string& argument : arguments) {
        // After this, "-x.jpg" is a path, and so is a second "--".
        if (!optionsEnded && argument == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && (argument == "--help" || argument == "-h")) {
            line.help = true;
        } else if (!optionsEnded && (argument == "--version" || argument == "-v")) {
            line.version = true;
        } else if (!optionsEnded && argument.size() > 1 && argument[0] == '-') {
            // Parsing goes on after an error, so a later --help is still noticed. A lone "-" does
            // not come here but counts as a path.
            if (line.error.empty())
                line.error = "unknown option " + argument;
        } else if (line.path.empty()) {
            line.path = argument;
        } else if (line.error.empty()) {
            line.error = "only one path can be opened: " + argument;
        }
    }
    return line;
}

std::string UsageText()
{
    return "Usage: tavrin [PATH]\n"
           "A picture diary: shows the pictures of a folder tree one at a time, with a diary entry\n"
           "beside each.\n"
           "\n"
           "  PATH           a folder to scan for pictures, or a picture (.jpg, .bmp) to show;\n"
           "                 its folder is scanned\n"
           "  -h, --help     print this text and exit\n"
           "  -v, --version  print the program's version and exit\n";
}

std::string VersionText(const VerInfo& version)
{
    return version.GetProductName() + " " + version.GetProductVersion() + " (build " + version.GetFileVersionText() +
           ")";
}

TStartTarget ResolveStartPath(const std::string& path, const TScanFilter& filter)
{
    struct stat st {};
    if (path.empty() || stat(path.c_str(), &st) != 0) {
        // An empty path never reaches stat, so errno would be stale. It is saved before the
        // message is built, which could change it.
        const int error = path.empty() ? ENOENT : errno;
        throw Exception("Cannot open \"" + path + "\": " + std::strerror(error));
    }
    // The walk writes its entries under the folder as given, so the folder is
    // made absolute and clean here once.
    const QString absolute = QFileInfo(QFile::decodeName(QByteArray::fromStdString(path))).absoluteFilePath();
    const std::string clean = QFile::encodeName(QDir::cleanPath(absolute)).toStdString();
    if (S_ISDIR(st.st_mode))
        return {clean, {}};
    // Only the name decides, in either case: "A.JPG" passes as ".jpg", but ".jpeg" is refused.
    const std::string extension = Lowered(ExtractFileExt(FileNamePart(clean)));
    const bool admitted = (extension == ".jpg" && filter.GetJpg()) || (extension == ".bmp" && filter.GetBmp());
    if (!S_ISREG(st.st_mode) || !admitted)
        throw Exception("Cannot open \"" + path + "\": it is neither a folder nor a picture Tavrin shows (" +
                        (filter.GetBmp() ? ".jpg or .bmp" : ".jpg; .bmp once BMP is chosen in the Options") + ")");
    // The picture's path is built from the same folder string that is returned for the scan, so
    // the two agree.
    const std::string folder = ExecutableFolder(clean);
    return {folder, folder + "/" + FileNamePart(clean)};
}
