/*
 * Mirrors fixed-function GL state in globals, so that a setter can skip the GL call when the
 * requested value equals the recorded one. The mirror holds only while changes to that state go
 * through these functions; a `force` argument on the plain setters sends the value regardless and
 * records it. Texture calls act on whichever unit GL has active, so units are selected before they
 * are enabled or bound. OGLInvalidateCache rewrites the mirror without touching GL, while the
 * reset functions near the end drive GL through the setters.
 */
#include "engine/OGLWrapper.h"

#include "engine/GLDispatch.h"
#include "engine/GameLink.h"
#include "engine/ShaderMgr.h"

// 1 is on, 0 is off, and -1 is unknown: it equals neither, so after an invalidation the next
// SetFogEnabled that gets past the level check reaches GL.
int m_globalFogEnabled;
int s_bSetFogFirstTime;
float s_fogCurrentColor[4];
float s_fogDensity, s_fogStart, s_fogEnd;
int g_nDepthEnable, g_nDepthFunc, g_nDepthUpdate;
_GXBlendMode g_nBlendType;
int g_nBlendSrc, g_nBlendDst;
int g_nAlphaComp0;
unsigned char g_AlphaRef0;
int g_nCullMode;
float g_currentR, g_currentG, g_currentB, g_currentA;
bool g_bTextureEnabled;
// The name last bound on each unit by EnableTexMap.
int g_pTexMapGLID[2];
// -1 after DisableTexMap: no unit matches it, so the next EnableTexMap or SetActiveTextureSlot
// selects its unit afresh.
int g_activeSlot;
int g_ClientActiveTexture;
bool g_bTexClientState[2];
bool g_bColorClientState;
bool g_bVertexClientState;
int g_tevMode[2];

namespace {
bool s_multiTexturing;

// Runs during static initialisation; the call only assigns globals, so it needs no GL context.
struct CacheInit {
    CacheInit() { OGLInvalidateCache(); }
} s_cacheInit;
}

// Records assumed values and makes no GL call. An unforced setter that asks for an assumed value
// is then skipped: SetDepthTest(1, GL_LEQUAL, 1, false) straight after this sends nothing.
void OGLInvalidateCache() {
    m_globalFogEnabled = -1;
    s_bSetFogFirstTime = 1;
    for (float& c : s_fogCurrentColor) c = 0.0f;
    s_fogDensity = s_fogStart = s_fogEnd = 0.0f;
    g_nDepthEnable = 1;
    g_nDepthFunc = GL_LEQUAL;
    g_nDepthUpdate = 1;
    // -1 is neither of the types SetBlending acts on (0 and 1), so the first real request goes
    // through.
    g_nBlendType = -1;
    g_nBlendSrc = g_nBlendDst = -1;
    // 0 is not a GL comparison constant, so the first SetAlphaTest with a real function is sent.
    g_nAlphaComp0 = 0;
    g_AlphaRef0 = 0;
    g_nCullMode = 0;
    g_currentR = g_currentG = g_currentB = g_currentA = 0.0f;
    g_bTextureEnabled = false;
    g_pTexMapGLID[0] = g_pTexMapGLID[1] = 0;
    g_activeSlot = 0;
    g_ClientActiveTexture = 0;
    g_bTexClientState[0] = g_bTexClientState[1] = false;
    g_bColorClientState = false;
    g_bVertexClientState = false;
    g_tevMode[0] = g_tevMode[1] = 0;
    s_multiTexturing = false;
}

// Enable, write mask and function are cached apart, so a change to one sends one call. While the
// test is disabled GL writes no depth either, whatever `update` says.
void SetDepthTest(int enable, int func, int update, bool force) {
    if (enable != g_nDepthEnable || force) {
        g_nDepthEnable = enable;
        if (enable != 0) {
            g_gl.Enable(GL_DEPTH_TEST);
        } else {
            g_gl.Disable(GL_DEPTH_TEST);
        }
    }
    if (update != g_nDepthUpdate || force) {
        g_nDepthUpdate = update;
        g_gl.DepthMask((GLboolean)(update != 0));
    }
    if (func != g_nDepthFunc || force) {
        g_nDepthFunc = func;
        g_gl.DepthFunc((GLenum)func);
    }
}

void SetBlending(_GXBlendMode type, int src, int dst, bool force) {
    if (type == g_nBlendType && src == g_nBlendSrc && dst == g_nBlendDst && !force) {
        return;
    }
    g_nBlendType = type;
    g_nBlendSrc = src;
    g_nBlendDst = dst;
    // Type 0 records the factors but does not send them. That stays consistent because going back
    // to type 1 changes the type, which resends BlendFunc even if the factors are equal. Other
    // types are recorded without a GL call.
    if (type == 0) {
        g_gl.Disable(GL_BLEND);
    } else if (type == 1) {
        g_gl.Enable(GL_BLEND);
        g_gl.BlendFunc((GLenum)src, (GLenum)dst);
    }
}

