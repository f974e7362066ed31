/*
 * Draws lines, triangles, circles, textured polygons and image regions into the pixel memory of
 * the image given to SetImage. Graphics holds the shared state (clip stack, translation stack,
 * colour with opacity) and the geometry; Graphics16 writes the 16-bit pixels. Coordinates are
 * translated to raw image positions, cut by the current clip and handed to the blitters as
 * pointers, pitches and steps. SetImage comes first, since without an image the clip is empty. The
 * NoClip_NoTranslat methods and the textured polygons expect raw coordinates.
 */
#include "platform/Graphics.h"

#include <algorithm>

#include "platform/Blitters.h"
#include "platform/MutableImage.h"

namespace {

// Saturates instead of wrapping, so a far-off coordinate stays on its own side of the image. The
// lower bound is written as -0x7FFFFFFF - 1 because 0x80000000 would be an unsigned literal.
int Clamp32(int64_t v) {
    return v > 0x7FFFFFFF ? 0x7FFFFFFF : (v < -0x7FFFFFFF - 1 ? -0x7FFFFFFF - 1 : static_cast<int>(v));
}

// Clip edges are 16-bit; saturation keeps 40000 at 32767, where a plain cast would make it
// negative.
int16_t Short(int v) {
    return static_cast<int16_t>(std::max(-32768, std::min(32767, v)));
}

}  // namespace

// ---- line clipping

int findRegion(int x, int y, int w, int h) {
    // One bit per side the point lies beyond: 1 above, 2 below, 4 right, 8 left; 0 means inside.
    // The right and bottom edges are exclusive, so a rectangle without width or height has no
    // inside.
    int code = 0;
    if (y < 0) {
        code |= 1;
    } else if (y >= h) {
        code |= 2;
    }
    if (x >= w) {
        code |= 4;
    } else if (x < 0) {
        code |= 8;
    }
    return code;
}

// Cuts a line {x1, y1, x2, y2} to a rectangle {x, y, w, h}. Returns 1 with the line rewritten in
// place, or 0 with it untouched when nothing is visible. The work is done relative to the
// rectangle's corner. Example: in {0, 0, 10, 10} the line (-5, 0)-(5, 10) has codes 8 and 2; the
// first end moves to (0, 5), the second to (5, 9).
int ClipLine(int* rect, int* line) {
    int64_t w = rect[2], h = rect[3];
    int64_t x1 = static_cast<int64_t>(line[0]) - rect[0], y1 = static_cast<int64_t>(line[1]) - rect[1];
    int64_t x2 = static_cast<int64_t>(line[2]) - rect[0], y2 = static_cast<int64_t>(line[3]) - rect[1];
    auto region = [&](int64_t x, int64_t y) {
        return findRegion(Clamp32(x), Clamp32(y), Clamp32(w), Clamp32(h));
    };
    int c1 = region(x1, y1);
    int c2 = region(x2, y2);
    // Each pass moves one end onto an edge; four edges per end bound the walk.
    for (int guard = 0; guard < 16; ++guard) {
        if (c1 == 0 && c2 == 0) {
            line[0] = Clamp32(x1 + rect[0]);
            line[1] = Clamp32(y1 + rect[1]);
            line[2] = Clamp32(x2 + rect[0]);
            line[3] = Clamp32(y2 + rect[1]);
            return 1;
        }
        // Both ends beyond the same side: no part can be visible. Past this test the ends lie on
        // different sides of the edge being cut, so the divisions below never have a zero divisor.
        if ((c1 & c2) != 0) {
            return 0;
        }
        // The formulas start from the first end whichever end moves, since either one gives the
        // same line.
        bool first = c1 != 0;
        int code = first ? c1 : c2;
        int64_t x = 0, y = 0;
        if (code & 1) {
            x = x1 - y1 * (x2 - x1) / (y2 - y1);
            y = 0;
        } else if (code & 2) {
            x = x1 + (h - y1) * (x2 - x1) / (y2 - y1);
            // The crossing is computed at h, but the last row inside is h - 1; the right edge does
            // the same with w.
            y = h - 1;
        } else if (code & 4) {
            y = y1 + (w - x1) * (y2 - y1) / (x2 - x1);
            x = w - 1;
        } else {
            y = y1 - x1 * (y2 - y1) / (x2 - x1);
            x = 0;
        }
        if (first) {
            x1 = x;
            y1 = y;
            c1 = region(x1, y1);
        } else {
            x2 = x;
            y2 = y;
            c2 = region(x2, y2);
        }
    }
    // Reached when the ends never settle inside, as can happen with an empty rectangle.
    return 0;
}

