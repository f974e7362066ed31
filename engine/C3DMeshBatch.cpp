#include "engine/C3DMeshBatch.h"

#include <GLES/gl.h>
#include <emmintrin.h>
#include <xmmintrin.h>

#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/C3DRenderObject.h"
#include "engine/C3DResource.h"
#include "engine/GLDispatch.h"
#include "engine/GameLink.h"
#include "engine/OGLWrapper.h"
#include "engine/Shader.h"
#include "engine/ShaderMgr.h"

namespace C3DMeshBatch {

bool s_enabled = true;

namespace {

enum { kSlots = 24, kMaxVertices = 12288, kMaxIndices = 3 * kMaxVertices };

// A texture, a shader and its constant colour; or, where the shader only multiplies the
// texture by that colour and the colour is one of bytes, the colour goes with the vertices
// (perVertex), so actors of different brightness share one draw.
// A lit look also samples texture `light` on the second unit, at coordinates of their own
// carried by the vertices after the rest (x y z u v [colour] u1 v1).
struct Look {
    unsigned texture;
    int shader;
    float color[4];
    int stride;
    bool perVertex;
    bool lit;
    unsigned light;

    bool operator==(Look const& o) const {
        if (texture != o.texture || shader != o.shader || stride != o.stride || perVertex != o.perVertex ||
            lit != o.lit || (lit && light != o.light))
            return false;
        return perVertex || (color[0] == o.color[0] && color[1] == o.color[1] && color[2] == o.color[2] &&
                             color[3] == o.color[3]);
    }
};

// A slot's vertex bytes: kMaxVertices of the widest one-texture layout; a lit look's wider
// vertices fit fewer.
size_t const kSlotBytes = static_cast<size_t>(kMaxVertices) * C3DRenderMesh::k_INTERLEAVED_ARRAYS_STRIDE_VTX_UV_COL_SIZE;
int Capacity(Look const& look) { return static_cast<int>(kSlotBytes / static_cast<size_t>(look.stride)); }
bool HasColor(Look const& look) {
    int const base = look.lit ? look.stride - 8 : look.stride;
    return base == C3DRenderMesh::k_INTERLEAVED_ARRAYS_STRIDE_VTX_UV_COL_SIZE;
}

struct Slot {
    Look look;
    bool used;
    unsigned char* vertices;  // kMaxVertices x the look's stride
    unsigned short* indices;
    int numVertices, numIndices;
    // The last mesh copied in, which of its vertices (lastLow to lastHigh) and where: its
    // other groups of the same look within them reuse the copy.
    C3DRenderMesh const* lastMesh;
    unsigned lastStamp;
    int lastBase, lastLow, lastHigh;
};

Slot* s_slots = nullptr;
Slot* s_lastSlot = nullptr;
bool s_open = false;
bool s_actor = false;
bool s_lit = false;
Look s_look;
unsigned char s_colorBytes[4];
bool s_colorIsBytes = false;
int s_draws = 0;
unsigned s_stamp = 0;  // one a mesh placed: its groups share the copy of its vertices

void MakeSlots() {
    if (s_slots != nullptr) return;
    s_slots = new Slot[kSlots];
    for (int i = 0; i < kSlots; ++i) {
        Slot& s = s_slots[i];
        s.used = false;
        s.vertices = new unsigned char[kSlotBytes];
        s.indices = new unsigned short[kMaxIndices];
        s.numVertices = s.numIndices = 0;
        s.lastMesh = nullptr;
    }
}

void Draw(Slot& s) {
    if (s.numIndices > 0) {
        int stride = s.look.stride;
        OGLSetVertexClientState(true, false);
        g_gl.VertexPointer(3, GL_FLOAT, stride, s.vertices);
        if (HasColor(s.look)) {
            OGLSetColorClientState(true, false);
            g_gl.ColorPointer(4, GL_UNSIGNED_BYTE, stride, s.vertices + 20);
        } else {
            OGLSetColorClientState(false, false);
        }
        OGLSetTexCoordClientState(0, true, false);
        g_gl.TexCoordPointer(2, GL_FLOAT, stride, s.vertices + 12);
        // The order the actor's own drawing keeps: the colour first, then the shader.
        ShaderMgr* shaders = g_gameLink.shaderMgr;
        Shader* shader = shaders != nullptr ? shaders->GetShader(s.look.shader) : nullptr;
        if (shader != nullptr && !s.look.perVertex) {
            shader->SetConstantColor(s.look.color[0], s.look.color[1], s.look.color[2], s.look.color[3]);
            shader->ApplyConstantColor();
        }
        GameLinkSetShader(s.look.shader);
        EnableTexMap(0, static_cast<int>(s.look.texture));
        if (s.look.perVertex) {
            // The shader leaves the colour array off; stage 0 takes the vertices' colour in
            // place of its constant for this draw.
            OGLSetColorClientState(true, false);
            SetActiveTextureSlot(0, false);
            g_gl.TexEnvi(GL_TEXTURE_ENV, GL_SRC1_RGB, GL_PRIMARY_COLOR);
            g_gl.TexEnvi(GL_TEXTURE_ENV, GL_SRC1_ALPHA, GL_PRIMARY_COLOR);
        }
        if (s.look.lit) {
            // The second unit as the actor's own drawing turns it on: its texture enabled,
            // its coordinates from the array, its texture matrix the identity (the offset is
            // in the coordinates). Unit 0 stays the active one.
            SetActiveTextureSlot(1, true);
            EnableTexMap(1, static_cast<int>(s.look.light));
            OGLSetTexCoordClientState(1, true, false);
            g_gl.TexCoordPointer(2, GL_FLOAT, stride, s.vertices + stride - 8);
            SetActiveTextureSlot(0, false);
        }
        g_gl.DrawElements(GL_TRIANGLES, s.numIndices, GL_UNSIGNED_SHORT, s.indices);
        if (s.look.perVertex) {
            g_gl.TexEnvi(GL_TEXTURE_ENV, GL_SRC1_RGB, GL_CONSTANT);
            g_gl.TexEnvi(GL_TEXTURE_ENV, GL_SRC1_ALPHA, GL_CONSTANT);
            // A draw from a colour array leaves the current colour undefined: the shader's is
            // put back, as the actors' own drawing never touched it.
            OGLSetColorClientState(false, false);
            OGLSetColor(g_currentR, g_currentG, g_currentB, g_currentA, true);
        }
        if (s.look.lit) {
            // Off again as the actor's own drawing leaves it.
            OGLSetTexCoordClientState(1, false, false);
            SetTexStage(0, true);
        }
        ++s_glDrawElements;
        ++s_draws;
    }
    s.used = false;
    s.numVertices = s.numIndices = 0;
    s.lastMesh = nullptr;
}

void DrawAll() {
    if (s_slots == nullptr) return;
    for (int i = 0; i < kSlots; ++i) {
        if (s_slots[i].used) Draw(s_slots[i]);
    }
}

// Copies n vertices (x y z u v [colour]) placed by matrix m (column major, as GL takes it),
// their texture coordinates moved by (du, dv), their colour the given bytes if any. Four
// lanes at once, each lane summed in the order the one-at-a-time form uses, so the results
// are the same to the bit.
template <bool kColor, bool kCopyColor>
void PlaceAll(unsigned char const* from, int stride, int n, C3DMatrix44 const& m, float du, float dv,
              uint32_t color, unsigned char* to, int toStride) {
    float const* a = m.m;
    __m128 const c0 = _mm_loadu_ps(a), c1 = _mm_loadu_ps(a + 4), c2 = _mm_loadu_ps(a + 8), c3 = _mm_loadu_ps(a + 12);
    __m128 const shift = _mm_setr_ps(du, dv, 0.0f, 0.0f);
    auto one = [&](unsigned char const* in, unsigned char* out) {
        // x, y and z each spread over four lanes by the integer shuffle, which keeps its
        // source (the float one first copies it).
        __m128i const v = _mm_loadu_si128(reinterpret_cast<__m128i const*>(in));  // x y z u
        __m128 const x = _mm_castsi128_ps(_mm_shuffle_epi32(v, _MM_SHUFFLE(0, 0, 0, 0)));
        __m128 const y = _mm_castsi128_ps(_mm_shuffle_epi32(v, _MM_SHUFFLE(1, 1, 1, 1)));
        __m128 const z = _mm_castsi128_ps(_mm_shuffle_epi32(v, _MM_SHUFFLE(2, 2, 2, 2)));
        __m128 r = _mm_add_ps(_mm_mul_ps(c0, x), _mm_mul_ps(c1, y));
        r = _mm_add_ps(r, _mm_mul_ps(c2, z));
        r = _mm_add_ps(r, c3);
        _mm_storeu_ps(reinterpret_cast<float*>(out), r);  // its fourth lane is overwritten by u
        __m128 const uv = _mm_add_ps(_mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<__m64 const*>(in + 12)), shift);
        _mm_storel_pi(reinterpret_cast<__m64*>(out + 12), uv);
        if (kColor) std::memcpy(out + 20, &color, 4);
        if (kCopyColor) std::memcpy(out + 20, in + 20, 4);
    };
    // Two vertices a step (the loop's own counting is a fifth of the work otherwise).
    int i = 0;
    for (; i + 2 <= n; i += 2, from += 2 * stride, to += 2 * toStride) {
        one(from, to);
        one(from + stride, to + toStride);
    }
    if (i < n) one(from, to);
}

void Place(unsigned char const* from, int stride, int n, C3DMatrix44 const& m, float du, float dv,
           unsigned char const* color, unsigned char* to, int toStride) {
    if (color != nullptr) {
        uint32_t c;
        std::memcpy(&c, color, 4);
        PlaceAll<true, false>(from, stride, n, m, du, dv, c, to, toStride);
    } else if (stride > 20 && toStride > 20) {
        PlaceAll<false, true>(from, stride, n, m, du, dv, 0, to, toStride);
    } else {
        PlaceAll<false, false>(from, stride, n, m, du, dv, 0, to, toStride);
    }
}

Slot& SlotFor(Look const& look) {
    if (s_lastSlot != nullptr && s_lastSlot->used && s_lastSlot->look == look) return *s_lastSlot;
    Slot* free = nullptr;
    for (int i = 0; i < kSlots; ++i) {
        Slot& s = s_slots[i];
        if (s.used && s.look == look) return *(s_lastSlot = &s);
        if (!s.used && free == nullptr) free = &s;
    }
    if (free == nullptr) {
        DrawAll();
        free = &s_slots[0];
    }
    free->used = true;
    free->look = look;
    s_lastSlot = free;
    return *free;
}

}  // namespace

