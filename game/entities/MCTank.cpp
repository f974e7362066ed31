#include "game/entities/MCTank.h"

MCTank::MCTank(KeldaFile* file, int levelIndex) : MCActor(KIND_TANK, file, levelIndex) {
// STUB(skills): the engine sounds are not drawn (181/182, 183/184), the weapon immunity
// mask is not set, the two weapons are not built and the level record is not read
}

MCTank::~MCTank() {}

// STUB(skills): the tank's checkpoint record is not written
void MCTank::SaveState(BufferStream*) {}
// STUB(skills): the tank's checkpoint record is not read
void MCTank::LoadState(BufferStream*) {}
// STUB(skills): the level record is not read
void MCTank::LoadFromEntity(KeldaFile*) {}
// STUB(skills): no per-frame update
void MCTank::Update() {}
// STUB(skills): not prepared for play
void MCTank::Init() {}
// STUB(skills): no per-state dispatch
void MCTank::UpdateState() {}
// STUB(skills): no firing
void MCTank::UpdateAttack() {}
// STUB(skills): the tank does not drive
void MCTank::UpdateMove() {}
// STUB(skills): no damage is applied
bool MCTank::UpdateLife(int, int, int, bool) { return false; }
// STUB(skills): the damage rules are not applied
bool MCTank::CanTakeDamage(int, bool) { return false; }
// STUB(skills): no state change
void MCTank::SetState(int, float) {}
// STUB(skills): the pivot is not read
void MCTank::GetPivotPosition(C3DVector&, int) {}
// STUB(skills): the weapon's crosshair is not drawn
void MCTank::RenderCrossHair(bool) {}
// STUB(skills): the unsaved fields are not reset
void MCTank::InitUnsavedVars() {}
// STUB(skills): no camera preset is chosen
void MCTank::SetCamera(int, int) {}
// STUB(skills): the yaw is not set
void MCTank::SetYaw(float) {}
// STUB(skills): no hurt reaction
void MCTank::Hurt(int) {}
// STUB(skills): life is not read
bool MCTank::CanEnterMelee() { return false; }
// STUB(skills): the turret and gun are not posed
bool MCTank::RotatePivot() { return false; }
// STUB(skills): the tank is not drawn
void MCTank::Render(bool, bool, C3DVector*) {}
// STUB(skills): the turret angle is not tested
bool MCTank::IsTurretOnRight() { return false; }
// STUB(skills): the turret angle is not tested
bool MCTank::IsTurretOnLeft() { return false; }
// STUB(skills): pivot 11 is not read
void MCTank::GetStartClimbPos(C3DVector&) {}
// STUB(skills): the state is not read
bool MCTank::IsFireing() { return false; }
// STUB(skills): no reload state is entered
void MCTank::EnterReload(bool) {}
// STUB(skills): the hull machine gun does not fire
void MCTank::UpdateTankMinigun() {}
// STUB(skills): the engine sounds do not follow the speed
void MCTank::UpdateSounds() {}
// STUB(skills): the driving input is not read
void MCTank::UpdateMoveInput() {}
// STUB(skills): the tank does not drive
void MCTank::UpdateMoveTopView() {}
// STUB(skills): no step is computed
void MCTank::ComputeDisplacement(float&, float&, float&, int) {}
// STUB(skills): no sliding along obstacles
int MCTank::TryAvoidingObstacles(float&, float&, int, int) { return -2; }
// STUB(skills): no step is tried
bool MCTank::IsValidPositionAvoidObstacles(float, float, int&, int) { return false; }
// STUB(skills): the hurt state does not run
void MCTank::UpdateHurt() {}
