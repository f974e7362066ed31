/*
 * Holds the three cameras, picks the one in use and turns its pose into the view and the six
 * frustum planes that the visibility tests read. Each Update advances the blend clock, updates the
 * current camera and rebuilds the view through Bind, which ends by deriving the planes. A blend
 * starts from a stored pose of the current camera, so that pose has to be saved before
 * m_currentCamera changes. SetFov changes the projection alone; the planes follow at the next
 * rebuild.
 */
#include "game/scene/CameraController.h"

#include <xmmintrin.h>

#include <cmath>

#include "engine/GLDispatch.h"
#include "engine/Math.h"
#include "engine/OGL2D.h"
#include "game/Main.h"
#include "game/entities/LevelInitData.h"
#include "game/entities/MCActor.h"
#include "game/scene/Camera.h"
#include "game/scene/ManualCamera.h"
#include "game/scene/MaxCamera.h"
#include "game/scene/ScriptedCamera.h"

// The cameras have to exist before Reset, which writes into the player camera and selects it.
CameraController::CameraController() : m_game(nullptr), m_currentCamera(nullptr) {
    m_preset = 2;
    m_manualCamera = new ManualCamera(this);
    m_scriptedCamera = new ScriptedCamera(this);
    m_maxCamera = new MaxCamera(this);
    m_game = GetGame();
    m_collisionMargin = 0.0f;
    Reset();
    m_projection.SetZero();
    // With this element at -1, clip w is the negated eye-space z. SetFov fills in elements 0, 5,
    // 10 and 14 but not this one, so it has to be set here.
    m_projection.m[11] = -1.0f;
    // Until the first view is built: no turn, no projection; the frustum planes stay 0,
    // so nothing counts as inside.
    m_view.SetIdentity();
    m_clip.SetIdentity();
}

CameraController::~CameraController() {
    delete m_manualCamera;
    delete m_scriptedCamera;
    delete m_maxCamera;
    m_manualCamera = nullptr;
    m_scriptedCamera = nullptr;
    m_maxCamera = nullptr;
    // Points at one of the three cameras, so it is cleared and not deleted.
    m_currentCamera = nullptr;
    m_game = nullptr;
}

void CameraController::Reset() {
    // Row 44 stays when there is no player or none of the tests below matches; the first match
    // wins.
    m_preset = 44;
    m_game = GetGame();
    if (MCActor* actor = m_game != nullptr ? m_game->m_player : nullptr) {
        if (actor->IsJeep()) {
            m_preset = 30;
        } else if (actor->IsTank()) {
            m_preset = 42;
        } else if (actor->IsGlider()) {
            m_preset = 41;
        } else if (actor->IsOnTankMG()) {
            m_preset = 47;
        } else if (actor->IsOnJeepMG()) {
            m_preset = 28;
        }
    }
    // Columns 0 to 4 and 6 of the row are copied; column 5 is not read here.
    float const* row = ManualCamera::CAMERA_PARAMS[m_preset];
    m_manualCamera->m_sideOffset = row[3];
    m_manualCamera->m_distance = row[0];
    m_manualCamera->m_height = row[1];
    m_manualCamera->m_pitchOffset = row[2];
    m_manualCamera->m_fov = row[4];
    m_manualCamera->m_yawOffset = row[6];
    m_fov = -1.0f;
    m_manualCamera->SetManualCamera(m_preset, true, true, -1);
    m_blendDuration = 0;
    m_blendTime = 0;
    // Has to be false by the time SetCamera runs: with a return pending it would read the pose of
    // m_currentCamera, which is still null when the constructor gets here.
    m_returnPending = false;
    m_boundIndex = -1;
    ResetCameraShake();
    SetCamera(CAMERA_MANUAL, 0);
}

void CameraController::SaveBlendSource() {
    m_currentCamera->GetPositionAndQuaternion(&m_blendFromPos, &m_blendFromQuat);
    m_blendTime = 0;
}