// ---- CFMath

CFMath::CFMath() {
    m_reciprocal[0] = 0;
    for (int d = 1; d <= kMaxDivisor; ++d) {
        // 2^31 / d rounded up, so that a division becomes a multiplication and a shift. For d = 1
        // the value is 2^31, which fits only because the table is unsigned.
        m_reciprocal[d] = static_cast<uint32_t>(((uint64_t{1} << 31) + d - 1) / d);
    }
}

// Multiplies in 64 bits and keeps the low 32 bits of the shifted product. With a 12-bit fraction,
// 1.5 * 2 is 6144 * 8192 >> 12 = 12288, which is 3. The mask keeps the shift count in the range
// the language defines.
int CFMath::MulShift(int a, int b, int shift) {
    int64_t product = static_cast<int64_t>(a) * b;
    return static_cast<int>(static_cast<uint32_t>(static_cast<uint64_t>(product >> (shift & 63))));
}

// Divides the magnitude through the reciprocal table and puts the sign back afterwards, so the
// result is cut toward zero: -7 / 2 gives -3. A zero divisor gives 0, and divisors outside the
// table take an ordinary 64-bit division.
int CFMath::FastFloorDivF12(int n, int d) const {
    if (d < 1 || d > kMaxDivisor) {
        return d == 0 ? 0 : Clamp32(static_cast<int64_t>(n) / d);
    }
    // Negated as an unsigned 64-bit value, because the lowest int has no positive counterpart in
    // 32 bits.
    uint64_t m = n < 0 ? uint64_t{0} - static_cast<uint64_t>(static_cast<int64_t>(n)) : static_cast<uint64_t>(n);
    uint64_t q = (m * m_reciprocal[d]) >> 31;
    // The rounded-up reciprocal can overshoot by one for large dividends.
    if (q * static_cast<uint64_t>(d) > m) q -= 1;
    // One step down is enough: with a dividend of at most 2^31 the reciprocal's rounding adds less
    // than one to the quotient.
    return Clamp32(n < 0 ? -static_cast<int64_t>(q) : static_cast<int64_t>(q));
}

// ---- Graphics: state

Graphics::Graphics()
    : m_clip(&m_clips[0]), m_translateX(0), m_translateY(0), m_clips(), m_clipDepth(0), m_translations(),
      m_translateDepth(-1), m_colours(), m_colourIndex(0), m_image(nullptr) {
    // Opaque black. Clip level 0 is always present, while a translation depth of -1 means an empty
    // stack.
    m_colours[0] = 0xFF000000u;
}

// The image must be stored before ResetClip, which takes the clip's size from it. The current
// translation is cleared, but only ResetTranslate empties the translation stack.
void Graphics::SetImage(MutableImage* image) {
    m_image = image;
    ResetClip();
    m_translateX = 0;
    m_translateY = 0;
}

// Drops every pushed level and opens the bottom one to the whole image, or to nothing without an
// image.
void Graphics::ResetClip() {
    m_clipDepth = 0;
    m_clip = &m_clips[0];
    m_clip->x1 = 0;
    m_clip->y1 = 0;
    m_clip->x2 = m_image ? Short(m_image->GetWidth()) : 0;
    m_clip->y2 = m_image ? Short(m_image->GetHeight()) : 0;
}

// Replaces the current level's clip without regard to the levels below it; only the image bounds
// it. With a translation of 10 and an image 100 wide, x = -20 and w = 50 give the columns 0 to 40,
// the end exclusive. An area wholly outside leaves an end at or before its start, which the
// drawing methods take as empty.
void Graphics::SetClip(int x, int y, int w, int h) {
    int width = m_image ? m_image->GetWidth() : 0;
    int height = m_image ? m_image->GetHeight() : 0;
    int64_t x1 = static_cast<int64_t>(m_translateX) + x, y1 = static_cast<int64_t>(m_translateY) + y;
    int64_t x2 = x1 + w, y2 = y1 + h;
    m_clip->x1 = Short(Clamp32(std::max<int64_t>(x1, 0)));
    m_clip->y1 = Short(Clamp32(std::max<int64_t>(y1, 0)));
    m_clip->x2 = Short(Clamp32(std::min<int64_t>(x2, width)));
    m_clip->y2 = Short(Clamp32(std::min<int64_t>(y2, height)));
}

