// The JPEG loader on arbitrary file contents: header, size checks and a
// decode scaled for a small display.
#include "PictureFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzPictureLoader("/fuzz/picture.jpg", data, size);
    return 0;
}
