#pragma once
#include "game/scene/Camera.h"

// The player camera: follows the controlled actor's camera anchor with the blended values
// of a preset row of CAMERA_PARAMS, and keeps out of walls (ManualCamera_collision.cpp).
// The blend counters live on the controlled actor; with none the rows apply at once.
class ManualCamera : public Camera {
public:
    enum { kPresets = 52, kPresetColumns = 8 };
    // Columns: distance, height, pitch offset, side offset, field of view, blend msec,
    // yaw offset, camera pivot (-1 none).
    static const float CAMERA_PARAMS[kPresets][kPresetColumns];

    explicit ManualCamera(CameraController* controller);
    ~ManualCamera() override;

    void SetQuaternion() override;
    bool Update(int dt) override;
    void SetTarget() override {}

    // A preset outside 0..51 is ignored. blendMs < 0: the blend time of the row being left.
    void SetManualCamera(int preset, bool snap, bool orbit, int blendMs);
    // Advances the preset blend on the game's unscaled (real) frame time.
    void UpdateInterpolatedPos();
    void resetSniperFov();
    // Pulls the camera along the line towards target in front of the nearest collidable
    // geometry, under a roof or onto the terrain; true when it moved. notInCover false leaves
    // the kind-5 geometry at the end of the collidable list out.
    bool MoveOutCollision(C3DVector* target, bool notInCover);

    static C3DVector s_segStart;  // wall edge ends of the collision step (z stays 0)
    static C3DVector s_segEnd;

    float m_pitchOffset = 0.0f;
    float m_distance = 0.0f;
    float m_sideOffset = 0.0f;
    float m_height = 0.0f;
    float m_orbitAngle = 0.0f;   // degrees
    float m_orbitLength = 0.0f;
    float m_sniperFov = 11.0f;

private:
    void SetOrbitFromDistance();
};
