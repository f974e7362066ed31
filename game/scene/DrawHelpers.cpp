/*
 * Draws quads, billboards and boxes in world space. The quad overloads differ only in the colours
 * they hand to RenderQuad, which either draws at once or passes the quad to the 2D batch; both box
 * overloads end in DrawBox. The immediate draws set the vertex, colour and texture arrays they
 * need first, since that GL state is shared with other drawing. Immediate quads and boxes also
 * lift a forced shader and put it back when done.
 */
#include "game/scene/DrawHelpers.h"

#include <GLES/gl.h>

#include "engine/C3DVector.h"
#include "engine/GLDispatch.h"
#include "engine/Math.h"
#include "engine/OGL2D.h"
#include "engine/OGLWrapper.h"
#include "game/Main.h"
#include "game/entities/MCActor.h"

namespace {
// Both triangles share the diagonal from corner 0 to corner 2 and run the same way round.
GLushort const kQuadIndices[6] = {0, 1, 2, 3, 0, 2};
// Follows the corner order of QuadCorners: v grows with x, and u falls as y grows.
GLfloat const kQuadUV[8] = {1.0f, 0.0f, 1.0f, 1.0f, 0.0f, 1.0f, 0.0f, 0.0f};
GLubyte const kWhite[16] = {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255};

// Face k of the box uses vertices 4k..4k+3 as two triangles.
struct BoxIndices {
    GLushort v[36];
    BoxIndices() {
        for (int k = 0; k < 6; ++k) {
            // For k = 1 the six indices come out as 4, 5, 6, 4, 6, 7.
            GLushort b = static_cast<GLushort>(4 * k);
            GLushort const face[6] = {b, static_cast<GLushort>(b + 1), static_cast<GLushort>(b + 2),
                                      b, static_cast<GLushort>(b + 2), static_cast<GLushort>(b + 3)};
            for (int i = 0; i < 6; ++i) v[6 * k + i] = face[i];
        }
    }
};
BoxIndices const kBoxIndices;

// Truncates, so 0.5 gives 127. alpha has to stay within 0 to 1: 1.5 gives 382, which wraps to 126.
unsigned char AlphaByte(float alpha) { return static_cast<unsigned char>(static_cast<int>(alpha * 255.0f)); }

void CountQuadDraw() {
    ++Main::s_glDrawElements;
    if (Main* game = GetGame()) game->m_drawnIndices += 6;
}

void SelectShader(int id) {
    if (Main* game = GetGame()) game->SetShader(id);
}

// Callers keep the result and pass it in again after drawing. Without a game it is -1, the same
// value they use to lift a forced shader.
int ForceShader(int id) {
    Main* game = GetGame();
    return game != nullptr ? game->ForceShader(id) : -1;
}

void QuadCorners(C3DVector const& c, float width, float height, float* xyz) {
    float hw = width * 0.5f, hh = height * 0.5f;
    float const corners[12] = {c.x - hw, c.y - hh, c.z, c.x + hw, c.y - hh, c.z,
                               c.x + hw, c.y + hh, c.z, c.x - hw, c.y + hh, c.z};
    for (int i = 0; i < 12; ++i) xyz[i] = corners[i];
}

void EnableQuadArrays(int texture) {
    OGLSetVertexClientState(true);
    OGLSetColorClientState(true);
    OGLSetTexCoordClientState(0, true);
    EnableTexMap(0, texture);
}

void DrawQuad(float const* xyz, unsigned char const* rgba) {
    // The arrays are client memory that GL reads during DrawElements, so xyz and rgba may be
    // locals of the caller.
    g_gl.VertexPointer(3, GL_FLOAT, 0, xyz);
    g_gl.ColorPointer(4, GL_UNSIGNED_BYTE, 0, rgba);
    g_gl.TexCoordPointer(2, GL_FLOAT, 0, kQuadUV);
    g_gl.DrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, kQuadIndices);
    CountQuadDraw();
}

void RenderQuad(C3DVector const& centre, float width, float height, unsigned char const* rgba, int texture,
                int shader, bool immediate) {
    float xyz[12];
    QuadCorners(centre, width, height, xyz);
    if (immediate) {
        // The quad keeps its own shader even while a shader is forced.
        int forced = ForceShader(-1);
        SelectShader(shader);
        EnableQuadArrays(texture);
        DrawQuad(xyz, rgba);
        ForceShader(forced);
        return;
    }
    // The 2D batch overwrites what it is given.
    float uv[8];
    unsigned char colours[16];
    for (int i = 0; i < 8; ++i) uv[i] = kQuadUV[i];
    for (int i = 0; i < 16; ++i) colours[i] = rgba[i];
    OGL2DBindTexture(static_cast<unsigned int>(texture), 1, 1);
    OGL2DSetShader(shader);
    OGL2DAddModule(xyz, uv, colours, 0);
}

