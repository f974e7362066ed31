#pragma once

#include "engine/GLRenderer.h"
#include "platform/Canvas.h"

// A canvas with an OpenGL ES renderer; initialising sets the initial GL state.
class GLCanvas : public Canvas {
public:
    GLCanvas(MutableImage* image, bool initialise);
    ~GLCanvas() override {}

    GLRenderer& GetRenderer() { return m_renderer; }

protected:
    GLRenderer m_renderer;
};
