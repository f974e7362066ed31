/*
 * Draws clipped 2D shapes and image regions into a target image in software. A drawing call first
 * adds the translation, then trims the shape to the clip rectangle and passes what remains to
 * routines that do neither. Triangles and textured polygons go through CSpanGenerator, where
 * Prepare must succeed before edges are emitted, because it sets the row range and resets the
 * rows. SetImage comes before any drawing, since the clip rectangle is empty until then. Clip
 * edges are 16-bit image coordinates, with right and bottom exclusive.
 */
#include "social/gfx/NuveloGraphics.h"

#include <cstddef>
#include <utility>

#include "platform/Graphics.h"
#include "social/gfx/NuveloImage.h"
#include "social/gfx/NuveloMath.h"

namespace nuvelo {

namespace {

// Keeps the low 16 bits, so values outside the int16_t range wrap: 40000 becomes -25536.
int16_t Short(long v) {
    return static_cast<int16_t>(static_cast<uint16_t>(static_cast<unsigned long>(v)));
}

// Saturates at the int limits where a plain cast would wrap.
int Clamp32(int64_t v) {
    return v > 0x7FFFFFFF ? 0x7FFFFFFF : (v < -0x7FFFFFFF - 1 ? -0x7FFFFFFF - 1 : static_cast<int>(v));
}

// Floor division on 64-bit values: remainder in 0..d-1 for d > 0.
void FloorDivMod64(int64_t n, int64_t d, int64_t& q, int64_t& r) {
    q = n / d;
    r = n % d;
    // C++ division rounds toward zero, so a remainder whose sign differs from the divisor's needs
    // one step down. For -7 / 2 the quotient -3 and remainder -1 become -4 and 1. The divisor must
    // not be zero.
    if (r != 0 && ((r < 0) != (d < 0))) {
        q -= 1;
        r += d;
    }
}

}  // namespace

// Left and right clip edges are equal, as are top and bottom, so nothing passes the clip until
// SetImage provides a size.
CNuveloGraphics::CNuveloGraphics()
    : m_clipLeft(0),
      m_clipTop(0),
      m_clipRight(0),
      m_clipBottom(0),
      m_savedLeft(0),
      m_savedTop(0),
      m_savedRight(0),
      m_savedBottom(0),
      m_translateX(0),
      m_translateY(0),
      m_scaleX(0),
      m_scaleY(0),
      m_scaleOffsetX(0),
      m_scaleOffsetY(0),
      m_colour(0xFF000000u),
      m_image(nullptr),
      m_textureBlend(false),
      m_shadow(false) {}

CNuveloGraphics::~CNuveloGraphics() = default;

// Takes a rectangle in translated coordinates and stores its edges in image coordinates.
void CNuveloGraphics::SetClip(int x, int y, int w, int h) {
    int16_t left = Short(static_cast<long>(x) + m_translateX);
    int16_t top = Short(static_cast<long>(y) + m_translateY);
    // The far edges are computed before the near ones are clamped, so a rectangle hanging over the
    // border shrinks and does not slide inwards: x = -10 with w = 50 gives 0 to 40. A rectangle
    // wholly outside ends up with right at or below left, which the drawing calls treat as empty.
    int16_t right = Short(static_cast<long>(left) + w);
    int16_t bottom = Short(static_cast<long>(top) + h);
    if (left < 0) left = 0;
    if (top < 0) top = 0;
    if (m_image != nullptr) {
        if (right > m_image->GetWidth()) right = Short(m_image->GetWidth());
        if (bottom > m_image->GetHeight()) bottom = Short(m_image->GetHeight());
    }
    m_clipLeft = left;
    m_clipTop = top;
    m_clipRight = right;
    m_clipBottom = bottom;
}

// Opens the clip to the whole image, or closes it to nothing when there is no image.
void CNuveloGraphics::ResetClip() {
    m_clipLeft = 0;
    m_clipTop = 0;
    m_clipRight = Short(m_image != nullptr ? m_image->GetWidth() : 0);
    m_clipBottom = Short(m_image != nullptr ? m_image->GetHeight() : 0);
}

// There is one slot, so a second save overwrites the first.
void CNuveloGraphics::SaveClip() {
    m_savedLeft = m_clipLeft;
    m_savedTop = m_clipTop;
    m_savedRight = m_clipRight;
    m_savedBottom = m_clipBottom;
}

// Goes through SetClip, which adds the translation in force now and limits the result to the
// current image again.
void CNuveloGraphics::LoadClip() {
    SetClip(m_savedLeft, m_savedTop, m_savedRight - m_savedLeft, m_savedBottom - m_savedTop);
}

void CNuveloGraphics::SetImage(CNuveloMutableImage* image) {
    m_image = image;
    // Must follow the assignment, as ResetClip takes its size from m_image. A null image is
    // accepted and leaves an empty clip.
    ResetClip();
    m_translateX = 0;
    m_translateY = 0;
}

// Turns a transform number into bits that both DrawRegion overloads test: 1 reverses source x, 2
// reverses source y and 4 exchanges the axes. Transform 3 gives both reversals, a half turn.
// Numbers outside 0 to 7 count as no transform.
int CNuveloGraphics::TransformToFlag(int transform) {
    static const int kFlags[8] = {0, 2, 1, 3, 6, 4, 7, 5};
    return transform >= 0 && transform < 8 ? kFlags[transform] : 0;
}

// Trims the destination to the clip and moves the source start by the same number of pixels, so
// the visible part shows the same texels as an unclipped draw. The source rectangle is not checked
// against the image size here.
void CNuveloGraphics::DrawRegion(CNuveloImage* image, int sx, int sy, int w, int h, int transform, int x, int y,
                                 unsigned palette) {
    x += m_translateX;
    y += m_translateY;
    int f = TransformToFlag(transform);
    int d = 0;
    // With the axes exchanged, h is the width on screen and w the height, so horizontal trimming
    // changes sy and h. Without bit 2, source rows run from right to left: at x = 90, h = 20 and a
    // right edge of 100, ten rows go and sy moves up by 10.
    if (f & 4) {
        if ((d = m_clipLeft - x) > 0) {
            if (f & 2) sy += d;
            h -= d;
            x = m_clipLeft;
        }
        if ((d = x + h - m_clipRight) > 0) {
            if (!(f & 2)) sy += d;
            h -= d;
        }
        if ((d = m_clipTop - y) > 0) {
            if (!(f & 1)) sx += d;
            w -= d;
            y = m_clipTop;
        }
        if ((d = y + w - m_clipBottom) > 0) {
            if (f & 1) sx += d;
            w -= d;
        }
    } else {
        // A trim moves the source start only if that screen edge shows the start of the source.
        // With x = -5, w = 20 and a left edge of 0, an unmirrored region gets sx + 5 and w = 15; a
        // mirrored one keeps sx and just loses width.
        if ((d = m_clipLeft - x) > 0) {
            if (!(f & 1)) sx += d;
            w -= d;
            x = m_clipLeft;
        }
        // The left trim has to come first, because this test uses the x and w it has already
        // changed.
        if ((d = x + w - m_clipRight) > 0) {
            if (f & 1) sx += d;
            w -= d;
        }
        if ((d = m_clipTop - y) > 0) {
            if (!(f & 2)) sy += d;
            h -= d;
            y = m_clipTop;
        }
        if ((d = y + h - m_clipBottom) > 0) {
            if (f & 2) sy += d;
            h -= d;
        }
    }
    // A region wholly outside the clip has been trimmed to zero or less in at least one direction.
    if (w < 1 || h < 1) {
        return;
    }
    DrawRegion_NoClip_NoTranslat(image, sx, sy, w, h, transform, x, y, palette);
}

void CNuveloGraphics::DrawImage(CNuveloImage* image, int x, int y, int anchor) {
    if (image == nullptr) {
        return;
    }
    int width = image->GetWidth();
    int height = image->GetHeight();
    // Bit 1 centres horizontally and wins over bit 8, which aligns the right edge; neither means
    // left. Bits 2 and 32 do the same vertically for centre and bottom. Halves round down, so a 15
    // x 10 image with anchor 3 at (50, 50) starts at (43, 45).
    if (anchor & 1) {
        x -= width >> 1;
    } else if (anchor & 8) {
        x -= width;
    }
    if (anchor & 2) {
        y -= height >> 1;
    } else if (anchor & 32) {
        y -= height;
    }
    DrawRegion(image, 0, 0, width, height, 0, x, y, 0);
}

void CNuveloGraphics::DrawLine(int x1, int y1, int x2, int y2) {
    // The clip goes in as position and size, and both arrays are in image coordinates. The end
    // points are read back from the array after clipping, and a result of 0 means there is nothing
    // to draw.
    int rect[4] = {m_clipLeft, m_clipTop, m_clipRight - m_clipLeft, m_clipBottom - m_clipTop};
    int line[4] = {x1 + m_translateX, y1 + m_translateY, x2 + m_translateX, y2 + m_translateY};
    if (ClipLine(rect, line) != 0) {
        DrawLine_NoClip_NoTranslat(line[0], line[1], line[2], line[3]);
    }
}

// The sides lie on x + w and y + h themselves, one pixel beyond the last column and row of a w by
// h area.
void CNuveloGraphics::DrawRect(int x, int y, int w, int h) {
    DrawLine(x, y, x + w, y);
    DrawLine(x, y + h, x + w, y + h);
    DrawLine(x, y, x, y + h);
    DrawLine(x + w, y, x + w, y + h);
}

// Draws four straight sides, then a full circle at each corner with the clip narrowed so that one
// quarter shows.
void CNuveloGraphics::DrawRoundRect(int x, int y, int w, int h, int rx, int ry) {
    int16_t left = m_clipLeft, top = m_clipTop, right = m_clipRight, bottom = m_clipBottom;
    DrawLine(x + rx, y, x + w - rx, y);
    DrawLine(x + rx, y + h, x + w - rx, y + h);
    DrawLine(x, y + ry, x, y + h - ry);
    DrawLine(x + w, y + ry, x + w, y + h - ry);
    // The columns from x to x + rx inclusive number rx + 1, so the clip square needs the extra
    // pixel to hold both the outermost point and the centre line of the circle.
    SetClip(x, y, rx + 1, rx + 1);
    DrawCircle(x + rx, y + rx, rx);
    SetClip(x + w - rx, y, rx + 1, rx + 1);
    DrawCircle(x + w - rx, y + rx, rx);
    SetClip(x, y + h - rx, rx + 1, rx + 1);
    DrawCircle(x + rx, y + h - rx, rx);
    SetClip(x + w - rx, y + h - rx, rx + 1, rx + 1);
    DrawCircle(x + w - rx, y + h - rx, rx);
    // The edges are put back directly from the local copies. This adds no translation and leaves
    // the slot used by SaveClip untouched.
    m_clipLeft = left;
    m_clipTop = top;
    m_clipRight = right;
    m_clipBottom = bottom;
}

void CNuveloGraphics::FillTriangle(int x1, int y1, int x2, int y2, int x3, int y3) {
    Vertex2D v[3] = {{x1 + m_translateX, y1 + m_translateY, 0, 0},
                     {x2 + m_translateX, y2 + m_translateY, 0, 0},
                     {x3 + m_translateX, y3 + m_translateY, 0, 0}};
    int top = v[0].y, bottom = v[0].y;
    for (Vertex2D const& p : v) {
        if (p.y < top) top = p.y;
        if (p.y > bottom) bottom = p.y;
    }
    CSpanGenerator spans;
    // A triangle with no height, one outside the clip rows or one too tall for the row table stops
    // here, before its outline is drawn.
    if (spans.Prepare(top, bottom, m_clipTop, m_clipBottom) == 0) {
        return;
    }
    spans.EmitEdge(&v[0], &v[1]);
    spans.EmitEdge(&v[1], &v[2]);
    spans.EmitEdge(&v[2], &v[0]);
    for (int i = 0; i < spans.endRow - spans.firstRow; ++i) {
        SpanT const& row = spans.rows[i];
        FillRect(row.xStart, spans.firstRow + i, row.xEnd - row.xStart, 1);
    }
    // The outline covers the bottom row and right-hand pixels that the half-open spans leave out.
    // It takes the original corners because DrawLine adds the translation itself.
    DrawLine(x1, y1, x2, y2);
    DrawLine(x2, y2, x3, y3);
    DrawLine(x1, y1, x3, y3);
}

// Draws one textured row, stepping the texture position evenly from the span's start to its end.
// The clip's top and bottom are not consulted; y is checked only against the image height.
void CNuveloGraphics::DrawSpanT(int y, SpanT* span, CNuveloImage* image, unsigned palette, CFMath* math) {
    int width = span->xEnd - span->xStart;
    if (width < 1 || math == nullptr || m_image == nullptr || m_image->GetPixelData() == nullptr) {
        return;
    }
    int du = math->FastDiv(span->uEnd - span->uStart, width);
    int dv = math->FastDiv(span->vEnd - span->vStart, width);
    int u = span->uStart;
    int v = span->vStart;
    // A falling coordinate starts on the exclusive end of its range. Taking one off brings it into
    // the last texel: 16 << 12 is 65536, and 65535 >> 12 is 15.
    if (du < 0) u -= 1;
    if (dv < 0) v -= 1;
    int xStart = span->xStart;
    int xEnd = span->xEnd;
    // Pixels hidden on the left still advance the texture position. A span starting 4 pixels
    // before the clip begins at u + 4 * du; without this the texture would slide along the edge.
    if (m_clipLeft > xStart) {
        int skip = m_clipLeft - xStart;
        xStart = m_clipLeft;
        u += skip * du;
        v += skip * dv;
    }
    if (xEnd > m_clipRight) xEnd = m_clipRight;
    if (xEnd - xStart < 1 || y < 0 || y >= m_image->GetHeight()) {
        return;
    }
    uint8_t* row = m_image->GetPixelData() + static_cast<size_t>(y) * m_image->GetPitch();
    FillHLineT(u, du, v, dv, image, row, xStart, xEnd - xStart, palette);
}

// The rows a textured polygon covers are visited, none drawn: no software context of this
// system draws textured polygons.
void CNuveloGraphics::DrawPolyT(Vertex2D* v, int count) {
    // Reads the first vertex before the loop, so count must be at least 1.
    int top = v[0].y, bottom = v[0].y;
    for (int i = 1; i < count; ++i) {
        if (v[i].y < top) top = v[i].y;
        if (v[i].y > bottom) bottom = v[i].y;
    }
    CSpanGenerator spans;
    if (spans.Prepare(top, bottom, m_clipTop, m_clipBottom) == 0) {
        return;
    }
    for (int i = 0; i < count; ++i) {
        // The modulo closes the outline: with four vertices the last edge runs from v[3] back to
        // v[0].
        spans.EmitEdgeT(&v[i], &v[(i + 1) % count]);
    }
}

// Builds a dw by dh quad, mirrors or exchanges it by moving its corners, then turns it about (cx,
// cy). The texture corners keep a fixed order, so swapping left and right alone mirrors the
// picture. The position and the pivot go through the same conversion, while dw and dh are used as
// given.
void CNuveloGraphics::DrawRegion(CNuveloImage* image, int sx, int sy, int w, int h, int transform, int x, int y,
                                 int dw, int dh, int cx, int cy, int angle, unsigned palette) {
    x = ToRawX(x);
    y = ToRawY(y);
    CFMath::Point2D centre{ToRawX(cx), ToRawY(cy)};
    int f = TransformToFlag(transform);
    int left = x, right = x + dw, top = y, bottom = y + dh;
    if (f & 1) std::swap(left, right);
    if (f & 2) std::swap(top, bottom);
    CFMath::Point2D corners[4] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
    if (f & 4) {
        // Exchanged about the quad's centre.
        int mx = x + dw / 2, my = y + dh / 2;
        // Swaps the offsets from the centre. A 40 x 20 quad at (0, 0) has its centre at (20, 10),
        // so corner (0, 0) moves to (10, -10) and (40, 20) to (30, 30), giving 20 x 40 about the
        // same centre.
        for (auto& c : corners) c = CFMath::Point2D{mx + (c.y - my), my + (c.x - mx)};
    }
    int const texture[4][2] = {{sx, sy}, {sx + w, sy}, {sx + w, sy + h}, {sx, sy + h}};
    Vertex2D vertices[4];
    for (int i = 0; i < 4; ++i) {
        CFMath::Point2D turned{};
        CFMath::Rotate(turned, corners[i], centre, angle);
        vertices[i] = Vertex2D{turned.x, turned.y, texture[i][0], texture[i][1]};
    }
    DrawPoly4T(vertices, image, palette);
}

void CNuveloGraphics::DrawPoly3T(Vertex2D* v, CNuveloImage*, unsigned) {
    DrawPolyT(v, 3);
}

void CNuveloGraphics::DrawPoly4T(Vertex2D* v, CNuveloImage*, unsigned) {
    DrawPolyT(v, 4);
}

// ---- span generator

int CNuveloGraphics::CSpanGenerator::Prepare(int top, int bottom, int clipTopRow, int clipBottomRow) {
    clipTop = clipTopRow;
    clipBottom = clipBottomRow;
    firstRow = top > clipTopRow ? top : clipTopRow;
    endRow = bottom < clipBottomRow ? bottom : clipBottomRow;
    int count = endRow - firstRow;
    if (count < 1 || count >= kRows) {
        return 0;
    }
    for (int i = 0; i < count; ++i) {
        // Starts each row with its ends reversed, so crossings can only widen it. A row no edge
        // touches keeps a negative width and counts as empty.
        rows[i].xStart = 32767;
        rows[i].xEnd = -32768;
    }
    return 1;
}

void CNuveloGraphics::CSpanGenerator::EmitEdge(Vertex2D const* a, Vertex2D const* b) {
    Emit(a, b, false);
}

void CNuveloGraphics::CSpanGenerator::EmitEdgeT(Vertex2D const* a, Vertex2D const* b) {
    Emit(a, b, true);
}

// Walks an edge downwards and widens each row it crosses to include the crossing. The order of the
// two end points does not matter.
void CNuveloGraphics::CSpanGenerator::Emit(Vertex2D const* a, Vertex2D const* b, bool textured) {
    Vertex2D const* upper = a->y <= b->y ? a : b;
    Vertex2D const* lower = a->y <= b->y ? b : a;
    int y0 = upper->y > firstRow ? upper->y : firstRow;
    int count = (lower->y < endRow ? lower->y : endRow) - y0;
    // Horizontal edges and those outside the prepared rows leave here, so dy below is always
    // positive and can be divided by.
    if (count < 1) {
        return;
    }
    int64_t dy = static_cast<int64_t>(lower->y) - upper->y;
    int64_t dx = static_cast<int64_t>(lower->x) - upper->x;
    int64_t q = 0, r = 0, step = 0, rstep = 0;
    // Taking one off before the floor division and adding one after it rounds the crossing up to a
    // whole pixel. The remainder is kept for the loop, which then needs no division per row.
    FloorDivMod64(dx * (y0 - upper->y) - 1, dy, q, r);
    int64_t x = upper->x + q + 1;
    FloorDivMod64(dx, dy, step, rstep);
    int32_t u = upper->u << 12;
    int32_t v = upper->v << 12;
    for (int i = 0; i < count; ++i) {
        SpanT& row = rows[y0 - firstRow + i];
        int16_t at = Short(Clamp32(x));
        if (at < row.xStart) {
            row.xStart = at;
            if (textured) {
                row.uStart = u;
                row.vStart = v;
            }
        }
        if (at > row.xEnd) {
            row.xEnd = at;
            if (textured) {
                row.uEnd = u;
                row.vEnd = v;
            }
        }
        x += step;
        r += rstep;
        // Carries the accumulated fraction into x. From (0, 0) to (10, 4) the step is 2 with
        // remainder 2, and the rows get 0, 3, 5 and 8, which are 0, 2.5, 5 and 7.5 rounded up.
        if (r >= dy) {
            x += 1;
            r -= dy;
        }
    }
}

// ---- line clipping

int findRegion(int x, int y, int w, int h) {
    return ::findRegion(x, y, w, h);
}

// Forwards to the global function in the same way, and the :: is needed for the same reason.
int ClipLine(int* rect, int* line) {
    return ::ClipLine(rect, line);
}

}  // namespace nuvelo
