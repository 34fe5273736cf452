#include "PictureNames.h"

namespace {

// ASCII letters only: a locale's own rules (a Turkish dotless i) must not
// decide whether "PHOTO.JFIF" is a picture.
char AsciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c;
}

// Whether path ends in ext (dot included), the letters in any case. A dot
// or slash in the compared text never matches a letter of ext, so the
// extension found is always the one after the last dot.
bool EndsInExtension(std::string_view path, std::string_view ext)
{
    if (path.size() < ext.size())
        return false;
    const std::string_view tail = path.substr(path.size() - ext.size());
    for (std::size_t i = 0; i < ext.size(); ++i) {
        if (AsciiLower(tail[i]) != ext[i])
            return false;
    }
    return true;
}

}  // namespace

std::optional<TPictureFormat> PictureFormatOfName(std::string_view path)
{
    for (const std::string_view ext : kJpegExtensions) {
        if (EndsInExtension(path, ext))
            return TPictureFormat::Jpeg;
    }
    if (EndsInExtension(path, kBmpExtension))
        return TPictureFormat::Bmp;
    return std::nullopt;
}