// Opens a clip inside the current one, with x and y counted from the current clip's corner, which
// also becomes the translation. Within a clip of columns 10 to 60, x = 5 and w = 100 give 15 to
// 60: a pushed clip can only shrink. At full depth the call does nothing.
void Graphics::PushClip(int x, int y, int w, int h) {
    if (m_clipDepth + 1 >= kStackDepth) return;
    Clip previous = *m_clip;
    m_translateX = previous.x1;
    m_translateY = previous.y1;
    ++m_clipDepth;
    m_clip = &m_clips[m_clipDepth];
    int width = m_image ? m_image->GetWidth() : 0;
    int height = m_image ? m_image->GetHeight() : 0;
    int64_t x1 = static_cast<int64_t>(m_translateX) + x, y1 = static_cast<int64_t>(m_translateY) + y;
    int64_t x2 = x1 + w, y2 = y1 + h;
    m_clip->x1 = Short(Clamp32(std::max<int64_t>({x1, 0, previous.x1})));
    m_clip->y1 = Short(Clamp32(std::max<int64_t>({y1, 0, previous.y1})));
    m_clip->x2 = Short(Clamp32(std::min<int64_t>({x2, width, previous.x2})));
    m_clip->y2 = Short(Clamp32(std::min<int64_t>({y2, height, previous.y2})));
}

void Graphics::PopClip() {
    if (m_clipDepth == 0) return;
    *m_clip = Clip{0, 0, 0, 0};
    --m_clipDepth;
    m_clip = &m_clips[m_clipDepth];
    // PushClip set the translation to the outer clip's corner, so taking that corner off leaves
    // what was added since: with a corner at 10 and Translate(3, 0) inside, 13 - 10 = 3.
    m_translateX = Short(m_translateX - m_clip->x1);
    m_translateY = Short(m_translateY - m_clip->y1);
}

// Moves the current translation without recording it on the stack, so the next PushTranslate or
// PopTranslate overwrites the move.
void Graphics::Translate(int x, int y) {
    m_translateX = static_cast<int16_t>(m_translateX + x);
    m_translateY = static_cast<int16_t>(m_translateY + y);
}

// Entries hold running sums, so pushing 10 and then 5 translates by 15 and a pop needs only the
// entry below. The sum starts from the stack's top, not from the current translation. At full
// depth the call does nothing.
void Graphics::PushTranslate(int x, int y) {
    if (m_translateDepth + 1 >= kStackDepth) return;
    point2d base = m_translateDepth >= 0 ? m_translations[m_translateDepth] : point2d{0, 0};
    ++m_translateDepth;
    m_translations[m_translateDepth] = point2d{base.x + x, base.y + y};
    m_translateX = static_cast<int16_t>(m_translations[m_translateDepth].x);
    m_translateY = static_cast<int16_t>(m_translations[m_translateDepth].y);
}

// Returns how many entries are left. On an empty stack it sets the translation to zero and returns
// 0.
int Graphics::PopTranslate() {
    if (m_translateDepth >= 0) --m_translateDepth;
    point2d now = m_translateDepth >= 0 ? m_translations[m_translateDepth] : point2d{0, 0};
    m_translateX = static_cast<int16_t>(now.x);
    m_translateY = static_cast<int16_t>(now.y);
    return m_translateDepth + 1;
}

void Graphics::ResetTranslate() {
    m_translateDepth = -1;
    m_translateX = 0;
    m_translateY = 0;
}

// Replaces the colour and keeps the opacity, which shares the word in its top byte.
void Graphics::SetColor(unsigned rgb) {
    unsigned& c = m_colours[m_colourIndex];
    c = (c & 0xFF000000u) | (rgb & 0x00FFFFFFu);
}

void Graphics::SetOpacity(unsigned alpha) {
    alpha &= 0xFFu;
    // An entry above the first cannot be more opaque than the one below it: asking for 200 over
    // 128 gives 128.
    if (m_colourIndex > 0) alpha = std::min(alpha, m_colours[m_colourIndex - 1] >> 24);
    unsigned& c = m_colours[m_colourIndex];
    c = (c & 0x00FFFFFFu) | (alpha << 24);
}

// The offset to add to x so that the anchor point falls on it: bit 1 centres, bit 8 puts the right
// edge there, neither leaves the left edge. Transforms above 3 swap the sides, so a 40 x 20
// picture under transform 5 is 20 wide and centres at -10.
int Graphics::GetAnchorAdjustmentX(int width, int height, int transform, int anchor) {
    int w = transform > 3 ? height : width;
    if (anchor & 1) return -(w / 2);
    if (anchor & 8) return -w;
    return 0;
}

