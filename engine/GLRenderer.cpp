/*
 * Wraps fixed-function OpenGL ES state: set-up, matrix operations, face culling and blend modes.
 * The calls act on the current context, so one must be current before Init, and a setting stays
 * until another call replaces it. The image, reached later through its graphics object, supplies
 * the viewport size and answers the size queries.
 */
#include "engine/GLRenderer.h"

#include <GLES/gl.h>

#include "engine/C3DVector.h"
#include "platform/Graphics.h"
#include "platform/MutableImage.h"

bool GLRenderer::Init(MutableImage* image, RendererType) {
    m_graphics = image ? image->GetGraphics() : nullptr;
    glShadeModel(GL_SMOOTH);
    glEnable(GL_CULL_FACE);
    glViewport(0, 0, image ? image->GetWidth() : 0, image ? image->GetHeight() : 0);
    glDisable(GL_LIGHTING);
    glDisable(GL_BLEND);
    // The projection matrix stays selected on return, so the matrix calls below act on it until
    // the mode is changed.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    m_initialised = true;
    return true;
}

MutableImage* GLRenderer::GetImage() const {
    return m_graphics ? m_graphics->GetImage() : nullptr;
}

int GLRenderer::GetImageWidth() const {
    MutableImage* image = GetImage();
    return image ? image->GetWidth() : 0;
}

int GLRenderer::GetImageHeight() const {
    MutableImage* image = GetImage();
    return image ? image->GetHeight() : 0;
}

void GLRenderer::Flush() { glFlush(); }
void GLRenderer::PopMatrix() { glPopMatrix(); }
void GLRenderer::RotateX(float degrees) { glRotatef(degrees, 1, 0, 0); }
void GLRenderer::RotateY(float degrees) { glRotatef(degrees, 0, 1, 0); }
void GLRenderer::RotateZ(float degrees) { glRotatef(degrees, 0, 0, 1); }
void GLRenderer::Translate(float x, float y, float z) { glTranslatef(x, y, z); }
void GLRenderer::Scale(float x, float y, float z) { glScalef(x, y, z); }
void GLRenderer::Translate(C3DVector const& v) { glTranslatef(v.x, v.y, v.z); }
void GLRenderer::Scale(C3DVector const& v) { glScalef(v.x, v.y, v.z); }

void GLRenderer::PerspectiveCorrection(bool on) {
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, on ? GL_NICEST : GL_FASTEST);
}

void GLRenderer::InvertedBackFaceCulling(bool on) {
    glCullFace(on ? GL_FRONT : GL_BACK);
}

namespace {
// With setFunction false, src and dst are ignored and the last blend function stays set, which
// does not matter while blending is off.
void Blend(bool alphaTest, bool blending, GLenum src, GLenum dst, bool setFunction) {
    if (alphaTest) glEnable(GL_ALPHA_TEST); else glDisable(GL_ALPHA_TEST);
    if (blending) glEnable(GL_BLEND); else glDisable(GL_BLEND);
    if (setFunction) glBlendFunc(src, dst);
}
}

void GLRenderer::SetNoAlpha1() { Blend(false, false, 0, 0, false); }
void GLRenderer::SetSubstractiveAlpha1() { Blend(false, true, GL_ONE, GL_ONE, true); }
void GLRenderer::SetAdditiveAlpha1() { Blend(false, true, GL_ONE, GL_ONE, true); }
void GLRenderer::SetShadowAlpha1() { Blend(false, true, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, true); }
void GLRenderer::SetSkyboxAlpha1() { Blend(false, true, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, true); }
// Sets no alpha function, so the test uses the one last given to GL, such as the one from
// SetBinaryAlpha1.
void GLRenderer::SetTreeAlpha1() { Blend(true, true, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, true); }
void GLRenderer::SetFullAlpha1() { Blend(false, true, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, true); }

void GLRenderer::SetBinaryAlpha1() {
    glEnable(GL_ALPHA_TEST);
    // Drops only fragments with alpha 0; the rest, even at 0.1, are written at full strength
    // because blending is off.
    glAlphaFuncx(GL_GREATER, 0);
    glDisable(GL_BLEND);
}
