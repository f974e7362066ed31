#pragma once

#include "engine/C3DVector.h"

class Weapon;

// The flame of a class-5 weapon, owned by that weapon: grows while the trigger is held,
// burns on for 30 frames after release and hurts what it reaches.
class FlameThrower {
public:
    FlameThrower(Weapon* weapon, int unused);
    void StartFlameThrower(C3DVector nozzle);
    void UpdateFlameThrower(C3DVector nozzle);
    void StopFlameThrower();
    void InactivateFlameThrower();
    void GiveDamage();

    bool m_active = false;
    bool m_stopping = true;
    float m_reach = 0.0f;
    Weapon* m_weapon;          // not owned
    C3DVector m_pos;           // the nozzle
    float m_lastYaw = 0.0f;
    int m_effect = -1;         // -1 none
    int m_stopFrames = 0;
    int m_stopFrameCount = 30;
    float m_growSteps = 0.0f;  // 0..30
};
