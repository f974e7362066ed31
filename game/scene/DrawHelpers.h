#pragma once

class C3DVector;

// 3D drawing helpers: textured quads in the horizontal plane, camera-facing billboards and
// debug boxes. Each draws at once through the GL cache (or the 2D batch); none allocates.
// DrawFillRect (a 2D rectangle) is declared with the camera controller.

void RenderQuadOnXoY(C3DVector& centre, float width, float height, int texture, int shader, bool immediate);
void RenderQuadOnXoY(C3DVector& centre, float width, float height, float alpha, int texture, int shader,
                     bool immediate);
// colour 0xAARRGGBB; the four texel values select the sprite's rectangle in a texture of
// the given size.
void RenderBillboard(C3DVector& pos, float halfSize, int texture, int colour, int uMinusX, int uPlusX, int vPlusZ,
                     int vMinusZ, float textureWidth, float textureHeight);
void RenderBox(float x, float y, float z, C3DVector& halfExtents, float yaw);
void RenderBox(float x, float y, float z, float halfSize, float yaw);