// param reaches only the animated camera; the scripted branch ignores it.
void CameraController::SetCamera(tCameraType type, int param) {
    m_cameraType = type;
    if (type == CAMERA_SCRIPTED) {
        m_letterbox = 25;
        m_currentCamera = m_scriptedCamera;
        m_scriptedCamera->SetTarget();
        m_scriptedCamera->SetCameraFov(static_cast<int>(m_scriptedCamera->m_scriptFov));
    } else if (type == CAMERA_MAX) {
        m_letterbox = 25;
        m_currentCamera = m_maxCamera;
        m_maxCamera->Set(param);
        m_maxCamera->Reset();
    } else {
        if (m_returnPending) {
            // m_currentCamera is still the cinematic camera here, so the blend back starts from
            // its last pose. This has to come before the player camera is selected.
            SaveBlendSource();
            m_returnPending = false;
            m_blendDuration = m_returnDuration;
        }
        m_letterbox = 0;
        m_currentCamera = m_manualCamera;
    }
}

void CameraController::StartCinematicBlend(int blendIn, int blendOut) {
    // A cinematic that follows another without a return in between keeps the first one's blend
    // source, clock and both durations; its own blend times are dropped.
    if (m_returnPending) return;
    SaveBlendSource();
    m_returnPending = true;
    m_blendDuration = blendIn;
    m_returnDuration = blendOut;
}

void CameraController::SetMaxCamera(int animation, int blendIn, int blendOut) {
    StartCinematicBlend(blendIn, blendOut);
    SetCamera(CAMERA_MAX, animation);
}

void CameraController::SetScriptedCamera(int param, int blendIn, int blendOut) {
    StartCinematicBlend(blendIn, blendOut);
    SetCamera(CAMERA_SCRIPTED, param);
}

void CameraController::BindManualCameraTo(int entityIndex, bool, int blendMs, bool instant) {
    if (entityIndex < 0) return;
    // The index serves only to detect a change. Binding again to the same entity renews the target
    // and leaves a running blend alone. A pending return is cancelled, so blendMs replaces the
    // stored return duration.
    if (m_returnPending || entityIndex != m_boundIndex) {
        m_boundIndex = entityIndex;
        SaveBlendSource();
        m_returnPending = false;
        m_blendDuration = instant ? 0 : blendMs;
    }
    m_manualCamera->SetTarget();
}

// Restarts the blend even for the same entity, and leaves m_boundIndex and a pending return as
// they are.
void CameraController::BindCameraTo(int entityIndex, int blendMs) {
    if (entityIndex < 0) return;
    SaveBlendSource();
    m_blendDuration = blendMs;
    m_currentCamera->SetTarget();
}

bool CameraController::Update(int dt) {
    m_blendTime += dt;
    // Holding the clock at the duration keeps the blend factor in Bind from passing 1.
    if (m_blendTime >= m_blendDuration) m_blendTime = m_blendDuration;
    bool result = m_currentCamera->Update(dt);
    Bind(true);
    return result;
}

void CameraController::Bind(bool rebuild) {
    // Without a rebuild, the last built view is multiplied onto the current GL matrix and the
    // planes stay as they are.
    if (!rebuild) {
        g_gl.MultMatrixf(m_view.m);
        return;
    }
    C3DMatrix44 turn;
    turn.SetRotateZ(Orientation() == 4 ? -90.0f : 90.0f);
    float t = 1.0f;
    if (m_blendDuration > 0) {
        // A duration of 500 and a clock of 125 give 0.25. A duration of 0 skips the division and
        // leaves 1.
        t = (1.0f / static_cast<float>(m_blendDuration)) * static_cast<float>(m_blendTime);
    }
    m_currentCamera->Bind(&m_blendFromPos, &m_blendFromQuat, t, &m_view);
    // The screen turn is multiplied on the left, so it acts after the world-to-eye step, and the
    // planes taken next include it.
    m_view.Mul(turn, m_view);
    ExtractFrustum();
}

void CameraController::Unbind() { m_currentCamera->Unbind(); }

// A step of 0 ms rebuilds the view without advancing the blend clock; the resulting pose then
// becomes the blend source.
void CameraController::Snap() {
    Update(0);
    m_currentCamera->SetQuaternion();
    m_currentCamera->GetPositionAndQuaternion(&m_blendFromPos, &m_blendFromQuat);
}

bool CameraController::IsFinished() { return m_currentCamera->IsFinished(); }

