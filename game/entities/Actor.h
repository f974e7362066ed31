#pragma once

#include "engine/C3DAniPlayer.h"
#include "game/entities/Entity.h"

// MINIMAL FORM — an actor as far as the sound code and the animation player call it: the
// glider test, the request for the current state's sounds, and the extra bone transforms
// the pose pass applies. The issue that builds the actors replaces this file.
class Actor : public Entity {
public:
    Actor() : Entity(0) {}
    explicit Actor(int levelIndex) : Entity(levelIndex) {}

    virtual bool IsGlider() { return false; }
    // Asks again for the current state's sound through Main::PlayEntitySfx.
    virtual void CheckStateSounds(bool) {}

    enum { kMaxExtraTransforms = 8 };
    typedef C3DExtraTransform ExtraTransform;
    // Set just before an actor's model is applied and drawn, cleared afterwards.
    static ExtraTransform s_extraTransforms[kMaxExtraTransforms];
    static int s_extraTransformsCount;
};
