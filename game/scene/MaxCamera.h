#pragma once
#include "game/scene/Camera.h"

// The animated camera: plays one entry of the game's table of camera animations.
class MaxCamera : public Camera {
public:
    explicit MaxCamera(CameraController* controller);
    ~MaxCamera() override;

    void SetQuaternion() override;
    bool Update(int dt) override;
    bool IsFinished() override;
    void SetTarget() override;

    void Set(int index) { m_animIndex = index; }
    void Reset();

    int m_animIndex = 1;
    float m_animFov = 0.0f;  // degrees
};
