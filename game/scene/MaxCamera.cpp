#include "game/scene/MaxCamera.h"

MaxCamera::MaxCamera(CameraController* controller) {
    m_controller = controller;
    // STUB(cameras-effects): allocates no quaternion and sets no initial pose.
}

MaxCamera::~MaxCamera() {
    // STUB(cameras-effects): owns no quaternion yet.
}

void MaxCamera::SetQuaternion() {
    // STUB(cameras-effects): builds no shaken orientation.
}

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