// The vertical counterpart: bit 2 centres, bit 32 puts the bottom edge at y, neither leaves the
// top edge.
int Graphics::GetAnchorAdjustmentY(int width, int height, int transform, int anchor) {
    int h = transform > 3 ? width : height;
    if (anchor & 2) return -(h / 2);
    if (anchor & 32) return -h;
    return 0;
}

// ---- Graphics: drawing

void Graphics::DrawLine(int x1, int y1, int x2, int y2) {
    // ClipLine wants a width and height, while the clip stores exclusive end coordinates.
    int rect[4] = {m_clip->x1, m_clip->y1, m_clip->x2 - m_clip->x1, m_clip->y2 - m_clip->y1};
    int line[4] = {ToRawX(x1), ToRawY(y1), ToRawX(x2), ToRawY(y2)};
    if (ClipLine(rect, line) != 0) DrawLine_NoClip_NoTranslat(line[0], line[1], line[2], line[3]);
}

// Sets up the rows shared by the shape and the clip, the last one exclusive, for the edges to fill
// in. Returns false when no row is shared or there are more than the fixed array holds; the caller
// must then not use the rows.
bool Graphics::CSpanGenerator::Prepare(int top, int bottom, int clipTopRow, int clipBottomRow) {
    clipTop = clipTopRow;
    clipBottom = clipBottomRow;
    firstRow = std::max(top, clipTopRow);
    lastRow = std::min(bottom, clipBottomRow);
    int64_t count = static_cast<int64_t>(lastRow) - firstRow;
    if (count < 1 || count > kRows) return false;
    // Each span starts inside out, so a row that no edge touches has a negative width and draws
    // nothing.
    for (int i = 0; i < count; ++i) rows[i] = SpanT{32767, -32768, 0, 0, 0, 0};
    return true;
}

// Fills the triangle row by row between its edges, then draws the outline over it. The rows stop
// before the lowest corner's row, so that one comes from the outline.
void Graphics::FillTriangle(int x1, int y1, int x2, int y2, int x3, int y3) {
    Vertex2D v[3] = {{{ToRawX(x1), ToRawY(y1)}, {0, 0}},
                     {{ToRawX(x2), ToRawY(y2)}, {0, 0}},
                     {{ToRawX(x3), ToRawY(y3)}, {0, 0}}};
    int top = std::min({v[0].pos.y, v[1].pos.y, v[2].pos.y});
    int bottom = std::max({v[0].pos.y, v[1].pos.y, v[2].pos.y});
    CSpanGenerator spans;
    if (!spans.Prepare(top, bottom, m_clip->y1, m_clip->y2)) return;
    spans.EmitEdge(&v[0], &v[1]);
    spans.EmitEdge(&v[1], &v[2]);
    spans.EmitEdge(&v[2], &v[0]);
    for (int i = 0; i < spans.lastRow - spans.firstRow; ++i) {
        SpanT const& s = spans.rows[i];
        // Spans are in raw coordinates and FillRect translates its arguments, so the translation
        // is taken off first.
        FillRect(s.left - m_translateX, spans.firstRow + i - m_translateY, s.right - s.left, 1);
    }
    DrawLine(x1, y1, x2, y2);
    DrawLine(x2, y2, x3, y3);
    DrawLine(x1, y1, x3, y3);
}

// Needs at least one vertex, in raw coordinates and in order around the outline. A row has a
// single span from left to right, so a hollow in the side of a shape would be filled across.
void Graphics::DrawPolyT(Vertex2D* vertices, int count, Image* texture, unsigned palette) {
    int top = vertices[0].pos.y, bottom = vertices[0].pos.y;
    for (int i = 1; i < count; ++i) {
        top = std::min(top, vertices[i].pos.y);
        bottom = std::max(bottom, vertices[i].pos.y);
    }
    CSpanGenerator spans;
    if (!spans.Prepare(top, bottom, m_clip->y1, m_clip->y2)) return;
    // The remainder joins the last vertex back to the first and so closes the outline.
    for (int i = 0; i < count; ++i) spans.EmitEdgeT(&vertices[i], &vertices[(i + 1) % count]);
    // Building this object computes the whole reciprocal table, so one is shared by all rows.
    CFMath math;
    for (int i = 0; i < spans.lastRow - spans.firstRow; ++i) {
        DrawSpanT(spans.firstRow + i, &spans.rows[i], texture, palette, &math);
    }
}

