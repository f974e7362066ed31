#pragma once
#include <cstdint>

class Graphics;

// STUB(images): no software images; only what the application frame needs: the screen
// image's size, depth and pitch and its Graphics16.
class Image {
public:
    Image();
    virtual ~Image() {}
    virtual int GetType() const = 0;
    virtual unsigned char* GetPixelData() const = 0;

    void SetSize(int width, int height, int pitch);
    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    int GetPitch() const { return m_pitch; }
    int GetBitsPerPixel() const { return m_bitsPerPixel; }
    unsigned int GetColorKey() const { return m_colorKey; }
    bool HasColorKey() const { return (m_flags & 2) != 0; }

protected:
    uint8_t m_bitsPerPixel;
    uint8_t m_flags;
    uint32_t m_colorKey;
    bool m_special8bppBlit;
    uint16_t m_width;
    uint16_t m_height;
    uint16_t m_pitch;
};

class RgbImage : public Image {
public:
    explicit RgbImage(unsigned char* pixels);
    ~RgbImage() override;
    int GetType() const override { return 1; }
    unsigned char* GetPixelData() const override { return m_pixels; }

protected:
    bool m_ownsPixels;
    unsigned char* m_pixels;
};

// A 16-bit image carries a Graphics16; the screen image has no pixel memory at all.
class MutableImage : public RgbImage {
public:
    MutableImage(unsigned int width, unsigned int height, int bitsPerPixel);
    ~MutableImage() override;
    int GetType() const override { return 2; }
    Graphics* GetGraphics() const { return m_graphics; }

private:
    void CreateGraphics();
    Graphics* m_graphics;
};
