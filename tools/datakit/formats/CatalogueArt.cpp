/*
 * Paints pictures in memory and exports them as PNG, with colours that keep their alpha in the low
 * byte. The shape methods only decide which pixels are covered and pass each to Plot, which clips
 * and blends it, so translucent colours and off-canvas positions work for all of them. Star and
 * Line just compute corners for Polygon. Coverage is all or nothing per pixel, so edges are not
 * smoothed.
 */
#include "tools/datakit/formats/CatalogueArt.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>

#include "tools/datakit/formats/GfxWriters.h"
#include "tools/datakit/formats/PngWriter.h"

namespace datakit {

// Mixes all four channels, alpha included. t has to stay within 0..1, or a channel could leave its
// byte; halfway between 0 and 255 rounds to 128.
uint32_t Mix(uint32_t a, uint32_t b, float t) {
    uint32_t out = 0;
    for (int s = 0; s < 32; s += 8) {
        float const ca = static_cast<float>((a >> s) & 0xFF), cb = static_cast<float>((b >> s) & 0xFF);
        out |= static_cast<uint32_t>(std::lround(ca + (cb - ca) * t)) << s;
    }
    return out;
}

// Returns the first candidate that can be read, or an empty string when there is none.
std::string SampleLatinFontFile() {
    char const* candidates[] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
                                "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"};
    for (char const* c : candidates) {
        if (access(c, R_OK) == 0) return c;
    }
    return std::string();
}

Canvas::Canvas(int w, int h, uint32_t fill) : m_w(w), m_h(h), m_px(static_cast<size_t>(w * h), fill) {}

uint32_t Canvas::At(int x, int y) const {
    return x >= 0 && y >= 0 && x < m_w && y < m_h ? m_px[static_cast<size_t>(y * m_w + x)] : 0;
}

// Draws c over the pixel by its alpha; an opaque colour simply replaces it.
void Canvas::Plot(int x, int y, uint32_t c) {
    if (x < 0 || y < 0 || x >= m_w || y >= m_h) return;
    uint32_t& d = m_px[static_cast<size_t>(y * m_w + x)];
    float const a = static_cast<float>(c & 0xFF) / 255.0f;
    if (a >= 1.0f) {
        d = c;
        return;
    }
    float const da = static_cast<float>(d & 0xFF) / 255.0f;
    float const oa = a + da * (1.0f - a);
    // Both colours are fully transparent here, and the division below would be by zero.
    if (oa <= 0.0f) return;
    uint32_t out = 0;
    for (int s = 8; s < 32; s += 8) {
        float const cs = static_cast<float>((c >> s) & 0xFF), ds = static_cast<float>((d >> s) & 0xFF);
        // Colours are stored without alpha multiplied in, so the weighted sum is divided by the
        // resulting alpha. White at alpha 128 over an empty pixel therefore stays white at alpha
        // 128.
        out |= static_cast<uint32_t>(std::lround((cs * a + ds * da * (1.0f - a)) / oa)) << s;
    }
    d = out | static_cast<uint32_t>(std::lround(oa * 255.0f));
}

void Canvas::Fill(int x, int y, int w, int h, uint32_t c) {
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i) Plot(i, j, c);
}

void Canvas::Gradient(int x, int y, int w, int h, uint32_t top, uint32_t bottom) {
    for (int j = 0; j < h; ++j) {
        // Dividing by h - 1 makes the last row exactly bottom; a single row takes top.
        uint32_t const c = Mix(top, bottom, h > 1 ? static_cast<float>(j) / static_cast<float>(h - 1) : 0.0f);
        for (int i = 0; i < w; ++i) Plot(x + i, y + j, c);
    }
}

namespace {
// Clamps the pixel to the nearest corner centre and measures from there, so only the corner
// squares can fail. With w = h = 10 and r = 3, pixel (0, 0) is measured from (3, 3): 18 > 9,
// outside.
bool InRound(int i, int j, int w, int h, int r) {
    int const cx = i < r ? r : (i >= w - r ? w - r - 1 : i);
    int const cy = j < r ? r : (j >= h - r ? h - r - 1 : j);
    int const dx = i - cx, dy = j - cy;
    return dx * dx + dy * dy <= r * r;
}
}

void Canvas::RoundRect(int x, int y, int w, int h, int r, uint32_t c) {
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i)
            if (InRound(i, j, w, h, r)) Plot(x + i, y + j, c);
}

void Canvas::RoundFrame(int x, int y, int w, int h, int r, int t, uint32_t c) {
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
            bool const outer = InRound(i, j, w, h, r);
            // The hole's radius is smaller by t, which keeps the frame's thickness even round the
            // corners. A frame thicker than r gets square inner corners.
            bool const inner = i >= t && j >= t && i < w - t && j < h - t &&
                               InRound(i - t, j - t, w - 2 * t, h - 2 * t, std::max(0, r - t));
            if (outer && !inner) Plot(x + i, y + j, c);
        }
}

