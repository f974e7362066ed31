#include "game/entities/TankNPC.h"

#include "engine/C3DVector.h"

TankNPC::TankNPC(int, int levelIndex) : NPC(levelIndex), m_coverSize(new C3DVector()) {
// STUB(vehicles): the definition, its animations, size, collision box, immunity mask and
// textures are not taken; m_coverSize keeps zero instead of definition parameter 24
}

TankNPC::~TankNPC() { delete m_coverSize; }

// STUB(vehicles): the tank is not drawn
void TankNPC::Render(bool, bool, C3DVector*) {}
// STUB(vehicles): the tank's checkpoint record is not written
void TankNPC::SaveState(BufferStream*) {}
// STUB(vehicles): the tank's checkpoint record is not read
void TankNPC::LoadState(BufferStream*) {}
// STUB(vehicles): no per-frame update
void TankNPC::Update() {}
// STUB(vehicles): not prepared for play
void TankNPC::Init() {}
// STUB(vehicles): no state change
void TankNPC::SetState(int, float) {}
// STUB(vehicles): the state type is not read
bool TankNPC::IsMoving() { return false; }
// STUB(vehicles): the hull does not steer
void TankNPC::UpdateRotation() {}
// STUB(vehicles): the objective is not set
void TankNPC::SetObjectivePos(C3DVector*) {}
// STUB(vehicles): the target area is not given
int TankNPC::GetTargetArea(float, C3DVector&, C3DVector&, int) { return 0; }
// STUB(vehicles): the wreck does not burn out
void TankNPC::UpdateNPCCorpse() {}
// STUB(vehicles): the hit direction is not weighed
int TankNPC::GetDirectionalDamage(C3DVector*, int damage) { return damage; }
// STUB(vehicles): the collision box does not follow
void TankNPC::UpdateAttachedCollision() {}
// STUB(vehicles): the hull yaw is not added
float TankNPC::GetTurretYaw() { return m_turretAngle; }
