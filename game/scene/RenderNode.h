#pragma once

class C3DVector;

// Base of everything the frame's render list and the sorted draw can draw. Carries the
// per-frame visibility counter, the view depth that orders translucent items and the
// render-pass flags; every node implements Render.
class RenderNode {
public:
    enum { kFlagOpaque = 2, kFlagTranslucent = 4, kFlagTranslucentOnly = 8 };
    RenderNode();
    virtual ~RenderNode();
    // Draws the groups whose texture alpha flags equal the two flags; scale may be null.
    virtual void Render(bool alpha, bool gradedAlpha, C3DVector* scale) = 0;
    // Copies the five base fields and nothing else.
    RenderNode& operator=(RenderNode const& o);

    int m_nodeParamA;
    int m_nodeParamB;
    int m_hiddenFrames;  // frames since last found visible; 0 = drawn this frame
    float m_viewDepth;
    int m_renderFlags;
};
