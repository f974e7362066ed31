#include "game/entities/HalfTruckNPC.h"

HalfTruckNPC::HalfTruckNPC(int, int levelIndex) : NPC(levelIndex) {
// STUB(vehicles): the definition, its animations, size, collision box, immunity mask and
// textures are not taken
}

HalfTruckNPC::~HalfTruckNPC() {}

// STUB(vehicles): the half-track is not drawn
void HalfTruckNPC::Render(bool, bool, C3DVector*) {}
// STUB(vehicles): the half-track's checkpoint record is not written
void HalfTruckNPC::SaveState(BufferStream*) {}
// STUB(vehicles): the half-track's checkpoint record is not read
void HalfTruckNPC::LoadState(BufferStream*) {}
// STUB(vehicles): no per-frame update
void HalfTruckNPC::Update() {}
// STUB(vehicles): not prepared for play
void HalfTruckNPC::Init() {}
// STUB(vehicles): no state change
void HalfTruckNPC::SetState(int, float) {}
// STUB(vehicles): the hull does not steer
void HalfTruckNPC::UpdateRotation() {}
// STUB(vehicles): the objective is not set
void HalfTruckNPC::SetObjectivePos(C3DVector*) {}
// STUB(vehicles): the target area is not given
int HalfTruckNPC::GetTargetArea(float, C3DVector&, C3DVector&, int) { return 0; }
// STUB(vehicles): the wreck does not burn out
void HalfTruckNPC::UpdateNPCCorpse() {}
// STUB(vehicles): no gunner is seated
void HalfTruckNPC::AttachNpc(int, bool) {}
// STUB(vehicles): no gunner to release
void HalfTruckNPC::DetachNPC() {}
// STUB(vehicles): the gunner is not placed
void HalfTruckNPC::UpdateAttachedNPC() {}
