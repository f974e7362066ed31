#pragma once
#include <cstdint>

class Image;
class MutableImage;
struct BlitParam;

// Region code of a point against a box at the origin: 1 above (y < 0), else 2 below
// (y >= h); plus 4 right (x >= w), else 8 left (x < 0).
int findRegion(int x, int y, int w, int h);
// rect: x, y, width, height; line: x1, y1, x2, y2, clipped in place (Cohen-Sutherland). 1
// when a part remains (0: the line is left as it was).
int ClipLine(int* rect, int* line);

// Fixed-point helpers of the software polygon path. The reciprocal table is the object's.
class CFMath {
public:
    CFMath();
    // The low 32 bits of the 64-bit product shifted right (arithmetically) by shift.
    static int MulShift(int a, int b, int shift);
    // n / d rounded toward zero through the reciprocal of d (shift 31) with the sign of n;
    // divisors outside 1..4096 divide plainly, 0 gives 0.
    int FastFloorDivF12(int n, int d) const;

private:
    static const int kMaxDivisor = 4096;
    uint32_t m_reciprocal[kMaxDivisor + 1];
};

// A software 2D renderer over an image in memory: clip and translation stacks, colour and
// opacity, and the device-independent operations; Graphics16 makes the pixels of RGB565
// images. Coordinates given to the drawing operations are moved by the translation.
class Graphics {
public:
    struct point2d {
        int x, y;
    };
    struct Vertex2D {
        point2d pos;
        point2d tex;
    };
    // One row of a span table (u and v in 20.12 fixed point); empty: left 32767, right -32768.
    struct SpanT {
        int16_t left;
        int16_t right;
        int uLeft, uRight, vLeft, vRight;
    };
    // The rows a polygon covers (fewer than 320). Its edge emitters add nothing: spans stay
    // empty, so triangles come out as outlines and textured polygons draw nothing.
    class CSpanGenerator {
    public:
        static const int kRows = 319;
        bool Prepare(int top, int bottom, int clipTop, int clipBottom);
        void EmitEdge(Vertex2D const*, Vertex2D const*) {}
        void EmitEdgeT(Vertex2D const*, Vertex2D const*) {}

        int firstRow = 0;
        int lastRow = 0;   // exclusive
        int clipTop = 0;
        int clipBottom = 0;
        SpanT rows[kRows];
    };

    static const int kStackDepth = 8;

    Graphics();
    virtual ~Graphics() {}
    Graphics(Graphics const&) = delete;
    Graphics& operator=(Graphics const&) = delete;

    virtual unsigned ToNativeColor(unsigned colour) = 0;
    virtual unsigned ToRGB24Color(unsigned colour) = 0;
    virtual void SetPixel(int x, int y, unsigned value) = 0;
    virtual void DrawRegion_NoClip_NoTranslat(Image* source, int sx, int sy, int w, int h, int transform, int dx,
                                              int dy, unsigned palette) = 0;
    virtual void DrawRegion_SpecialAlphaImage(Image* source, int sx, int sy, int w, int h, int transform, int dx,
                                              int dy, unsigned palette) = 0;
    virtual void FillRect(int x, int y, int w, int h) = 0;
    virtual void fillRect(int x, int y, int w, int h) = 0;
    virtual void FloodFill(int x, int y, int colour) = 0;
    virtual void DrawLine_NoClip_NoTranslat(int x1, int y1, int x2, int y2) = 0;
    virtual void DrawCircle(int cx, int cy, int r) = 0;
    virtual void FillHLineT(int u, int du, int v, int dv, Image* texture, void* row, int x, int count,
                            unsigned palette) = 0;

    void SetImage(MutableImage* image);
    MutableImage* GetImage() const { return m_image; }

    void ResetClip();
    void SetClip(int x, int y, int w, int h);
    void PushClip(int x, int y, int w, int h);
    void PopClip();
    int GetClipX() const { return m_clip->x1; }
    int GetClipY() const { return m_clip->y1; }
    int GetClipWidth() const { return m_clip->x2 - m_clip->x1; }
    int GetClipHeight() const { return m_clip->y2 - m_clip->y1; }

    void Translate(int x, int y);
    void PushTranslate(int x, int y);
    int PopTranslate();
    void ResetTranslate();
    int GetTranslateX() const { return m_translateX; }
    int GetTranslateY() const { return m_translateY; }
    int ToRawX(int x) const { return x + m_translateX; }
    int ToRawY(int y) const { return y + m_translateY; }

    void SetColor(unsigned rgb);
    void SetOpacity(unsigned alpha);
    unsigned GetOpacity() const { return m_colours[m_colourIndex] >> 24; }
    unsigned GetColor() const { return m_colours[m_colourIndex]; }

    static int GetAnchorAdjustmentX(int width, int height, int transform, int anchor);
    static int GetAnchorAdjustmentY(int width, int height, int transform, int anchor);

    void DrawLine(int x1, int y1, int x2, int y2);
    void FillTriangle(int x1, int y1, int x2, int y2, int x3, int y3);
    void DrawPoly3T(Vertex2D* vertices, Image* texture, unsigned palette);
    void DrawPoly4T(Vertex2D* vertices, Image* texture, unsigned palette);
    void DrawSpanT(int row, SpanT* span, Image* texture, unsigned palette, CFMath* math);
    void DrawRegion(Image*, int, int, int, int, int, int, int, int) {}
    void DrawRegion(Image*, int, int, int, int, int, int, int) {}
    void DrawImage(Image*, int, int, int) {}

protected:
    struct Clip {
        int16_t x1, y1, x2, y2;   // x2, y2 exclusive
    };
    void DrawPolyT(Vertex2D* vertices, int count, Image* texture, unsigned palette);

    Clip* m_clip;
    int16_t m_translateX;
    int16_t m_translateY;
    Clip m_clips[kStackDepth];
    int16_t m_clipDepth;
    point2d m_translations[kStackDepth];
    int m_translateDepth;
    unsigned m_colours[kStackDepth];
    int m_colourIndex;
    MutableImage* m_image;
};

// Draws into 16-bit RGB565 images. Operations that would reach outside the target image
// (or read outside a source) draw nothing there.
class Graphics16 : public Graphics {
public:
    unsigned ToNativeColor(unsigned colour) override;
    unsigned ToRGB24Color(unsigned colour) override;
    void SetPixel(int x, int y, unsigned value) override;
    void DrawRegion_NoClip_NoTranslat(Image* source, int sx, int sy, int w, int h, int transform, int dx, int dy,
                                      unsigned palette) override;
    void DrawRegion_SpecialAlphaImage(Image* source, int sx, int sy, int w, int h, int transform, int dx, int dy,
                                      unsigned palette) override;
    void FillRect(int x, int y, int w, int h) override;
    void fillRect(int x, int y, int w, int h) override { FillRect(x, y, w, h); }
    void FloodFill(int x, int y, int colour) override;
    void DrawLine_NoClip_NoTranslat(int x1, int y1, int x2, int y2) override;
    void DrawCircle(int cx, int cy, int r) override;
    void FillHLineT(int u, int du, int v, int dv, Image* texture, void* row, int x, int count,
                    unsigned palette) override;

private:
    uint8_t* Pixel(int x, int y) const;
    bool Inside(int x, int y) const;
    bool RegionBlit(Image* source, int sx, int sy, int w, int h, int transform, int dx, int dy, void*& to,
                    void const*& from, BlitParam& p);
};
