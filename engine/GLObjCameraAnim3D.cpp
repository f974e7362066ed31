/*
 * Evaluates a camera resource at the Animation clock. Load installs the resource, SetAnim restarts
 * the clock and takes its length from the resource, Update or SetTime moves the clock, and Apply
 * stores position, rotation and field of view for the getters. Load must therefore come before
 * SetAnim, and the getters return what the last Apply left.
 */
#include "engine/GLObjCameraAnim3D.h"

#include "engine/C3DQuat.h"
#include "engine/C3DResAni.h"
#include "engine/C3DVector.h"

GLObjCameraAnim3D::GLObjCameraAnim3D()
    : m_pCamera(nullptr), m_hold(false), m_reverse(false), m_playFlags(0), m_pPosition(new C3DVector()),
      m_pRotation(new C3DQuat(0, 0, 0, 0)), m_fov(0.0f) {}

GLObjCameraAnim3D::~GLObjCameraAnim3D() {
    delete m_pCamera;
    delete m_pPosition;
    delete m_pRotation;
}

bool GLObjCameraAnim3D::Load(char* block, int size) {
    C3DResource* res = C3DResource::Load(block, size, nullptr);
    if (res == nullptr) return false;
    if (res->GetType() != 5) {
        res->m_pBuffer = nullptr;  // not a camera: the block stays the caller's
        delete res;
        return false;
    }
    // The old camera goes only once the new block is accepted, so a refused one leaves it in
    // place.
    delete m_pCamera;
    m_pCamera = static_cast<C3DResCamera*>(res);
    return true;
}

void GLObjCameraAnim3D::SetAnim(int, bool hold, bool reverse, int flags) {
    m_ended = false;
    m_loopCount = 0;
    m_hold = hold;
    m_reverse = reverse;
    m_playFlags = flags | (reverse ? 0x02 : 0);
    // The default flags 17 contain 0x01 and therefore loop: 17 & 0x21 is 1.
    m_loop = (flags & (0x01 | 0x20)) != 0;
    SetTotalTime(m_pCamera != nullptr ? m_pCamera->GetDurationMs() : 0);
    m_curTime = m_prevTime = 0;
}

void GLObjCameraAnim3D::Update(float factor, bool) {
    AdvanceClock(ClockStep(factor));
}

void GLObjCameraAnim3D::SetTime(int ms) {
    if (ms > m_totalTime) ms = m_totalTime;
    if (ms < 0) ms = 0;
    m_curTime = m_prevTime = ms;
}

void GLObjCameraAnim3D::Apply() {
    if (m_pCamera == nullptr) return;
    float t = static_cast<float>(m_curTime) * 0.001f;
    m_pCamera->GetPosition(*m_pPosition, t);
    m_pCamera->GetRotation(*m_pRotation, t);
    m_fov = m_pCamera->GetFov(t);
}

void GLObjCameraAnim3D::GetPosition(C3DVector& out) const { out = *m_pPosition; }
void GLObjCameraAnim3D::GetRotation(C3DQuat& out) const { out = *m_pRotation; }
