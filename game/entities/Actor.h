#pragma once
#include "engine/C3DMatrix44.h"

// MINIMAL FORM — only the extra bone transforms that the animation player's pose pass
// applies. The issue that builds the actor replaces this file.
class Actor {
public:
    enum { kMaxExtraTransforms = 8 };
    struct ExtraTransform {
        int pivot;
        C3DMatrix44 matrix;
    };
    // Set just before an actor's model is applied and drawn, cleared afterwards.
    static ExtraTransform s_extraTransforms[kMaxExtraTransforms];
    static int s_extraTransformsCount;
};
