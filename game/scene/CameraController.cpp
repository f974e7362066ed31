#include "game/scene/CameraController.h"

#include "engine/OGL2D.h"
#include "game/Main.h"

CameraController::CameraController() : m_game(GetGame()), m_currentCamera(nullptr) {
    // STUB(static-world): creates no cameras, no preset and no projection matrix.
}

CameraController::~CameraController() {
    // STUB(static-world): owns no cameras yet, so deletes none.
    m_game = nullptr;
}

void CameraController::Reset() {
    // STUB(static-world): chooses no preset and resets no camera, blend or shake.
}

void CameraController::SetCamera(tCameraType, int) {
    // STUB(static-world): switches no camera.
}

void CameraController::SetMaxCamera(int, int, int) {
    // STUB(static-world): plays no camera animation.
}

void CameraController::SetScriptedCamera(int, int, int) {
    // STUB(static-world): makes no scripted camera current.
}

void CameraController::BindManualCameraTo(int, bool, int, bool) {
    // STUB(static-world): binds the player camera to no entity and starts no blend.
}

void CameraController::BindCameraTo(int, int) {
    // STUB(static-world): starts no blend.
}

bool CameraController::Update(int) {
    // STUB(static-world): advances no blend or camera and rebuilds no view.
    return false;
}

void CameraController::Bind(bool) {
    // STUB(static-world): multiplies by no view and builds no frustum; the frame's 3D pass
    // already binds, unbinds and leaves the 2D projection through this controller.
}

void CameraController::Unbind() {
    // STUB(static-world): no current camera to unbind.
}

void CameraController::Snap() {
    // STUB(static-world): saves no pose as the blend source.
}

bool CameraController::IsFinished() {
    // STUB(static-world): no current camera to ask.
    return false;
}

void CameraController::ResetCameraShake() {
    // STUB(static-world): no cameras to stop.
}

void CameraController::ResetCameraPosition() {
    // STUB(static-world): moves no actor's camera anchor.
}

void CameraController::SetFov(int fov) {
    // STUB(static-world): keeps the field of view; sets no projection or collision margin.
    m_fov = static_cast<float>(fov);
}

void CameraController::SetOrthoProjection() {
    OGL2DSetOrthoProjection(m_game != nullptr ? m_game->m_orientation : 4);
}

void CameraController::UnsetOrthoProjection() {
    // STUB(static-world): restores no perspective projection.
}

bool CameraController::IsSphereInFrustum(float, float, float, float) {
    // STUB(static-world): no frustum built.
    return false;
}

bool CameraController::IsPointInFrustum(float x, float y, float z) { return IsSphereInFrustum(x, y, z, 0.0f); }

int CameraController::IsPointInFrustumWithFlags(float, float, float) {
    // STUB(static-world): no frustum built.
    return 0;
}

bool CameraController::IsBoundingBoxInFrustum(float, float, float, float, float, float) {
    // STUB(static-world): no frustum built.
    return false;
}

bool CameraController::IsInViewDistance(float, float, int) {
    // STUB(static-world): no current camera position.
    return false;
}

void DrawFillRect(unsigned int color, float alpha, int x, int y, int w, int h) {
    OGL2DBindTexture((unsigned int)-1, 1, 1);
    OGL2DSetShader(24);
    OGL2DSetColor(color, alpha);
    OGL2DFillRect(x, y, w, h);
}
