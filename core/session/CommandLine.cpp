#include "CommandLine.h"

#include "Exception.h"
#include "Files.h"
#include "Paths.h"
#include "VerInfo.h"

#include <cerrno>
#include <cstring>
#include <string_view>

namespace {

// ".jpg, .jpeg, .jpe, .jfif": every name the JPEG type admits, for the
// texts that tell what can be opened.
std::string JpegNamesText()
{
    std::string text;
    for (const std::string_view ext : kJpegExtensions)
        text.append(text.empty() ? "" : ", ").append(ext);
    return text;
}

// The path as the disk resolves it: "link/.." is the folder above the link's
// target, not the folder the link sits in, so it cannot be worked out on the
// text. The bytes are kept as they are, whatever their encoding.
std::string RealPath(const std::string& path, const std::string& given)
{
    const std::optional<std::string> resolved = ResolvedPath(path);
    if (!resolved)
        throw Exception("Cannot open \"" + given + "\": " + std::strerror(errno));
    return *resolved;
}

}  // namespace

TCommandLine ParseCommandLine(const std::vector<std::string>& arguments)
{
    TCommandLine line;
    bool optionsEnded = false;
    for (const std::string& argument : arguments) {
        if (!optionsEnded && argument == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && (argument == "--help" || argument == "-h")) {
            line.help = true;
        } else if (!optionsEnded && (argument == "--version" || argument == "-v")) {
            line.version = true;
        } else if (!optionsEnded && argument.size() > 1 && argument[0] == '-') {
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
           "  PATH           a folder to scan for pictures, or a picture to show (" +
           JpegNamesText() +
           ", .bmp);\n"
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
    const std::optional<TFileStatus> status = path.empty() ? std::nullopt : StatusOf(path);
    if (!status) {
        const int error = path.empty() ? ENOENT : errno;
        throw Exception("Cannot open \"" + path + "\": " + std::strerror(error));
    }
    if (status->type == TFileType::Folder)
        return {RealPath(path, path), {}};
    if (status->type != TFileType::Regular || !filter.Names().Admits(path))
        throw Exception("Cannot open \"" + path + "\": it is neither a folder nor a picture Tavrin shows (" +
                        JpegNamesText() + (filter.GetBmp() ? " or .bmp" : "; .bmp once BMP is chosen in the Options") +
                        ")");
    // Only the folder is resolved: a picture that is itself a link is listed
    // by the walk under the link's own name, beside its folder's other
    // pictures.
    const std::string::size_type slash = path.rfind('/');
    const std::string folder = RealPath(slash == std::string::npos ? "."
                                        : slash == 0               ? "/"
                                                                   : path.substr(0, slash),
                                        path);
    return {folder, (folder == "/" ? "" : folder) + "/" + path.substr(slash + 1)};
}
