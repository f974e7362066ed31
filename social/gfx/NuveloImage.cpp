#include "social/gfx/NuveloImage.h"

namespace nuvelo {

namespace {
// log2 of a power of two, or -1.
int Log2(int v) {
    if (v <= 0 || (v & (v - 1)) != 0) {
        return -1;
    }
    int n = 0;
    while ((1 << n) != v) ++n;
    return n;
}
}  // namespace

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

void CNuveloImage::SetSize(int width, int height, int pitch) {
    m_width = static_cast<uint16_t>(width);
    m_height = static_cast<uint16_t>(height);
    m_pitch = static_cast<uint16_t>(pitch);
    int h = Log2(m_height);
    int p = Log2(m_pitch);
    m_sizeShift = (h >= 0 && p >= 0) ? static_cast<uint8_t>(h * 16 + p) : 0xFF;
}

void CNuveloImage::EnableColorKey(bool on) {
    m_colorKeyFlags = on ? static_cast<uint8_t>(m_colorKeyFlags | kColorKeyOn)
                         : static_cast<uint8_t>(m_colorKeyFlags & ~kColorKeyOn);
}

}  // namespace nuvelo
