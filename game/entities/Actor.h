#pragma once

#include "game/entities/Entity.h"

// MINIMAL FORM — an actor as far as the sound code calls it: the glider test and the
// request for the current state's sounds. The issue that builds the actors replaces this
// file.
class Actor : public Entity {
public:
    explicit Actor(int levelIndex) : Entity(levelIndex) {}

    virtual bool IsGlider() { return false; }
    // Asks again for the current state's sound through Main::PlayEntitySfx.
    virtual void CheckStateSounds(bool) {}
};