void DrawBox(float x, float y, float z, C3DVector const& half, float yaw) {
    int forced = ForceShader(-1);
    SelectShader(24);
    g_gl.PushMatrix();
    // Moved first and turned second, so the box turns about its own centre and not about the world
    // origin.
    g_gl.Translatef(x, y, z);
    if (yaw != 0.0f) g_gl.Rotatef(yaw, 0.0f, 0.0f, 1.0f);
    float a = half.x, b = half.y, c = half.z;
    // Four corners per face, 24 in all, so that face k lines up with indices 4k to 4k + 3. Corners
    // are repeated between faces for this.
    GLfloat const v[72] = {
        -a, -b, -c, a,  -b, -c, a,  b,  -c, -a, b,  -c,  // z = -c
        -a, -b, -c, -a, -b, c,  -a, b,  c,  -a, b,  -c,  // x = -a
        -a, b,  -c, -a, b,  c,  a,  b,  c,  a,  b,  -c,  // y = b
        a,  -b, -c, a,  -b, c,  a,  b,  c,  a,  b,  -c,  // x = a
        -a, -b, -c, -a, -b, c,  a,  -b, c,  a,  -b, -c,  // y = -b
        -a, -b, c,  a,  -b, c,  a,  b,  c,  -a, b,  c,   // z = c
    };
    OGLSetVertexClientState(true);
    // With the colour array off, the constant colour set below applies to all corners. That colour
    // outlasts the draw, which is why white is put back at the end.
    OGLSetColorClientState(false);
    OGLSetTexCoordClientState(0, false);
    OGLSetColor(1.0f, 0.0f, 0.0f, 0.5f);
    g_gl.VertexPointer(3, GL_FLOAT, 0, v);
    g_gl.DrawElements(GL_TRIANGLES, 36, GL_UNSIGNED_SHORT, kBoxIndices.v);
    g_gl.PopMatrix();
    OGLSetColor(1.0f, 1.0f, 1.0f, 1.0f);
    ForceShader(forced);
}
}

void RenderQuadOnXoY(C3DVector& centre, float width, float height, int texture, int shader, bool immediate) {
    RenderQuad(centre, width, height, kWhite, texture, shader, immediate);
}

void RenderQuadOnXoY(C3DVector& centre, float width, float height, float alpha, int texture, int shader,
                     bool immediate) {
    unsigned char rgba[16];
    unsigned char a = AlphaByte(alpha);
    // Bytes 3, 7, 11 and 15 are the alpha of the four corners; the rest stay at full white.
    for (int i = 0; i < 16; ++i) rgba[i] = (i & 3) == 3 ? a : 255;
    RenderQuad(centre, width, height, rgba, texture, shader, immediate);
}

void RenderBillboard(C3DVector& pos, float halfSize, int texture, int colour, int uMinusX, int uPlusX, int vPlusZ,
                     int vMinusZ, float textureWidth, float textureHeight) {
    float s = halfSize;
    // An upright square in the local x-z plane, starting at +x +z. The uv values below follow the
    // same corner order.
    GLfloat const xyz[12] = {s, 0.0f, s, s, 0.0f, -s, -s, 0.0f, -s, -s, 0.0f, s};
    unsigned int c = static_cast<unsigned int>(colour);
    unsigned char rgba[16];
    for (int i = 0; i < 4; ++i) {
        // GL reads the bytes as red, green, blue, alpha: 0x80FF4020 becomes 255, 64, 32, 128.
        rgba[4 * i + 0] = static_cast<unsigned char>((c >> 16) & 255);
        rgba[4 * i + 1] = static_cast<unsigned char>((c >> 8) & 255);
        rgba[4 * i + 2] = static_cast<unsigned char>(c & 255);
        rgba[4 * i + 3] = static_cast<unsigned char>((c >> 24) & 255);
    }
    // Texels over texture size: texel 32 of a texture 128 wide gives 0.25. Neither size may be 0.
    float u0 = uMinusX / textureWidth, u1 = uPlusX / textureWidth;
    float vp = vPlusZ / textureHeight, vm = vMinusZ / textureHeight;
    GLfloat const uv[8] = {u1, vp, u1, vm, u0, vm, u0, vp};

    OGLSetVertexClientState(true);
    OGLSetColorClientState(true);
    OGLSetTexCoordClientState(0, true);
    // Unlike the immediate quads and the boxes, this does not lift a forced shader first.
    SelectShader(5);
    EnableTexMap(0, texture);

    // The sprite turns with the player's view, whatever camera is drawing.
    Main* game = GetGame();
    float yaw = game != nullptr && game->m_player != nullptr ? game->m_player->m_cameraYaw : 0.0f;
    g_gl.PushMatrix();
    g_gl.Translatef(pos.x, pos.y, pos.z);
    // Turned about z only, so the sprite stays upright whatever the camera's pitch. At yaw 0 its
    // own x axis ends up along world y.
    g_gl.Rotatef(Math::AddAngle(yaw, 90.0f), 0.0f, 0.0f, 1.0f);
    g_gl.VertexPointer(3, GL_FLOAT, 0, xyz);
    g_gl.ColorPointer(4, GL_UNSIGNED_BYTE, 0, rgba);
    g_gl.TexCoordPointer(2, GL_FLOAT, 0, uv);
    g_gl.DrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, kQuadIndices);
    CountQuadDraw();
    g_gl.PopMatrix();
}

void RenderBox(float x, float y, float z, C3DVector& halfExtents, float yaw) { DrawBox(x, y, z, halfExtents, yaw); }

// Makes a cube with sides of twice halfSize: 2 gives sides of 4.
void RenderBox(float x, float y, float z, float halfSize, float yaw) {
    DrawBox(x, y, z, C3DVector(halfSize, halfSize, halfSize), yaw);
}
