/*
 * Plays a table animation onto the camera pose: Update advances the entry, then copies its field
 * of view, position and rotation across. The animation object keeps the playing state, so
 * IsFinished asks it and Reset acts on it; SetTarget does nothing but that reset.
 */
#include "game/scene/MaxCamera.h"

#include "engine/C3DMatrix44.h"
#include "engine/C3DQuat.h"
#include "engine/GLObjCameraAnim3D.h"
#include "engine/Math.h"
#include "game/Main.h"

MaxCamera::MaxCamera(CameraController* controller) { InitPose(controller); }

MaxCamera::~MaxCamera() {}

void MaxCamera::SetQuaternion() { SetShakenQuaternion(true); }

GLObjCameraAnim3D* MaxCamera::Animation() const {
    Main* game = GetGame();
    // Slots 0 and N - 1 of the table stay empty; a refused entry leaves its slot empty too.
    if (game == nullptr || game->m_cameras == nullptr || m_animIndex < 1 || m_animIndex > game->m_cameraCount - 2) {
        // A table of 10 accepts 1 to 8, and one of fewer than 3 accepts nothing.
        return nullptr;
    }
    return game->m_cameras[m_animIndex];
}

bool MaxCamera::Update(int) {
    GLObjCameraAnim3D* anim = Animation();
    if (anim == nullptr) return true;  // nothing to play: hold the pose, finished
    // Advances by 1.0 a call whatever the frame time, so the playing speed follows the call rate.
    anim->Update(1.0f, true);
    anim->Apply();
    m_animFov = anim->GetFov();
    if (m_animFov <= 0.0f) m_animFov = 60.0f;
    C3DVector position;
    C3DQuat rotation(0.0f, 0.0f, 0.0f, 1.0f);
    anim->GetPosition(position);
    anim->GetRotation(rotation);
    SetCameraFov(static_cast<int>(m_animFov));
    SetPos(&position);
    C3DMatrix44 turn;
    turn.FromQuat(rotation);
    Math::GetAnglesFromMatrix(&turn, m_yaw, m_pitch, m_roll);
    m_yaw = Math::SubAngle(180.0f, m_yaw);
    return anim->IsAnimEnded();
}

bool MaxCamera::IsFinished() {
    GLObjCameraAnim3D* anim = Animation();
    return anim == nullptr || anim->IsAnimEnded();
}

void MaxCamera::SetTarget() { Reset(); }

void MaxCamera::Reset() {
    if (GLObjCameraAnim3D* anim = Animation()) anim->SetAnim(0, 0);
}
