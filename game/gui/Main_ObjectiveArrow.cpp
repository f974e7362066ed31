// The 3D arrow in front of the camera that points to the nearest objective.
#include "engine/C3DMatrix44.h"
#include "engine/C3DVector.h"
#include "engine/GLDispatch.h"
#include "engine/Math.h"
#include "game/Main.h"
#include "game/entities/MCActor.h"
#include "game/gui/CinematicMgr.h"
#include "game/gui/Objective.h"
#include "game/scene/Camera.h"
#include "game/scene/CameraController.h"
#include "game/scene/SceneObject.h"

namespace {

const int kArrowShader = 13;
const float kArrowScale = 0.08f;
// The arrow's own projection: 50 degrees high, aspect 1.5, near 10, far 10,000, both
// screen axes turned round as in the game's view.
const float kArrowNear = 10.0f;
const float kArrowFar = 10000.0f;
const float kArrowHalfOpening = 25.0f;
const float kArrowAspect = 1.5f;

}  // namespace

// All the early returns come before the first PushMatrix, so leaving here keeps the GL matrix
// stacks balanced. A new exit further down would have to pop what has been pushed by then.
void Main::Paint3DObjectiveArrow() {
    if (m_hudHidden || m_player == nullptr || m_player->m_pos == nullptr || m_objectiveArrowObject == nullptr) return;
    if (m_cinematicMgr != nullptr && m_cinematicMgr->m_running) return;
    if (Objective::GetNearestObjectiveFromPos(m_player->m_pos) == nullptr) return;
    Camera* camera = m_cameraController != nullptr ? m_cameraController->m_currentCamera : nullptr;
    if (camera == nullptr) return;

    // The minus sign is what turns the axes round. With Tan(25 degrees) about 0.466, top is about
    // -4.66 and right about -6.99, so Frustumf gets left 6.99, right -6.99, bottom 4.66 and top
    // -4.66.
    float const top = -kArrowNear * Math::Tan(kArrowHalfOpening);
    float const right = top * kArrowAspect;
    g_gl.MatrixMode(GL_PROJECTION);
    g_gl.PushMatrix();
    g_gl.LoadIdentity();
    g_gl.Frustumf(-right, right, -top, top, kArrowNear, kArrowFar);
    g_gl.MatrixMode(GL_MODELVIEW);

    float const pitchAngle = Math::SubAngle(50.0f, m_player->m_cameraPitch);
    float const turnAngle = Math::SubAngle(m_objectiveArrowHeading, m_player->m_cameraYaw);
    float shakeYaw = 0.0f, shakePitch = 0.0f, shakeFov = 0.0f;
    camera->GetCameraShake(shakeYaw, shakePitch, shakeFov);
    float recoilYaw = 0.0f, recoilPitch = 0.0f;
    int recoilThird = 0;
    camera->GetCameraRecoilShake(recoilYaw, recoilPitch, recoilThird);
    // The camera's shake and recoil go into the arrow's placement too, so the arrow moves with the
    // shaken view instead of jittering against it.
    float const rz = camera->m_yaw + shakeYaw - recoilYaw;
    float const rx = camera->m_pitch + 90.0f + shakePitch;

    C3DMatrix44 turn;
    turn.SetRotateX(rx);
    C3DMatrix44 aboutZ;
    aboutZ.SetRotateZ(rz);
    turn.PreMul43(aboutZ);
    C3DVector p;
    // The offset is given relative to the camera: it is turned by the camera's tilt and heading,
    // then moved to the camera's world position.
    turn.Mul(C3DVector(0.0f, -100.0f, 25.0f), p);
    p.x += camera->m_pos.x;
    p.y += camera->m_pos.y;
    p.z += camera->m_pos.z;

    g_gl.PushMatrix();
    C3DMatrix44 place;
    // Only the heading goes into this matrix. The tilt reaches the model through pitchAngle in the
    // render call.
    place.SetRotateZ(rz + 180.0f);
    place.SetTranslationOnly(p.x, p.y, p.z);
    g_gl.MultMatrixf(place.m);
    // ForceShader hands back the shader it replaces, which is put back right after the draw so
    // that later painting doesn't inherit the arrow's shader.
    int const previousShader = ForceShader(kArrowShader);
    C3DVector scale(kArrowScale, kArrowScale, kArrowScale);
    m_objectiveArrowObject->RenderRotateWithAngles(false, false, &scale, turnAngle, pitchAngle, 0.0f, true);
    ForceShader(previousShader);
    g_gl.PopMatrix();
    // PopMatrix works on the stack of the current mode, so the mode has to change before the
    // projection is popped. The method ends in modelview mode.
    g_gl.MatrixMode(GL_PROJECTION);
    g_gl.PopMatrix();
    g_gl.MatrixMode(GL_MODELVIEW);
}