void Prepare() {
    MakeSlots();
}

void Begin() {
    if (!s_enabled || s_open) return;
    MakeSlots();
    s_open = true;
}

void End() {
    if (!s_open) return;
    // The texture unit the actors' own drawing left active stays so (a shader's constant
    // colour is given to the active unit).
    int const slot = g_activeSlot;
    DrawAll();
    SetActiveTextureSlot(slot, false);
    s_open = false;
}

bool IsOpen() { return s_open; }

namespace {

// True when shader stage 0 is the texture times the constant colour, nothing else.
bool TexTimesConstant(int id) {
    ShaderMgr* shaders = g_gameLink.shaderMgr;
    Shader* shader = shaders != nullptr ? shaders->GetShader(id) : nullptr;
    if (shader == nullptr || shader->m_stageCount != 1 || shader->m_stages == nullptr) return false;
    TexEnvCombine const& t = shader->m_stages[0];
    return t.m_mode == GL_COMBINE && t.m_combineRGB == GL_MODULATE && t.m_combineAlpha == GL_MODULATE &&
           t.m_srcRGB[0] == GL_TEXTURE && t.m_operandRGB[0] == GL_SRC_COLOR && t.m_srcRGB[1] == GL_CONSTANT &&
           t.m_operandRGB[1] == GL_SRC_COLOR && t.m_srcAlpha[0] == GL_TEXTURE &&
           t.m_operandAlpha[0] == GL_SRC_ALPHA && t.m_srcAlpha[1] == GL_CONSTANT &&
           t.m_operandAlpha[1] == GL_SRC_ALPHA && t.m_scaleRGB == 1.0f && t.m_scaleAlpha == 1.0f &&
           t.m_texMap != 255;
}

// The byte n with n / 255 == v (to float precision), if there is one: the game's colours
// are mostly bytes over 255.
bool ColorByte(float v, unsigned char& out) {
    if (!(v >= 0.0f && v <= 1.0f)) return false;
    int n = static_cast<int>(v * 255.0f + 0.5f);
    if (std::fabs(static_cast<float>(n) * (1.0f / 255.0f) - v) > 1e-6f) return false;
    out = static_cast<unsigned char>(n);
    return true;
}

}  // namespace

