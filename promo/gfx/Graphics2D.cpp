/*
 * Queues textured quads in parallel arrays and hands them to OpenGL ES through g_gl, beside a
 * second group of methods that draw at once. paintModule fills slot m_count of each array, and
 * Flush walks the slots in order between BeginRendering and EndRendering, then resets the count.
 * The immediate methods bypass the queue and set no matrices, so they draw under whatever
 * transform is current and land beneath quads flushed after them. Each drawing path sets its own
 * array pointers, since the previous ones may point at another method's local array.
 */
#include "promo/gfx/Graphics2D.h"

#include <cmath>
#include <cstring>

#include "engine/GLDispatch.h"
#include "promo/cVitra.h"
#include "promo/util/VitraNew.h"

namespace {
// Clears raw bytes, so T must be a type for which all-zero bytes are a valid value. The caller
// owns the array and frees it with delete[].
template <typename T>
T* ZeroArray(std::size_t n) {
    T* p = new (VITRA_TAG) T[n];
    memset(static_cast<void*>(p), 0, n * sizeof(T));
    return p;
}
}

GraphicsXD::GraphicsXD()
    : m_flags(ZeroArray<uint32_t>(kQuadCapacity)),
      m_textures(ZeroArray<uint32_t>(kQuadCapacity)),
      m_alphas(ZeroArray<float>(kQuadCapacity)),
      m_colours(ZeroArray<uint32_t>(kQuadCapacity)),
      m_colour(0),
      m_useVertexColours(ZeroArray<uint8_t>(kQuadCapacity)),
      m_r(0.0f), m_g(0.0f), m_b(0.0f), m_a(0.0f),
      m_count(0),
      m_vertexColours(ZeroArray<float>(kQuadCapacity * 16)),
      m_indices(ZeroArray<uint16_t>(kQuadCapacity * 6)),
      m_vertices(ZeroArray<int16_t>(kQuadCapacity * 12)),
      m_uvs(ZeroArray<TexQuadrateFixed>(kQuadCapacity)),
      m_savedMatrixMode(GL_MODELVIEW) {
    // The index pattern never changes, so it is written once here for the whole capacity. Each
    // quad becomes two triangles sharing the diagonal from corner 0 to corner 2: quad 2 gets 8, 9,
    // 10 and 8, 10, 11. The highest index is 4 * 3999 + 3 = 15999, which fits 16 bits.
    for (int q = 0; q < kQuadCapacity; ++q) {
        uint16_t const base = static_cast<uint16_t>(4 * q);
        uint16_t* idx = m_indices + 6 * q;
        idx[0] = base;
        idx[1] = static_cast<uint16_t>(base + 1);
        idx[2] = static_cast<uint16_t>(base + 2);
        idx[3] = base;
        idx[4] = static_cast<uint16_t>(base + 2);
        idx[5] = static_cast<uint16_t>(base + 3);
    }
}

GraphicsXD::~GraphicsXD() {
    delete[] m_flags;
    delete[] m_textures;
    delete[] m_alphas;
    delete[] m_colours;
    delete[] m_useVertexColours;
    delete[] m_vertexColours;
    delete[] m_indices;
    delete[] m_vertices;
    delete[] m_uvs;
}

// Keeps the packed value and its four channels scaled to 0..1: 0xFF000080 gives red 1, green and
// blue 0, alpha 128/255. Queued quads carry their own colour and ignore this one.
void GraphicsXD::setColor(unsigned int c) {
    m_colour = c;
    m_r = static_cast<float>((c >> 24) & 0xFF) / 255.0f;
    m_g = static_cast<float>((c >> 16) & 0xFF) / 255.0f;
    m_b = static_cast<float>((c >> 8) & 0xFF) / 255.0f;
    m_a = static_cast<float>(c & 0xFF) / 255.0f;
}

Graphics2D::Graphics2D() : m_circle{}, m_circleColours{} {}
Graphics2D::~Graphics2D() {}