void Graphics::DrawPoly3T(Vertex2D* vertices, Image* texture, unsigned palette) {
    DrawPolyT(vertices, 3, texture, palette);
}

void Graphics::DrawPoly4T(Vertex2D* vertices, Image* texture, unsigned palette) {
    DrawPolyT(vertices, 4, texture, palette);
}

void Graphics::DrawSpanT(int row, SpanT* span, Image* texture, unsigned palette, CFMath* math) {
    int width = span->right - span->left;
    if (width < 1 || m_image == nullptr || m_image->GetPixelData() == nullptr) return;
    if (row < 0 || row >= m_image->GetHeight()) return;
    // The steps come from the full width, before clipping, so that a clipped span shows the same
    // texels at the same pixels.
    int du = math->FastFloorDivF12(span->uRight - span->uLeft, width);
    int dv = math->FastFloorDivF12(span->vRight - span->vLeft, width);
    int u = span->uLeft, v = span->vLeft;
    // A falling coordinate starts one below its end value, which is exclusive just as it is for a
    // rising one: from 4096 to 0 over 4 pixels the samples are 4095, 3071, 2047 and 1023.
    if (du < 0) u -= 1;
    if (dv < 0) v -= 1;
    int left = span->left, right = span->right;
    if (m_clip->x1 > left) {
        int skip = m_clip->x1 - left;
        left = m_clip->x1;
        // Pixels cut off on the left still use up texture: a span from 10 clipped at 14 starts 4
        // steps further on.
        u += skip * du;
        v += skip * dv;
    }
    right = std::min(right, static_cast<int>(m_clip->x2));
    if (right <= left) return;
    unsigned char* line = m_image->GetPixelData() + static_cast<int64_t>(row) * m_image->GetPitch();
    FillHLineT(u, du, v, dv, texture, line, left, right - left, palette);
}

// ---- Graphics16

unsigned Graphics16::ToNativeColor(unsigned c) {
    // Keeps the top 5, 6 and 5 bits of red, green and blue and drops any alpha: 0xFF8040 becomes
    // 0xFC08.
    return ((c >> 8) & 0xF800) | ((c >> 5) & 0x07E0) | ((c >> 3) & 0x1F);
}

unsigned Graphics16::ToRGB24Color(unsigned c) {
    // The bits lost in the 16-bit form come back as zeros, so white, 0xFFFF, gives 0xF8FCF8.
    return ((c & 0xF800) << 8) | ((c & 0x07E0) << 5) | ((c << 3) & 0xFF);
}

bool Graphics16::Inside(int x, int y) const {
    return x >= m_clip->x1 && x < m_clip->x2 && y >= m_clip->y1 && y < m_clip->y2;
}

// The target's pixel at raw (x, y); null outside the image or without pixel memory.
uint8_t* Graphics16::Pixel(int x, int y) const {
    if (m_image == nullptr || m_image->GetPixelData() == nullptr || m_image->GetBitsPerPixel() != 16) return nullptr;
    if (x < 0 || y < 0 || x >= m_image->GetWidth() || y >= m_image->GetHeight()) return nullptr;
    return m_image->GetPixelData() + static_cast<int64_t>(y) * m_image->GetPitch() + 2 * x;
}

// Takes a value already in the 16-bit format and overwrites the pixel; the opacity plays no part.
void Graphics16::SetPixel(int x, int y, unsigned value) {
    x = ToRawX(x);
    y = ToRawY(y);
    if (!Inside(x, y)) return;
    if (uint8_t* p = Pixel(x, y)) {
        uint16_t v = static_cast<uint16_t>(value);
        // Copied as bytes, so the row memory need not be aligned for 16-bit access.
        std::copy(reinterpret_cast<uint8_t*>(&v), reinterpret_cast<uint8_t*>(&v) + 2, p);
    }
}

