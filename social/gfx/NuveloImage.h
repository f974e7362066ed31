#pragma once
#include <cstdint>

namespace nuvelo {

// The base of the overlay's pictures: size, pitch and pixel-format record shared with the
// drawing code.
class CNuveloImage {
public:
    enum Kind { kIndexed = 0, kRgb = 1, kMutable = 2 };
    static const uint8_t kColorKeyOn = 2;

    CNuveloImage();
    virtual ~CNuveloImage();
    CNuveloImage(CNuveloImage const&) = delete;
    CNuveloImage& operator=(CNuveloImage const&) = delete;

    // Stores the three sizes; the size shift is (log2 height) * 16 + log2 pitch when both
    // are powers of two, else 0xFF.
    void SetSize(int width, int height, int pitch);
    uint16_t GetWidth() const { return m_width; }
    uint16_t GetHeight() const { return m_height; }
    uint16_t GetPitch() const { return m_pitch; }
    uint8_t* GetPixelData() const { return m_pixels; }
    uint32_t GetColorKey() const { return m_colorKey; }
    void SetColorKey(uint32_t key) { m_colorKey = key; }
    void EnableColorKey(bool on);
    bool IsColorKeyEnabled() const { return (m_colorKeyFlags & kColorKeyOn) != 0; }
    uint32_t GetKind() const { return m_kind; }
    uint8_t GetBitsPerPixel() const { return m_bitsPerPixel; }
    uint8_t GetSizeShift() const { return m_sizeShift; }
    bool HasAlpha() const { return m_hasAlpha != 0; }

protected:
    uint32_t m_kind;
    uint8_t m_hasAlpha;
    uint8_t m_bitsPerPixel;
    uint8_t m_colorKeyFlags;
    uint8_t m_sizeShift;
    uint32_t m_colorKey;
    uint8_t* m_pixels;
    uint16_t m_width;
    uint16_t m_height;
    uint16_t m_pitch;
};

}  // namespace nuvelo
