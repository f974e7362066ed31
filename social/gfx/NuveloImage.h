#pragma once
#include <cstdint>

namespace nuvelo {

class CNuveloStream;
class CNuveloGraphics;

// The base of the overlay's pictures: size, pitch and pixel-format record shared with the
// drawing code.
class CNuveloImage {
public:
    enum Kind { kIndexed = 0, kRgb = 1, kMutable = 2 };
    static const uint8_t kColorKeyOn = 2;

    CNuveloImage();
    virtual ~CNuveloImage();

    // 1 for an RGB 565 / RGBA texture header, 0 for a PALETTE8 one, 4 for anything else;
    // the stream is left at position 0.
    static int GetImageType(CNuveloStream& stream);
    // By the second byte of the record: an RGB picture (bit 0 clear), an indexed picture
    // (bit 0 set, bit 4 clear) or nothing. The caller owns the result.
    static CNuveloImage* CreateImage(CNuveloStream& stream);
    static CNuveloImage* CreateImage(char const* name);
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

// A picture in memory: 16- or 32-bit pixels read from a texture record.
class CNuveloRgbImage : public CNuveloImage {
public:
    CNuveloRgbImage();
    // An unknown format, a zero size or a record shorter than its pixels gives an empty
    // picture.
    explicit CNuveloRgbImage(CNuveloStream& stream);
    ~CNuveloRgbImage() override;

protected:
    bool m_ownsPixels;
};

// A picture to draw into: its own pixels or the caller's.
class CNuveloMutableImage : public CNuveloRgbImage {
public:
    CNuveloMutableImage(unsigned width, unsigned height, int bitsPerPixel);
    CNuveloMutableImage(unsigned width, unsigned height, unsigned pitch, int bitsPerPixel, void* pixels);
    ~CNuveloMutableImage() override;

private:
    CNuveloGraphics* m_graphics;   // never set: no drawing context belongs to an image
};

// An 8-bit picture with palettes of 256 RGB 565 entries and an optional mask.
class CNuveloIndexedImage : public CNuveloImage {
public:
    explicit CNuveloIndexedImage(CNuveloStream& stream);
    ~CNuveloIndexedImage() override;

    // A second record of the same layout as the mask: one byte a pixel.
    void LoadMaskBitmap(CNuveloStream& stream);
    // Entry index of the first palette from 0xRRGGBB.
    void SetPaletteColor(int colour, int index);
    void MergePal(int first, unsigned short const* source, int count);
    uint16_t* GetPaletteData() const { return m_palettes; }
    uint16_t GetPaletteCount() const { return m_paletteCount; }
    uint8_t* GetMask() const { return m_mask; }

private:
    uint16_t m_paletteCount;
    uint8_t* m_mask;
    uint16_t* m_palettes;
};

// A picture in an OpenGL ES texture: from PNG bytes or from a ".gtx" record.
class CGLImage : public CNuveloImage {
public:
    CGLImage();   // empty: no texture
    // Bytes that are no decodable PNG (or too large a picture) give texture 0, size 0 x 0,
    // not empty.
    CGLImage(char* png, int length);
    // A ".gtx" record; reverseRows turns the rows upside down before the upload. An unknown
    // format, a zero size or a short record gives an empty image and no GL call.
    CGLImage(CNuveloStream& stream, bool reverseRows);
    ~CGLImage() override;

    static CGLImage* CreateImage(CNuveloStream& stream);
    static CGLImage* CreateImage(char const* name);

    // The stream constructor's work a share at a time, on an empty image: StartLoading reads
    // the header (and puts up a picture whose bytes the stream lends at once), LoadMore reads
    // and puts up about `bytes` more; each is true while more is left to load. The stream
    // stays the caller's and must last until then; the picture ends as the stream
    // constructor leaves it, and stays empty until it is whole.
    bool StartLoading(CNuveloStream& stream, bool reverseRows);
    bool LoadMore(CNuveloStream& stream, int bytes);

    // Deletes the texture: the image is empty again.
    void Clear();

    bool IsNull() const { return m_empty; }
    uint32_t GLName() const { return m_texture; }

private:
    struct Loading;
    void FinishWhole(CNuveloStream& stream, bool owned);

    uint32_t m_texture;
    bool m_empty;
    Loading* m_loading = nullptr;
};

// A square texture (side 64, doubled while the picture is wider or taller) holding the PNG
// picture in its bottom-left corner; its name, or 0 with the sizes untouched.
uint32_t GenTextureFromPNGBuf(char* png, int length, int& width, int& height);

}  // namespace nuvelo
