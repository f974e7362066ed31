#pragma once
#include <cstdint>

#include "promo/gfx/fixed.h"

// Four corners (top-left, top-right, bottom-right, bottom-left) of RGBA colours or (u, v).
struct VertexColorFloat {
    float c[4][4];
};
struct TexQuadrateFloat {
    float p[4][2];
};

// The catalogue's 2D layer: sprite modules and pictures are queued as textured quads and
// drawn in order by Flush() under a portrait projection of 320 x 480 pixels, origin top
// left. All buffers are allocated once by the constructor; drawing allocates nothing.
class GraphicsXD {
public:
    static int const kQuadCapacity = 4000;
    static int const kQuadLimit = 3999;  // the queue takes at most this many quads
    static uint32_t const kAlphaFlag = 0x80000000u;

    GraphicsXD();
    ~GraphicsXD();

    virtual void BeginRendering() = 0;
    virtual void EndRendering() = 0;
    virtual void Flush() = 0;
    virtual void paintModule(short x, short y, short z, short w, short h, unsigned int texture, fixed* uv, int,
                             bool hasAlpha, float alpha, int colour, bool useVertexColours,
                             VertexColorFloat* colours) = 0;

    void setColor(unsigned int rgba);  // 0xRRGGBBAA: the colour of the immediate primitives
    unsigned int quadCount() const { return m_count; }

protected:
    uint32_t* m_flags;
    uint32_t* m_textures;
    float* m_alphas;
    uint32_t* m_colours;         // 0x00RRGGBB
    uint32_t m_colour;           // 0xRRGGBBAA
    uint8_t* m_useVertexColours;
    float m_r, m_g, m_b, m_a;
    uint32_t m_count;
    float* m_vertexColours;      // 16 per quad
    uint16_t* m_indices;         // 6 per quad
    int16_t* m_vertices;         // 12 per quad
    TexQuadrateFixed* m_uvs;
    int m_savedMatrixMode;

private:
    GraphicsXD(GraphicsXD const&) = delete;
    GraphicsXD& operator=(GraphicsXD const&) = delete;
};

class Graphics2D final : public GraphicsXD {
public:
    static int const kCircleVertices = 100;

    Graphics2D();
    ~Graphics2D();

    void BeginRendering() override;
    void EndRendering() override;
    // Draws and empties the queue; an empty queue still leaves the matrices as it found them.
    void Flush() override;
    void paintModule(short x, short y, short z, short w, short h, unsigned int texture, fixed* uv, int,
                     bool hasAlpha, float alpha, int colour, bool useVertexColours,
                     VertexColorFloat* colours) override;

    void ClearScreen();

    // Immediate primitives in the current colour.
    void DrawLine(int x1, int y1, int x2, int y2);
    void DrawRect(int x, int y, int w, int h);
    void FillRect(int x, int y, int w, int h);
    void FillRectPointToPoint(int x1, int y1, int x2, int y2);
    void DrawCircle(int radius, int vertices, int cx, int cy, unsigned int colour);
    void DrawTexture(int texture, int x, int y, int w, int h, TexQuadrateFloat* uv, unsigned char alpha);

private:
    void DrawImmediate(unsigned int mode, float const* xy, int count);

    int16_t m_circle[kCircleVertices * 2];
    float m_circleColours[kCircleVertices * 4];
};
