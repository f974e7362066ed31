#include "engine/OGL2D.h"

#include <cstring>

#include "engine/C3DMatrix44.h"
#include "engine/GLDispatch.h"
#include "engine/GameLink.h"
#include "engine/OGLWrapper.h"

namespace {

const unsigned short quadIndices[6] = {0, 1, 2, 3, 0, 2};

unsigned char* s_pBuffer2D = nullptr;
unsigned short* s_pIndices2D = nullptr;
int s_nNum2DQuads = 0;
int s_textureId = -1;
int s_textureWidth = 1;
int s_textureHeight = 1;
int s_shaderId = 1;
unsigned char s_color[4] = {255, 255, 255, 255};
C3DMatrix44 s_glMatrix;
bool s_glTransform = false;
int s_clipX = 0, s_clipY = 0, s_clipW = 480, s_clipH = 320;
bool s_bClip = false;
bool s_addVertexCountToStatistics = true;

inline float Clamp(float v, float lo, float hi) {
    if (v < lo) v = lo;
    if (v > hi) v = hi;
    return v;
}

struct MatrixInit {
    MatrixInit() { s_glMatrix.SetIdentity(); }
} s_matrixInit;

}

void OGL2DSetOrthoProjection(int orientation) {
    g_gl.MatrixMode(GL_PROJECTION);
    g_gl.LoadIdentity();
    g_gl.Rotatef(orientation == 4 ? -90.0f : 90.0f, 0.0f, 0.0f, 1.0f);
    g_gl.Viewport(0, 0, 320, 480);
    g_gl.Orthof(0.0f, 480.0f, 320.0f, 0.0f, 0.0f, 1000.0f);
    g_gl.MatrixMode(GL_MODELVIEW);
}

void OGL2DAlloc() {
    if (s_pBuffer2D == nullptr) {
        s_pBuffer2D = new unsigned char[OGL2D_MAX_QUADS * 4 * OGL2D_VERTEX_SIZE];
    }
    if (s_pIndices2D == nullptr) {
        s_pIndices2D = new unsigned short[OGL2D_MAX_QUADS * 6];
    }
    s_nNum2DQuads = 0;
}

void OGL2DDealloc() {
    delete[] s_pBuffer2D;
    delete[] s_pIndices2D;
    s_pBuffer2D = nullptr;
    s_pIndices2D = nullptr;
    s_nNum2DQuads = 0;
}

void OGL2DBeginDraw() {
    if (g_gameLink.setOrthoProjection != nullptr) {
        g_gameLink.setOrthoProjection();
    } else {
        OGL2DSetOrthoProjection(4);
    }
    OGLSetColorClientState(true, false);
    OGLSetVertexClientState(true, false);
    OGLSetTexCoordClientState(0, true, false);
    g_gl.Hint(GL_PERSPECTIVE_CORRECTION_HINT, GL_FASTEST);
    OGL2DReset();
}

void OGL2DEndDraw() { OGL2DFlush(); }

void OGL2DReset() {
    s_nNum2DQuads = 0;
    s_textureId = -1;
    s_shaderId = 1;
    OGL2DClearMatrix();
    OGL2DResetClip();
}

void OGL2DBindTexture(unsigned int name, int width, int height) {
    if ((int)name != s_textureId) {
        OGL2DFlush();
    }
    s_textureId = (int)name;
    s_textureWidth = width;
    s_textureHeight = height;
}

void OGL2DSetShader(int shader) {
    if (shader != s_shaderId) {
        OGL2DFlush();
    }
    s_shaderId = shader;
}

void OGL2DSetColor(unsigned int rgb, float alpha) {
    s_color[0] = (unsigned char)((rgb >> 16) & 0xFF);
    s_color[1] = (unsigned char)((rgb >> 8) & 0xFF);
    s_color[2] = (unsigned char)(rgb & 0xFF);
    s_color[3] = (unsigned char)(int)(alpha * 255.0f);
}

void OGL2DFillRect(int x, int y, int w, int h) {
    float xyz[12] = {(float)x,       (float)y,       0.0f, (float)(x + w), (float)y,       0.0f,
                     (float)(x + w), (float)(y + h), 0.0f, (float)x,       (float)(y + h), 0.0f};
    unsigned char rgba[16];
    for (int i = 0; i < 4; ++i) memcpy(rgba + i * 4, s_color, 4);
    OGL2DAddModule(xyz, nullptr, rgba, 0);
}

