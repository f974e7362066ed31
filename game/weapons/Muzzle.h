#pragma once

#include "engine/C3DVector.h"
#include "game/scene/RenderNode.h"

class GLObjAnimation3D;

// A weapon's muzzle flash, embedded in its weapon: shown for a few msec at the muzzle and
// listed for the frame's draw. The per-frame list holds at most 10 flashes; further
// flashes of the frame are not drawn.
class Muzzle : public RenderNode {
public:
    static const int kMaxMuzzlesPerFrame = 10;

    Muzzle() : m_pModel(nullptr) {}
    void Render(bool alpha, bool gradedAlpha, C3DVector* scale) override;
    GLObjAnimation3D* GetModel() const { return m_pModel; }

    void StartMuzzle(int weaponType, C3DVector pos, float yaw, int timeMs, bool isPlayer);
    void StopMuzzle();
    void Update(C3DVector pos, float yaw, float pitch);
    void AddToRenderList();
    static void InitMuzzlesList() { s_nMuzzlePerFrame = 0; }
    static void RenderMuzzlesList();

    static Muzzle* s_pMuzzlePerFrame[kMaxMuzzlesPerFrame];
    static int s_nMuzzlePerFrame;  // flashes listed this frame

    GLObjAnimation3D* m_pModel;    // the muzzle object drawn, null none
    int m_time = 0;                // msec the flash still shows; 0 off
    int m_weaponType = 0;
    bool m_isPlayer = false;
    C3DVector m_pos;
    float m_scale = 0.0f;
    float m_yaw = 0.0f;            // degrees
    float m_pitch = 0.0f;
};
