#pragma once

class C3DVector;

// The batched 2D quad layer. All 2D drawing ends in one batch of at most 200 textured,
// coloured quads (interleaved 24-byte vertices: xyz floats, uv floats, rgba bytes), drawn
// with one glDrawElements when the texture or shader changes, the batch is full, or the
// 2D pass ends. Buffers are allocated once (OGL2DAlloc) and never grow. Coordinates are
// pixels of the 480 x 320 landscape screen, origin top left, y down.

enum {
    OGL2D_MAX_QUADS = 200,
    OGL2D_VERTEX_SIZE = 24,
    OGL2D_FLIP_X = 16,
    OGL2D_FLIP_Y = 32,
};

void OGL2DAlloc();
void OGL2DDealloc();
void OGL2DBeginDraw();
// The 2D projection: identity turned about z by -90 degrees for orientation 4 and +90
// otherwise, viewport 320 x 480 (the portrait target), ortho 0..480 x 320..0, 0..1000;
// then back to the model-view matrix.
void OGL2DSetOrthoProjection(int orientation);
void OGL2DEndDraw();
void OGL2DReset();
void OGL2DBindTexture(unsigned int name, int width, int height);
void OGL2DSetShader(int shader);
void OGL2DSetColor(unsigned int rgb, float alpha);
void OGL2DFillRect(int x, int y, int w, int h);
// xyz: 4 corners x 3 floats, uv: 4 x 2 floats or null (untextured), rgba: 4 x 4 bytes.
// The arrays are overwritten with the transformed and clipped corners.
void OGL2DAddModule(float* xyz, float* uv, unsigned char* rgba, int flags);
void OGL2DFlush();
void OGL2DSetTranslate(float x, float y, float z);
void OGL2DSetTranslate(C3DVector* v);
void OGL2DSetScale(float x, float y, float z);
void OGL2DSetScale(C3DVector* v);
void OGL2DSetRotation(float x, float y, float z);
void OGL2DSetRotation(C3DVector* v);
// OGL2DSetRotation(0, y, 0) and OGL2DSetRotation(0, 0, z), the same to the bit.
void OGL2DSetRotationY(float y);
void OGL2DSetRotationZ(float z);
void OGL2DClearMatrix();
void OGL2DSetClip(int x, int y, int w, int h);
void OGL2DResetClip();
void OGL2DClipRect(int x, int y, int w, int h);
void OGL2DGetClip(int& x, int& y, int& w, int& h);

// Inspection of the batch (diagnostics and tests).
int OGL2DGetQuadCount();
unsigned char const* OGL2DGetBatchBuffer();
int OGL2DGetShader();
int OGL2DGetTexture();
