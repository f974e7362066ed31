/*
 * Writes TGA files. TgaPicture asks the callback for each pixel, gathers the bytes and passes them
 * with filled-in fields to Tga, which puts header, id bytes and pixels together without checking
 * that they agree.
 */
#include "tools/datakit/formats/TgaWriter.h"

namespace datakit {

Bytes Tga(TgaFields const& f, Bytes const& pixels) {
    // The nine zeros are the colour map specification and the image origin. Sizes go low byte
    // first, so a width of 300 is 2C 01.
    Bytes out = {static_cast<uint8_t>(f.idLength), static_cast<uint8_t>(f.colourMapType),
                 static_cast<uint8_t>(f.imageType), 0, 0, 0, 0, 0, 0, 0, 0, 0,
                 static_cast<uint8_t>(f.width & 0xFF), static_cast<uint8_t>((f.width >> 8) & 0xFF),
                 static_cast<uint8_t>(f.height & 0xFF), static_cast<uint8_t>((f.height >> 8) & 0xFF),
                 static_cast<uint8_t>(f.bitsPerPixel), static_cast<uint8_t>(f.descriptor)};
    for (int i = 0; i < f.idLength; ++i) out.push_back(static_cast<uint8_t>('a' + i % 26));
    out.insert(out.end(), pixels.begin(), pixels.end());
    return out;
}

Bytes TgaPicture(int width, int height, int bitsPerPixel, void (*pixel)(int x, int y, uint8_t rgba[4])) {
    TgaFields fields;
    fields.width = width;
    fields.height = height;
    fields.bitsPerPixel = bitsPerPixel;
    Bytes pixels;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Alpha starts opaque, so a callback may set only the colour. It fills red first, but
            // 10, 20, 30 is stored as 30, 20, 10.
            uint8_t rgba[4] = {0, 0, 0, 255};
            pixel(x, y, rgba);
            pixels.push_back(rgba[2]);
            pixels.push_back(rgba[1]);
            pixels.push_back(rgba[0]);
            if (bitsPerPixel == 32) pixels.push_back(rgba[3]);
        }
    }
    return Tga(fields, pixels);
}

}
