#include "game/entities/PlaneNPC.h"

PlaneNPC::PlaneNPC(int, int levelIndex) : NPC(levelIndex) {
// STUB(skills): the definition, its animations, size, collision cylinder and faction
// texture are not taken
}

PlaneNPC::~PlaneNPC() {}

// STUB(skills): the plane is not drawn
void PlaneNPC::Render(bool, bool, C3DVector*) {}
// STUB(skills): the NPC record is not read
void PlaneNPC::LoadState(BufferStream*) {}
// STUB(skills): the visible flag is not set
bool PlaneNPC::IsVisible() { return true; }
// STUB(skills): no state change
void PlaneNPC::SetState(int, float) {}
// STUB(skills): the actor's facing test is not asked
bool PlaneNPC::IsObjectiveReached(C3DVector*) { return false; }
// STUB(skills): the category is not set
void PlaneNPC::SetCategory(int) {}
// STUB(skills): the waypoint is not applied
void PlaneNPC::ApplyCurrentWaypoint(int) {}
// STUB(skills): the waypoint is not taken
void PlaneNPC::SetCurrentWaypoint(int) {}
// STUB(skills): the plane does not turn
void PlaneNPC::UpdateRotation() {}
// STUB(skills): the objective is not set
void PlaneNPC::SetObjectivePos(C3DVector*) {}
// STUB(skills): no target is chosen
void PlaneNPC::UpdateTarget() {}
// STUB(skills): the firing rules are not applied
bool PlaneNPC::CanFireTarget(int) { return false; }
