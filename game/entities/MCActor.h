#pragma once

#include "game/entities/Actor.h"

// MINIMAL FORM — the player actors as far as the input and sound code read and steer them:
// the actor's kind, its input gates, its camera angles, the glider's bank, the soldier's
// low cover and the vehicle engine sound. No behaviour. The issue that builds the player
// character and the vehicles replaces this file.
class MCActor : public Actor {
public:
    enum Kind { KIND_SOLDIER, KIND_GLIDER, KIND_JEEP, KIND_TANK };

    explicit MCActor(Kind kind, int levelIndex = 0) : Actor(levelIndex), m_kind(kind) {}
    explicit MCActor(int levelIndex) : Actor(levelIndex), m_kind(KIND_SOLDIER) {}

    virtual bool IsVehicle() { return m_kind != KIND_SOLDIER; }
    bool IsGlider() override { return m_kind == KIND_GLIDER; }
    bool CanUseMoveJoystick() const { return m_canUseMoveJoystick; }
    float GetCameraSpeedFactor() const { return m_cameraSpeedFactor; }

    // Drawing hooks of the frame's 2D layer; inert until the actors are built.
    virtual void RenderCrossHair(bool) {}
    bool IsInHeadShotSpecialEffect() const { return false; }
    bool IsInMeleeNoReact() const { return false; }

    Kind m_kind;
    int m_health = 100;               // 0 or less: dying
    int m_inputBlockTime = 0;         // msec; input is ignored while above 0
    bool m_loaded = true;             // the actor has finished loading
    bool m_canUseMoveJoystick = true;
    bool m_zoomed = false;            // the zoomed view
    float m_cameraSpeedFactor = 1.0f;
    float m_cameraYaw = 0.0f;         // degrees
    float m_cameraPitch = 0.0f;
    int m_weaponTargeting = 4;        // targeting state of the held weapon: 4 none, 5 locked
    int m_moveBlockFlags = 0;         // jeep: 2 or 4 when horizontal movement is blocked
    int m_engineSoundId = -1;         // entity sound of the vehicle engine, -1 none
};

class MC : public MCActor {
public:
    MC() : MCActor(KIND_SOLDIER) {}
    bool m_inLowCover = false;
    float m_yaw = 0.0f;               // body yaw, degrees
    float m_coverYaw = 0.0f;          // yaw of the cover he is attached to
};

class MCGlider : public MCActor {
public:
    MCGlider() : MCActor(KIND_GLIDER) {}
    float m_bankAngle = 0.0f;         // degrees, -45..45
    float m_roll = 0.0f;              // entity roll
    bool m_stallRecovery = false;     // tilt steering does nothing while set
};

class MCJeep : public MCActor {
public:
    MCJeep() : MCActor(KIND_JEEP) {}
};

class MCTank : public MCActor {
public:
    MCTank() : MCActor(KIND_TANK) {}
};
