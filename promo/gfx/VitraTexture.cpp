/*
 * Draws a game cover as a textured quad, optionally with a fading mirror image, and hit-tests
 * screen points against it. paint() sets up the transform, draws, and has calcCollisionBox()
 * project a fixed-size box through that same transform into corners; pointInRect() later tests
 * against those stored corners. A hit test therefore reflects the last paint, not the current GL
 * state. gluProject() and transform_point() do the projection on the CPU from matrices read back
 * from GL.
 */
#include "promo/gfx/VitraTexture.h"

#include "engine/GLDispatch.h"
#include "promo/cVitra.h"
#include "promo/gfx/UIImage.h"
#include "promo/util/VitraNew.h"
#include "promo/util/VitraUtils.h"

VitraTexture::VitraTexture(FILE* file, bool landscapeForm, int)
    : image(nullptr), width(0.0f), height(0.0f), landscape(landscapeForm), texture(0), corners{} {
    // Zeroed because pointInRect() can read the corners before the first paint has filled them.
    for (float*& corner : corners) {
        corner = new (VITRA_TAG) float[2];
        corner[0] = corner[1] = 0.0f;
    }
    image = loadImage(file);
    // A picture that fails to load leaves a valid object with zero size; paint() and pointInRect()
    // both return early on the null image.
    if (image != nullptr) {
        texture = image->texture;
        width = static_cast<float>(image->width);
        height = static_cast<float>(image->height);
    }
}

VitraTexture::~VitraTexture() {
    // release() also frees the GL texture and the record itself, so neither image nor the copied
    // texture name may be freed again.
    if (image != nullptr) image->release();
    for (float* corner : corners) delete[] corner;
}

// Only the value 1 selects landscape; 2, for example, gives portrait. A failed picture still
// yields an object, so the failure shows in its null image, not in the returned pointer.
VitraTexture* loadTexture(FILE* file, char*, int landscape, int) {
    return new (VITRA_TAG) VitraTexture(file, landscape == 1, 0);
}

void VitraTexture::paint(float x, float y, float z, float scale, float angle, float alpha, float brightness,
                         bool reflection, float t) {
    if (image == nullptr) return;  // nothing to draw, and no corners to hit
    cVitra* vitra = cVitra::s_vitraInstance;
    if (vitra != nullptr && vitra->popupDims()) brightness = 0.5f;
    // The target size swaps the cover's proportions: a portrait 169 x 255 picture gets 255 x 169,
    // a landscape 255 x 169 one gets 169 x 255.
    float targetW, targetH;
    if (landscape) {
        targetW = static_cast<float>(static_cast<double>(width) * 169.0 / 255.0);
        targetH = static_cast<float>(static_cast<double>(height) * 255.0 / 169.0);
    } else {
        targetW = static_cast<float>(static_cast<double>(width) * 255.0 / 169.0);
        targetH = static_cast<float>(static_cast<double>(height) * 169.0 / 255.0);
    }
    float const wt = lineal(t, 1.0f, width, targetW);
    float const ht = lineal(t, 1.0f, height, targetH);
    // Keeps the edge with the larger y at height / 2 whatever ht is: for height 255 and ht 169, dy
    // is 43 and the edges lie at -41.5 and 127.5.
    float const dy = (height - ht) / 2.0f;
    // For a portrait picture 169 wide this is 169 / 255, about 0.663, which cuts off the zero
    // padding at the right of its 256-wide texture.
    float const s1 = targetW != 0.0f ? 169.0f / targetW : 0.0f;

    float const cover[16] = {-wt / 2, -ht / 2 + dy, 0, 1, wt / 2, -ht / 2 + dy, 0, 1,
                             -wt / 2, ht / 2 + dy,  0, 1, wt / 2, ht / 2 + dy,  0, 1};
    float const uv[8] = {0, 0, s1, 0, 0, 1, s1, 1};
    float colours[16];
    for (int i = 0; i < 4; ++i) {
        colours[4 * i] = colours[4 * i + 1] = colours[4 * i + 2] = brightness;
        colours[4 * i + 3] = alpha;
    }
    // Shares uv with the cover, but its first two vertices have the larger y, so the picture
    // appears upside down and squeezed to about half height. It starts 2 units inside the cover's
    // edge.
    float const mirror[16] = {-wt / 2, ht + dy, 0, 1, wt / 2, ht + dy, 0, 1,
                              -wt / 2, ht / 2 - 2 + dy, 0, 1, wt / 2, ht / 2 - 2 + dy, 0, 1};
    // Fixed colours, so brightness and alpha do not affect the reflection; it fades from half grey
    // to fully transparent.
    float const mirrorColours[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0.5f, 0.5f, 0.5f, 1, 0.5f, 0.5f, 0.5f, 1};

    g_gl.MatrixMode(GL_MODELVIEW);
    g_gl.PushMatrix();
    // GL applies these to a vertex in reverse: rotation about the quad's own vertical axis, then
    // scale, then translation, so scale leaves x, y and z alone.
    g_gl.Translatef(x, y, z - 510.0f);
    g_gl.Scalef(scale, scale, scale);
    g_gl.Rotatef(angle, 0.0f, 1.0f, 0.0f);
    g_gl.EnableClientState(GL_VERTEX_ARRAY);
    g_gl.EnableClientState(GL_TEXTURE_COORD_ARRAY);
    g_gl.EnableClientState(GL_COLOR_ARRAY);
    g_gl.Enable(GL_TEXTURE_2D);
    g_gl.BindTexture(GL_TEXTURE_2D, texture);
    g_gl.VertexPointer(4, GL_FLOAT, 0, cover);
    g_gl.TexCoordPointer(2, GL_FLOAT, 0, uv);
    g_gl.ColorPointer(4, GL_FLOAT, 0, colours);
    g_gl.DrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    if (reflection) {
        g_gl.VertexPointer(4, GL_FLOAT, 0, mirror);
        g_gl.ColorPointer(4, GL_FLOAT, 0, mirrorColours);
        g_gl.DrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    }
    g_gl.Disable(GL_TEXTURE_2D);
    g_gl.DisableClientState(GL_VERTEX_ARRAY);
    g_gl.DisableClientState(GL_TEXTURE_COORD_ARRAY);
    g_gl.DisableClientState(GL_COLOR_ARRAY);
    // Must run before PopMatrix, since it reads the modelview matrix that placed the cover.
    calcCollisionBox();
    g_gl.PopMatrix();
}