// Must be paired with EndRendering, which pops the two matrices pushed here. The viewport,
// blending, alpha test and depth test set here stay as they are afterwards.
void Graphics2D::BeginRendering() {
    GLint mode = GL_MODELVIEW;
    g_gl.GetIntegerv(GL_MATRIX_MODE, &mode);
    // Read before the first MatrixMode call, which would overwrite the caller's mode.
    m_savedMatrixMode = mode;
    g_gl.MatrixMode(GL_PROJECTION);
    g_gl.PushMatrix();
    g_gl.LoadIdentity();
    g_gl.MatrixMode(GL_MODELVIEW);
    g_gl.PushMatrix();
    g_gl.LoadIdentity();
    g_gl.Viewport(0, 0, 320, 480);
    // Arguments are 16.16 fixed point, so 320 << 16 means 320.0. Bottom is 480 and top is 0, which
    // makes y grow downwards. The modelview stack is current at this point, so the mapping goes
    // there while the projection matrix stays identity.
    g_gl.Orthox(0, 320 << 16, 480 << 16, 0, -(100 << 16), 1000 << 16);
    g_gl.Disable(GL_DEPTH_TEST);
    g_gl.Enable(GL_ALPHA_TEST);
    g_gl.EnableClientState(GL_VERTEX_ARRAY);
    g_gl.Enable(GL_BLEND);
    g_gl.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

void Graphics2D::EndRendering() {
    g_gl.MatrixMode(GL_PROJECTION);
    g_gl.PopMatrix();
    g_gl.MatrixMode(GL_MODELVIEW);
    g_gl.PopMatrix();
    // Comes last because selecting each stack for its pop changes the mode.
    g_gl.MatrixMode(static_cast<GLenum>(m_savedMatrixMode));
}

// Copies everything it needs into the slot, so the caller may reuse uv and colours straight away;
// ASpriteVitra relies on this with its one shared uv array. The z argument is ignored and depth is
// written as 0.
void Graphics2D::paintModule(short x, short y, short, short w, short h, unsigned int texture, fixed* uv, int,
                             bool hasAlpha, float alpha, int colour, bool useVertexColours,
                             VertexColorFloat* colours) {
    // A full queue drops the quad silently until Flush empties it.
    if (m_count >= static_cast<uint32_t>(kQuadLimit)) return;
    uint32_t const q = m_count++;
    short const x1 = static_cast<short>(x + w);
    short const y1 = static_cast<short>(y + h);
    int16_t* v = m_vertices + 12 * q;
    // Clockwise on screen from the top left, the order that the index pattern, the texture corners
    // and the vertex colours share.
    int16_t const corners[12] = {x, y, 0, x1, y, 0, x1, y1, 0, x, y1, 0};
    memcpy(v, corners, sizeof corners);
    TexQuadrateFixed& t = m_uvs[q];
    fixed const s0 = uv != nullptr ? uv[0] : fixed(), t0 = uv != nullptr ? uv[1] : fixed();
    fixed const s1 = uv != nullptr ? uv[2] : fixed(), t1 = uv != nullptr ? uv[3] : fixed();
    t.p[0].x = s0; t.p[0].y = t0;
    t.p[1].x = s1; t.p[1].y = t0;
    t.p[2].x = s1; t.p[2].y = t1;
    t.p[3].x = s0; t.p[3].y = t1;
    m_flags[q] = hasAlpha ? kAlphaFlag : 0u;
    m_alphas[q] = hasAlpha ? alpha : 1.0f;
    m_colours[q] = static_cast<uint32_t>(colour);
    m_textures[q] = texture;
    // Slots are reused after a Flush, so a flag left by an earlier quad has to be cleared.
    m_useVertexColours[q] = 0;
    if (useVertexColours && colours != nullptr) {
        memcpy(m_vertexColours + 16 * q, colours->c, 16 * sizeof(float));
        m_useVertexColours[q] = 1;
    }
}

void Graphics2D::Flush() {
    g_gl.GetError();
    BeginRendering();
    // Even with nothing queued, BeginRendering has already applied its viewport and blend state.
    if (m_count == 0) {
        EndRendering();
        return;
    }
    g_gl.EnableClientState(GL_VERTEX_ARRAY);
    g_gl.EnableClientState(GL_TEXTURE_COORD_ARRAY);
    g_gl.Enable(GL_TEXTURE_2D);
    // The pointers are set once for the whole queue, because the indices count from the start of
    // the arrays. Stride 0 requires tightly packed data: 3 shorts, 4 floats and 2 fixed values per
    // vertex.
    g_gl.VertexPointer(3, GL_SHORT, 0, m_vertices);
    g_gl.ColorPointer(4, GL_FLOAT, 0, m_vertexColours);
    g_gl.TexCoordPointer(2, GL_FIXED, 0, m_uvs);
    g_gl.Enable(GL_BLEND);
    cVitra* vitra = cVitra::s_vitraInstance;
    // Halves red, green and blue while a popup dims the scene; alpha is left alone.
    float const dim = vitra != nullptr && vitra->popupDims() ? 0.5f : 1.0f;
    uint32_t lastTexture = 0;
    for (uint32_t q = 0; q < m_count; ++q) {
        // Binds only on a change, so neighbours with the same texture share one bind: textures 5,
        // 5, 7, 5 take three.
        if (m_textures[q] != lastTexture) {
            lastTexture = m_textures[q];
            g_gl.BindTexture(GL_TEXTURE_2D, lastTexture);
        }
        uint32_t const c = m_colours[q];
        float const r = static_cast<float>((c >> 16) & 0xFF) / 255.0f * dim;
        float const g = static_cast<float>((c >> 8) & 0xFF) / 255.0f * dim;
        float const b = static_cast<float>(c & 0xFF) / 255.0f * dim;
        // Every alpha quad keeps its own alpha, also after another alpha quad.
        float const a = (m_flags[q] & kAlphaFlag) != 0 ? m_alphas[q] : 1.0f;
        g_gl.Color4f(r, g, b, a);
        // While the colour array is enabled it replaces the Color4f value, so this quad takes
        // neither the dimming nor the alpha computed above.
        if (m_useVertexColours[q]) g_gl.EnableClientState(GL_COLOR_ARRAY);
        g_gl.DrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, m_indices + 6 * q);
        if (m_useVertexColours[q]) g_gl.DisableClientState(GL_COLOR_ARRAY);
        // Drawing with a colour array leaves the current colour undefined, so it is set to white
        // again.
        g_gl.Color4f(1.0f, 1.0f, 1.0f, 1.0f);
    }
    g_gl.DisableClientState(GL_TEXTURE_COORD_ARRAY);
    g_gl.DisableClientState(GL_VERTEX_ARRAY);
    g_gl.GetError();
    EndRendering();
    m_count = 0;
}

