#include "game/entities/MCJeep.h"

MCJeep::MCJeep(KeldaFile* file, int levelIndex) : MCActor(KIND_JEEP, file, levelIndex) {
m_engineSoundId = kIdleEngineSound;
m_driveSoundId = kDriveEngineSound;
// STUB(vehicles): the level record is not read (LoadFromEntity)
}

MCJeep::~MCJeep() {}

// STUB(vehicles): the jeep's checkpoint record is not written
void MCJeep::SaveState(BufferStream*) {}
// STUB(vehicles): the jeep's checkpoint record is not read
void MCJeep::LoadState(BufferStream*) {}
// STUB(vehicles): the level record is not read
void MCJeep::LoadFromEntity(KeldaFile*) {}
// STUB(vehicles): no per-frame update
void MCJeep::Update() {}
// STUB(vehicles): not prepared for play
void MCJeep::Init() {}
// STUB(vehicles): no per-state dispatch
void MCJeep::UpdateState() {}
// STUB(vehicles): no firing
void MCJeep::UpdateAttack() {}
// STUB(vehicles): the jeep does not drive
void MCJeep::UpdateMove() {}
// STUB(vehicles): no damage is applied
bool MCJeep::UpdateLife(int, int, int, bool) { return false; }
// STUB(vehicles): the damage rules are not applied
bool MCJeep::CanTakeDamage(int, bool) { return false; }
// STUB(vehicles): no state change
void MCJeep::SetState(int, float) {}
// STUB(vehicles): the unsaved fields are not reset
void MCJeep::InitUnsavedVars() {}
// STUB(vehicles): no camera preset is chosen
void MCJeep::SetCamera(int, int) {}
// STUB(vehicles): the yaw is not set
void MCJeep::SetYaw(float) {}
// STUB(vehicles): the jeep's rule is not applied
bool MCJeep::CanAutoUpdateState() { return m_isControlled; }
// STUB(vehicles): no hurt reaction
void MCJeep::Hurt(int) {}
// STUB(vehicles): the wheels and turret are not posed
bool MCJeep::RotatePivot() { return false; }
// STUB(vehicles): the jeep is not drawn
void MCJeep::Render(bool, bool, C3DVector*) {}
// STUB(vehicles): the gun yaw is not computed
float MCJeep::GetTurretYaw() { return 0.0f; }
// STUB(vehicles): pivot 17 is not read
void MCJeep::GetStartClimbPos(C3DVector&) {}
// STUB(vehicles): no rider is seated
void MCJeep::AttachNpc(int, bool) {}
// STUB(vehicles): no rider to release
void MCJeep::DetachNPC(bool) {}
// STUB(vehicles): the gun arc is not tested
bool MCJeep::CanShootEnemy(NPC*) { return false; }
// STUB(vehicles): the turret and riders are not placed
void MCJeep::UpdateJeepParts() {}
// STUB(vehicles): the driving input is not read
void MCJeep::UpdateMoveInput() {}
// STUB(vehicles): the jeep does not drive
void MCJeep::UpdateMoveTopView() {}
// STUB(vehicles): the hull does not steer
void MCJeep::UpdateRotation() {}
// STUB(vehicles): no step is computed
void MCJeep::ComputeDisplacement(float&, float&, float&, int) {}
// STUB(vehicles): no face is found
void MCJeep::GetCloserPolySegFromPoint(Entity*, int&, float&, float&) {}
// STUB(vehicles): the engine sounds do not follow the speed
void MCJeep::UpdateSounds() {}
// STUB(vehicles): the jeep is not updated during a cut-scene
void MCJeep::UpdateInCinematic() {}
// STUB(vehicles): the hurt state does not run
void MCJeep::UpdateHurt() {}
