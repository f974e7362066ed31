#pragma once
#include <cstdint>

#include "tools/datakit/DataKit.h"

// Writers of TGA pictures as the post-effect tools read them: the 18-byte header and the
// pixels, blue, green, red (and alpha) per pixel, rows bottom to top.
namespace datakit {

// The header fields as written; the defaults make an uncompressed 32-bit true-colour file.
struct TgaFields {
    int idLength = 0;       // that many id bytes follow the header
    int colourMapType = 0;
    int imageType = 2;      // 2 uncompressed true colour, 10 run-length encoded
    int width = 0, height = 0;
    int bitsPerPixel = 32;
    int descriptor = 0;
};

// A file from fields and the pixel bytes as they are to be stored.
Bytes Tga(TgaFields const& fields, Bytes const& pixels);

// An uncompressed 24- or 32-bit picture; pixel(x, y, rgba) gives each pixel's colour (y
// counted from the bottom row, as stored).
Bytes TgaPicture(int width, int height, int bitsPerPixel, void (*pixel)(int x, int y, uint8_t rgba[4]));

}
