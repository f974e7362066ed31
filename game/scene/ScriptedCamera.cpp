#include "game/scene/ScriptedCamera.h"

#include "engine/C3DQuat.h"
#include "game/Main.h"

ScriptedCamera::ScriptedCamera(CameraController* controller) { InitPose(controller); }

ScriptedCamera::~ScriptedCamera() {}

bool ScriptedCamera::Update(int) {
    // STUB(cameras-effects): moves along no path.
    return m_finished;
}

void ScriptedCamera::SetTarget() {
    // STUB(cameras-effects): resets no move and sets no field of view.
}

void ScriptedCamera::Reset() {
    // STUB(cameras-effects): clears no move.
}

void ScriptedCamera::MakeCurrentCamera() {
    // STUB(cameras-effects): takes over no camera.
}

// STUB(cameras-effects): the moves below start nothing; they wait for the path algorithms.
void ScriptedCamera::MoveTo(C3DVector*, C3DVector*, C3DVector*, C3DVector*, int, C3DVector*, C3DVector*) {}
void ScriptedCamera::MoveWithTarget(C3DVector*, C3DVector*, int, C3DVector*, C3DVector*) {}
void ScriptedCamera::RotateAroundTarget(C3DVector*, C3DVector*, int, int, C3DVector*, C3DVector*) {}
void ScriptedCamera::MoveTo(Entity*, Entity*, Entity*, Entity*, int, C3DVector*, C3DVector*) {}
void ScriptedCamera::MoveWithTarget(Entity*, Entity*, int, C3DVector*, C3DVector*) {}
void ScriptedCamera::RotateAroundTarget(Entity*, Entity*, int, int, C3DVector*, C3DVector*) {}
void ScriptedCamera::MoveTo(int, int, int, int, int, C3DVector*, C3DVector*) {}
void ScriptedCamera::MoveWithTarget(int, int, int, C3DVector*, C3DVector*) {}
void ScriptedCamera::RotateAroundTarget(int, int, int, int, C3DVector*, C3DVector*) {}
void ScriptedCamera::MoveToEntity(int, int, int, int, int, C3DVector*, C3DVector*) {}
void ScriptedCamera::MoveWithTargetEntity(int, int, int, C3DVector*, C3DVector*) {}
void ScriptedCamera::RotateAroundTargetEntity(int, int, int, int, C3DVector*, C3DVector*) {}
