/*
 * Turns the overlay's images, rectangles, lines and triangles into fixed-point vertex arrays and
 * sends them to OpenGL ES through g_gl. An image quad waits in a batch until RenderRegions, waits
 * in the run's buffer until FlushRun, or is drawn at once. A 2D or 3D pass pushes a projection and
 * a modelview matrix that EndDraw2D pops, so begin and end calls must be paired. Rectangles,
 * lines, triangles and matrix changes send the waiting run first, because queued vertices are
 * transformed by the matrix current when they are sent.
 */
#include "social/gfx/NuveloGraphicsGL.h"

#include <cmath>

#include "engine/GLDispatch.h"
#include "social/gfx/NuveloImage.h"

namespace nuvelo {

namespace {

const GLfixed kWhite = 0x10000;
// Two triangles sharing the diagonal 0-2, for corners in the order Corners writes them: top left,
// bottom left, bottom right, top right.
const GLushort kQuadIndices[6] = {0, 3, 2, 0, 2, 1};
// In 16.16 this is 1/256 of a unit. The 2D depth range is 200 units, so it holds 51200 steps, each
// a little over one level of a 16-bit depth buffer.
const uint32_t kDepthStep = 256;

// Maps 0..255 to 0..1.0 in 16.16, truncating: 255 gives 65536 and 128 gives 32896.
GLfixed Channel(uint32_t c) {
    return static_cast<GLfixed>(static_cast<float>(c) / 255.0f * 65536.0f);
}

// The shift is done unsigned because shifting a negative int left was undefined before C++20; -1
// becomes 0xFFFF0000, which is -1.0. Whole values must fit in 16 signed bits.
GLfixed Fixed(int v) {
    return static_cast<GLfixed>(static_cast<uint32_t>(v) << 16);
}

void Corners(GLTvec3D* v, int x, int y, int w, int h, int32_t z) {
    v[0] = GLTvec3D(Fixed(x), Fixed(y), z);
    v[1] = GLTvec3D(Fixed(x), Fixed(y + h), z);
    v[2] = GLTvec3D(Fixed(x + w), Fixed(y + h), z);
    v[3] = GLTvec3D(Fixed(x + w), Fixed(y), z);
}

}  // namespace

CNuveloGraphicsGL* CNuveloGraphicsGL::Create() {
    return new CNuveloGraphicsGL();
}

CNuveloGraphicsGL::CNuveloGraphicsGL()
    : m_batches(), m_batchCount(0), m_indices(), m_depth(0), m_batchMode(false), m_run() {
    ResetRegions();
    EnableBatch(false);
}

CNuveloGraphicsGL::~CNuveloGraphicsGL() = default;

// Empties the batches without drawing them and builds the index table shared by batches and runs.
// Quad 1 gets 4, 7, 6, 4, 6, 5; the highest index, 2047, fits the 16-bit type.
void CNuveloGraphicsGL::ResetRegions() {
    m_batchCount = 0;
    for (int q = 0; q < TexRegions::kQuads; ++q) {
        uint16_t base = static_cast<uint16_t>(4 * q);
        uint16_t* at = m_indices + 6 * q;
        at[0] = base;
        at[1] = static_cast<uint16_t>(base + 3);
        at[2] = static_cast<uint16_t>(base + 2);
        at[3] = base;
        at[4] = static_cast<uint16_t>(base + 2);
        at[5] = static_cast<uint16_t>(base + 1);
    }
}

void CNuveloGraphicsGL::SetGLColor(uint32_t c) {
    g_gl.Color4x(Channel((c >> 16) & 0xFF), Channel((c >> 8) & 0xFF), Channel(c & 0xFF), Channel(c >> 24));
}

// The box is stored in screen coordinates, translation already added, and replaces the old clip
// instead of intersecting it.
void CNuveloGraphicsGL::SetClip(int x, int y, int w, int h) {
    m_clipLeft = static_cast<int16_t>(x + m_translateX);
    m_clipTop = static_cast<int16_t>(y + m_translateY);
    m_clipRight = static_cast<int16_t>(m_clipLeft + w);
    m_clipBottom = static_cast<int16_t>(m_clipTop + h);
}

void CNuveloGraphicsGL::ResetClip() {
    m_clipLeft = 0;
    m_clipTop = 0;
    m_clipRight = 480;
    m_clipBottom = 320;
}

void CNuveloGraphicsGL::DrawQuad(uint32_t texture, uint32_t colour, GLTvec3D const* vertices, GLTvertexUV const* uvs) {
    if (m_runDepth > 0) {
        // A run holds a single texture and colour, so a quad that differs, or a full buffer, sends
        // the waiting quads first and then starts afresh.
        if (m_run.quads > 0 && (m_run.texture != static_cast<int16_t>(texture) || m_run.colour != colour ||
                                m_run.quads >= TexRegions::kQuads)) {
            FlushRun();
        }
        m_run.texture = static_cast<int16_t>(texture);
        m_run.colour = colour;
        // The corners are copied because callers pass local arrays that are gone by the time the
        // run is sent.
        for (int i = 0; i < 4; ++i) {
            m_run.vertices[m_run.quads * 4 + i] = vertices[i];
            m_run.uvs[m_run.quads * 4 + i] = uvs[i];
        }
        ++m_run.quads;
        return;
    }
    g_gl.Enable(GL_TEXTURE_2D);
    g_gl.Enable(GL_BLEND);
    g_gl.BindTexture(GL_TEXTURE_2D, texture);
    g_gl.TexEnvx(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    g_gl.EnableClientState(GL_VERTEX_ARRAY);
    g_gl.VertexPointer(3, GL_FIXED, 0, vertices);
    g_gl.EnableClientState(GL_TEXTURE_COORD_ARRAY);
    g_gl.TexCoordPointer(2, GL_FIXED, 0, uvs);
    SetGLColor(colour);
    g_gl.DrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, kQuadIndices);
    // The current colour is GL state and would tint later textured drawing, so it goes back to
    // white.
    g_gl.Color4x(kWhite, kWhite, kWhite, kWhite);
}

void CNuveloGraphicsGL::DrawQuads(TexRegions const& quads) {
    g_gl.Enable(GL_TEXTURE_2D);
    // The name is kept as a signed 16-bit value; going through uint16_t undoes the sign, so 40000,
    // stored as -25536, comes back as 40000.
    g_gl.BindTexture(GL_TEXTURE_2D, static_cast<GLuint>(static_cast<uint16_t>(quads.texture)));
    g_gl.TexEnvx(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    g_gl.EnableClientState(GL_VERTEX_ARRAY);
    g_gl.VertexPointer(3, GL_FIXED, 0, quads.vertices);
    g_gl.EnableClientState(GL_TEXTURE_COORD_ARRAY);
    g_gl.TexCoordPointer(2, GL_FIXED, 0, quads.uvs);
    SetGLColor(quads.colour);
    g_gl.DrawElements(GL_TRIANGLES, quads.quads * 6, GL_UNSIGNED_SHORT, m_indices);
    g_gl.Color4x(kWhite, kWhite, kWhite, kWhite);
}

// Blending is enabled here because DrawQuads leaves it alone, while DrawQuad enables it for a quad
// drawn outside a run. The nesting depth is untouched, so an open run goes on collecting
// afterwards.
void CNuveloGraphicsGL::FlushRun() {
    if (m_run.quads == 0) return;
    g_gl.Enable(GL_BLEND);
    DrawQuads(m_run);
    m_run.quads = 0;
}

void CNuveloGraphicsGL::EndRun() {
    // Only the outermost end sends the quads; an end without a begin does nothing.
    if (m_runDepth > 0 && --m_runDepth == 0) FlushRun();
}

void CNuveloGraphicsGL::DrawRegion_NoClip_NoTranslat(CNuveloImage* image, int sx, int sy, int w, int h, int transform,
                                                     int x, int y, unsigned) {
    CGLImage* texture = static_cast<CGLImage*>(image);
    if (texture == nullptr || texture->IsNull()) {
        return;
    }
    float width = static_cast<float>(texture->GetWidth());
    float height = static_cast<float>(texture->GetHeight());
    if (width <= 0 || height <= 0) {
        return;
    }
    auto s = [&](int column) { return static_cast<int32_t>(static_cast<float>(column) / width * 65536.0f); };
    // Rows count down from the top while t counts up from the bottom: row 0 gives 65536 and the
    // last edge gives 0. In a texture 64 high, row 16 gives 49152.
    auto t = [&](int row) { return static_cast<int32_t>((height - static_cast<float>(row)) / height * 65536.0f); };
    GLTvertexUV tl{s(sx), t(sy)}, bl{s(sx), t(sy + h)}, br{s(sx + w), t(sy + h)}, tr{s(sx + w), t(sy)};
    // Row 1 flips top to bottom, row 2 mirrors left to right and row 3 does both; rows 4 to 7 also
    // exchange the axes, row 6 being a quarter turn clockwise.
    static const int kCorner[8][4] = {
        // which source corner (0 tl, 1 bl, 2 br, 3 tr) each vertex takes
        {0, 1, 2, 3}, {1, 0, 3, 2}, {3, 2, 1, 0}, {2, 3, 0, 1},
        {2, 1, 0, 3}, {3, 0, 1, 2}, {1, 2, 3, 0}, {0, 3, 2, 1},
    };
    GLTvertexUV const source[4] = {tl, bl, br, tr};
    // A transform outside 0..7 draws the region unturned.
    int row = transform >= 0 && transform < 8 ? transform : 0;
    GLTvertexUV uvs[4];
    for (int i = 0; i < 4; ++i) uvs[i] = source[kCorner[row][i]];
    GLTvec3D vertices[4];
    Corners(vertices, x, y, w, h, static_cast<int32_t>(m_depth));
    if (!m_textureBlend) {
        // This overwrites the stored colour, so rectangles and lines drawn later are opaque white
        // too until a colour is set again.
        m_colour = 0xFFFFFFFFu;
    }
    if (m_batchMode) {
        // Each batched quad gets its own depth, since batches are drawn grouped by texture and not
        // in call order. A larger z is nearer the viewer, so the depth test keeps later opaque
        // quads on top.
        m_depth += kDepthStep;
        AddRegion(static_cast<int>(texture->GLName()), static_cast<int>(m_colour), vertices, uvs);
        return;
    }
    DrawQuad(texture->GLName(), m_colour, vertices, uvs);
    // The shadow is the same picture squeezed to half height directly below the image, at a
    // quarter of its alpha: 200 becomes 50. Batched quads have returned above and get none. Inside
    // a run the changed alpha sends the waiting quads.
    if (m_shadow) {
        GLTvec3D shadow[4];
        Corners(shadow, x, y + h, w, h / 2, static_cast<int32_t>(m_depth));
        uint32_t faint = (m_colour & 0x00FFFFFFu) | (((m_colour >> 24) / 4) << 24);
        DrawQuad(texture->GLName(), faint, shadow, uvs);
    }
}

void CNuveloGraphicsGL::AddRegion(int texture, int colour, GLTvec3D const* vertices, GLTvertexUV const* uvs) {
    int16_t name = static_cast<int16_t>(texture);
    int found = -1;
    for (int i = 0; i < m_batchCount; ++i) {
        if (m_batches[i].texture == name && m_batches[i].colour == static_cast<uint32_t>(colour)) {
            found = i;
            break;
        }
    }
    if (found < 0 && m_batchCount < kBatches) {
        found = m_batchCount++;
        m_batches[found].texture = name;
        m_batches[found].colour = static_cast<uint32_t>(colour);
        m_batches[found].quads = 0;
    }
    // A full batch is not continued in a second one: the search would find the full one again for
    // the same texture and colour.
    if (found < 0 || m_batches[found].quads >= TexRegions::kQuads) {
        // No room: this quad is drawn now rather than written past the batches.
        DrawQuad(static_cast<uint32_t>(texture), static_cast<uint32_t>(colour), vertices, uvs);
        return;
    }
    TexRegions& batch = m_batches[found];
    for (int i = 0; i < 4; ++i) {
        batch.vertices[batch.quads * 4 + i] = vertices[i];
        batch.uvs[batch.quads * 4 + i] = uvs[i];
    }
    ++batch.quads;
}

void CNuveloGraphicsGL::RenderRegions() {
    FlushRun();
    // DrawQuads does not enable blending, so the batches rely on the state BeginDraw2D set.
    for (int i = 0; i < m_batchCount; ++i) DrawQuads(m_batches[i]);
    m_batchCount = 0;   // drawn once: a later pass or 3D pair does not draw them again
}

void CNuveloGraphicsGL::FillRect(int x, int y, int w, int h) {
    x += m_translateX;
    y += m_translateY;
    // Cutting the left side shortens the width by the same amount: with the clip at 0, x = -10 and
    // w = 30 become x = 0 and w = 20. The top works alike, and an empty result returns before any
    // GL call.
    if (x < m_clipLeft) {
        w -= m_clipLeft - x;
        x = m_clipLeft;
    }
    if (w <= 0) return;
    if (x + w > m_clipRight) w = m_clipRight - x;
    if (w <= 0) return;
    if (y < m_clipTop) {
        h -= m_clipTop - y;
        y = m_clipTop;
    }
    if (h <= 0) return;
    if (y + h > m_clipBottom) h = m_clipBottom - y;
    if (h <= 0) return;
    FlushRun();
    GLTvec3D vertices[4];
    Corners(vertices, x, y, w, h, static_cast<int32_t>(m_depth));
    if (m_batchMode) m_depth += kDepthStep;
    g_gl.PushMatrix();
    g_gl.Disable(GL_TEXTURE_2D);
    g_gl.EnableClientState(GL_VERTEX_ARRAY);
    g_gl.VertexPointer(3, GL_FIXED, 0, vertices);
    SetGLColor(m_colour);
    g_gl.DrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, kQuadIndices);
    g_gl.Color4x(kWhite, kWhite, kWhite, kWhite);
    g_gl.PopMatrix();
}

void CNuveloGraphicsGL::DrawLine_NoClip_NoTranslat(int x1, int y1, int x2, int y2) {
    FlushRun();
    int32_t z = static_cast<int32_t>(m_depth);
    GLTvec3D vertices[2] = {
        GLTvec3D(static_cast<int32_t>(static_cast<uint32_t>(2 * x1 + 1) << 15),
                 static_cast<int32_t>(static_cast<uint32_t>(2 * y1 + 1) << 15), z),
        GLTvec3D(static_cast<int32_t>(static_cast<uint32_t>(2 * x2 + 1) << 15),
                 static_cast<int32_t>(static_cast<uint32_t>(2 * y2 + 1) << 15), z)};
    if (m_batchMode) m_depth += kDepthStep;
    g_gl.Disable(GL_TEXTURE_2D);
    g_gl.PushMatrix();
    g_gl.EnableClientState(GL_VERTEX_ARRAY);
    g_gl.VertexPointer(3, GL_FIXED, 0, vertices);
    SetGLColor(m_colour);
    g_gl.DrawArrays(GL_LINES, 0, 2);
    g_gl.Color4x(kWhite, kWhite, kWhite, kWhite);
    g_gl.PopMatrix();
}

// Takes raw screen coordinates: neither translation nor clip is applied, and with two-component
// vertices z is 0 whatever m_depth holds.
void CNuveloGraphicsGL::FillTriangle(int x1, int y1, int x2, int y2, int x3, int y3) {
    FlushRun();
    GLfixed vertices[6] = {Fixed(x1), Fixed(y1), Fixed(x2), Fixed(y2), Fixed(x3), Fixed(y3)};
    static const GLushort kTriangle[3] = {0, 1, 2};
    g_gl.Disable(GL_TEXTURE_2D);
    g_gl.PushMatrix();
    g_gl.EnableClientState(GL_VERTEX_ARRAY);
    g_gl.VertexPointer(2, GL_FIXED, 0, vertices);
    SetGLColor(m_colour);
    g_gl.DrawElements(GL_TRIANGLES, 3, GL_UNSIGNED_SHORT, kTriangle);
    g_gl.Color4x(kWhite, kWhite, kWhite, kWhite);
    g_gl.PopMatrix();
}

void CNuveloGraphicsGL::BeginDraw2D(int w, int h) {
    FlushRun();
    m_depth = 0;
    // Batches still waiting are dropped here, so they must have been drawn by EndDraw2D or
    // RenderRegions before.
    m_batchCount = 0;
    // The depth test is chosen once per pass, so EnableBatch must be called before this to take
    // effect on it.
    if (m_batchMode) {
        g_gl.Enable(GL_DEPTH_TEST);
    } else {
        g_gl.Disable(GL_DEPTH_TEST);
    }
    g_gl.Clear(GL_DEPTH_BUFFER_BIT);
    SetARGBColor(0xFFFFFFFFu);
    g_gl.Disable(GL_CULL_FACE);
    g_gl.Disable(GL_ALPHA_TEST);
    g_gl.Enable(GL_TEXTURE_2D);
    g_gl.Enable(GL_BLEND);
    g_gl.Clear(GL_DEPTH_BUFFER_BIT);
    g_gl.MatrixMode(GL_PROJECTION);
    g_gl.PushMatrix();
    g_gl.LoadIdentity();
    g_gl.Viewport(0, 0, w, h);
    // Bottom is h and top is 0, which makes y grow downwards; near and far are -100 and 100.
    g_gl.Orthox(0, Fixed(w), Fixed(h), 0, static_cast<GLfixed>(0xFF9C0000u), 0x00640000);
    g_gl.MatrixMode(GL_MODELVIEW);
    g_gl.PushMatrix();
    g_gl.Color4x(kWhite, kWhite, kWhite, kWhite);
    g_gl.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    g_gl.LoadIdentity();
    // Together with the quarter turn this sends landscape (x, y) to portrait (w - y, x): with w =
    // 320, (0, 0) lands at (320, 0) and (480, 320) at (0, 480).
    g_gl.Translatex(Fixed(w), 0, 0);
    g_gl.Rotatex(Fixed(90), 0, 0, 0x10000);
}

void CNuveloGraphicsGL::EndDraw2D() {
    FlushRun();
    // Must come before the matrices are popped, as the batched vertices still need them.
    RenderRegions();
    g_gl.Flush();
    g_gl.MatrixMode(GL_MODELVIEW);
    g_gl.PopMatrix();
    g_gl.MatrixMode(GL_PROJECTION);
    g_gl.PopMatrix();
}

// Maps the clip box back through screen = scale * p + offset, so that clipping before the scale
// cuts at the same screen edges. With scale 2 and offset -240, 0..480 becomes 120..360. The clip
// is saved even for a zero scale, so the closing LoadClip has its match.
void CNuveloGraphicsGL::SetClipForScale(float sx, float sy, float tx, float ty) {
    SaveClip();
    float left = m_clipLeft, top = m_clipTop, right = m_clipRight, bottom = m_clipBottom;
    if (sx == 0 || sy == 0) {
        return;
    }
    SetClip(static_cast<int>((left - tx) / sx), static_cast<int>((top - ty) / sy),
            static_cast<int>((right - left) / sx), static_cast<int>((bottom - top) / sy));
}

void CNuveloGraphicsGL::BeginScale(float sx, float sy, int cx, int cy) {
    // Ending the pass draws what is waiting unscaled; the new pass starts with fresh matrices, a
    // cleared depth buffer and white as the colour.
    EndDraw2D();
    BeginDraw2D(320, 480);
    // This offset keeps (cx, cy) in place: for cx = 240 and a scale of 0.5 it is 120, and 240 *
    // 0.5 + 120 is 240 again.
    int tx = static_cast<int>(static_cast<float>(cx) * (1.0f - sx));
    int ty = static_cast<int>(static_cast<float>(cy) * (1.0f - sy));
    g_gl.Translatef(static_cast<float>(tx), static_cast<float>(ty), 0);
    g_gl.Scalef(sx, sy, 1);
    SetClipForScale(sx, sy, static_cast<float>(tx), static_cast<float>(ty));
}

void CNuveloGraphicsGL::EndScale() {
    EndDraw2D();
    BeginDraw2D(320, 480);
    LoadClip();
}

void CNuveloGraphicsGL::BeginScaleIn3D(float sx, float sy, int cx, int cy) {
    FlushRun();
    // No matrix is pushed here, so the factors and offsets are kept for EndScaleIn3D to undo them.
    m_scaleX = sx;
    m_scaleY = sy;
    m_scaleOffsetX = static_cast<float>(cx) * (1.0f - sx);
    m_scaleOffsetY = static_cast<float>(cy) * (1.0f - sy);
    g_gl.Translatef(m_scaleOffsetX, m_scaleOffsetY, 0);
    g_gl.Scalef(sx, sy, 1);
    SetClipForScale(sx, sy, m_scaleOffsetX, m_scaleOffsetY);
}

void CNuveloGraphicsGL::EndScaleIn3D() {
    FlushRun();
    // The inverse steps run in reverse order, scale first and then offset; a zero factor skips the
    // division.
    if (m_scaleX != 0 && m_scaleY != 0) {
        g_gl.Scalef(1.0f / m_scaleX, 1.0f / m_scaleY, 1);
    }
    g_gl.Translatef(-m_scaleOffsetX, -m_scaleOffsetY, 0);
    LoadClip();
}

void CNuveloGraphicsGL::BeginDraw3D() {
    // Closes the open 2D pass, so one must be open; the two matrices pushed below are popped by
    // the EndDraw2D call in EndDraw3D.
    EndDraw2D();
    EnableBatch(false);
    g_gl.Disable(GL_DEPTH_TEST);
    g_gl.MatrixMode(GL_PROJECTION);
    g_gl.PushMatrix();
    g_gl.LoadIdentity();
    // With near at 0, the depth of every point in front of the eye comes out as 1; the depth test
    // is off, so drawing order decides what is on top.
    PerspectiveMatrix(60, 0.6666667f, 0, 1000);
    g_gl.MatrixMode(GL_MODELVIEW);
    g_gl.PushMatrix();
    g_gl.LoadIdentity();
    // The two turns send (x, y, z) to (-y, -x, -z): landscape axes on the portrait screen, with
    // positive z leading away from the viewer.
    g_gl.Rotatef(-90, 0, 0, 1);
    g_gl.Rotatef(180, 1, 0, 0);
}

void CNuveloGraphicsGL::EndDraw3D() {
    EndDraw2D();
    BeginDraw2D(320, 480);
}

void CNuveloGraphicsGL::BeginRotate(float angle, int cx, int cy) {
    FlushRun();
    g_gl.PushMatrix();
    // The call nearest the drawing acts first: the centre moves to the origin, the turn in degrees
    // follows, then the centre moves back.
    g_gl.Translatef(static_cast<float>(cx), static_cast<float>(cy), 0);
    g_gl.Rotatef(angle, 0, 0, 1);
    g_gl.Translatef(static_cast<float>(-cx), static_cast<float>(-cy), 0);
}

void CNuveloGraphicsGL::EndRotate() {
    FlushRun();
    g_gl.PopMatrix();
}

void PerspectiveMatrix(float fovy, float aspect, float zNear, float zFar) {
    // The constant is pi / 360, turning the full angle in degrees into half of it in radians: 60
    // gives 1 / tan(30 degrees), about 1.732.
    float f = 1.0f / std::tan(fovy * 0.008726646f);
    GLfloat m[16] = {};
    m[0] = aspect != 0 ? f / aspect : 0;
    m[5] = f;
    float depth = zNear - zFar;
    // Equal near and far planes give 0 here instead of a division by zero, as a zero aspect does
    // above.
    m[10] = depth != 0 ? (zFar + zNear) / depth : 0;
    // The array is column by column, so this entry makes w equal to -z, which gives the
    // perspective divide.
    m[11] = -1;
    m[14] = depth != 0 ? 2 * zFar * zNear / depth : 0;
    g_gl.MultMatrixf(m);
}

}  // namespace nuvelo
