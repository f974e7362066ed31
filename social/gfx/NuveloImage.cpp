/*
 * Turns texture records and PNG bytes into pictures, either as pixels in memory or as OpenGL ES
 * textures. A record starts with a 12-byte little-endian header; the loaders compare the size it
 * promises with what the stream still holds before they allocate, and a record that is too short
 * leaves the picture empty. Texture loading runs through StartLoading and then LoadMore until that
 * returns false, with the state between calls in m_loading; Clear drops a load given up half way.
 * A small or paletted picture goes up whole, a large one in bands of rows. The GL calls need a
 * current context.
 */
#include "social/gfx/NuveloImage.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstring>
#include <utility>

#include "engine/GLDispatch.h"
#include "social/gfx/NuveloStream.h"

namespace nuvelo {

namespace {

// GL enumerant values as a record's header stores them; unpaletted pictures hand format and type
// on to GL unchanged. The two Rgb5A1 values are not accepted in a header: FinishWhole uploads
// under them once it has rewritten a 565 palette.
const int kGlRgb = 0x1907;
const int kGlRgba = 0x1908;
const int kPalette4 = 0x8B92;
const int kPalette8 = 0x8B97;
const int kPalette4Rgb5A1 = 0x8B94;
const int kPalette8Rgb5A1 = 0x8B99;
const int kTypeUnsignedByte = 0x1401;
const int kTypeByte = 0x1400;
const int kType565 = 0x8363;
const int kType4444 = 0x8033;
const int kLargestSide = 2048;
// The rows a picture read a piece at a time goes up in: this many bytes or one row.
const int kBandBytes = 256 * 1024;

// Index of the lowest set bit among bits 0..15 (0 without one), or -1 for a value that is
// no power of two; zero counts as one.
int PowerIndex(unsigned v) {
    // v & (v - 1) clears the lowest set bit, so anything left means a second bit: 96 & 95 is 64,
    // which gives -1, while 64 & 63 is 0 and the loop finds bit 6.
    if (v != 0 && (v & (v - 1)) != 0) {
        return -1;
    }
    for (int bit = 0; bit < 16; ++bit) {
        if (v & (1u << bit)) return bit;
    }
    return 0;
}

struct TextureHeader {
    int format = 0;
    int type = 0;
    int width = 0;
    int height = 0;
};

// The last four bytes are read and dropped so that the stream stands on the first byte after the
// header, where the palette or the pixels begin.
TextureHeader ReadHeader(CNuveloStream& stream) {
    TextureHeader h;
    h.format = stream.ReadUShortLE();
    h.type = stream.ReadUShortLE();
    h.width = stream.ReadUShortLE();
    h.height = stream.ReadUShortLE();
    stream.ReadUIntLE();
    return h;
}

int Remaining(CNuveloStream& stream) {
    int left = stream.GetLength() - stream.GetPosition();
    return left < 0 ? 0 : left;
}

bool FourByteType(int type) {
    return type == kTypeUnsignedByte || type == kTypeByte;
}

// Rows [0, height) of pitch bytes exchanged top for bottom.
void ReverseRows(uint8_t* rows, int pitch, int height) {
    // Each pass moves two rows, so half the height is enough: with 5 rows, 0 and 4 then 1 and 3
    // change places and row 2 stays.
    for (int r = 0; r < height / 2; ++r) {
        uint8_t* a = rows + static_cast<size_t>(r) * pitch;
        uint8_t* b = rows + static_cast<size_t>(height - 1 - r) * pitch;
        for (int i = 0; i < pitch; ++i) std::swap(a[i], b[i]);
    }
}

}  // namespace

// ---- base

CNuveloImage::CNuveloImage()
    : m_kind(0),
      m_hasAlpha(0),
      m_bitsPerPixel(0),
      m_colorKeyFlags(0),
      m_sizeShift(0xFF),
      m_colorKey(0),
      m_pixels(nullptr),
      m_width(0),
      m_height(0),
      m_pitch(0) {}

CNuveloImage::~CNuveloImage() = default;

// Sizes are cut to 16 bits, so the record loaders keep the pitch within 0xFFFF before they call
// this. The shift comes from the stored values: height 64 and pitch 256 give 6 * 16 + 8 = 104.
// Zero passes as a power of two, so a 0 x 0 picture has shift 0, not 0xFF.
void CNuveloImage::SetSize(int width, int height, int pitch) {
    m_width = static_cast<uint16_t>(width);
    m_height = static_cast<uint16_t>(height);
    m_pitch = static_cast<uint16_t>(pitch);
    int h = PowerIndex(m_height);
    int p = PowerIndex(m_pitch);
    m_sizeShift = (h >= 0 && p >= 0) ? static_cast<uint8_t>(h * 16 + p) : 0xFF;
}

void CNuveloImage::EnableColorKey(bool on) {
    m_colorKeyFlags = on ? static_cast<uint8_t>(m_colorKeyFlags | kColorKeyOn)
                         : static_cast<uint8_t>(m_colorKeyFlags & ~kColorKeyOn);
}

int CNuveloImage::GetImageType(CNuveloStream& stream) {
    TextureHeader h = ReadHeader(stream);
    // Goes back to the very start, not to where the stream stood on entry, so the record has to
    // begin at position 0 and the stream has to be able to go backwards.
    stream.SetPosition(0);
    if (h.format == kGlRgb && h.type == kType565) return 1;
    if (h.format == kGlRgba && (h.type == kTypeUnsignedByte || h.type == kTypeByte || h.type == kType4444)) return 1;
    if (h.format == kPalette8) return 0;
    return 4;
}

CNuveloImage* CNuveloImage::CreateImage(CNuveloStream& stream) {
    // The second byte is the high byte of the little-endian format. The position is put back
    // because the picture constructors read the header again from its start. A PALETTE8 record has
    // 0x8B there, bit 0 set and bit 4 clear, so it becomes an indexed picture.
    int position = stream.GetPosition();
    stream.ReadUByte();
    int second = stream.ReadUByte();
    stream.SetPosition(position);
    if ((second & 1) == 0) {
        return new CNuveloRgbImage(stream);
    }
    if ((second & 16) == 0) {
        return new CNuveloIndexedImage(stream);
    }
    return nullptr;
}

CNuveloImage* CNuveloImage::CreateImage(char const* name) {
    CNuveloMemoryStream* stream = new CNuveloMemoryStream(name);
    CNuveloImage* image = CreateImage(*stream);
    // The stream can go at once, since both picture classes copy what they need into blocks of
    // their own.
    delete stream;
    return image;
}

// ---- RGB picture

CNuveloRgbImage::CNuveloRgbImage() : m_ownsPixels(false) {}

// The type alone decides the pixel size; the format only sets the alpha flag. When a check fails,
// kind and alpha flag are already set, so an empty picture is told by its 0 x 0 size or null
// pixels.
CNuveloRgbImage::CNuveloRgbImage(CNuveloStream& stream) : m_ownsPixels(false) {
    TextureHeader h = ReadHeader(stream);
    m_kind = kRgb;
    m_colorKeyFlags = 0;
    m_hasAlpha = h.format == kGlRgba ? 1 : 0;
    int bytes = 0;
    if (h.type == kType565 || h.type == kType4444) bytes = 2;
    if (FourByteType(h.type)) bytes = 4;
    long size = static_cast<long>(h.width) * h.height * bytes;
    // The pitch has to fit SetSize's 16 bits: with 4-byte pixels a width of 16383 gives 65532 and
    // passes, while 16384 gives 65536 and is refused.
    if (bytes == 0 || size == 0 || size > Remaining(stream) || h.width * bytes > 0xFFFF) {
        return;   // an empty picture
    }
    m_bitsPerPixel = static_cast<uint8_t>(bytes * 8);
    SetSize(h.width, h.height, h.width * bytes);
    m_pixels = new uint8_t[static_cast<size_t>(size)]();
    m_ownsPixels = true;
    stream.Read(m_pixels, static_cast<int>(size));
    if (bytes == 4) {
        // Rows are turned over for 4-byte and 4444 pixels only; a 565 picture keeps the record's
        // row order.
        ReverseRows(m_pixels, m_pitch, m_height);
        // Bytes 0 and 2 of each pixel change places, so R, G, B, A in the record becomes B, G, R,
        // A in memory: 10 20 30 FF turns into 30 20 10 FF.
        for (long i = 0; i < size; i += 4) std::swap(m_pixels[i], m_pixels[i + 2]);
    } else if (h.type == kType4444) {
        ReverseRows(m_pixels, m_pitch, m_height);
    }
}

CNuveloRgbImage::~CNuveloRgbImage() {
    // Frees the block for CNuveloMutableImage too, whose own destructor leaves the pixels to this
    // one.
    if (m_ownsPixels) {
        delete[] m_pixels;
    }
    m_pixels = nullptr;
}

// ---- mutable picture

CNuveloMutableImage::CNuveloMutableImage(unsigned width, unsigned height, int bitsPerPixel) : m_graphics(nullptr) {
    m_kind = kMutable;
    m_colorKeyFlags = 0;
    m_colorKey = 0xFFFFFFFFu;
    // Bytes a pixel: 8 bits take 1, other depths up to 16 take 2, and 17 to 32 take 4, so a 24-bit
    // picture has 4-byte pixels. Anything deeper gives 0, hence pitch 0 and no block.
    int bytes = bitsPerPixel == 8 ? 1 : bitsPerPixel <= 16 ? 2 : bitsPerPixel <= 32 ? 4 : 0;
    m_bitsPerPixel = static_cast<uint8_t>(bitsPerPixel);
    SetSize(static_cast<int>(width), static_cast<int>(height), static_cast<int>(width) * bytes);
    // Taken from the stored 16-bit sizes, not the arguments, so the block matches what GetHeight
    // and GetPitch report even when SetSize cut a value.
    size_t size = static_cast<size_t>(m_height) * m_pitch;
    m_pixels = size > 0 ? new uint8_t[size]() : nullptr;
    m_ownsPixels = true;
}

CNuveloMutableImage::CNuveloMutableImage(unsigned width, unsigned height, unsigned pitch, int bitsPerPixel,
                                         void* pixels)
    : m_graphics(nullptr) {
    m_kind = kMutable;
    m_hasAlpha = 0;
    m_colorKeyFlags = 0;
    m_colorKey = 0xFFFFFFFFu;
    m_bitsPerPixel = static_cast<uint8_t>(bitsPerPixel);
    SetSize(static_cast<int>(width), static_cast<int>(height), static_cast<int>(pitch));
    // The caller keeps ownership: the pixels have to outlive the picture and cover height * pitch
    // bytes.
    m_pixels = static_cast<uint8_t*>(pixels);
    m_ownsPixels = false;
}

CNuveloMutableImage::~CNuveloMutableImage() {
    m_graphics = nullptr;
}

// ---- indexed picture

CNuveloIndexedImage::CNuveloIndexedImage(CNuveloStream& stream)
    : m_paletteCount(0), m_mask(nullptr), m_palettes(nullptr) {
    // The same 12 header bytes read another way: the first four are skipped, and the two after the
    // height count the 512-byte palettes that stand before the pixels.
    stream.ReadUIntLE();
    int width = stream.ReadUShortLE();
    int height = stream.ReadUShortLE();
    int palettes = stream.ReadUShortLE();
    stream.ReadUShortLE();
    m_kind = kIndexed;
    m_bitsPerPixel = 8;
    long paletteBytes = static_cast<long>(palettes) * 512;
    long pixelBytes = static_cast<long>(width) * height;
    // A record without palettes is accepted: 64 x 64 with two palettes needs 1024 + 4096 = 5120
    // bytes, with none 4096. m_palettes then stays null, which SetPaletteColor and MergePal test
    // for.
    if (pixelBytes == 0 || paletteBytes + pixelBytes > Remaining(stream)) {
        return;   // an empty picture
    }
    SetSize(width, height, width);
    m_paletteCount = static_cast<uint16_t>(palettes);
    if (palettes > 0) {
        m_palettes = new uint16_t[static_cast<size_t>(palettes) * 256]();
        stream.Read(m_palettes, static_cast<int>(paletteBytes));
    }
    m_pixels = new uint8_t[static_cast<size_t>(pixelBytes)]();
    stream.Read(m_pixels, static_cast<int>(pixelBytes));
}

CNuveloIndexedImage::~CNuveloIndexedImage() {
    delete[] m_pixels;
    delete[] m_palettes;
    delete[] m_mask;
    m_pixels = nullptr;
}

void CNuveloIndexedImage::LoadMaskBitmap(CNuveloStream& stream) {
    stream.ReadUIntLE();
    int width = stream.ReadUShortLE();
    int height = stream.ReadUShortLE();
    int palettes = stream.ReadUShortLE();
    stream.ReadUShortLE();
    // The record's own palettes are passed over before Remaining is asked, so only its pixel bytes
    // are measured.
    stream.Skip(palettes * 512);
    long bytes = static_cast<long>(width) * height;
    // A mask covers this picture's pixels exactly; anything else is refused.
    if (width != m_width || height != m_height || bytes == 0 || bytes > Remaining(stream)) {
        return;
    }
    // The old mask goes only after the checks, so a refused record leaves it in place.
    delete[] m_mask;
    m_mask = new uint8_t[static_cast<size_t>(bytes)]();
    stream.Read(m_mask, static_cast<int>(bytes));
}

void CNuveloIndexedImage::SetPaletteColor(int colour, int index) {
    if (m_palettes == nullptr || index < 0 || index > 255) {
        return;
    }
    unsigned c = static_cast<unsigned>(colour);
    // Keeps the top 5, 6 and 5 bits of red, green and blue: 0xFF8040 gives 0xF800 | 0x0400 |
    // 0x0008 = 0xFC08.
    m_palettes[index] = static_cast<uint16_t>(((c >> 8) & 0xF800) | ((c >> 5) & 0x07E0) | ((c >> 3) & 0x1F));
}

void CNuveloIndexedImage::MergePal(int first, unsigned short const* source, int count) {
    long entries = static_cast<long>(m_paletteCount) * 256;
    // All palettes count as one run of entries, so first 256 is the start of the second palette.
    // The range is copied whole or not at all.
    if (m_palettes == nullptr || source == nullptr || first < 0 || count <= 0 || first + static_cast<long>(count) > entries) {
        return;
    }
    memcpy(m_palettes + first, source, static_cast<size_t>(count) * sizeof(uint16_t));
}

// ---- textures

CGLImage::CGLImage() : m_texture(0), m_empty(true) {}

CGLImage::CGLImage(char* png, int length) : m_texture(0), m_empty(false) {
    int width = 0;
    int height = 0;
    m_texture = GenTextureFromPNGBuf(png, length, width, height);
    SetSize(width, height, width * 4);
}

CGLImage::CGLImage(CNuveloStream& stream, bool reverseRows) : m_texture(0), m_empty(true) {
    // Remaining returns an int, so a size that passed StartLoading fits this budget and a single
    // LoadMore finishes the picture.
    if (StartLoading(stream, reverseRows)) LoadMore(stream, 0x7FFFFFFF);
}

// What a picture read a share at a time holds between shares: either a band of rows that
// goes up as it fills (the texture made at the start), or the whole picture read into a
// block that goes up at the end.
struct CGLImage::Loading {
    int format = 0;
    int type = 0;
    int width = 0;
    int height = 0;
    int pitch = 0;
    int palette = 0;      // bytes of palette before the pixels
    long size = 0;        // bytes of the record's picture
    bool reverseRows = false;
    bool banded = false;
    int rows = 0;         // rows of a band
    long done = 0;        // banded: rows up; whole: bytes read
    // Owned by the load once StartLoading has returned true; bytes lent by a stream are uploaded
    // before it returns and are not deleted here.
    uint8_t* block = nullptr;
    // The banded texture, kept out of m_texture until its last band is up, so GLName does not give
    // out a half-filled one.
    GLuint name = 0;
};

// Overwrites m_loading without freeing what was there, so the image has to be empty: call Clear
// before loading again. After a true result LoadMore needs the same stream at the position this
// call left it.
bool CGLImage::StartLoading(CNuveloStream& stream, bool reverseRows) {
    stream.SetPosition(stream.GetPosition());
    TextureHeader h = ReadHeader(stream);
    m_kind = static_cast<uint32_t>(h.format);
    m_colorKeyFlags = 0;
    long pixels = static_cast<long>(h.width) * h.height;
    long size = 0;
    int pitch = 0;
    int palette = 0;
    switch (h.format) {
    case kPalette4:
        // Two pixels a byte after 16 palette entries of 2 bytes: 64 x 64 needs 2048 + 32 = 2080
        // bytes.
        size = pixels / 2 + 32;
        pitch = h.width / 2;
        palette = 32;
        m_bitsPerPixel = 4;
        break;
    case kPalette8:
        size = pixels + 512;
        pitch = h.width;
        palette = 512;
        m_bitsPerPixel = 8;
        break;
    case kGlRgb:
    case kGlRgba:
        pitch = h.width * (FourByteType(h.type) ? 4 : 2);
        size = static_cast<long>(pitch) * h.height;
        m_bitsPerPixel = FourByteType(h.type) ? 32 : 16;
        break;
    default:
        return false;   // an unknown format: an empty image
    }
    if (pixels == 0 || size > Remaining(stream) || pitch > 0xFFFF) {
        return false;
    }
    SetSize(h.width, h.height, pitch);
    m_loading = new Loading;
    Loading& l = *m_loading;
    l.format = h.format;
    l.type = h.type;
    l.width = h.width;
    l.height = h.height;
    l.pitch = pitch;
    l.palette = palette;
    l.size = size;
    l.reverseRows = reverseRows;
    // A stream holding the picture lends its bytes: a screen-sized texture is not copied
    // beside the record it came in.
    uint8_t* data = stream.TakeOwnBytes(static_cast<int>(size));
    // FinishWhole converts the palette and turns the rows in the lent block itself, so the
    // stream's bytes may differ from the record afterwards.
    if (data != nullptr) {
        l.block = data;
        l.done = size;
        FinishWhole(stream, false);
        return false;
    }
    // A picture read from a stream that holds no block of its own (a pack's record read a
    // piece at a time) goes up a band of rows at a time: its whole texels are never in
    // memory at once. Band by band the texture ends as one upload of the whole would leave it.
    l.banded = palette == 0 && size > kBandBytes;
    // A paletted picture stays whole because palette and pixels go up in one compressed upload.
    if (l.banded) {
        // A 565 picture 1024 wide has a pitch of 2048 and so 128 rows a band. The pitch is at
        // least 2 here, since a zero width was refused and there is no palette, so the division
        // holds.
        l.rows = kBandBytes / pitch > 0 ? kBandBytes / pitch : 1;
        l.block = new uint8_t[static_cast<size_t>(l.rows) * static_cast<size_t>(pitch)]();
        g_gl.GenTextures(1, &l.name);
        g_gl.BindTexture(GL_TEXTURE_2D, l.name);
        // A null pointer only reserves the storage; its content is undefined until LoadMore has
        // filled the rows.
        g_gl.TexImage2D(GL_TEXTURE_2D, 0, l.format, l.width, l.height, 0, static_cast<GLenum>(l.format),
                        static_cast<GLenum>(l.type), nullptr);
    } else {
        l.block = new uint8_t[static_cast<size_t>(size)];  // every byte read or zeroed
    }
    return true;
}

// A budget of 0 or less counts as 1, so each call moves forward. An unbanded picture stops exactly
// at the budget: 4608 bytes in shares of 2000 take calls of 2000, 2000 and 608, and the last one
// also uploads.
bool CGLImage::LoadMore(CNuveloStream& stream, int bytes) {
    if (m_loading == nullptr) return false;
    Loading& l = *m_loading;
    long budget = bytes > 0 ? bytes : 1;
    if (!l.banded) {
        while (l.done < l.size && budget > 0) {
            long const want = l.size - l.done < budget ? l.size - l.done : budget;
            int const got = stream.Read(l.block + l.done, static_cast<int>(want));
            budget -= want;
            if (got != want) {
                // A stream that ends early leaves the rest zeros.
                long const from = l.done + (got > 0 ? got : 0);
                memset(l.block + from, 0, static_cast<size_t>(l.size - from));
                l.done = l.size;
            } else {
                l.done += want;
            }
        }
        if (l.done < l.size) return true;
        FinishWhole(stream, true);
        return false;
    }
    // The binding may have changed since the last share, and TexSubImage2D writes to whatever
    // texture is bound.
    g_gl.BindTexture(GL_TEXTURE_2D, l.name);
    // The budget is tested between bands, so a call may overrun it: with 262144-byte bands a
    // budget of 300000 puts up two.
    while (l.done < l.height && budget > 0) {
        int const first = static_cast<int>(l.done);
        int const count = l.height - first < l.rows ? l.height - first : l.rows;
        size_t const band = static_cast<size_t>(count) * static_cast<size_t>(l.pitch);
        int const got = stream.Read(l.block, static_cast<int>(band));
        // A stream that ends early leaves the rest of the band as a whole upload would have
        // it: zeros.
        if (got < static_cast<int>(band)) memset(l.block + (got > 0 ? got : 0), 0, band - static_cast<size_t>(got > 0 ? got : 0));
        int at = first;
        if (l.reverseRows) {
            ReverseRows(l.block, l.pitch, count);
            // A turned band is placed from the far end: with height 300 and 128-row bands they
            // land at rows 172, 44 and 0.
            at = l.height - first - count;
        }
        g_gl.TexSubImage2D(GL_TEXTURE_2D, 0, 0, at, l.width, count, static_cast<GLenum>(l.format),
                           static_cast<GLenum>(l.type), l.block);
        l.done += count;
        budget -= static_cast<long>(band);
    }
    if (l.done < l.height) return true;
    // GL's default minifying filter expects mipmaps; with level 0 alone the texture would be
    // incomplete.
    g_gl.TexParameterx(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    g_gl.TexParameterx(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    m_texture = l.name;
    m_empty = false;
    delete[] l.block;
    delete m_loading;
    m_loading = nullptr;
    stream.Close();
    return false;
}

// The whole picture in the block (the stream's own bytes, or a copy when owned) goes up in
// one upload.
void CGLImage::FinishWhole(CNuveloStream& stream, bool owned) {
    Loading& l = *m_loading;
    uint8_t* data = l.block;
    int upload = l.format;
    if (l.palette > 0) {
        for (int i = 0; i < l.palette / 2; ++i) {
            uint16_t c = static_cast<uint16_t>(data[2 * i] | (data[2 * i + 1] << 8));
            // From 5-6-5 to 5-5-5-1: red and the top five green bits stay, the lowest green bit is
            // dropped, blue moves up one and alpha is 1, so 0x1234 becomes 0x1229. The colour
            // 0xF81F becomes 0xFFFE, which has alpha 0.
            uint16_t converted = c == 0xF81F ? 0xFFFE : static_cast<uint16_t>((c & 0xFFC0) | ((c & 0x1F) << 1) | 1);
            data[2 * i] = static_cast<uint8_t>(converted & 0xFF);
            data[2 * i + 1] = static_cast<uint8_t>(converted >> 8);
        }
        upload = l.format == kPalette8 ? kPalette8Rgb5A1 : kPalette4Rgb5A1;
    }
    if (l.reverseRows) {
        // Starts after the palette, which has to stay at the head of the block for the upload.
        ReverseRows(data + l.palette, l.pitch, l.height);
    }
    GLuint name = 0;
    g_gl.GenTextures(1, &name);
    g_gl.BindTexture(GL_TEXTURE_2D, name);
    if (l.palette > 0) {
        g_gl.CompressedTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLenum>(upload), l.width, l.height, 0,
                                  static_cast<GLsizei>(l.size), data);
    } else {
        g_gl.TexImage2D(GL_TEXTURE_2D, 0, upload, l.width, l.height, 0, static_cast<GLenum>(upload),
                        static_cast<GLenum>(l.type), data);
    }
    g_gl.TexParameterx(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    g_gl.TexParameterx(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    m_texture = name;
    m_empty = false;
    if (owned) delete[] data;
    delete m_loading;
    m_loading = nullptr;
    stream.Close();
}

CGLImage::~CGLImage() { Clear(); }

void CGLImage::Clear() {
    if (m_loading != nullptr) {
        // Given up half way: the texture made for the bands goes, and the block.
        if (m_loading->banded) {
            // m_texture does not hold this name yet, so the load record is the one place to delete
            // it from.
            g_gl.DeleteTextures(1, &m_loading->name);
        }
        delete[] m_loading->block;
        delete m_loading;
        m_loading = nullptr;
    }
    if (!m_empty) {
        GLuint name = m_texture;
        g_gl.DeleteTextures(1, &name);
    }
    m_texture = 0;
    m_empty = true;
    SetSize(0, 0, 0);
}

CGLImage* CGLImage::CreateImage(CNuveloStream& stream) {
    return new CGLImage(stream, false);
}

CGLImage* CGLImage::CreateImage(char const* name) {
    CNuveloMemoryStream* stream = new CNuveloMemoryStream(name);
    CGLImage* image = new CGLImage(*stream, false);
    delete stream;
    return image;
}

// ---- PNG pictures

namespace {

uint32_t BigEndian32(unsigned char const* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

// The picture's size from its header, before anything is decoded; false for no PNG.
bool PngSize(char const* png, int length, uint32_t& width, uint32_t& height) {
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (png == nullptr || length < 24 || memcmp(png, kSignature, 8) != 0 || memcmp(png + 12, "IHDR", 4) != 0) {
        return false;
    }
    width = BigEndian32(reinterpret_cast<unsigned char const*>(png) + 16);
    height = BigEndian32(reinterpret_cast<unsigned char const*>(png) + 20);
    // Every chunk whole up to IEND: the decoder does not notice bytes that are not there (a
    // picture cut short made it read on for ever).
    auto const* bytes = reinterpret_cast<unsigned char const*>(png);
    int64_t at = 8;
    while (at + 12 <= length) {
        // A chunk is its data plus 12 bytes of length, type and checksum: IHDR's 13 bytes make 25,
        // so the next chunk is at 33. The 64-bit sum keeps a length near 2^32 from wrapping.
        int64_t const chunk = 12 + static_cast<int64_t>(BigEndian32(bytes + at));
        if (at + chunk > length) return false;
        if (memcmp(bytes + at + 4, "IEND", 4) == 0) return true;
        at += chunk;
    }
    return false;
}

int LargestSide() {
    GLint most = 0;
    g_gl.GetIntegerv(GL_MAX_TEXTURE_SIZE, &most);
    return most > 0 && most < kLargestSide ? most : kLargestSide;
}

}  // namespace

uint32_t GenTextureFromPNGBuf(char* png, int length, int& width, int& height) {
    uint32_t pictureWidth = 0;
    uint32_t pictureHeight = 0;
    if (!PngSize(png, length, pictureWidth, pictureHeight)) {
        return 0;
    }
    // The smallest doubling of 64 that holds both sides: 100 x 300 runs 64, 128, 256, 512. The
    // loop stops once side passes largest, so a huge header size ends in the refusal below and not
    // in overflow.
    int side = 64;
    int largest = LargestSide();
    while ((pictureWidth > static_cast<uint32_t>(side) || pictureHeight > static_cast<uint32_t>(side)) &&
           side <= largest) {
        side *= 2;
    }
    if (side > largest || pictureWidth == 0 || pictureHeight == 0) {
        return 0;   // too large a picture is refused before it is decoded
    }
    SDL_RWops* handle = SDL_RWFromConstMem(png, length);
    if (handle == nullptr) {
        return 0;
    }
    SDL_Surface* picture = IMG_LoadPNG_RW(handle);
    // IMG_LoadPNG_RW leaves the handle open, so it is closed here whether or not the picture
    // decoded.
    SDL_RWclose(handle);
    if (picture == nullptr) {
        return 0;
    }
    // Tests the decoded size, not the header's, as the blit offset below relies on h being no more
    // than side.
    if (picture->w > side || picture->h > side) {
        SDL_FreeSurface(picture);
        return 0;
    }
    // Truecolour RGB stays RGB; everything else (RGBA, grey, paletted, other channel
    // orders) becomes 8-bit RGBA.
    bool rgb = picture->format->BytesPerPixel == 3 && picture->format->Rmask == 0x000000FF;
    SDL_Surface* square = rgb ? SDL_CreateRGBSurface(SDL_SWSURFACE, side, side, 24, 0x000000FF, 0x0000FF00,
                                                     0x00FF0000, 0)
                              : SDL_CreateRGBSurface(SDL_SWSURFACE, side, side, 32, 0x000000FF, 0x0000FF00,
                                                     0x00FF0000, 0xFF000000);
    if (square == nullptr) {
        SDL_FreeSurface(picture);
        return 0;
    }
    if (picture->format->BytesPerPixel == 4) {
        SDL_SetAlpha(picture, 0, 0);   // the blit copies alpha
    }
    // A 300-row picture in a 512 square starts at row 212. The rest keeps the zeros SDL creates
    // the surface with: black for RGB, transparent for RGBA.
    SDL_Rect at = {0, static_cast<Sint16>(side - picture->h), 0, 0};
    SDL_BlitSurface(picture, nullptr, square, &at);
    GLenum format = rgb ? GL_RGB : GL_RGBA;
    GLuint name = 0;
    g_gl.GenTextures(1, &name);
    g_gl.BindTexture(GL_TEXTURE_2D, name);
    g_gl.TexParameterx(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    g_gl.TexParameterx(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    SDL_LockSurface(square);
    g_gl.TexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), side, side, 0, format, GL_UNSIGNED_BYTE,
                    square->pixels);
    SDL_UnlockSurface(square);
    SDL_FreeSurface(square);
    SDL_FreeSurface(picture);
    // Written on success alone, and with the square's side, not the picture's own size.
    width = side;
    height = side;
    return name;
}

}  // namespace nuvelo