void CameraController::ResetCameraShake() {
    m_manualCamera->ResetCameraShake();
    m_scriptedCamera->ResetCameraShake();
}

void CameraController::ResetCameraPosition() {
    MCActor* actor = m_game != nullptr ? m_game->m_player : nullptr;
    if (actor != nullptr && actor->m_anchor != nullptr && actor->m_pos != nullptr) {
        actor->m_anchor->Set(*actor->m_pos);
    }
}

int CameraController::Orientation() const { return m_game != nullptr ? m_game->m_orientation : 4; }

void CameraController::SetFov(int fov) {
    // A field of view of 0 or of half a turn or more has no frustum (a zero or infinite
    // extent divides by zero): the projection stays as it is.
    if (fov <= 0 || fov >= 180) return;
    g_gl.MatrixMode(GL_PROJECTION);
    g_gl.LoadIdentity();
    float farPlane = 1000.0f;
    if (m_game != nullptr && m_game->m_levelSettings != nullptr) {
        farPlane = static_cast<float>(static_cast<LevelInitData*>(m_game->m_levelSettings)->m_viewDistance[0]);
    }
    float nearPlane = 10.0f;
    float halfFov = static_cast<float>(fov) * 0.5f;
    // Both half extents are negative, so left exceeds right and bottom exceeds top, which turns
    // the picture by 180 degrees. For fov 90, top is -10 and right about -6.67.
    float top = -std::fabs(10.0f * Math::Tan(halfFov));
    float right = top * 0.6666667f;
    // Distance from the eye to the middle of the near plane's top edge: about 14.14 for fov 90.
    m_collisionMargin = 10.0f / Math::Cos(static_cast<float>(fov) / 2.0f);
    m_right = right;
    m_top = top;
    m_near = nearPlane;
    m_far = farPlane;
    g_gl.Frustumf(-right, right, -top, top, nearPlane, farPlane);
    g_gl.MatrixMode(GL_MODELVIEW);
    g_gl.LoadIdentity();
    // Repeats the matrix that Frustumf builds, because ExtractFrustum works from m_projection and
    // not from GL. For fov 90 and far 1000 the four values are about -1.5, -1, -1.02 and -20.2.
    m_projection.m[0] = 2.0f * nearPlane * (0.5f / right);
    m_projection.m[5] = 2.0f * nearPlane * (0.5f / top);
    m_projection.m[10] = -(farPlane + nearPlane) / (farPlane - nearPlane);
    m_projection.m[14] = farPlane * -2.0f * nearPlane / (farPlane - nearPlane);
}

void CameraController::SetOrthoProjection() {
    OGL2DSetOrthoProjection(m_game != nullptr ? m_game->m_orientation : 4);
}

// Rebuilds the perspective from the extents SetFov stored, so SetFov has to have accepted a value
// before; until then all four are 0. The model-view matrix is made current but not reset.
void CameraController::UnsetOrthoProjection() {
    g_gl.MatrixMode(GL_PROJECTION);
    g_gl.LoadIdentity();
    g_gl.Frustumf(-m_right, m_right, -m_top, m_top, m_near, m_far);
    g_gl.MatrixMode(GL_MODELVIEW);
}

void CameraController::ExtractFrustum() {
    m_clip.Mul(m_projection, m_view);
    float const* m = m_clip.m;
    // Row r of the column-major matrix is (m[r], m[4 + r], m[8 + r], m[12 + r]).
    static const int kRow[6] = {0, 0, 1, 1, 2, 2};
    static const float kSign[6] = {-1.0f, 1.0f, 1.0f, -1.0f, -1.0f, 1.0f};
    for (int i = 0; i < 6; ++i) {
        int r = kRow[i];
        float* plane = m_frustum[i];
        for (int c = 0; c < 4; ++c) {
            // A point is in the clip volume while x, y and z lie between -w and w, so each plane
            // is the w row plus or minus row r. In order they are w - x, w + x, w + y, w - y, w -
            // z and w + z; plane 4 is the far one, 5 the near one.
            plane[c] = m[4 * c + 3] + kSign[i] * m[4 * c + r];
        }
        float scale = Math::InvSqrt(plane[0] * plane[0] + plane[1] * plane[1] + plane[2] * plane[2]);
        // Scaled to a unit normal, so that PlaneDistance gives world units that can be compared
        // with a radius.
        for (int c = 0; c < 4; ++c) plane[c] *= scale;
    }
}

