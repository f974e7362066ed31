#include "platform/MutableImage.h"

#include "platform/Graphics.h"

Image::Image()
    : m_bitsPerPixel(0), m_flags(0), m_colorKey(0xFFFFFFFFu), m_special8bppBlit(false),
      m_width(0), m_height(0), m_pitch(0) {
}

void Image::SetSize(int width, int height, int pitch) {
    m_width = static_cast<uint16_t>(width);
    m_height = static_cast<uint16_t>(height);
    m_pitch = static_cast<uint16_t>(pitch);
}

RgbImage::RgbImage(unsigned char* pixels) : m_ownsPixels(false), m_pixels(pixels) {
}

RgbImage::~RgbImage() {
    if (m_ownsPixels) {
        delete[] m_pixels;
    }
}

MutableImage::MutableImage(unsigned int width, unsigned int height, int bitsPerPixel)
    : RgbImage(nullptr), m_graphics(nullptr) {
    m_bitsPerPixel = static_cast<uint8_t>(bitsPerPixel);
    SetSize(static_cast<int>(width), static_cast<int>(height),
            static_cast<int>(width) * ((bitsPerPixel + 7) / 8));
    CreateGraphics();
}

MutableImage::~MutableImage() {
    delete m_graphics;
}

void MutableImage::CreateGraphics() {
    if (m_bitsPerPixel == 16) {
        m_graphics = new Graphics16();
        m_graphics->SetImage(this);
    }
}