void Graphics16::FillRect(int x, int y, int w, int h) {
    int64_t x1 = std::max<int64_t>(static_cast<int64_t>(ToRawX(x)), m_clip->x1);
    int64_t y1 = std::max<int64_t>(static_cast<int64_t>(ToRawY(y)), m_clip->y1);
    int64_t x2 = std::min<int64_t>(static_cast<int64_t>(ToRawX(x)) + w, m_clip->x2);
    int64_t y2 = std::min<int64_t>(static_cast<int64_t>(ToRawY(y)) + h, m_clip->y2);
    if (x2 <= x1 || y2 <= y1) return;
    uint8_t* p = Pixel(static_cast<int>(x1), static_cast<int>(y1));
    // Pixel has tested only the top left corner; this tests the far edges, since the fill itself
    // does not clip.
    if (p == nullptr || x2 > m_image->GetWidth() || y2 > m_image->GetHeight()) return;
    int width = static_cast<int>(x2 - x1), height = static_cast<int>(y2 - y1);
    if (GetOpacity() == 255) {
        ::FillRect16(p, width, height, m_image->GetPitch(), ToNativeColor(GetColor()));
    } else {
        ::FillRectARGB16(p, width, height, m_image->GetPitch(), GetColor());
    }
}

void Graphics16::DrawLine_NoClip_NoTranslat(int x1, int y1, int x2, int y2) {
    if (m_image == nullptr) return;
    // Kept inside the image whatever the caller hands in.
    int rect[4] = {0, 0, m_image->GetWidth(), m_image->GetHeight()};
    int line[4] = {x1, y1, x2, y2};
    if (ClipLine(rect, line) == 0) return;
    uint8_t* p = Pixel(line[0], line[1]);
    if (p == nullptr) return;
    // Taken after clipping, because the blitters walk from the clipped first end by these
    // distances.
    int dx = line[2] - line[0], dy = line[3] - line[1];
    if (GetOpacity() < 255) {
        ::DrawLineARGB16(p, dx, dy, m_image->GetPitch(), ToNativeColor(GetColor()), static_cast<int>(GetOpacity()));
    } else {
        ::DrawLine16(p, dx, dy, m_image->GetPitch(), ToNativeColor(GetColor()));
    }
}

// Steps through one eighth of the circle, from the top to the diagonal, and mirrors each point
// into the other seven. The sign of d tells whether y stays or drops by one. For r = 3 the points
// are (0, 3), (1, 3) and (2, 2). A negative radius draws nothing.
void Graphics16::DrawCircle(int cx, int cy, int r) {
    unsigned c = ToNativeColor(GetColor());
    int x = 0, y = r, d = 1 - r;
    while (x <= y) {
        int points[8][2] = {{x, y}, {y, x}, {-x, y}, {-y, x}, {x, -y}, {y, -x}, {-x, -y}, {-y, -x}};
        // SetPixel translates and clips, so the centre stays in the caller's coordinates.
        for (auto const& pt : points) SetPixel(cx + pt[0], cy + pt[1], c);
        if (d < 0) {
            d += 2 * x + 3;
        } else {
            d += 2 * (x - y) + 5;
            --y;
        }
        ++x;
    }
}

// Tints the area around a seed, with pixels of the fill colour as its walls. Each row spreads from
// the seed's column, so parts that cannot be reached straight sideways from that column stay as
// they are.
void Graphics16::FloodFill(int x, int y, int colour) {
    x = ToRawX(x);
    y = ToRawY(y);
    if (!Inside(x, y) || Pixel(x, y) == nullptr) return;
    uint16_t fill = static_cast<uint16_t>(ToNativeColor(static_cast<unsigned>(colour)));
    // Neither helper tests for null: the seed's test covers the pixel memory and format, and the
    // loops stay within the clip.
    auto at = [this](int px, int py) {
        uint16_t v;
        std::copy(Pixel(px, py), Pixel(px, py) + 2, reinterpret_cast<uint8_t*>(&v));
        return v;
    };
    auto put = [this](int px, int py, uint16_t v) {
        std::copy(reinterpret_cast<uint8_t*>(&v), reinterpret_cast<uint8_t*>(&v) + 2, Pixel(px, py));
    };
    // One row: from the seed column rightwards, then leftwards of it, each pixel moved
    // 127/256 of the way toward the fill colour, up to the first that already holds it.
    auto row = [&](int py) {
        for (int px = x; px < m_clip->x2 && at(px, py) != fill; ++px) put(px, py, FloodFillPixel(at(px, py), fill));
        for (int px = x - 1; px >= m_clip->x1 && at(px, py) != fill; --px) {
            put(px, py, FloodFillPixel(at(px, py), fill));
        }
    };
    for (int py = y; py >= m_clip->y1 && at(x, py) != fill; --py) row(py);
    // Starts below the seed's row, which the upward pass has already tinted; a second pass would
    // tint it twice.
    for (int py = y + 1; py < m_clip->y2 && at(x, py) != fill; ++py) row(py);
}

