/*
 * Encodes pictures held in memory as PNG files, by two routes. PngFile hands the rows to libpng
 * and collects what it emits through a write callback; PngRgba and PngRgb unpack 32-bit pixels
 * into a PngPicture and go through it. PngWithTail instead assembles the chunks itself with zlib,
 * because it appends zero bytes to the compressed stream after the last image row. In both routes
 * the picture's rows must hold height times RowBytes() bytes, packed from the top without gaps.
 */
#include "tools/datakit/formats/PngWriter.h"

#include <png.h>
#include <zlib.h>

#include <algorithm>

namespace datakit {

namespace {
// libpng passes back the pointer given to png_set_write_fn, here the output vector, which must
// outlive the writing.
void Append(png_structp png, png_bytep data, png_size_t length) {
    Bytes* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}
void NoFlush(png_structp) {}

// The length covers the data alone, while the CRC covers type and data, so start is taken after
// the length is written. Both numbers are big-endian, as PNG requires.
void PutChunk(Bytes& out, char const* type, Bytes const& data) {
    uint32_t const n = static_cast<uint32_t>(data.size());
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(n >> shift));
    size_t const start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    uint32_t const crc = static_cast<uint32_t>(crc32(0, out.data() + start, static_cast<uInt>(out.size() - start)));
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(crc >> shift));
}

// Deflates in into out with the given flush.
void Deflate(z_stream& z, Bytes const& in, int flush, Bytes& out) {
    z.next_in = const_cast<Bytef*>(in.data());
    z.avail_in = static_cast<uInt>(in.size());
    uint8_t buffer[65536];
    // A completely filled buffer may mean more output is pending, so deflate is called again with
    // the same flush until it leaves room to spare.
    do {
        z.next_out = buffer;
        z.avail_out = sizeof buffer;
        deflate(&z, flush);
        out.insert(out.end(), buffer, buffer + (sizeof buffer - z.avail_out));
    } while (z.avail_out == 0 || z.avail_in > 0);
}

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
    // Rounds up to whole bytes: 5 pixels of one 1-bit channel are 5 bits, (5 + 7) / 8 = 1 byte.
    return (static_cast<size_t>(width) * static_cast<size_t>(Channels(colour)) * static_cast<size_t>(depth) + 7) / 8;
}

Bytes PngFile(PngPicture const& p) {
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png == nullptr) return out;
    png_infop info = png_create_info_struct(png);
    // libpng reports errors by jumping back to this setjmp, so a failure in any later call lands
    // here, and the partly written output is dropped for an empty result.
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info != nullptr ? &info : nullptr);
        return Bytes();
    }
    png_set_write_fn(png, &out, Append, NoFlush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(p.width), static_cast<png_uint_32>(p.height), p.depth, p.colour,
                 p.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> palette;
    if (p.colour == kPngPalette) {
        // Takes whole triples only: 7 palette bytes give 2 colours and the last byte is left out.
        for (size_t i = 0; i + 2 < p.palette.size(); i += 3) {
            palette.push_back(png_color{p.palette[i], p.palette[i + 1], p.palette[i + 2]});
        }
        png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
    }
    if (!p.transparency.empty()) {
        png_set_tRNS(png, info, p.transparency.data(), static_cast<int>(p.transparency.size()), nullptr);
    }
    png_write_info(png, info);
    size_t const rowBytes = p.RowBytes();
    // Interlaced: the whole rows once a pass, the writer taking each pass's pixels.
    int const passes = png_set_interlace_handling(png);
    // There is one pass without interlacing and seven with Adam7, and the full set of rows is
    // offered in each.
    for (int pass = 0; pass < passes; ++pass) {
        for (int y = 0; y < p.height; ++y) {
            png_write_row(png, p.rows.data() + static_cast<size_t>(y) * rowBytes);
        }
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
    // Red sits in the top byte and alpha in the lowest: 0x11223344 is stored as 11 22 33 44.
    for (uint32_t v : rgba) {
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
    // The top byte of each value is ignored.
    for (uint32_t v : rgb) {
        p.rows.push_back(static_cast<uint8_t>(v >> 16));
        p.rows.push_back(static_cast<uint8_t>(v >> 8));
        p.rows.push_back(static_cast<uint8_t>(v));
    }
    return PngFile(p);
}

Bytes PngWithTail(PngPicture const& p, uint8_t filter, size_t tailZeros, size_t* rowsEnd) {
    size_t const rowBytes = p.RowBytes();
    Bytes rows;
    for (int y = 0; y < p.height; ++y) {
        // Each row starts with its filter byte. The row bytes are copied as they are, so they must
        // already be in the form that filter implies.
        rows.push_back(filter);
        auto const from = p.rows.begin() + static_cast<long>(static_cast<size_t>(y) * rowBytes);
        rows.insert(rows.end(), from, from + static_cast<long>(rowBytes));
    }
    z_stream z{};
    deflateInit(&z, 9);
    Bytes head, tail;
    // The full flush pushes out all the compressed row data and ends on a byte boundary, so head
    // can decode to every row before any of the tail is read.
    Deflate(z, rows, Z_FULL_FLUSH, head);
    // Zeros are fed in pieces of at most 1 MiB, so a long tail is never held uncompressed as a
    // whole; the last piece also finishes the stream.
    Bytes const zeros(1 << 20, 0);
    for (size_t left = tailZeros; left > 0;) {
        size_t const n = std::min(left, zeros.size());
        left -= n;
        Deflate(z, Bytes(zeros.begin(), zeros.begin() + static_cast<long>(n)), left == 0 ? Z_FINISH : Z_NO_FLUSH, tail);
    }
    // With no zeros the loop above never runs, so the stream is finished here.
    if (tailZeros == 0) Deflate(z, Bytes(), Z_FINISH, tail);
    deflateEnd(&z);

    Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes header;
    for (uint32_t v : {static_cast<uint32_t>(p.width), static_cast<uint32_t>(p.height)}) {
        for (int shift = 24; shift >= 0; shift -= 8) header.push_back(static_cast<uint8_t>(v >> shift));
    }
    // The three closing zeros are compression, filter method and interlace, so the rows are
    // declared non-interlaced whatever p.interlaced says.
    header.insert(header.end(), {static_cast<uint8_t>(p.depth), static_cast<uint8_t>(p.colour), 0, 0, 0});
    PutChunk(png, "IHDR", header);
    PutChunk(png, "IDAT", head);
    // Gives the caller the file offset just past the chunk holding the rows; every tail chunk
    // starts at or after it.
    if (rowsEnd != nullptr) *rowsEnd = png.size();
    // Consecutive IDAT chunks form one stream, so the tail can be cut anywhere: 20000 bytes become
    // chunks of 8192, 8192 and 3616.
    for (size_t at = 0; at < tail.size(); at += 8192) {
        PutChunk(png, "IDAT", Bytes(tail.begin() + static_cast<long>(at),
                                    tail.begin() + static_cast<long>(std::min(tail.size(), at + 8192))));
    }
    PutChunk(png, "IEND", {});
    return png;
}

}