void VitraTexture::calcCollisionBox() {
    int const w = landscape ? 255 : 169;
    int const h = landscape ? 169 : 255;
    int const sy = static_cast<int>((width - static_cast<float>(h)) / 2.0f);
    // Integer halves drop the fraction: a side of 169 spans -84 to 84.
    float const object[4][2] = {{static_cast<float>(-w / 2), static_cast<float>(-h / 2 + sy)},
                                {static_cast<float>(w / 2), static_cast<float>(-h / 2 + sy)},
                                {static_cast<float>(-w / 2), static_cast<float>(h / 2 + sy)},
                                {static_cast<float>(w / 2), static_cast<float>(h / 2 + sy)}};
    float modelview[16] = {0};
    float projection[16] = {0};
    int viewport[4] = {0, 0, 0, 0};
    g_gl.GetFloatv(GL_MODELVIEW_MATRIX, modelview);
    g_gl.GetFloatv(GL_PROJECTION_MATRIX, projection);
    g_gl.GetIntegerv(GL_VIEWPORT, viewport);
    for (int i = 0; i < 4; ++i) {
        float wx = 0.0f, wy = 0.0f, wz = 0.0f;
        gluProject(object[i][0], object[i][1], 0.0f, modelview, projection, viewport, &wx, &wy, &wz);
        corners[i][0] = wx;
        // Window y grows upwards while corners use a top-left origin, hence the flip on a
        // 480-pixel-high screen.
        corners[i][1] = 480.0f - wy;
    }
}

bool VitraTexture::pointInRect(float x, float y) const {
    if (image == nullptr || texture == 0) return false;
    cVitra* vitra = cVitra::s_vitraInstance;
    if (vitra != nullptr && vitra->currentState() == cVitra::kStateUnloading) return false;
    // The corners are in strip order, so triangles 0-1-2 and 1-2-3 share the diagonal 1-2 and
    // together cover the quad.
    return pointInTriangle(x, y, corners[0][0], corners[0][1], corners[1][0], corners[1][1], corners[2][0],
                           corners[2][1]) ||
           pointInTriangle(x, y, corners[1][0], corners[1][1], corners[2][0], corners[2][1], corners[3][0],
                           corners[3][1]);
}

// out must not be the same array as in, because every row reads all four inputs.
void transform_point(float out[4], float const m[16], float const in[4]) {
    for (int r = 0; r < 4; ++r) {
        out[r] = m[r] * in[0] + m[4 + r] * in[1] + m[8 + r] * in[2] + m[12 + r] * in[3];
    }
}

bool gluProject(float objX, float objY, float objZ, float const modelview[16], float const projection[16],
                int const viewport[4], float* winX, float* winY, float* winZ) {
    float const in[4] = {objX, objY, objZ, 1.0f};
    float eye[4];
    float clip[4];
    transform_point(eye, modelview, in);
    transform_point(clip, projection, eye);
    // The outputs are left untouched here, so the caller's initial values survive.
    if (clip[3] == 0.0f) return false;
    // The divide gives -1 to 1 across the view; with a viewport 800 wide at 0, nx = 0 becomes winX
    // = 400.
    float const nx = clip[0] / clip[3], ny = clip[1] / clip[3], nz = clip[2] / clip[3];
    *winX = static_cast<float>(viewport[0]) + (1.0f + nx) * static_cast<float>(viewport[2]) / 2.0f;
    *winY = static_cast<float>(viewport[1]) + (1.0f + ny) * static_cast<float>(viewport[3]) / 2.0f;
    *winZ = (1.0f + nz) / 2.0f;
    return true;
}