void Graphics2D::ClearScreen() {
    // Alpha must be writable for the clear to set it to 1. Masking it off afterwards keeps later
    // blending from changing the alpha of the framebuffer.
    g_gl.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    g_gl.ClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    g_gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    g_gl.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
}

// Expects count vertices of two floats each. They are read during DrawArrays, so callers can pass
// local arrays.
void Graphics2D::DrawImmediate(unsigned int mode, float const* xy, int count) {
    GLint textured = 0;
    g_gl.GetIntegerv(GL_TEXTURE_2D, &textured);
    // A line or fill has no texture coordinates, so texturing is switched off for the draw and
    // restored only if it was on.
    if (textured) g_gl.Disable(GL_TEXTURE_2D);
    g_gl.Color4f(m_r, m_g, m_b, m_a);
    g_gl.EnableClientState(GL_VERTEX_ARRAY);
    g_gl.VertexPointer(2, GL_FLOAT, 0, xy);
    g_gl.DrawArrays(mode, 0, count);
    if (textured) g_gl.Enable(GL_TEXTURE_2D);
    g_gl.Color4f(1.0f, 1.0f, 1.0f, 1.0f);
}

void Graphics2D::DrawLine(int x1, int y1, int x2, int y2) {
    float const xy[4] = {static_cast<float>(x1), static_cast<float>(y1), static_cast<float>(x2),
                         static_cast<float>(y2)};
    DrawImmediate(GL_LINES, xy, 2);
}

void Graphics2D::DrawRect(int x, int y, int w, int h) {
    DrawLine(x, y, x + w, y);
    DrawLine(x + w, y, x + w, y + h);
    DrawLine(x + w, y + h, x, y + h);
    DrawLine(x, y + h, x, y);
}

void Graphics2D::FillRect(int x, int y, int w, int h) {
    float const fx = static_cast<float>(x), fy = static_cast<float>(y);
    float const fw = static_cast<float>(w), fh = static_cast<float>(h);
    // Strip order: top left, top right, bottom left, bottom right. Going round the rectangle
    // instead would make the two triangles overlap and leave a gap.
    float const xy[8] = {fx, fy, fx + fw, fy, fx, fy + fh, fx + fw, fy + fh};
    DrawImmediate(GL_TRIANGLE_STRIP, xy, 4);
}

void Graphics2D::FillRectPointToPoint(int x1, int y1, int x2, int y2) {
    // Accepts opposite corners in either order: (50, 80) and (10, 20) become FillRect(10, 20, 40,
    // 60).
    FillRect(x1 < x2 ? x1 : x2, y1 < y2 ? y1 : y2, x1 < x2 ? x2 - x1 : x1 - x2, y1 < y2 ? y2 - y1 : y1 - y2);
}