void SetAlphaTest(int func, unsigned char ref, bool force) {
    if (func == g_nAlphaComp0 && ref == g_AlphaRef0 && !force) {
        return;
    }
    g_nAlphaComp0 = func;
    g_AlphaRef0 = ref;
    // GL_ALWAYS would pass every fragment, so the test is switched off instead.
    if (func == GL_ALWAYS) {
        g_gl.Disable(GL_ALPHA_TEST);
    } else {
        g_gl.Enable(GL_ALPHA_TEST);
        // GL takes the reference in 0..1: a ref of 128 becomes 128 / 255, about 0.502.
        g_gl.AlphaFunc((GLenum)func, (GLclampf)(ref / 255.0));
    }
}

void SetCulling(int mode, bool force) {
    if (mode == g_nCullMode && !force) {
        return;
    }
    g_nCullMode = mode;
    switch (mode) {
    case 1:
        g_gl.Enable(GL_CULL_FACE);
        g_gl.CullFace(GL_FRONT);
        break;
    case 2:
        g_gl.Enable(GL_CULL_FACE);
        g_gl.CullFace(GL_BACK);
        break;
    case 3:
        g_gl.Enable(GL_CULL_FACE);
        g_gl.CullFace(GL_FRONT_AND_BACK);
        break;
    default:
        g_gl.Disable(GL_CULL_FACE);
        break;
    }
}

void SetTexEnvMode(int unit, int mode, bool force) {
    if (unit < 0 || unit > 1) {
        return;
    }
    if (mode == g_tevMode[unit] && !force) {
        return;
    }
    g_tevMode[unit] = mode;
    g_gl.TexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, mode);
}

void OGLSetColor(float r, float g, float b, float a, bool force) {
    if (r == g_currentR && g == g_currentG && b == g_currentB && a == g_currentA && !force) {
        return;
    }
    g_currentR = r;
    g_currentG = g;
    g_currentB = b;
    g_currentA = a;
    g_gl.Color4f(r, g, b, a);
}

namespace {
// `cached` is the caller's own flag, updated in place, which lets one routine serve the vertex,
// colour and texture coordinate arrays.
void SetClientState(bool& cached, GLenum array, bool on, bool force) {
    if (on == cached && !force) {
        return;
    }
    cached = on;
    if (on) {
        g_gl.EnableClientState(array);
    } else {
        g_gl.DisableClientState(array);
    }
}
}

void OGLSetVertexClientState(bool on, bool force) {
    SetClientState(g_bVertexClientState, GL_VERTEX_ARRAY, on, force);
}

void OGLSetColorClientState(bool on, bool force) {
    SetClientState(g_bColorClientState, GL_COLOR_ARRAY, on, force);
}

void OGLSetTexCoordClientState(int unit, bool on, bool force) {
    if (unit < 0 || unit > 1) {
        return;
    }
    // The texture coordinate array belongs to the client-active unit, so the unit must be chosen
    // before SetClientState; otherwise the other unit's array would be switched.
    if (unit != g_ClientActiveTexture || force) {
        g_gl.ClientActiveTexture(GL_TEXTURE0 + unit);
    }
    g_ClientActiveTexture = unit;
    SetClientState(g_bTexClientState[unit], GL_TEXTURE_COORD_ARRAY, on, force);
}

void EnableTexture2D(bool force) {
    if (!g_bTextureEnabled || force) {
        g_gl.Enable(GL_TEXTURE_2D);
        g_bTextureEnabled = true;
    }
}

void DisableTexture2D(bool force) {
    if (g_bTextureEnabled || force) {
        g_gl.Disable(GL_TEXTURE_2D);
        g_bTextureEnabled = false;
    }
}

void SetActiveTextureSlot(int unit, bool force) {
    if (unit < 0 || unit > 1) {
        return;
    }
    if (unit != g_activeSlot || force) {
        g_activeSlot = unit;
        g_gl.ActiveTexture(GL_TEXTURE0 + unit);
        EnableTexture2D(force);
    }
}

void EnableTexMap(int unit, int name) {
    if (unit < 0 || unit > 1) {
        return;
    }
    if (unit != g_activeSlot) {
        g_activeSlot = unit;
        g_gl.ActiveTexture(GL_TEXTURE0 + unit);
        // Sent without consulting g_bTextureEnabled, which may describe the unit just left.
        g_gl.Enable(GL_TEXTURE_2D);
        g_bTextureEnabled = true;
    }
    // BindTexture acts on the active unit, hence after the switch above. The same name on the same
    // active unit costs no GL call.
    if (name != g_pTexMapGLID[unit]) {
        g_pTexMapGLID[unit] = name;
        g_gl.BindTexture(GL_TEXTURE_2D, (GLuint)name);
    }
}

void DisableTexMap(int unit) {
    if (g_activeSlot < 0 || unit < 0 || unit > 1) {
        return;
    }
    g_gl.ActiveTexture(GL_TEXTURE0 + unit);
    g_activeSlot = -1;
    DisableTexture2D(false);
}