void BeginActor(int shader, float r, float g, float b, float a, bool lit) {
    s_actor = true;
    s_lit = lit;
    s_look.shader = shader;
    s_look.color[0] = r;
    s_look.color[1] = g;
    s_look.color[2] = b;
    s_look.color[3] = a;
    s_colorIsBytes = TexTimesConstant(shader) && ColorByte(r, s_colorBytes[0]) && ColorByte(g, s_colorBytes[1]) &&
                     ColorByte(b, s_colorBytes[2]) && ColorByte(a, s_colorBytes[3]);
}

void EndActor() { s_actor = false; }

bool IsLit() { return s_lit; }

bool IsGathering() { return s_open && s_actor; }

void NextMesh() { ++s_stamp; }

namespace {

void Gather(C3DRenderMesh const& mesh, C3DPrimitive const& group, unsigned texture, C3DMatrix44 const& m, float du,
            float dv, bool lit, unsigned light, float du1, float dv1) {
    int n = mesh.m_numVertices;
    int count = group.m_numIndices;
    if (!IsGathering() || mesh.m_pArray == nullptr || n <= 0 || count <= 0) return;
    Look look = s_look;
    look.texture = texture;
    look.stride = mesh.m_stride;
    // (the shader reads no vertex colour: a mesh's own are replaced)
    look.perVertex = s_colorIsBytes;
    if (look.perVertex) look.stride = C3DRenderMesh::k_INTERLEAVED_ARRAYS_STRIDE_VTX_UV_COL_SIZE;
    look.lit = lit;
    look.light = lit ? light : 0;
    if (lit) look.stride += 8;
    int const capacity = Capacity(look);
    if (n > capacity || count > kMaxIndices) return;  // never met by an actor's mesh
    // Only the run of vertices the group's indices reach is copied, when they are known to
    // be all within the mesh (an index beyond it stands for its first vertex).
    bool const ranged = group.m_maxIndex >= group.m_minIndex && group.m_minIndex >= 0 && group.m_maxIndex < n;
    int const low = ranged ? group.m_minIndex : 0;
    int const high = ranged ? group.m_maxIndex : n - 1;
    int const placed = high - low + 1;
    Slot* s = &SlotFor(look);
    bool reuse = s->lastMesh == &mesh && s->lastStamp == s_stamp && s->lastLow <= low && high <= s->lastHigh;
    if ((!reuse && s->numVertices + placed > capacity) || s->numIndices + count > kMaxIndices) {
        Draw(*s);
        s = &SlotFor(look);
        reuse = false;
    }
    if (!reuse) {
        unsigned char* to = s->vertices + static_cast<size_t>(s->numVertices) * look.stride;
        unsigned char const* first = mesh.m_pArray + static_cast<size_t>(low) * mesh.m_stride;
        Place(first, mesh.m_stride, placed, m, du, dv, look.perVertex ? s_colorBytes : nullptr, to, look.stride);
        if (lit) {
            // The second unit's coordinates: the mesh's own moved by its offset, as its
            // texture matrix would move them.
            unsigned char const* from = first + 12;
            unsigned char* uv1 = to + look.stride - 8;
            for (int i = 0; i < placed; ++i, from += mesh.m_stride, uv1 += look.stride) {
                float uv[2];
                std::memcpy(uv, from, sizeof(uv));
                uv[0] += du1;
                uv[1] += dv1;
                std::memcpy(uv1, uv, sizeof(uv));
            }
        }
        s->lastMesh = &mesh;
        s->lastStamp = s_stamp;
        s->lastBase = s->numVertices;
        s->lastLow = low;
        s->lastHigh = high;
        s->numVertices += placed;
    }
    // The copy's first vertex is the mesh's vertex lastLow: indices move by lastBase - lastLow
    // (modulo 65536, as the sum is made). A group's indices known within the mesh need no check.
    RebaseIndices(s->indices + s->numIndices, reinterpret_cast<unsigned short const*>(group.m_pIndices), count,
                  static_cast<unsigned short>(s->lastBase - s->lastLow), ranged ? 0x10000 : n);
    s->numIndices += count;
}

}  // namespace

