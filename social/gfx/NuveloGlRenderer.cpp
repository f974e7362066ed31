#include "social/gfx/NuveloGlRenderer.h"

#include "engine/GLDispatch.h"
#include "social/gfx/NuveloGL3DCamera.h"
#include "social/gfx/NuveloGraphics.h"

CNuveloGlRenderer::CNuveloGlRenderer() : m_graphics(nullptr), m_owner(nullptr), m_camera(nullptr) {}

CNuveloGlRenderer::~CNuveloGlRenderer() {
    Free();
}

bool CNuveloGlRenderer::InvertAspect(CNuvelo* owner, nuvelo::CNuveloMutableImage* image) {
    Free();
    return Init(owner, image);
}

bool CNuveloGlRenderer::Init(CNuvelo* owner, nuvelo::CNuveloMutableImage*) {
    m_owner = owner;
    g_gl.ShadeModel(GL_SMOOTH);
    g_gl.Disable(GL_DEPTH_TEST);
    BackFaceCulling(true);
    PerspectiveCorrection(true);
    g_gl.Viewport(0, 0, 480, 320);
    g_gl.Disable(GL_LIGHTING);
    g_gl.Disable(GL_BLEND);
    g_gl.MatrixMode(GL_PROJECTION);
    g_gl.LoadIdentity();
    g_gl.MatrixMode(GL_MODELVIEW);
    // Unwind the model-view stack to its bottom entry, whatever depth earlier code left:
    // popping exactly that far raises no stack error for the game's next error check.
    GLint depth = 1;
    g_gl.GetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
    for (GLint i = 1; i < depth; ++i) {
        g_gl.PopMatrix();
    }
    return true;
}

nuvelo::CNuveloMutableImage* CNuveloGlRenderer::GetImage() const {
    return m_graphics != nullptr ? m_graphics->GetImage() : nullptr;
}

void CNuveloGlRenderer::BeginRender() {
    g_gl.MatrixMode(GL_MODELVIEW);
    g_gl.LoadIdentity();
    if (m_camera != nullptr) {
        // The camera's matrices are rebuilt lazily: the transform is applied on a copy.
        CNuveloGL3DCamera camera = *m_camera;
        camera.ApplyTransform();
    }
    g_gl.Enable(GL_TEXTURE_2D);
    g_gl.Enable(GL_DEPTH_TEST);
}

void CNuveloGlRenderer::EndRender() {
    g_gl.Flush();
}

void CNuveloGlRenderer::PerspectiveCorrection(bool nicest) {
    g_gl.Hint(GL_PERSPECTIVE_CORRECTION_HINT, nicest ? GL_NICEST : GL_FASTEST);
}

void CNuveloGlRenderer::BackFaceCulling(bool on) {
    if (on) {
        g_gl.Enable(GL_CULL_FACE);
    } else {
        g_gl.Disable(GL_CULL_FACE);
    }
}