void Canvas::Circle(float cx, float cy, float r, uint32_t c) {
    for (int j = static_cast<int>(cy - r) - 1; j <= static_cast<int>(cy + r) + 1; ++j)
        for (int i = static_cast<int>(cx - r) - 1; i <= static_cast<int>(cx + r) + 1; ++i) {
            // Measures from the pixel's centre, hence the half.
            float const dx = static_cast<float>(i) + 0.5f - cx, dy = static_cast<float>(j) + 0.5f - cy;
            if (dx * dx + dy * dy <= r * r) Plot(i, j, c);
        }
}

void Canvas::Polygon(std::vector<float> const& xy, uint32_t c) {
    size_t const n = xy.size() / 2;
    if (n < 3) return;
    float minY = xy[1], maxY = xy[1];
    for (size_t k = 0; k < n; ++k) {
        minY = std::min(minY, xy[2 * k + 1]);
        maxY = std::max(maxY, xy[2 * k + 1]);
    }
    for (int j = static_cast<int>(std::floor(minY)); j <= static_cast<int>(std::ceil(maxY)); ++j) {
        float const py = static_cast<float>(j) + 0.5f;
        std::vector<float> xs;
        for (size_t k = 0; k < n; ++k) {
            float const x0 = xy[2 * k], y0 = xy[2 * k + 1];
            float const x1 = xy[2 * ((k + 1) % n)], y1 = xy[2 * ((k + 1) % n) + 1];
            // Including one end of an edge and not the other counts a corner on the scan line once
            // where the outline passes through it. Horizontal edges never qualify, so y1 - y0 is
            // not 0.
            if ((y0 <= py && y1 > py) || (y1 <= py && y0 > py)) xs.push_back(x0 + (py - y0) / (y1 - y0) * (x1 - x0));
        }
        std::sort(xs.begin(), xs.end());
        // Fills between pairs of sorted crossings and leaves out the right end, so shapes that
        // share an edge don't blend the same pixel twice.
        for (size_t k = 0; k + 1 < xs.size(); k += 2)
            for (int i = static_cast<int>(std::lround(xs[k])); i < static_cast<int>(std::lround(xs[k + 1])); ++i) Plot(i, j, c);
    }
}

void Canvas::Star(float cx, float cy, float r, uint32_t c) {
    std::vector<float> xy;
    for (int k = 0; k < 10; ++k) {
        // Starts at -90 degrees, which puts the first point at the top as y grows downwards.
        float const a = static_cast<float>(M_PI) * (static_cast<float>(k) / 5.0f - 0.5f);
        float const rr = k % 2 == 0 ? r : r * 0.45f;
        xy.push_back(cx + rr * std::cos(a));
        xy.push_back(cy + rr * std::sin(a));
    }
    Polygon(xy, c);
}

void Canvas::Line(float x0, float y0, float x1, float y1, float t, uint32_t c) {
    float const dx = x1 - x0, dy = y1 - y0;
    float const len = std::sqrt(dx * dx + dy * dy);
    if (len <= 0.0f) return;
    // The line's normal scaled to half the thickness: from (0, 0) to (10, 0) with t = 4 it is (0,
    // 2), and the rectangle spans y = -2 to 2.
    float const nx = -dy / len * t / 2.0f, ny = dx / len * t / 2.0f;
    Polygon({x0 + nx, y0 + ny, x1 + nx, y1 + ny, x1 - nx, y1 - ny, x0 - nx, y0 - ny}, c);
}

int Canvas::Text(int x, int y, std::string const& ascii, int height, uint32_t c, bool centre) {
    std::vector<uint32_t> codes(ascii.begin(), ascii.end());
    std::vector<GlyphBitmap> glyphs = RasteriseGlyphs(SampleLatinFontFile(), height, codes);
    int width = 0;
    // Neighbouring glyph cells overlap by one column; this sum has to use the same step as the pen
    // below for centring to be right.
    for (GlyphBitmap const& g : glyphs) width += g.width - 1;
    int pen = centre ? x - width / 2 : x;
    for (GlyphBitmap const& g : glyphs) {
        for (int j = 0; j < height; ++j)
            for (int i = 0; i < g.width; ++i)
                if (g.ink[static_cast<size_t>(j * g.width + i)]) Plot(pen + i, y + j, c);
        pen += g.width - 1;
    }
    return width;
}

// Goes through Plot, so transparent pixels of s leave the target as it was.
void Canvas::Blit(Canvas const& s, int x, int y) {
    for (int j = 0; j < s.m_h; ++j)
        for (int i = 0; i < s.m_w; ++i) Plot(x + i, y + j, s.m_px[static_cast<size_t>(j * s.m_w + i)]);
}

Bytes Canvas::Png() const { return PngRgba(m_w, m_h, m_px); }

}
