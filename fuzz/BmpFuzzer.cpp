// The BMP loader on arbitrary file contents: header, size checks and the
// full decode.
#include "PictureFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzPictureLoader("/fuzz/picture.bmp", data, size);
    return 0;
}
