#include "game/scripting/Waypoint.h"

#include "game/scripting/ScriptState.h"
#include "game/scripting/WP_Child.h"

int Waypoint::m_cannonHighPolyObjectIdx = -1;
int Waypoint::m_MGHighPolyObjectIdx = -1;

Waypoint::Waypoint(KeldaFile* file, int index) : Entity(file, index) {
    // STUB(scripting): reads no level record and allocates no slots or states.
}

Waypoint::~Waypoint() {
    // STUB(scripting): owns no slots or states yet.
}

void Waypoint::SaveState(BufferStream*) {
    // STUB(scripting): writes no checkpoint record.
}

void Waypoint::LoadState(BufferStream*) {
    // STUB(scripting): reads no checkpoint record.
}

void Waypoint::LoadFromEntity(KeldaFile*) {
    // STUB(scripting): reads no parameters.
}

void Waypoint::Update() {
    // STUB(scripting): updates no gun position.
}

void Waypoint::Init() {
    // STUB(scripting): resets no slot state and finds no gun object or cover.
}

void Waypoint::AddAsChildToParent() {
    // STUB(scripting): adds no slot to a parent.
}

// STUB(scripting): no slots exist yet; the slot operations answer as for an empty waypoint.
bool Waypoint::IsOccupied(int) { return false; }
void Waypoint::SetOccupied(int) {}
void Waypoint::ResetOccupied(int) {}
int Waypoint::GetFreeSlots() { return 0; }
int Waypoint::GetFirstFreeSlot() { return -1; }
int Waypoint::GetRandomFreeSlot() { return -1; }
C3DVector* Waypoint::GetPos(int) { return nullptr; }
void Waypoint::ResetScript(int) {}
bool Waypoint::IsScriptDone(int) { return false; }
void Waypoint::RunScript(Actor*, int) {}
void Waypoint::RunScript(int, Actor*, int) {}
int Waypoint::GetNextWaypointOfType(int) { return -1; }
int Waypoint::GetNextWaypoint(int) { return -1; }

// STUB(scripting): references resolve to no waypoint until the entity table is reachable.
Waypoint* Waypoint::GetWaypoint(int) { return nullptr; }
C3DVector* Waypoint::GetWaypointPos(int) { return nullptr; }
int Waypoint::GetWaypointFlags(int) { return 0; }
int Waypoint::GetWaypointScriptId(int) { return -1; }
ScriptState* Waypoint::GetWaypointScriptState(int) { return nullptr; }
bool Waypoint::IsWaypointOccupied(int) { return false; }
void Waypoint::SetWaypointOccupied(int, bool) {}
void Waypoint::RunScript(int, Actor*, ScriptState*) {}
NPC* Waypoint::GetNpcInWaypoint(int) { return nullptr; }
NPC* Waypoint::GetFirstSpawnedNpc(int) { return nullptr; }
NPC* Waypoint::GetAnyNpcInWaypoint(int) { return nullptr; }
NPC* Waypoint::GetFirstSpawnedAnyNpc(int) { return nullptr; }
NPC* GetNpcForStartWaypoint(int waypoint) { return Waypoint::GetAnyNpcInWaypoint(waypoint); }

// STUB(scripting): no multiplayer start points are searched.
int Waypoint::GetMPUnitTypeFromWaypoint(int, int) { return -1; }
int Waypoint::GetMPStartWaypoint(int, int) { return -1; }
int Waypoint::GetMPRespawnWaypoint(int) { return -1; }
