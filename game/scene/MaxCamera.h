#pragma once
#include "game/scene/Camera.h"

class GLObjCameraAnim3D;

// The animated camera: plays one entry of the game's table of camera animations. An index
// outside the filled slots (1 to N - 2 of the table) plays nothing: the camera holds its
// pose and reports finished.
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

private:
    GLObjCameraAnim3D* Animation() const;  // the table's entry m_animIndex, or null
};
