#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/datakit/DataKit.h"

// A small RGBA canvas (0xRRGGBBAA texels, drawn over with alpha) for the catalogue's sample
// pictures: covers, icons, screenshots and the HUD sprite's frames.
namespace datakit {

class Canvas {
public:
    Canvas(int w, int h, uint32_t fill = 0);
    int width() const { return m_w; }
    int height() const { return m_h; }
    uint32_t At(int x, int y) const;
    void Plot(int x, int y, uint32_t rgba);
    void Fill(int x, int y, int w, int h, uint32_t rgba);
    void Gradient(int x, int y, int w, int h, uint32_t top, uint32_t bottom);
    void RoundRect(int x, int y, int w, int h, int r, uint32_t rgba);
    void RoundFrame(int x, int y, int w, int h, int r, int thickness, uint32_t rgba);
    void Circle(float cx, float cy, float r, uint32_t rgba);
    void Polygon(std::vector<float> const& xy, uint32_t rgba);  // x0, y0, x1, y1, ...
    void Star(float cx, float cy, float r, uint32_t rgba);
    void Line(float x0, float y0, float x1, float y1, float thickness, uint32_t rgba);
    // Text in DejaVu Sans Bold of the given cell height; returns its width. centre: x is the
    // centre of the text.
    int Text(int x, int y, std::string const& ascii, int height, uint32_t rgba, bool centre = false);
    void Blit(Canvas const& c, int x, int y);
    Bytes Png() const;

private:
    int m_w, m_h;
    std::vector<uint32_t> m_px;
};

// Blends two colours: t = 0 gives a, 1 gives b.
uint32_t Mix(uint32_t a, uint32_t b, float t);
// The Latin text font of the sample pictures (empty when none is installed).
std::string SampleLatinFontFile();

}