void OGL2DAddModule(float* xyz, float* uv, unsigned char* rgba, int flags) {
    if (s_pBuffer2D == nullptr || s_pIndices2D == nullptr || xyz == nullptr || rgba == nullptr) {
        return;  // no batch before OGL2DAlloc
    }
    if (s_nNum2DQuads > OGL2D_MAX_QUADS - 1) {
        OGL2DFlush();
    }
    if (s_glTransform) {
        for (int c = 0; c < 4; ++c) {
            C3DVector v(xyz[c * 3], xyz[c * 3 + 1], xyz[c * 3 + 2]);
            s_glMatrix.Mul(v, v);
            xyz[c * 3] = v.x;
            xyz[c * 3 + 1] = v.y;
            xyz[c * 3 + 2] = v.z;
        }
    }
    if (s_bClip) {
        float left = (float)s_clipX, right = (float)(s_clipX + s_clipW);
        float top = (float)s_clipY, bottom = (float)(s_clipY + s_clipH);
        for (int c = 0; c < 4; ++c) {
            float* p = xyz + c * 3;
            float x0 = p[0];
            p[0] = Clamp(p[0], left, right);
            float y0 = p[1];
            p[1] = Clamp(p[1], top, bottom);
            if (uv != nullptr) {
                float du = (p[0] - x0) / (float)s_textureWidth;
                float dv = (p[1] - y0) / (float)s_textureHeight;
                uv[c * 2] += (flags & OGL2D_FLIP_X) ? -du : du;
                uv[c * 2 + 1] += (flags & OGL2D_FLIP_Y) ? -dv : dv;
            }
        }
    }
    unsigned char* out = s_pBuffer2D + s_nNum2DQuads * 4 * OGL2D_VERTEX_SIZE;
    for (int c = 0; c < 4; ++c) {
        unsigned char* v = out + c * OGL2D_VERTEX_SIZE;
        memcpy(v, xyz + c * 3, 12);
        if (uv != nullptr) {
            memcpy(v + 12, uv + c * 2, 8);
        }
        memcpy(v + 20, rgba + c * 4, 4);
    }
    unsigned short* idx = s_pIndices2D + s_nNum2DQuads * 6;
    for (int i = 0; i < 6; ++i) {
        idx[i] = (unsigned short)(s_nNum2DQuads * 4 + quadIndices[i]);
    }
    ++s_nNum2DQuads;
}

void OGL2DFlush() {
    if (s_nNum2DQuads <= 0 || s_pBuffer2D == nullptr) {
        return;
    }
    g_gl.VertexPointer(3, GL_FLOAT, OGL2D_VERTEX_SIZE, s_pBuffer2D);
    g_gl.ColorPointer(4, GL_UNSIGNED_BYTE, OGL2D_VERTEX_SIZE, s_pBuffer2D + 20);
    if (s_shaderId >= 0) {
        GameLinkSetShader(s_shaderId);
    }
    g_gl.TexCoordPointer(2, GL_FLOAT, OGL2D_VERTEX_SIZE, s_pBuffer2D + 12);
    OGLSetTexCoordClientState(0, true, false);
    EnableTexMap(0, s_textureId);
    int count = 6 * s_nNum2DQuads;
    g_gl.DrawElements(GL_TRIANGLES, count, GL_UNSIGNED_SHORT, s_pIndices2D);
    if (s_addVertexCountToStatistics && g_gameLink.addDrawnIndices != nullptr) {
        g_gameLink.addDrawnIndices(count);
    }
    s_nNum2DQuads = 0;
}

void OGL2DSetTranslate(float x, float y, float z) {
    C3DMatrix44 t;
    t.SetTranslate(x, y, z);
    s_glMatrix.PreMul(t);
    s_glTransform = true;
}

void OGL2DSetTranslate(C3DVector* v) {
    if (v != nullptr) OGL2DSetTranslate(v->x, v->y, v->z);
}

void OGL2DSetScale(float x, float y, float z) {
    C3DMatrix44 s;
    s.SetScale(x, y, z);
    s_glMatrix.PreMul(s);
    s_glTransform = true;
}

void OGL2DSetScale(C3DVector* v) {
    if (v != nullptr) OGL2DSetScale(v->x, v->y, v->z);
}

void OGL2DSetRotation(float x, float y, float z) {
    C3DMatrix44 r;
    // A turn about one axis (every particle sets two such) is that axis's matrix: the full
    // product would only multiply it by two identities, exactly.
    if (y == 0.0f && z == 0.0f) {
        r.SetRotateX(x);
    } else if (x == 0.0f && z == 0.0f) {
        r.SetRotateY(y);
    } else if (x == 0.0f && y == 0.0f) {
        r.SetRotateZ(z);
    } else {
        r.SetRotate(x, y, z);
    }
    s_glMatrix.PreMul(r);
    s_glTransform = true;
}

void OGL2DSetRotation(C3DVector* v) {
    if (v != nullptr) OGL2DSetRotation(v->x, v->y, v->z);
}

void OGL2DClearMatrix() {
    s_glMatrix.SetIdentity();
    s_glTransform = false;
}

void OGL2DSetClip(int x, int y, int w, int h) {
    s_clipX = x;
    s_clipY = y;
    s_clipW = w;
    s_clipH = h;
    s_bClip = !(x == 0 && y == 0 && w == 480 && h == 320);
}

void OGL2DResetClip() { OGL2DSetClip(0, 0, 480, 320); }

void OGL2DClipRect(int x, int y, int w, int h) {
    int left = s_clipX, top = s_clipY, right = s_clipX + s_clipW, bottom = s_clipY + s_clipH;
    if (x > left && x < right) left = x;
    if (y > top && y < bottom) top = y;
    if (x + w > left && x + w < right) right = x + w;
    if (y + h > top && y + h < bottom) bottom = y + h;
    OGL2DSetClip(left, top, right - left, bottom - top);
}

void OGL2DGetClip(int& x, int& y, int& w, int& h) {
    x = s_clipX;
    y = s_clipY;
    w = s_clipW;
    h = s_clipH;
}

int OGL2DGetQuadCount() { return s_nNum2DQuads; }
unsigned char const* OGL2DGetBatchBuffer() { return s_pBuffer2D; }
int OGL2DGetShader() { return s_shaderId; }
int OGL2DGetTexture() { return s_textureId; }
