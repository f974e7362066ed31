#include "game/scene/MaxCamera.h"

#include "engine/C3DQuat.h"
#include "game/Main.h"

MaxCamera::MaxCamera(CameraController* controller) { InitPose(controller); }

MaxCamera::~MaxCamera() {}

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
