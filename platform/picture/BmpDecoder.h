#pragma once
#include <QImage>
#include <QSize>

#include <string>
#include <string_view>

// BMP pictures through Qt's own BMP reader, with nothing else allowed to claim
// the data: a file named .bmp that holds another format is refused. Failures
// come back as EInvalidGraphic naming path.

// The picture's size as its header gives it.
QSize ReadBmpSize(std::string_view bmp, const std::string& path);

// The whole picture (a BMP has no cheaper reduced decode). Refuses, before
// allocating, a picture that would pass kMaxPictureBufferBytes.
QImage DecodeBmp(std::string_view bmp, const std::string& path);
