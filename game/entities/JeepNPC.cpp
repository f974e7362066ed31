#include "game/entities/JeepNPC.h"

JeepNPC::JeepNPC(int, int levelIndex) : NPC(levelIndex) {
// STUB(vehicles): the definition, its animations, size, collision box and textures are
// not taken
}

JeepNPC::~JeepNPC() {}

// STUB(vehicles): the jeep is not drawn
void JeepNPC::Render(bool, bool, C3DVector*) {}
// STUB(vehicles): the jeep's checkpoint record is not written
void JeepNPC::SaveState(BufferStream*) {}
// STUB(vehicles): the jeep's checkpoint record is not read
void JeepNPC::LoadState(BufferStream*) {}
// STUB(vehicles): no per-frame update
void JeepNPC::Update() {}
// STUB(vehicles): not prepared for play
void JeepNPC::Init() {}
// STUB(vehicles): no state change
void JeepNPC::SetState(int, float) {}
// STUB(vehicles): the next waypoint is not taken
void JeepNPC::SetNextWaypoint(int) {}
// STUB(vehicles): the hull does not steer
void JeepNPC::UpdateRotation() {}
// STUB(vehicles): the objective is not set
void JeepNPC::SetObjectivePos(C3DVector*) {}
// STUB(vehicles): the target area is not given
int JeepNPC::GetTargetArea(float, C3DVector&, C3DVector&, int) { return 0; }
// STUB(vehicles): the wreck does not burn out
void JeepNPC::UpdateNPCCorpse() {}
// STUB(vehicles): no rider is seated
void JeepNPC::AttachNpc(int, bool) {}
// STUB(vehicles): no rider to release
void JeepNPC::DetachNPC(bool) {}
// STUB(vehicles): the riders are not placed
void JeepNPC::UpdateAttachedNPC() {}
// STUB(vehicles): the gun's fire animation is not run
void JeepNPC::StartFireAnimation() {}
// STUB(vehicles): the gun's fire animation is not frozen
void JeepNPC::StopFireAnimation() {}