void SetTexStage(int stage, bool force) {
    if (stage < 0 || stage > 1) {
        return;
    }
    g_gl.ClientActiveTexture(GL_TEXTURE0 + stage);
    g_ClientActiveTexture = stage;
    g_activeSlot = stage;
    g_gl.ActiveTexture(GL_TEXTURE0 + stage);
    // Unforced, the other unit is turned off through DisableTexMap, which leaves that unit active
    // in GL and g_activeSlot at -1. After SetTexStage(0, false), EnableTexMap(0, name) therefore
    // selects unit 0 again.
    if (!force) {
        DisableTexMap(1 - stage);
        return;
    }
    // The enabled-texture cache is one flag for both units: the other unit may be on while
    // the flag says off, and DisableTexMap would skip it. Turned off for certain, and `stage`
    // left the active unit (what follows sets its colour and combine on the active unit);
    // it has just drawn, so it is on.
    g_gl.ActiveTexture(GL_TEXTURE0 + (1 - stage));
    g_gl.Disable(GL_TEXTURE_2D);
    g_gl.ActiveTexture(GL_TEXTURE0 + stage);
    g_activeSlot = stage;
    g_bTextureEnabled = true;
}

void SetFogEnabled(int on, bool force) {
    // A level without fog refuses requests to turn it on, even forced ones; turning it off is not
    // checked. A null callback counts as permission.
    if (on != 0 && g_gameLink.isLevelFogOn != nullptr && !g_gameLink.isLevelFogOn()) {
        return;
    }
    // Reduced to 0 or 1 so that differing nonzero arguments compare equal in the cache.
    int value = on != 0 ? 1 : 0;
    if (value == m_globalFogEnabled && !force) {
        return;
    }
    m_globalFogEnabled = value;
    if (value != 0) {
        g_gl.Enable(GL_FOG);
    } else {
        g_gl.Disable(GL_FOG);
    }
}

bool IsFogEnabled() { return m_globalFogEnabled == 1; }

void SetOGLFogParameters(float* color, float density, float start, float end, int mode) {
    // The mode is sent only on the first call after an invalidation; later calls do not look at
    // `mode`.
    if (s_bSetFogFirstTime != 0) {
        g_gl.Fogf(GL_FOG_MODE, (float)mode);
        g_gl.Hint(GL_FOG_HINT, GL_DONT_CARE);
        s_bSetFogFirstTime = 0;
    }
    // A null color keeps the current fog colour; a change in one component resends all four.
    if (color != nullptr &&
        (color[0] != s_fogCurrentColor[0] || color[1] != s_fogCurrentColor[1] ||
         color[2] != s_fogCurrentColor[2] || color[3] != s_fogCurrentColor[3])) {
        for (int i = 0; i < 4; ++i) s_fogCurrentColor[i] = color[i];
        g_gl.Fogfv(GL_FOG_COLOR, color);
    }
    if (density != s_fogDensity) {
        s_fogDensity = density;
        g_gl.Fogf(GL_FOG_DENSITY, density);
    }
    if (start != s_fogStart) {
        s_fogStart = start;
        g_gl.Fogf(GL_FOG_START, start);
    }
    if (end != s_fogEnd) {
        s_fogEnd = end;
        g_gl.Fogf(GL_FOG_END, end);
    }
}

void OGLViewport(int x, int y, int w, int h) { g_gl.Viewport(x, y, w, h); }

void OGLResetWrapperData(bool full) {
    if (!full) {
        return;
    }
    OGLSetVertexClientState(false, false);
    OGLSetColorClientState(false, false);
    // These two calls also move the client-active unit, which ends at 1.
    OGLSetTexCoordClientState(0, false, false);
    OGLSetTexCoordClientState(1, false, false);
    DisableTexMap(1);
    DisableTexMap(0);
}

void OGLResetAfterLibEffects() {
    SetDepthTest(1, GL_LEQUAL, 1, false);
    // With type 0 the factors are only recorded.
    SetBlending(0, GL_ONE, GL_ZERO, false);
    SetAlphaTest(GL_ALWAYS, 0, false);
    SetCulling(2, false);
    OGLSetColorClientState(false, false);
    if (g_gameLink.shaderMgr != nullptr) {
        g_gameLink.shaderMgr->Reset();
    }
    EnableTexture2D(false);
    SetTexEnvMode(0, GL_MODULATE, true);
    SetTexEnvMode(1, GL_MODULATE, true);
    // -1 differs from the names in use, so the next EnableTexMap on either unit binds its texture
    // again.
    g_pTexMapGLID[0] = -1;
    g_pTexMapGLID[1] = -1;
}

// Only stores a flag for callers to query; no GL state changes here, and OGLInvalidateCache clears
// it.
void SetMultiTexturing(bool on) { s_multiTexturing = on; }
bool IsMultiTexturing() { return s_multiTexturing; }
