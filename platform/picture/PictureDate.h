#pragma once
#include <QDate>

#include <optional>
#include <string>

// The day the picture at path was taken, for a diary entry that does not
// exist yet: the EXIF date-time of a JPEG (ReadExifDateTime), else the day
// the file was last modified, in local time. Only the head of the file is
// read, where the EXIF block sits. Nothing when the path names no regular
// file.
std::optional<QDate> PictureTakenDate(const std::string& path);
