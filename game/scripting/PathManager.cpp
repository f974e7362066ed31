#include "game/scripting/PathManager.h"

PathManager::PathManager() {
    // STUB(weapons): stores no game object.
}

PathManager::~PathManager() {
    // STUB(weapons): owns no groups, marks or updatables yet.
}

void PathManager::Init(KeldaFile*, Entity**) {
    // STUB(weapons): files no entities.
}

// STUB(weapons): the lists stay empty until the registry files entities.
void PathManager::AddUpdatable(Entity*) {}
void PathManager::AddWalkableCollision(CollisionGeometry*) {}
void PathManager::AddPathWaypoint(Waypoint*) {}
void PathManager::AddCollidable(CollisionGeometry*) {}
void PathManager::AddRenderable(Entity*) {}
void PathManager::AddControlPoint(Entity*) {}
void PathManager::AddAttackable(Entity*) {}
void PathManager::AddVisBox(Entity*) {}

Entity* PathManager::GetWaypoint(int) {
    // STUB(weapons): no entity table held.
    return nullptr;
}

void PathManager::RecalculateVisibilityBoxIds() {
    // STUB(weapons): remaps no box lists.
}

void PathManager::ComputeVisBoxFlags() {
    // STUB(weapons): builds no visible sets.
}

void PathManager::UpdateCollidables() {
    // STUB(weapons): refreshes no collidable.
}

void PathManager::UpdateVisibilityBox(Entity*) {
    // STUB(weapons): finds no current box.
}

void PathManager::UpdateVisibilityBox(C3DVector&) {
    // STUB(weapons): finds no current box.
}

bool PathManager::IsInVisibilityBox(int) {
    // STUB(weapons): no boxes to see from.
    return false;
}

bool PathManager::IsInVisibilityBox(VisibilityBox::sVBFlags*) {
    // STUB(weapons): no boxes to see from.
    return false;
}
