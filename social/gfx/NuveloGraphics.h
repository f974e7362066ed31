#pragma once
#include <cstdint>

namespace nuvelo {

class CNuveloImage;
class CNuveloMutableImage;
class CFMath;

// The overlay's drawing context: clip rectangle with one saved clip, a translation, the
// colour (ARGB) with its opacity, texture-blend and shadow flags and an optional target
// image; it clips image regions and lines and draws outlines itself, a subclass makes the
// pixels. Coordinates are those of the 480 x 320 landscape screen, origin top-left.
class CNuveloGraphics {
public:
    // One row of a span table: x start and end, u and v at both ends (12-bit fixed point).
    struct SpanT {
        int16_t xStart;
        int16_t xEnd;
        int32_t uStart;
        int32_t uEnd;
        int32_t vStart;
        int32_t vEnd;
    };
    struct Vertex2D {
        int32_t x, y, u, v;
    };
    // The rows a polygon covers, at most 319, each widened by the edges emitted.
    class CSpanGenerator {
    public:
        static const int kRows = 320;
        int Prepare(int top, int bottom, int clipTop, int clipBottom);
        void EmitEdge(Vertex2D const* a, Vertex2D const* b);
        void EmitEdgeT(Vertex2D const* a, Vertex2D const* b);

        int firstRow = 0;
        int endRow = 0;
        int clipTop = 0;
        int clipBottom = 0;
        SpanT rows[kRows];

    private:
        void Emit(Vertex2D const* a, Vertex2D const* b, bool textured);
    };

    CNuveloGraphics();
    virtual ~CNuveloGraphics();
    CNuveloGraphics(CNuveloGraphics const&) = delete;
    CNuveloGraphics& operator=(CNuveloGraphics const&) = delete;

    virtual void SetClip(int x, int y, int w, int h);
    virtual void ResetClip();
    virtual void SaveClip();
    virtual void LoadClip();
    virtual unsigned ToNativeColor(unsigned colour) = 0;
    virtual unsigned ToRGB24Color(unsigned colour) = 0;
    virtual void SetPixel(int x, int y, unsigned colour) = 0;
    virtual void DrawRegion(CNuveloImage* image, int sx, int sy, int w, int h, int transform, int x, int y,
                            unsigned palette);
    virtual void DrawImage(CNuveloImage* image, int x, int y, int anchor);
    virtual void DrawRegion_NoClip_NoTranslat(CNuveloImage* image, int sx, int sy, int w, int h, int transform,
                                              int x, int y, unsigned palette) = 0;
    virtual void FillRect(int x, int y, int w, int h) = 0;
    virtual void DrawArc(int, int, int, int) = 0;
    virtual void DrawLine(int x1, int y1, int x2, int y2);
    virtual void DrawLine_NoClip_NoTranslat(int x1, int y1, int x2, int y2) = 0;
    virtual void DrawCircle(int cx, int cy, int r) = 0;
    virtual void FillCircle(int cx, int cy, int r) = 0;
    virtual void FillTriangle(int x1, int y1, int x2, int y2, int x3, int y3);
    virtual void BeginDraw2D(int, int) {}
    virtual void EndDraw2D() {}
    virtual void BeginScale(float, float, int, int) {}
    virtual void EndScale() {}
    virtual void BeginScaleIn3D(float, float, int, int) {}
    virtual void EndScaleIn3D() {}
    virtual void EnableBatch(bool) {}
    // A run: quads drawn between BeginRun and EndRun one after another with the same picture
    // and colour may reach the screen in one draw, still in the order drawn. Runs nest; the
    // caller draws nothing but through this object in between.
    virtual void BeginRun() {}
    virtual void EndRun() {}
    virtual void BeginDraw3D() {}
    virtual void EndDraw3D() {}
    virtual void BeginRotate(float, int, int) {}
    virtual void EndRotate() {}
    virtual void FillHLineT(int u, int du, int v, int dv, CNuveloImage* image, void* line, int x, int count,
                            unsigned palette) = 0;

    void SetImage(CNuveloMutableImage* image);
    CNuveloMutableImage* GetImage() const { return m_image; }
    // Red, green and blue from 0xRRGGBB; higher bits are OR-ed into the alpha byte.
    void SetColor(unsigned rgb) { m_colour = (m_colour & 0xFF000000u) | rgb; }
    void SetOpacity(unsigned alpha) { m_colour = (m_colour & 0x00FFFFFFu) | ((alpha & 0xFFu) << 24); }
    void SetARGBColor(unsigned argb) { m_colour = argb; }
    unsigned GetColor() const { return m_colour; }
    void EnableTextureBlend(bool on) { m_textureBlend = on; }
    void EnableShadow(bool on) { m_shadow = on; }
    bool IsTextureBlend() const { return m_textureBlend; }
    bool IsShadow() const { return m_shadow; }
    int GetClipX() const { return m_clipLeft - m_translateX; }
    int GetClipY() const { return m_clipTop - m_translateY; }
    int GetClipWidth() const { return m_clipRight - m_clipLeft; }
    int GetClipHeight() const { return m_clipBottom - m_clipTop; }
    int ToRawX(int x) const { return x + m_translateX; }
    int ToRawY(int y) const { return y + m_translateY; }
    static int TransformToFlag(int transform);
    void DrawRect(int x, int y, int w, int h);
    void DrawRoundRect(int x, int y, int w, int h, int rx, int ry);

    // The software path's textured spans and polygons (no pixel is written by the polygons).
    void DrawSpanT(int y, SpanT* span, CNuveloImage* image, unsigned palette, CFMath* math);
    void DrawPoly3T(Vertex2D* vertices, CNuveloImage* image, unsigned palette);
    void DrawPoly4T(Vertex2D* vertices, CNuveloImage* image, unsigned palette);
    // The region stretched to dw x dh at (x, y) (mirrored and exchanged by the transform's
    // flags) and turned by angle (1/4096 of a turn) about (cx, cy), as a textured quad.
    void DrawRegion(CNuveloImage* image, int sx, int sy, int w, int h, int transform, int x, int y, int dw, int dh,
                    int cx, int cy, int angle, unsigned palette);

protected:
    void DrawPolyT(Vertex2D* vertices, int count);

    int16_t m_clipLeft, m_clipTop, m_clipRight, m_clipBottom;
    int16_t m_savedLeft, m_savedTop, m_savedRight, m_savedBottom;
    int16_t m_translateX, m_translateY;
    float m_scaleX, m_scaleY, m_scaleOffsetX, m_scaleOffsetY;
    unsigned m_colour;
    CNuveloMutableImage* m_image;
    bool m_textureBlend;
    bool m_shadow;
};

// Region code of a point against a box at the origin: 1 above, else 2 below; plus 4 right,
// else 8 left.
int findRegion(int x, int y, int w, int h);
// rect: left, top, width, height; line: x1, y1, x2, y2 clipped in place. 1 when a part
// remains (0: the line is left as it was).
int ClipLine(int* rect, int* line);

// A run for the scope of a loop of quads (see BeginRun).
class DrawRun {
public:
    explicit DrawRun(CNuveloGraphics* g) : m_g(g) {
        if (m_g != nullptr) m_g->BeginRun();
    }
    ~DrawRun() {
        if (m_g != nullptr) m_g->EndRun();
    }
    DrawRun(DrawRun const&) = delete;
    DrawRun& operator=(DrawRun const&) = delete;

private:
    CNuveloGraphics* m_g;
};

}  // namespace nuvelo
