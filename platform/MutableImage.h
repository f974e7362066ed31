#pragma once
#include <cstdint>

class BufferStream;
class Graphics;
class Stream;

// A block of pixels: size, depth (8, 16 or 32 bits), row pitch in bytes, colour key and
// palette. The sprites' paletted images derive from it too (type 0).
class Image {
public:
    Image();
    virtual ~Image() {}
    // 0 sprite image, 1 RgbImage, 2 MutableImage.
    virtual int GetType() const = 0;
    virtual unsigned char* GetPixelData() const = 0;
    virtual int GetPaletteEntryNumber() { return 0; }
    // 16-bit entries for the 16-bit blitters; null for images without a palette.
    virtual void* GetPaletteData() { return nullptr; }

    void SetSize(int width, int height, int pitch);
    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    int GetPitch() const { return m_pitch; }
    int GetBitsPerPixel() const { return m_bitsPerPixel; }
    unsigned int GetColorKey() const { return m_colorKey; }
    bool HasColorKey() const { return (m_flags & kColorKeyEnabled) != 0; }
    bool GetSpecial8bppBlit() const { return m_special8bppBlit; }
    void SetColorKey(unsigned int key) { m_colorKey = key; }
    void EnableColorKey(bool on);
    // On a destination image: 8-bit pixels are copied straight across by the 16-bit blitter.
    void SetSpecial8bppBlit(bool on) { m_special8bppBlit = on; }

    static const uint8_t kColorKeyEnabled = 2;

protected:
    uint8_t m_bitsPerPixel;
    uint8_t m_flags;
    uint32_t m_colorKey;
    bool m_special8bppBlit;
    uint16_t m_width;
    uint16_t m_height;
    uint16_t m_pitch;
};

// An image with its own or a borrowed pixel block.
class RgbImage : public Image {
public:
    // Over the caller's pixels (not owned); size and depth are set afterwards.
    explicit RgbImage(unsigned char* pixels);
    // Reads depth, flags, width, height (16-bit signed), the colour key when flag bit 1 is
    // set, then pitch x height pixel bytes into a block of its own. A depth other than 8, 16
    // or 32, a size below 1 or pixels the stream does not hold give an empty image (0 x 0,
    // no pixels).
    explicit RgbImage(Stream& stream);
    ~RgbImage() override;
    int GetType() const override { return 1; }
    unsigned char* GetPixelData() const override { return m_pixels; }

    // pitch x height bytes of its own (the earlier block freed when owned).
    unsigned char* AllocateBuffer();
    // Steps the stream 18 bytes forward.
    void Load(BufferStream& stream);

protected:
    bool m_ownsPixels;
    unsigned char* m_pixels;
};

// An image to draw into with a software Graphics (a Graphics16 at 16 bits per pixel). The
// screen image holds no pixel memory at all.
class MutableImage : public RgbImage {
public:
    MutableImage(unsigned int width, unsigned int height, int bitsPerPixel);
    MutableImage(unsigned int width, unsigned int height, unsigned int pitch, int bitsPerPixel, void* pixels);
    ~MutableImage() override;
    int GetType() const override { return 2; }
    Graphics* GetGraphics() const { return m_graphics; }
    // Width and height rounded up to even numbers and swapped; the pitch follows the new
    // width at the old bytes per pixel; the graphics is bound again (clip reset).
    void InvertAspect();

private:
    void CreateGraphics();
    Graphics* m_graphics;
};
