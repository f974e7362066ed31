#pragma once
#include "engine/C3DVector.h"

// The sun's lens flare of the current level: up to three billboards along the axis from
// the sun through the view. Owned by the effects manager; allocates its element positions
// once in its constructor.
class LensFlare {
public:
    enum { kTypes = 2, kElements = 3, kParams = 7, kLevels = 20 };
    // Per element: distance from the sun, size, texture id, left u, right u, top v, bottom v
    // (texels of a 1024 x 1024 texture).
    static const float LENS_FLARE_PARAMS[kTypes][kElements][kParams];
    // Row L - 1 for level id L: {flare type, element count}.
    static const int lensFlareTypeForLevel[kLevels][2];

    LensFlare();
    ~LensFlare();

    void LoadLensFlare();
    void Update(C3DVector sun);
    void RenderLensFlare();

    C3DVector m_sunPos;
    C3DVector m_viewTarget;
    C3DVector* m_elements = nullptr;   // owned, kElements
    float m_axisYaw = 0.0f, m_axisPitch = 0.0f;  // degrees
    bool m_visible = false;
    int m_intensity = 0;               // 0..255
    int m_elementCount = 0;
    int m_flareType = 0;
};
