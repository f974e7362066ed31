#pragma once
#include <cstdint>

#include "engine/GLTMath.h"
#include "engine/GLTvec3D.h"
#include "social/gfx/NuveloGraphics.h"

namespace nuvelo {

// One texture batch: up to 512 quads of one texture and colour.
struct TexRegions {
    static constexpr int kQuads = 512;
    GLTvec3D vertices[kQuads * 4];
    GLTvertexUV uvs[kQuads * 4];
    int16_t texture;
    int16_t quads;
    uint32_t colour;
};

// The overlay's drawing context on OpenGL ES 1.1: the 480 x 320 landscape screen drawn into
// the 320 x 480 portrait viewport by a quarter turn, 16.16 vertex arrays, textured and
// plain quads, lines and triangles, scale, rotation and perspective brackets, and up to 32
// texture batches (batch mode is off unless switched on). Inside a run (BeginRun) textured
// quads that follow each other with the same texture and colour wait to go out in one draw
// (up to 512); any other drawing, state change or the run's end sends them first, so the
// screen shows the same picture in the same order. About 1.4 MB: made on the heap only,
// through Create.
class CNuveloGraphicsGL : public CNuveloGraphics {
public:
    static constexpr int kBatches = 32;

    static CNuveloGraphicsGL* Create();
    ~CNuveloGraphicsGL() override;

    void SetClip(int x, int y, int w, int h) override;
    void ResetClip() override;
    unsigned ToNativeColor(unsigned) override { return 0; }
    unsigned ToRGB24Color(unsigned) override { return 0; }
    void SetPixel(int, int, unsigned) override {}
    void DrawRegion_NoClip_NoTranslat(CNuveloImage* image, int sx, int sy, int w, int h, int transform, int x, int y,
                                      unsigned palette) override;
    void FillRect(int x, int y, int w, int h) override;
    void DrawArc(int, int, int, int) override {}
    void DrawLine_NoClip_NoTranslat(int x1, int y1, int x2, int y2) override;
    void DrawCircle(int, int, int) override {}
    void FillCircle(int, int, int) override {}
    void FillTriangle(int x1, int y1, int x2, int y2, int x3, int y3) override;
    void BeginDraw2D(int w, int h) override;
    void EndDraw2D() override;
    void BeginScale(float sx, float sy, int cx, int cy) override;
    void EndScale() override;
    void BeginScaleIn3D(float sx, float sy, int cx, int cy) override;
    void EndScaleIn3D() override;
    void EnableBatch(bool on) override { m_batchMode = on; }
    void BeginRun() override { ++m_runDepth; }
    void EndRun() override;
    void BeginDraw3D() override;
    void EndDraw3D() override;
    void BeginRotate(float angle, int cx, int cy) override;
    void EndRotate() override;
    void FillHLineT(int, int, int, int, CNuveloImage*, void*, int, int, unsigned) override {}

    void ResetRegions();
    // Adds one quad to the batch of that texture and colour; past the batches or a batch's
    // quads the quad is drawn at once instead.
    void AddRegion(int texture, int colour, GLTvec3D const* vertices, GLTvertexUV const* uvs);
    // Draws every batch in use, then empties them.
    void RenderRegions();
    int GetBatchCount() const { return m_batchCount; }
    uint32_t GetDepth() const { return m_depth; }

private:
    CNuveloGraphicsGL();
    void DrawQuad(uint32_t texture, uint32_t colour, GLTvec3D const* vertices, GLTvertexUV const* uvs);
    void DrawQuads(TexRegions const& quads);   // a batch's quads in its texture and colour
    void FlushRun();   // the waiting quads of the run, drawn now
    void SetGLColor(uint32_t colour);
    void SetClipForScale(float sx, float sy, float tx, float ty);

    TexRegions m_batches[kBatches];
    int32_t m_batchCount;
    uint16_t m_indices[TexRegions::kQuads * 6];
    uint32_t m_depth;
    bool m_batchMode;
    int m_runDepth = 0;
    TexRegions m_run;   // the run's waiting quads (texture, colour, count)
};

// Multiplies the current matrix by a perspective projection.
void PerspectiveMatrix(float fovy, float aspect, float zNear, float zFar);

}  // namespace nuvelo
