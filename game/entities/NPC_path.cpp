// NPC waypoints, paths, covers and actor scripts.
#include "game/entities/NPC.h"

void NPC::ApplyCurrentWaypoint(int) {
    // STUB(npc-behaviour): the waypoint is not applied
}

void NPC::SetCurrentWaypoint(int) {
    // STUB(npc-behaviour): the waypoint is not taken
}

void NPC::SetNextWaypoint(int) {
    // STUB(npc-behaviour): the waypoint is not taken
}

void NPC::SetObjectivePos(C3DVector* p) {
    *m_prevObjectivePos = *m_objectivePos;
    *m_objectivePos = *p;
    UpdateRotation();
}

void NPC::UpdateAttachedCollision() {
    // STUB(npc-behaviour): the vehicle box does not follow
}

void NPC::AttachCollision(int) {
    // STUB(npc-behaviour): no box is attached
}

bool NPC::CanEnterLowCover() {
    const int ref = m_currentWaypoint >= 0 ? m_currentWaypoint : m_previousWaypoint;
    return ref >= 0;
}

bool NPC::CanExitLowCover() { return IsInLowCover(-1) || CanEnterLowCover(); }

void NPC::CheckForTarget(int) {
    // STUB(npc-behaviour): no target waypoint is looked up
}

void NPC::ContinueMoveOnPath(bool) {
    // STUB(npc-behaviour): the path walk does not go on
}

float NPC::GetPathOrientation() {
    // STUB(npc-behaviour): the waypoint yaw is not read
    return 0.0f;
}

void NPC::GotoWaypoint(int) {
    // STUB(npc-behaviour): no path walk starts
}

void NPC::TeleportToWaypoint(int) {
    // STUB(npc-behaviour): the NPC is not moved
}

bool NPC::IsOnPath() {
    // STUB(npc-behaviour): no path walk
    return false;
}

bool NPC::IsWaitingOnPath() {
    // STUB(npc-behaviour): no path walk
    return false;
}

bool NPC::IsMovingOnPath() {
    // STUB(npc-behaviour): no path walk
    return false;
}

void NPC::SaveCoverYaw(bool) {
    // STUB(npc-behaviour): the cover yaw is not kept
}

void NPC::RestoreCoverYaw() {
    // STUB(npc-behaviour): the cover yaw is not restored
}

void NPC::SetIdleState(int) {
    // STUB(npc-behaviour): the idle state is not set
}

void NPC::SetMoveState(int) {
    // STUB(npc-behaviour): the move state is not set
}

void NPC::UpdateActorScript() {
    // STUB(npc-behaviour): no actor script runs
}

void NPC::UpdateWaypoint() {
    // STUB(npc-behaviour): no waypoint walk
}