// Fills the record and the two pointers of a w x h region at (sx, sy) of the source drawn at
// raw (dx, dy) under the transform; false (nothing to draw) when either rectangle leaves
// its image or an image has no pixels.
bool Graphics16::RegionBlit(Image* source, int sx, int sy, int w, int h, int transform, int dx, int dy,
                            void*& to, void const*& from, BlitParam& p) {
    if (source == nullptr || m_image == nullptr || w < 1 || h < 1 || w > 0xFFFF || h > 0xFFFF) return false;
    if (source->GetPixelData() == nullptr || m_image->GetPixelData() == nullptr) return false;
    if (m_image->GetBitsPerPixel() != 16 || transform < 0 || transform > 7) return false;
    if (sx < 0 || sy < 0 || static_cast<int64_t>(sx) + w > source->GetWidth() ||
        static_cast<int64_t>(sy) + h > source->GetHeight()) {
        return false;
    }
    bool turned = transform > 3;
    // Turned transforms swap the drawn width and height, so the bounds test uses the size on the
    // target. The region is drawn whole or not at all; cutting it to the clip is up to the caller.
    int64_t outW = turned ? h : w, outH = turned ? w : h;
    if (dx < 0 || dy < 0 || dx + outW > m_image->GetWidth() || dy + outH > m_image->GetHeight()) return false;
    int pitch = m_image->GetPitch();
    // Transforms 1, 3, 5, 7 and 2, 3, 6, 7 start at the far end of one axis each:
    // {mirrored across, mirrored along}.
    static const int kTable[8][2] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {0, 0}, {1, 0}, {0, 1}, {1, 1}};
    int const* t = kTable[transform];
    int firstX = dx, firstY = dy, colX = 0, colY = 0, rowX = 0, rowY = 0;
    if (!turned) {
        // Source columns run right (0, 1) or left (2, 3); rows down (0, 2) or up (1, 3).
        firstX += t[0] ? w - 1 : 0;
        firstY += t[1] ? h - 1 : 0;
        colX = t[0] ? -1 : 1;
        rowY = t[1] ? -1 : 1;
    } else {
        // Source columns run down (4, 5) or up (6, 7); rows right (4, 6) or left (5, 7).
        firstX += t[0] ? h - 1 : 0;
        firstY += t[1] ? w - 1 : 0;
        colY = t[1] ? -1 : 1;
        rowX = t[0] ? -1 : 1;
    }
    int sourceBytes = (source->GetBitsPerPixel() + 7) / 8;
    p.width = static_cast<uint16_t>(w);
    p.height = static_cast<uint16_t>(h);
    p.opacity = static_cast<uint16_t>(GetOpacity());
    p.srcPitch = static_cast<int16_t>(source->GetPitch());
    // Byte distances in the target between neighbouring source columns and between source rows. A
    // 3 x 2 region at (10, 20) under transform 5 starts at (11, 20); its columns go down by one
    // pitch and its rows left by 2 bytes.
    p.xStep = static_cast<int16_t>(colX * 2 + colY * pitch);
    p.rowStep = static_cast<int16_t>(rowX * 2 + rowY * pitch);
    p.palette = nullptr;
    p.colorKey = static_cast<int>(source->GetColorKey());
    to = m_image->GetPixelData() + static_cast<int64_t>(firstY) * pitch + 2 * firstX;
    from = source->GetPixelData() + static_cast<int64_t>(sy) * source->GetPitch() + sx * sourceBytes;
    return true;
}

namespace {

// The palette of a paletted source advanced by palette entries, when the 256 entries an
// 8-bit index can reach are there.
void const* SourcePalette(Image* source, unsigned palette) {
    auto* entries = static_cast<uint16_t const*>(source->GetPaletteData());
    // An offset of 256 needs 512 entries; with fewer, a high index would read past the palette.
    if (entries == nullptr || static_cast<int64_t>(palette) + 256 > source->GetPaletteEntryNumber()) return nullptr;
    return entries + palette;
}

using BlitFunction = void (*)(void*, void const*, BlitParam const*);

// Rows: plain, colour key, opacity, key and opacity; columns: 8-bit paletted, 32-bit ARGB,
// 16-bit sources.
const BlitFunction kBlitTable[4][3] = {
    {BlitD16S8P, BlitD16S32A, BlitD16S16},
    {BlitD16S8PK, BlitD16S32A, BlitD16S16K},
    {BlitD16S8PO, BlitD16S32AO, BlitD16S16O},
    {BlitD16S8PKO, BlitD16S32AO, BlitD16S16KO},
};

}  // namespace

