// Entity collision volumes: set-up, corners following the position and yaw, and the tests.
#include "game/entities/Entity.h"

void Entity::InitCollisionData(int, C3DVector*, C3DVector*, float) {
    // STUB(static-world): the volume is not set up
}

void Entity::RefreshCollisionData() {
    // STUB(static-world): the corners do not follow the position and yaw
}

void Entity::ComputeCorners(float) {
    // STUB(static-world): no corners are computed
}

void Entity::SetCollisionType(signed char) {
    // STUB(static-world): the kind is not stored and no corner array is made
}

void Entity::SetSize(C3DVector*) {
    // STUB(static-world): the size is not copied
}

void Entity::ComputeRadiuses() {
    // STUB(static-world): the bounding radius is not computed
}

void Entity::ExpandCollision(C3DVector*) {
    // STUB(static-world): the cylinder is not grown
}

void Entity::SetCenterPoint(C3DVector*) {
    // STUB(static-world): the centre is not copied
}

void Entity::SetCorners(C3DVector*, C3DVector*, C3DVector*, float) {
    // STUB(static-world): the rotated rectangle is not written
}

bool Entity::IsColliding(Entity*, bool) {
    // STUB(static-world): no volume-against-volume test
    return false;
}

bool Entity::IsColliding(C3DVector*) {
    // STUB(static-world): no point test
    return false;
}

bool Entity::IsColliding(C3DVector*, float) {
    // STUB(static-world): no circle test
    return false;
}

bool Entity::IsColliding(C3DVector*, C3DVector*, int) {
    // STUB(static-world): no rectangle test
    return false;
}

bool Entity::IsPointInsideXY(float, float) {
    // STUB(static-world): no point test
    return false;
}

bool Entity::IsInsideCollisionBox(Entity*) {
    // STUB(static-world): no inside test
    return false;
}

bool Entity::IsAxisColliding(C3DVector*) {
    // STUB(static-world): no unrotated box test
    return false;
}

bool Entity::IsCollidingFastCheck(C3DVector*, float, float) {
    // STUB(static-world): no bounding-circle test
    return false;
}

bool Entity::IsSegmentColliding(C3DVector const&, C3DVector const&, C3DVector&) {
    // STUB(static-world): no segment test
    return false;
}

bool Entity::GetCloserPolySegIntersectedWithSeg(C3DVector const&, C3DVector const&, int& edge, float&, float&) {
    // STUB(static-world): no edge crossing search
    edge = -1;
    return false;
}

bool Entity::CheckCornersAgainstCorners(C3DVector**, bool) {
    // STUB(static-world): no box-against-box test
    return false;
}

bool Entity::CheckCylinderAgainstCorners(C3DVector**, bool) {
    // STUB(static-world): no cylinder-against-box test
    return false;
}
