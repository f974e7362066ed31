#include "engine/OGL2D.h"

#include <xmmintrin.h>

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
// Whether the batch holds an untextured quad: its texel bytes are whatever the buffer held
// there before.
bool s_batchUntextured = false;

// Whether every quad of the batch lays its texture's texels one for one on whole pixels,
// unturned and unscaled: its corners and their texel corners all whole (within the floats'
// exact integers: a corner gone to NaN or far off, as a damaged effect can place one, is
// none), and each corner the same step from its texel corner. Each pixel's centre then falls
// on a texel's centre, where the linear filter's weights are nothing but that texel: the
// nearest texel is the same colour, and the software rasteriser fetches it for a quarter of
// the work. Read from the batch once at its flush (against the texture's size bound then),
// two corners a register; the first quad that does not stops it.
bool BatchTexelExact() {
    if (s_batchUntextured || s_textureId <= 0) return false;
    float const w = static_cast<float>(s_textureWidth), h = static_cast<float>(s_textureHeight);
    __m128 const scale = _mm_setr_ps(w, h, w, h);
    __m128 const limit = _mm_set1_ps(8388608.0f);
    __m128 const magnitude = _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF));
    // Lanes that hold a whole number below the limit (NaN compares unequal; a float beyond
    // the int range converts to the int minimum, which the limit leaves out).
    auto whole = [&](__m128 v) {
        __m128 const same = _mm_cmpeq_ps(v, _mm_cvtepi32_ps(_mm_cvttps_epi32(v)));
        return _mm_and_ps(same, _mm_cmplt_ps(_mm_and_ps(v, magnitude), limit));
    };
    unsigned char const* quad = s_pBuffer2D;
    for (int q = 0; q < s_nNum2DQuads; ++q, quad += 4 * OGL2D_VERTEX_SIZE) {
        // The two floats at `field` of corners c and c + 1.
        auto pair = [&](int c, int field) {
            unsigned char const* v = quad + c * OGL2D_VERTEX_SIZE + field;
            __m128 const low = _mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<__m64 const*>(v));
            return _mm_loadh_pi(low, reinterpret_cast<__m64 const*>(v + OGL2D_VERTEX_SIZE));
        };
        __m128 const p01 = pair(0, 0), p23 = pair(2, 0);
        __m128 const t01 = _mm_mul_ps(pair(0, 12), scale), t23 = _mm_mul_ps(pair(2, 12), scale);
        __m128 const d01 = _mm_sub_ps(p01, t01), d23 = _mm_sub_ps(p23, t23);
        __m128 const d = _mm_movelh_ps(d01, d01);  // the first corner's step, twice
        __m128 const same = _mm_and_ps(_mm_cmpeq_ps(d01, d), _mm_cmpeq_ps(d23, d));
        __m128 const ok = _mm_and_ps(_mm_and_ps(whole(p01), whole(p23)), _mm_and_ps(whole(t01), whole(t23)));
        if (_mm_movemask_ps(_mm_and_ps(ok, same)) != 0xF) return false;
    }
    return true;
}

inline float Clamp(float v, float lo, float hi) {
    if (v < lo) v = lo;
    if (v > hi) v = hi;
    return v;
}

