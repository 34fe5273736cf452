#pragma once
#include <array>
#include <optional>
#include <string_view>

enum class TPictureFormat { Jpeg, Bmp };

// The names of the JPEG file type, dot included: the globs the shared MIME
// database gives image/jpeg, the type the desktop entry claims.
inline constexpr std::array<std::string_view, 4> kJpegExtensions{".jpg", ".jpeg", ".jpe", ".jfif"};
inline constexpr std::string_view kBmpExtension = ".bmp";

// The one rule by which a name is a picture: its extension (the text from
// the last "." of the file-name part on) is one of the JPEG type's or ".bmp",
// its ASCII letters in any case. The folder walk, the command line, the
// picture loader and the shared-diary check all ask here. No allocation: the
// walk asks for every name it meets.
std::optional<TPictureFormat> PictureFormatOfName(std::string_view path);

inline bool IsJpegName(std::string_view path)
{
    return PictureFormatOfName(path) == TPictureFormat::Jpeg;
}

// Which of the two file types a walk or an opened path admits, as the
// settings choose them.
struct TPictureNames {
    bool jpg = true;
    bool bmp = false;

    bool Admits(std::string_view path) const
    {
        const std::optional<TPictureFormat> format = PictureFormatOfName(path);
        return format && (*format == TPictureFormat::Jpeg ? jpg : bmp);
    }
};