// The vertices argument counts the whole fan, including the centre. The colour is packed as in
// setColor but passed separately, so the current colour is not used.
void Graphics2D::DrawCircle(int radius, int vertices, int cx, int cy, unsigned int colour) {
    if (vertices > kCircleVertices) vertices = kCircleVertices;
    // Also keeps rim at 1 or more, so the angle below never divides by zero.
    if (vertices < 3) return;
    float const r = static_cast<float>((colour >> 24) & 0xFF) / 255.0f;
    float const g = static_cast<float>((colour >> 16) & 0xFF) / 255.0f;
    float const b = static_cast<float>((colour >> 8) & 0xFF) / 255.0f;
    float const a = static_cast<float>(colour & 0xFF) / 255.0f;
    m_circle[0] = static_cast<int16_t>(cx);
    m_circle[1] = static_cast<int16_t>(cy);
    int const rim = vertices - 2;  // the centre and a closing vertex besides the rim
    // Runs to rim inclusive, so the last point repeats the first and closes the fan. With 10
    // vertices, rim is 8: points 45 degrees apart fill entries 1 to 9 after the centre.
    for (int i = 0; i <= rim; ++i) {
        double const angle = 2.0 * M_PI * i / rim;
        m_circle[2 * (i + 1)] = static_cast<int16_t>(cx + static_cast<int>(std::lround(radius * std::cos(angle))));
        m_circle[2 * (i + 1) + 1] = static_cast<int16_t>(cy + static_cast<int>(std::lround(radius * std::sin(angle))));
    }
    for (int i = 0; i < vertices; ++i) {
        m_circleColours[4 * i] = r;
        m_circleColours[4 * i + 1] = g;
        m_circleColours[4 * i + 2] = b;
        m_circleColours[4 * i + 3] = a;
    }
    GLint textured = 0;
    g_gl.GetIntegerv(GL_TEXTURE_2D, &textured);
    if (textured) g_gl.Disable(GL_TEXTURE_2D);
    g_gl.EnableClientState(GL_VERTEX_ARRAY);
    g_gl.EnableClientState(GL_COLOR_ARRAY);
    g_gl.VertexPointer(2, GL_SHORT, 0, m_circle);
    g_gl.ColorPointer(4, GL_FLOAT, 0, m_circleColours);
    g_gl.DrawArrays(GL_TRIANGLE_FAN, 0, vertices);
    g_gl.DisableClientState(GL_COLOR_ARRAY);
    if (textured) g_gl.Enable(GL_TEXTURE_2D);
    g_gl.Color4f(1.0f, 1.0f, 1.0f, 1.0f);
}

void Graphics2D::DrawTexture(int texture, int x, int y, int w, int h, TexQuadrateFloat* uv, unsigned char alpha) {
    float const fx = static_cast<float>(x), fy = static_cast<float>(y);
    float const fw = static_cast<float>(w), fh = static_cast<float>(h);
    float const xy[8] = {fx, fy + fh, fx + fw, fy + fh, fx, fy, fx + fw, fy};
    // uv corners: top-left, top-right, bottom-right, bottom-left; the strip wants
    // bottom-left, bottom-right, top-left, top-right.
    float st[8] = {0, 1, 1, 1, 0, 0, 1, 0};
    if (uv != nullptr) {
        float const order[4][2] = {{uv->p[3][0], uv->p[3][1]}, {uv->p[2][0], uv->p[2][1]},
                                   {uv->p[0][0], uv->p[0][1]}, {uv->p[1][0], uv->p[1][1]}};
        memcpy(st, order, sizeof st);
    }
    // 255 selects the alpha given to setColor, which need not be opaque; another value replaces
    // it, so 128 gives about 0.5.
    float const a = alpha == 255 ? m_a : static_cast<float>(alpha) / 255.0f;
    g_gl.Enable(GL_TEXTURE_2D);
    g_gl.BindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture));
    g_gl.Color4f(m_r, m_g, m_b, a);
    g_gl.EnableClientState(GL_VERTEX_ARRAY);
    g_gl.EnableClientState(GL_TEXTURE_COORD_ARRAY);
    g_gl.VertexPointer(2, GL_FLOAT, 0, xy);
    g_gl.TexCoordPointer(2, GL_FLOAT, 0, st);
    g_gl.DrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    // Left enabled, this array would make later draws read st after it has gone out of scope.
    g_gl.DisableClientState(GL_TEXTURE_COORD_ARRAY);
    g_gl.Color4f(1.0f, 1.0f, 1.0f, 1.0f);
}
