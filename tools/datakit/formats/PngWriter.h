#pragma once
#include <cstdint>
#include <vector>

#include "tools/datakit/DataKit.h"

// PNG files through libpng's write API, in every colour type the program decodes.
namespace datakit {

enum PngColour { kPngGrey = 0, kPngRgb = 2, kPngPalette = 3, kPngGreyAlpha = 4, kPngRgba = 6 };

struct PngPicture {
    int width = 0, height = 0;
    int colour = kPngRgba;
    int depth = 8;  // 1, 2, 4, 8 or 16 as the colour type allows
    // Rows as the file stores them, height x RowBytes(): samples packed from the high
    // bit for depths below 8, big-endian for 16.
    Bytes rows;
    std::vector<uint8_t> palette;       // RGB triples
    std::vector<uint8_t> transparency;  // tRNS: alpha per palette entry
    bool interlaced = false;            // Adam7
    size_t RowBytes() const;
};

Bytes PngFile(PngPicture const& picture);
// 8-bit RGBA from 0xRRGGBBAA values, and 8-bit RGB from 0xRRGGBB values (row by row).
Bytes PngRgba(int width, int height, std::vector<uint32_t> const& rgba);
Bytes PngRgb(int width, int height, std::vector<uint32_t> const& rgb);
// A hostile but legal-looking PNG: the picture's rows (each behind the given filter byte)
// compressed and flushed, then, in the same compressed stream, tailZeros bytes of zeros
// in IDAT chunks of 8 KiB; *rowsEnd (when given) is the file offset where the rows' own
// IDAT chunk ends.
Bytes PngWithTail(PngPicture const& picture, uint8_t filter, size_t tailZeros, size_t* rowsEnd = nullptr);

}