void Add(C3DRenderMesh const& mesh, C3DPrimitive const& group, unsigned texture, C3DMatrix44 const& m, float du,
         float dv) {
    Gather(mesh, group, texture, m, du, dv, false, 0, 0.0f, 0.0f);
}

void AddLit(C3DRenderMesh const& mesh, C3DPrimitive const& group, unsigned texture, C3DMatrix44 const& m, float du,
            float dv, unsigned light, float du1, float dv1) {
    Gather(mesh, group, texture, m, du, dv, true, light, du1, dv1);
}

void RebaseIndices(unsigned short* out, unsigned short const* in, int count, unsigned short base, int limit) {
    bool const checked = limit < 0x10000;
    __m128i const add = _mm_set1_epi16(static_cast<short>(base));
    // An index k is in range when k - (limit - 1) saturates to 0.
    __m128i const top = _mm_set1_epi16(static_cast<short>(checked ? limit - 1 : 0xFFFF));
    auto eight = [&](int at) {
        __m128i k = _mm_loadu_si128(reinterpret_cast<__m128i const*>(in + at));
        if (checked) {
            // Out-of-range lanes become 0.
            __m128i const inRange = _mm_cmpeq_epi16(_mm_subs_epu16(k, top), _mm_setzero_si128());
            k = _mm_and_si128(k, inRange);
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + at), _mm_add_epi16(k, add));
    };
    int i = 0;
    for (; i + 8 <= count; i += 8) eight(i);
    if (i < count && count >= 8) {
        // The rest as the last eight, some made again (each from its own input: out is never
        // in).
        eight(count - 8);
        return;
    }
    for (; i < count; ++i) {
        unsigned short k;
        std::memcpy(&k, in + i, sizeof(k));
        if (checked && k >= limit) k = 0;
        out[i] = static_cast<unsigned short>(k + base);
    }
}

int DrawCount() { return s_draws; }
void ResetDrawCount() { s_draws = 0; }

}  // namespace C3DMeshBatch
