/*
 * Builds the canvas, setting up its renderer only on request.
 */
#include "engine/GLCanvas.h"

GLCanvas::GLCanvas(MutableImage* image, bool initialise) : Canvas(image) {
    if (initialise) {
        m_renderer.Init(image, RENDERER_OPENGL_ES);
    }
}
