/*
 * Keeps the size, depth, colour key and pixel block of images, and fills an image from a stream
 * record. The block is either borrowed or owned, and m_ownsPixels decides whether it is freed. The
 * size has to be set before AllocateBuffer, which computes the block from pitch and height. At 16
 * bits per pixel a drawable image also owns a graphics object bound to it.
 */
#include "platform/MutableImage.h"

#include <cstddef>

#include "platform/BufferStream.h"
#include "platform/DataStream.h"
#include "platform/Graphics.h"
#include "platform/System.h"

Image::Image()
    : m_bitsPerPixel(0), m_flags(0), m_colorKey(0xFFFFFFFFu), m_special8bppBlit(false),
      m_width(0), m_height(0), m_pitch(0) {
}

// The fields are 16 bits wide, so a value above 65535 would wrap; the stream constructor checks
// its pitch before calling this.
void Image::SetSize(int width, int height, int pitch) {
    m_width = static_cast<uint16_t>(width);
    m_height = static_cast<uint16_t>(height);
    m_pitch = static_cast<uint16_t>(pitch);
}

void Image::EnableColorKey(bool on) {
    if (on) {
        m_flags |= kColorKeyEnabled;
    } else {
        m_flags &= static_cast<uint8_t>(~kColorKeyEnabled);
    }
}

RgbImage::RgbImage(unsigned char* pixels) : m_ownsPixels(false), m_pixels(pixels) {
}

namespace {

// Bytes from the stream's position to its end (the position kept).
int64_t BytesLeft(Stream& stream) {
    int here = stream.Tell();
    stream.Seek(0, 2);
    int end = stream.Tell();
    stream.Seek(here, 0);
    // A position at or past the end counts as nothing left, never as a negative size.
    return end > here ? end - here : 0;
}

}  // namespace

RgbImage::RgbImage(Stream& stream) : m_ownsPixels(false), m_pixels(nullptr) {
    DataStream in(stream, DataStream::LITTLE_ENDIAN_ORDER);
    int depth = in.ReadUnsignedByte();
    int flags = in.ReadUnsignedByte();
    int width = in.ReadShort();
    int height = in.ReadShort();
    // The record holds a key only when its flag is set; reading one regardless would swallow the
    // first pixel bytes.
    uint32_t key = (flags & kColorKeyEnabled) ? static_cast<uint32_t>(in.ReadInt()) : 0xFFFFFFFFu;
    // Bits are rounded up to whole bytes: depth 16 gives (16 + 7) / 8 = 2, so 100 pixels take 200
    // bytes.
    int64_t pitch = static_cast<int64_t>(width) * ((depth + 7) / 8);
    bool known = depth == 8 || depth == 16 || depth == 32;
    // Checked before anything is allocated, so a damaged record cannot ask for a block larger than
    // the stream's remaining data. The pitch must also fit its 16-bit field: at depth 32 the
    // widest row is 16383 pixels, 65532 bytes.
    if (!known || width < 1 || height < 1 || pitch > 0xFFFF || pitch * height > BytesLeft(stream)) {
        System::Println("RgbImage: image record refused (depth %d, %d x %d); the image is empty", depth, width,
                        height);
        return;
    }
    m_bitsPerPixel = static_cast<uint8_t>(depth);
    m_flags = static_cast<uint8_t>(flags & kColorKeyEnabled);
    m_colorKey = key;
    SetSize(width, height, static_cast<int>(pitch));
    unsigned char* block = AllocateBuffer();
    int want = static_cast<int>(pitch * height);
    if (stream.Read(block, want) != want) {
        System::Println("RgbImage: image record shorter than its pixels; the image is empty");
        delete[] m_pixels;
        m_pixels = nullptr;
        m_ownsPixels = false;
        m_flags = 0;
        m_colorKey = 0xFFFFFFFFu;
        SetSize(0, 0, 0);
    }
}

RgbImage::~RgbImage() {
    if (m_ownsPixels) {
        delete[] m_pixels;
    }
}

unsigned char* RgbImage::AllocateBuffer() {
    // A borrowed block is only let go of, since its owner frees it. The new block starts zeroed.
    if (m_ownsPixels) delete[] m_pixels;
    m_pixels = new unsigned char[static_cast<size_t>(m_pitch) * m_height]();
    m_ownsPixels = true;
    return m_pixels;
}

void RgbImage::Load(BufferStream& stream) {
    stream.GetBytes(18);
}

MutableImage::MutableImage(unsigned int width, unsigned int height, int bitsPerPixel)
    : RgbImage(static_cast<unsigned char*>(nullptr)), m_graphics(nullptr) {
    m_bitsPerPixel = static_cast<uint8_t>(bitsPerPixel);
    SetSize(static_cast<int>(width), static_cast<int>(height),
            static_cast<int>(width) * ((bitsPerPixel + 7) / 8));
    // No pixel memory is allocated here, so GetPixelData returns null until AllocateBuffer is
    // called.
    CreateGraphics();
}

MutableImage::MutableImage(unsigned int width, unsigned int height, unsigned int pitch, int bitsPerPixel,
                           void* pixels)
    : RgbImage(static_cast<unsigned char*>(pixels)), m_graphics(nullptr) {
    m_bitsPerPixel = static_cast<uint8_t>(bitsPerPixel);
    SetSize(static_cast<int>(width), static_cast<int>(height), static_cast<int>(pitch));
    CreateGraphics();
}

MutableImage::~MutableImage() {
    // Runs before the base destructor, so the graphics is gone before an owned pixel block is
    // freed.
    delete m_graphics;
}

void MutableImage::CreateGraphics() {
    // At other depths m_graphics stays null, and GetGraphics returns that null to its callers.
    if (m_bitsPerPixel == 16) {
        m_graphics = new Graphics16();
        m_graphics->SetImage(this);
    }
}

void MutableImage::InvertAspect() {
    int width = (m_width + 1) & ~1;
    int height = (m_height + 1) & ~1;
    int bytesPerPixel = width > 0 ? m_pitch / width : 0;
    // Only the description changes, the pixels are not rearranged: 480 x 320 with pitch 960
    // becomes 320 x 480 with pitch 640.
    SetSize(height, width, height * bytesPerPixel);
    if (m_graphics != nullptr) m_graphics->SetImage(this);
}