// The current matrix times r, a turn about one axis: only columns p and q of the current
// matrix (the axis's two others, in order) change, each to their sum weighted by r's entries;
// the axis's column and the translation stay. The same sums as the full product, less its
// terms with a 0 factor (which add nothing to a finite matrix but a zero's sign).
// r's entries are given: pp = r[p][p], pq = r[p][q], qp = r[q][p], qq = r[q][q] (column,
// row); a column's four rows at once.
void TurnColumns(float pp, float pq, float qp, float qq, int p, int q) {
    float* m = s_glMatrix.m;
    __m128 const a = _mm_loadu_ps(m + p * 4), b = _mm_loadu_ps(m + q * 4);
    _mm_storeu_ps(m + p * 4, _mm_add_ps(_mm_mul_ps(a, _mm_set1_ps(pp)), _mm_mul_ps(b, _mm_set1_ps(pq))));
    _mm_storeu_ps(m + q * 4, _mm_add_ps(_mm_mul_ps(a, _mm_set1_ps(qp)), _mm_mul_ps(b, _mm_set1_ps(qq))));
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
        // Quad q always takes vertices 4q..4q+3: its six indices are the same in every batch.
        s_pIndices2D = new unsigned short[OGL2D_MAX_QUADS * 6];
        for (int q = 0; q < OGL2D_MAX_QUADS; ++q) {
            for (int i = 0; i < 6; ++i) s_pIndices2D[q * 6 + i] = static_cast<unsigned short>(q * 4 + quadIndices[i]);
        }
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
    s_batchUntextured = false;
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
    unsigned char* out = s_pBuffer2D + s_nNum2DQuads * 4 * OGL2D_VERTEX_SIZE;
    if (s_glTransform) {
        // Four lanes at once, each summed in the one-at-a-time order (x, y, z, then the
        // translation), so the corners are the same to the bit.
        float const* m = s_glMatrix.m;
        __m128 const c0 = _mm_loadu_ps(m), c1 = _mm_loadu_ps(m + 4), c2 = _mm_loadu_ps(m + 8), c3 = _mm_loadu_ps(m + 12);
        auto place = [&](float const* p) {
            __m128 r = _mm_add_ps(_mm_mul_ps(c0, _mm_set1_ps(p[0])), _mm_mul_ps(c1, _mm_set1_ps(p[1])));
            return _mm_add_ps(_mm_add_ps(r, _mm_mul_ps(c2, _mm_set1_ps(p[2]))), c3);
        };
        if (!s_bClip && uv != nullptr) {
            // Unclipped and textured (the particles): each corner goes to the batch as it is
            // placed (its fourth lane then overwritten by the coordinates), and back to xyz.
            auto corner = [&](int c) {
                float* p = xyz + c * 3;
                unsigned char* v = out + c * OGL2D_VERTEX_SIZE;
                __m128 const r = place(p);
                _mm_storeu_ps(reinterpret_cast<float*>(v), r);
                _mm_storel_pi(reinterpret_cast<__m64*>(p), r);
                _mm_store_ss(p + 2, _mm_movehl_ps(r, r));
                memcpy(v + 12, uv + c * 2, 8);
                memcpy(v + 20, rgba + c * 4, 4);
            };
            corner(0);
            corner(1);
            corner(2);
            corner(3);
            ++s_nNum2DQuads;
            return;
        }
        auto corner = [&](float* p) {
            float placed[4];
            _mm_storeu_ps(placed, place(p));
            std::memcpy(p, placed, 12);
        };
        // The four corners written out (a loop over them costs a fifth as much again).
        corner(xyz);
        corner(xyz + 3);
        corner(xyz + 6);
        corner(xyz + 9);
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
            // A corner inside the clip keeps its texel coordinates (the correction would add
            // nothing to them).
            if (uv != nullptr && p[0] != x0) {
                float du = (p[0] - x0) / (float)s_textureWidth;
                uv[c * 2] += (flags & OGL2D_FLIP_X) ? -du : du;
            }
            if (uv != nullptr && p[1] != y0) {
                float dv = (p[1] - y0) / (float)s_textureHeight;
                uv[c * 2 + 1] += (flags & OGL2D_FLIP_Y) ? -dv : dv;
            }
        }
    }
    if (uv == nullptr) s_batchUntextured = true;
    // The corners written out; an untextured quad leaves the coordinates' bytes as they were.
    auto vertex = [&](int c) {
        unsigned char* v = out + c * OGL2D_VERTEX_SIZE;
        memcpy(v, xyz + c * 3, 12);
        memcpy(v + 20, rgba + c * 4, 4);
    };
    vertex(0);
    vertex(1);
    vertex(2);
    vertex(3);
    if (uv != nullptr) {
        memcpy(out + 12, uv, 8);
        memcpy(out + OGL2D_VERTEX_SIZE + 12, uv + 2, 8);
        memcpy(out + 2 * OGL2D_VERTEX_SIZE + 12, uv + 4, 8);
        memcpy(out + 3 * OGL2D_VERTEX_SIZE + 12, uv + 6, 8);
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
    GLint minFilter = GL_NEAREST, magFilter = GL_NEAREST;
    if (BatchTexelExact()) {
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &magFilter);
        if (minFilter != GL_NEAREST) g_gl.TexParameterx(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        if (magFilter != GL_NEAREST) g_gl.TexParameterx(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    }
    g_gl.DrawElements(GL_TRIANGLES, count, GL_UNSIGNED_SHORT, s_pIndices2D);
    if (minFilter != GL_NEAREST) g_gl.TexParameterx(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
    if (magFilter != GL_NEAREST) g_gl.TexParameterx(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magFilter);
    s_batchUntextured = false;
    if (s_addVertexCountToStatistics && g_gameLink.addDrawnIndices != nullptr) {
        g_gameLink.addDrawnIndices(count);
    }
    s_nNum2DQuads = 0;
}

void OGL2DSetTranslate(float x, float y, float z) {
    if (!s_glTransform) {
        // The identity times a translation is that translation (every other term is a
        // product with 0).
        s_glMatrix.SetTranslate(x, y, z);
        s_glTransform = true;
        return;
    }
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

namespace {
// A turn about one axis (every particle sets two such) is that axis's matrix: the full
// product would only multiply it by two identities, exactly. Its product with the current
// matrix keeps only the terms that are not products with 0, in the full product's order;
// the axis matrix's four entries that count are those SetRotateX, Y or Z would hold.
void TurnX(float x) {
    float s, c;
    C3DMatrix44::TurnSinCos(x, s, c);
    TurnColumns(c, s, -s, c, 1, 2);
    s_glTransform = true;
}
void TurnY(float y) {
    float s, c;
    C3DMatrix44::TurnSinCos(y, s, c);
    TurnColumns(c, -s, s, c, 0, 2);
    s_glTransform = true;
}
void TurnZ(float z) {
    float s, c;
    C3DMatrix44::TurnSinCos(z, s, c);
    TurnColumns(c, s, -s, c, 0, 1);
    s_glTransform = true;
}
}  // namespace

void OGL2DSetRotation(float x, float y, float z) {
    if (y == 0.0f && z == 0.0f) {
        TurnX(x);
    } else if (x == 0.0f && z == 0.0f) {
        TurnY(y);
    } else if (x == 0.0f && y == 0.0f) {
        TurnZ(z);
    } else {
        C3DMatrix44 r;
        r.SetRotate(x, y, z);
        s_glMatrix.PreMul(r);
        s_glTransform = true;
    }
}

// OGL2DSetRotation's choice of axis, one angle known to be the only one that can be other than 0.
void OGL2DSetRotationY(float y) { y == 0.0f ? TurnX(0.0f) : TurnY(y); }
void OGL2DSetRotationZ(float z) { z == 0.0f ? TurnX(0.0f) : TurnZ(z); }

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
