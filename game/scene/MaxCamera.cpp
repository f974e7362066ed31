#include "game/scene/MaxCamera.h"

#include "engine/C3DQuat.h"
#include "game/Main.h"

MaxCamera::MaxCamera(CameraController* controller) {
    m_game = GetGame();
    m_controller = controller;
    m_pQuat = new C3DQuat(0.0f, 0.0f, 0.0f, 1.0f);
    m_pQuat->SetFromAxisAndAngle(0.0f, 0.0f, 1.0f, 0.0f);
    m_pos.Set(0.0f, 0.0f, 0.0f);
    m_yaw = m_pitch = m_roll = 0.0f;
    m_fov = -1.0f;
}

MaxCamera::~MaxCamera() {
    delete m_pQuat;
    m_pQuat = nullptr;
}

void MaxCamera::SetQuaternion() { SetShakenQuaternion(true); }

bool MaxCamera::Update(int) {
    // STUB(cameras-effects): plays no camera animation.
    return false;
}

bool MaxCamera::IsFinished() {
    // STUB(cameras-effects): no camera animation to ask.
    return false;
}

void MaxCamera::SetTarget() { Reset(); }

void MaxCamera::Reset() {
    // STUB(cameras-effects): restarts no camera animation.
}
