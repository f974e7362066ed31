#pragma once

#include "game/entities/Actor.h"

// MINIMAL FORM — a player-controlled actor as far as the sound code reads it: the vehicle
// test and the engine sound. The issue that builds the player character and vehicles
// replaces this file.
class MCActor : public Actor {
public:
    explicit MCActor(int levelIndex) : Actor(levelIndex), m_engineSoundId(-1) {}

    virtual bool IsVehicle() { return false; }

    int m_engineSoundId;  // entity sound of the vehicle engine, -1 none
};
