#pragma once

#include "engine/C3DVector.h"
#include "game/scene/RenderNode.h"

class GLObjAnimation3D;

// A weapon's muzzle flash, embedded in its weapon: shown for a few msec at the muzzle and
// listed for the frame's draw. The per-frame list holds at most 10 flashes; further
// flashes of the frame are not drawn. Nothing is allocated: the list is a fixed array of
// pointers to flashes that live inside their weapons.
class Muzzle : public RenderNode {
public:
    static const int kMaxMuzzlesPerFrame = 10;

    Muzzle() = default;
    ~Muzzle() override = default;
    void Render(bool alpha, bool gradedAlpha, C3DVector* scale) override;
    // The model of the weapon type's flash object in the game's table, null when the level
    // loaded none for the type.
    GLObjAnimation3D* GetModel() const;

    void StartMuzzle(int weaponType, C3DVector pos, float yaw, int timeMs, bool isPlayer);
    void StopMuzzle() { m_time = 0; }
    void Update(C3DVector pos, float yaw, float pitch);
    void AddToRenderList();
    static void InitMuzzlesList() { s_nMuzzlePerFrame = 0; }
    static void RenderMuzzlesList();

    static Muzzle* s_pMuzzlePerFrame[kMaxMuzzlesPerFrame];
    static int s_nMuzzlePerFrame;  // flashes listed this frame

    int m_time = 0;                // msec the flash still shows; 0 off
    int m_weaponType = 0;          // row of WEAPON_TYPE whose flash object is drawn
    bool m_isPlayer = false;       // the flash of the player's weapon
    C3DVector m_pos;               // muzzle position
    float m_scale = 1.0f;          // drawing scale, drawn again every frame
    float m_yaw = 0.0f;            // degrees
    float m_pitch = 0.0f;          // degrees
};