float CameraController::PlaneDistance(int i, float x, float y, float z) const {
    float const* p = m_frustum[i];
    return ((p[0] * x + p[1] * y) + p[2] * z) + p[3];
}

bool CameraController::IsSphereInFrustum(float x, float y, float z, float radius) {
    // The six planes' distances four lanes at a time, each summed as PlaneDistance sums it;
    // inside when every one is above -radius (a not-a-number distance is outside).
    __m128 const px = _mm_set1_ps(x), py = _mm_set1_ps(y), pz = _mm_set1_ps(z), limit = _mm_set1_ps(-radius);
    __m128 a = _mm_loadu_ps(m_frustum[0]), b = _mm_loadu_ps(m_frustum[1]);
    __m128 c = _mm_loadu_ps(m_frustum[2]), d = _mm_loadu_ps(m_frustum[3]);
    _MM_TRANSPOSE4_PS(a, b, c, d);  // a: the first four planes' x terms, b their y, c z, d the constants
    __m128 const first = _mm_add_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(a, px), _mm_mul_ps(b, py)), _mm_mul_ps(c, pz)), d);
    __m128 const p4 = _mm_loadu_ps(m_frustum[4]), p5 = _mm_loadu_ps(m_frustum[5]);
    __m128 const ab = _mm_unpacklo_ps(p4, p5), cd = _mm_unpackhi_ps(p4, p5);  // a4 a5 b4 b5, c4 c5 d4 d5
    __m128 const rest = _mm_add_ps(
        _mm_add_ps(_mm_add_ps(_mm_mul_ps(ab, px), _mm_mul_ps(_mm_movehl_ps(ab, ab), py)), _mm_mul_ps(cd, pz)),
        _mm_movehl_ps(cd, cd));
    int const inside = _mm_movemask_ps(_mm_cmpgt_ps(first, limit)) | (_mm_movemask_ps(_mm_cmpgt_ps(rest, limit)) << 4);
    // Bits 0 to 5 stand for planes 0 to 5. The upper two lanes of rest hold no plane, so the mask
    // drops bits 6 and 7.
    return (inside & 0x3F) == 0x3F;
}

bool CameraController::IsPointInFrustum(float x, float y, float z) { return IsSphereInFrustum(x, y, z, 0.0f); }

int CameraController::IsPointInFrustumWithFlags(float x, float y, float z) {
    for (int i = 0; i < 6; ++i) {
        // The negated test makes a not-a-number distance count as outside. A point beyond the far
        // plane alone returns 1 << 4, which is 16.
        if (!(PlaneDistance(i, x, y, z) > 0.0f)) return 1 << i;
    }
    return 0;
}

bool CameraController::IsBoundingBoxInFrustum(float x0, float y0, float z0, float x1, float y1, float z1) {
    for (int i = 0; i < 6; ++i) {
        float const* p = m_frustum[i];
        // Takes the corner farthest along the plane's normal: for p[0] = -1 that is x0. If even
        // this corner is behind the plane, the whole box is. A corner exactly on the plane passes,
        // unlike in the point and sphere tests.
        float x = p[0] >= 0.0f ? x1 : x0;
        float y = p[1] >= 0.0f ? y1 : y0;
        float z = p[2] >= 0.0f ? z1 : z0;
        if (PlaneDistance(i, x, y, z) < 0.0f) return false;
    }
    return true;
}

bool CameraController::IsInViewDistance(float x, float y, int distance) {
    C3DVector const& eye = m_currentCamera->m_pos;
    // Offsets of 30 and 40 add up to 70, so the point fails a distance of 60 although it is only
    // 50 away in a straight line.
    return std::fabs(eye.x - x) + std::fabs(eye.y - y) < static_cast<float>(distance);
}

void DrawFillRect(unsigned int color, float alpha, int x, int y, int w, int h) {
    OGL2DBindTexture((unsigned int)-1, 1, 1);
    OGL2DSetShader(24);
    OGL2DSetColor(color, alpha);
    OGL2DFillRect(x, y, w, h);
}
