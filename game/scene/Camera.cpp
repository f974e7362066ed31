#include "game/scene/Camera.h"

void Camera::SetPos(float x, float y, float z) {
    // STUB(static-world): keeps the position.
    (void)x, (void)y, (void)z;
}

void Camera::SetPos(C3DVector*) {
    // STUB(static-world): keeps the position.
}

void Camera::SetQuaternion() {
    // STUB(static-world): builds no orientation.
}

void Camera::SetQuaternionValues(float, float, float, C3DQuat&) {
    // STUB(static-world): leaves the quaternion.
}

void Camera::SetCameraFov(int) {
    // STUB(static-world): hands no field of view to the controller.
}

void Camera::InitCameraShake(int, int, int) {
    // STUB(static-world): starts no shake.
}

void Camera::UpdateCameraShake() {
    // STUB(static-world): advances no shake.
}

void Camera::GetCameraShake(float&, float&, float&) {
    // STUB(static-world): writes no shake offsets.
}

void Camera::ResetCameraShake() {
    // STUB(static-world): no shake or recoil to stop.
}

void Camera::InitCameraRecoilShake(int) {
    // STUB(static-world): starts no recoil.
}

void Camera::UpdateCameraRecoilShake() {
    // STUB(static-world): advances no recoil.
}

void Camera::GetCameraRecoilShake(float&, float&, int&) {
    // STUB(static-world): writes no recoil values.
}

void Camera::Bind(C3DVector*, C3DQuat*, float, C3DMatrix44*) {
    // STUB(static-world): builds no view matrix.
}

void Camera::GetPositionAndQuaternion(C3DVector*, C3DQuat*) {
    // STUB(static-world): copies no pose.
}

void Camera::LookAtTarget(C3DVector*) {
    // STUB(static-world): turns nowhere.
}