void Graphics16::DrawRegion_NoClip_NoTranslat(Image* source, int sx, int sy, int w, int h, int transform, int dx,
                                              int dy, unsigned palette) {
    void* to = nullptr;
    void const* from = nullptr;
    BlitParam p{};
    if (!RegionBlit(source, sx, sy, w, h, transform, dx, dy, to, from, p)) return;
    // Decided before the source's type is looked at, so this path uses neither the palette nor the
    // blit table.
    if (m_image->GetSpecial8bppBlit()) {
        // Straight bytes: width x width of them from both starts.
        int64_t bytes = static_cast<int64_t>(w) * w;
        uint8_t* end = m_image->GetPixelData() + static_cast<int64_t>(m_image->GetPitch()) * m_image->GetHeight();
        uint8_t const* sourceEnd =
            source->GetPixelData() + static_cast<int64_t>(source->GetPitch()) * source->GetHeight();
        if (static_cast<uint8_t*>(to) + bytes <= end && static_cast<uint8_t const*>(from) + bytes <= sourceEnd) {
            BlitD8S8Special(to, from, &p);
        }
        return;
    }
    // A colour key with an opacity of 128 gives row 1 + 2 = 3. For 32-bit sources the key changes
    // nothing, as rows 0 and 1 hold the same function there, and so do 2 and 3.
    int row = (source->HasColorKey() ? 1 : 0) + (GetOpacity() < 255 ? 2 : 0);
    int column;
    if (source->GetType() == 0) {
        if (source->GetBitsPerPixel() != 8) return;
        p.palette = SourcePalette(source, palette);
        if (p.palette == nullptr) return;
        column = 0;
    } else if (source->GetBitsPerPixel() == 32) {
        column = 1;
    } else if (source->GetBitsPerPixel() == 16) {
        column = 2;
    } else {
        return;
    }
    kBlitTable[row][column](to, from, &p);
}

// Draws an 8-bit paletted region with the current colour handed to the blitter in 16-bit form. One
// blitter serves every case, so neither the key nor the opacity selects another.
void Graphics16::DrawRegion_SpecialAlphaImage(Image* source, int sx, int sy, int w, int h, int transform, int dx,
                                              int dy, unsigned palette) {
    void* to = nullptr;
    void const* from = nullptr;
    BlitParam p{};
    if (source == nullptr || source->GetBitsPerPixel() != 8) return;
    if (!RegionBlit(source, sx, sy, w, h, transform, dx, dy, to, from, p)) return;
    p.palette = SourcePalette(source, palette);
    if (p.palette == nullptr) return;
    Blit_SpecialAlphaImageIndexed(to, from, &p, ToNativeColor(GetColor()));
}

void Graphics16::FillHLineT(int u, int du, int v, int dv, Image* texture, void* row, int x, int count,
                            unsigned palette) {
    if (texture == nullptr || m_image == nullptr || row == nullptr) return;
    // Kept inside the target's row.
    int64_t from = std::max<int64_t>(x, 0), to = std::min<int64_t>(static_cast<int64_t>(x) + count, m_image->GetWidth());
    if (to <= from) return;
    // With x = -3 and count = 10, three pixels fall off the left: the texture position moves 3
    // steps and 7 pixels are drawn from column 0.
    int skip = static_cast<int>(from - x);
    u = Clamp32(u + static_cast<int64_t>(skip) * du);
    v = Clamp32(v + static_cast<int64_t>(skip) * dv);
    int n = static_cast<int>(to - from);
    bool opaque = GetOpacity() == 255;
    // Type 0 textures go through the palette and type 1 are 32-bit; other types draw nothing.
    if (texture->GetType() == 0) {
        if (opaque) {
            FillHLineTD16S8PK(u, du, v, dv, texture, row, static_cast<int>(from), n, palette);
        } else {
            FillHLineTD16S8PKO(u, du, v, dv, texture, row, static_cast<int>(from), n, palette,
                               static_cast<int>(GetOpacity()));
        }
    } else if (texture->GetType() == 1) {
        if (opaque) {
            FillHLineTD16S32A(u, du, v, dv, texture, row, static_cast<int>(from), n);
        } else {
            FillHLineTD16S32AO(u, du, v, dv, texture, row, static_cast<int>(from), n, static_cast<int>(GetOpacity()));
        }
    }
}
