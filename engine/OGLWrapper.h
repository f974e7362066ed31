#pragma once

// GL state cache. Every GL state change of the program goes through these functions:
// each remembers the value it last gave GL and calls GL only on a change or when forced.
// The cache is never read back from GL; code that changes such state directly must call
// OGLResetAfterLibEffects (or OGLInvalidateCache after a new context). Game thread only.

typedef int _GXBlendMode;  // 0 blending off, 1 on with the factors given

extern int m_globalFogEnabled;
extern int s_bSetFogFirstTime;
extern float s_fogCurrentColor[4];
extern float s_fogDensity, s_fogStart, s_fogEnd;
extern int g_nDepthEnable, g_nDepthFunc, g_nDepthUpdate;
extern _GXBlendMode g_nBlendType;
extern int g_nBlendSrc, g_nBlendDst;
extern int g_nAlphaComp0;
extern unsigned char g_AlphaRef0;
extern int g_nCullMode;
extern float g_currentR, g_currentG, g_currentB, g_currentA;
extern bool g_bTextureEnabled;
extern int g_pTexMapGLID[2];
extern int g_activeSlot;
extern int g_ClientActiveTexture;
extern bool g_bTexClientState[2];
extern bool g_bColorClientState;
extern bool g_bVertexClientState;
extern int g_tevMode[2];

void SetDepthTest(int enable, int func, int update, bool force = false);
void SetBlending(_GXBlendMode type, int src, int dst, bool force = false);
void SetAlphaTest(int func, unsigned char ref, bool force = false);
void SetCulling(int mode, bool force = false);  // 0 none, 1 front, 2 back, 3 both
void SetTexEnvMode(int unit, int mode, bool force = false);
void OGLSetColor(float r, float g, float b, float a, bool force = false);
void OGLSetVertexClientState(bool on, bool force = false);
void OGLSetColorClientState(bool on, bool force = false);
void OGLSetTexCoordClientState(int unit, bool on, bool force = false);
void EnableTexture2D(bool force = false);
void DisableTexture2D(bool force = false);
void SetActiveTextureSlot(int unit, bool force = false);
void EnableTexMap(int unit, int name);
void DisableTexMap(int unit);
// Turns the unit other than `stage` off (the GL's active unit is then that other unit);
// with force even where the cache believes it off, and `stage` (which has just drawn)
// is left the active unit, on.
void SetTexStage(int stage, bool force = false);
void SetFogEnabled(int on, bool force = false);
bool IsFogEnabled();
void SetOGLFogParameters(float* color, float density, float start, float end, int mode);
void OGLViewport(int x, int y, int w, int h);
void OGLResetWrapperData(bool full);
void OGLResetAfterLibEffects();
void SetMultiTexturing(bool on);
bool IsMultiTexturing();

// Puts every cached value back to its start value; for a newly created GL context.
void OGLInvalidateCache();
