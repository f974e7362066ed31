// The player camera's wall avoidance: pulls the camera in front of the collidable
// geometry and the ground between it and its target point.
#include "game/scene/ManualCamera.h"

C3DVector ManualCamera::s_segStart;
C3DVector ManualCamera::s_segEnd;

bool ManualCamera::MoveOutCollision(C3DVector*, bool) {
    // STUB(cameras-effects): tests no geometry and moves nothing.
    return false;
}
