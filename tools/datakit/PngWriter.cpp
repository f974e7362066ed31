/*
 * Encodes pictures as PNG files in memory with libpng. PngRgba and PngRgb unpack 32-bit pixels
 * into byte rows and hand them to PngFile, which sends libpng's output to a Bytes vector through
 * the Append callback. The rows must hold height times RowBytes bytes, because PngFile reads that
 * many without checking.
 */
#include "tools/datakit/PngWriter.h"

#include <png.h>

namespace datakit {

namespace {
void Append(png_structp png, png_bytep data, png_size_t length) {
    Bytes* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}
// libpng falls back to flushing a stdio file when given no flush function, and the io pointer here
// is a Bytes vector.
void NoFlush(png_structp) {}

int Channels(int colour) {
    switch (colour) {
    case kPngRgb: return 3;
    case kPngGreyAlpha: return 2;
    case kPngRgba: return 4;
    default: return 1;
    }
}
}

size_t PngPicture::RowBytes() const {
    // Bits are rounded up to whole bytes: 10 pixels of one channel at depth 1 need 2 bytes.
    return (static_cast<size_t>(width) * static_cast<size_t>(Channels(colour)) * static_cast<size_t>(depth) + 7) / 8;
}

Bytes PngFile(PngPicture const& p) {
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png == nullptr) return out;
    png_infop info = png_create_info_struct(png);
    // libpng reports errors by jumping back to this setjmp, which then returns non-zero. The
    // caller gets an empty result instead of a partly written picture.
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info != nullptr ? &info : nullptr);
        return Bytes();
    }
    png_set_write_fn(png, &out, Append, NoFlush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(p.width), static_cast<png_uint_32>(p.height), p.depth, p.colour,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> palette;
    if (p.colour == kPngPalette) {
        // Three bytes make one colour; an incomplete triple at the end is ignored.
        for (size_t i = 0; i + 2 < p.palette.size(); i += 3) {
            palette.push_back(png_color{p.palette[i], p.palette[i + 1], p.palette[i + 2]});
        }
        png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
    }
    if (!p.transparency.empty()) {
        png_set_tRNS(png, info, p.transparency.data(), static_cast<int>(p.transparency.size()), nullptr);
    }
    // Writes the header chunks, so palette and transparency must be set before it and rows can
    // only follow it.
    png_write_info(png, info);
    size_t const rowBytes = p.RowBytes();
    for (int y = 0; y < p.height; ++y) {
        png_write_row(png, p.rows.data() + static_cast<size_t>(y) * rowBytes);
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

Bytes PngRgba(int width, int height, std::vector<uint32_t> const& rgba) {
    PngPicture p;
    p.width = width;
    p.height = height;
    p.colour = kPngRgba;
    for (uint32_t v : rgba) {
        // Red is the top byte and alpha the lowest: 0x11223344 is stored as 11 22 33 44.
        p.rows.push_back(static_cast<uint8_t>(v >> 24));
        p.rows.push_back(static_cast<uint8_t>(v >> 16));
        p.rows.push_back(static_cast<uint8_t>(v >> 8));
        p.rows.push_back(static_cast<uint8_t>(v));
    }
    return PngFile(p);
}

Bytes PngRgb(int width, int height, std::vector<uint32_t> const& rgb) {
    PngPicture p;
    p.width = width;
    p.height = height;
    p.colour = kPngRgb;
    for (uint32_t v : rgb) {
        // The top byte of each value is ignored: 0x00112233 is stored as 11 22 33.
        p.rows.push_back(static_cast<uint8_t>(v >> 16));
        p.rows.push_back(static_cast<uint8_t>(v >> 8));
        p.rows.push_back(static_cast<uint8_t>(v));
    }
    return PngFile(p);
}

}
