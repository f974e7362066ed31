#include "game/entities/MCGlider.h"

MCGlider::MCGlider() : MCActor(KIND_GLIDER, 0) {}

MCGlider::MCGlider(KeldaFile* file, int levelIndex) : MCActor(KIND_GLIDER, file, levelIndex) {
// STUB(skills): the level record is not read (LoadFromEntity)
}

MCGlider::~MCGlider() {}

// STUB(skills): the glider's checkpoint record is not written
void MCGlider::SaveState(BufferStream*) {}
// STUB(skills): the glider's checkpoint record is not read
void MCGlider::LoadState(BufferStream*) {}
// STUB(skills): the level record is not read
void MCGlider::LoadFromEntity(KeldaFile*) {}
// STUB(skills): no per-frame update
void MCGlider::Update() {}
// STUB(skills): not prepared for play
void MCGlider::Init() {}
// STUB(skills): no per-state dispatch
void MCGlider::UpdateState() {}
// STUB(skills): the glider's attack step is not run
void MCGlider::UpdateAttack() {}
// STUB(skills): the glider does not fly
void MCGlider::UpdateMove() {}
// STUB(skills): no damage is applied
bool MCGlider::UpdateLife(int, int, int, bool) { return false; }
// STUB(skills): the damage rules are not applied
bool MCGlider::CanTakeDamage(int, bool) { return false; }
// STUB(skills): no state change
void MCGlider::SetState(int, float) {}
// STUB(skills): the unsaved fields are not reset
void MCGlider::InitUnsavedVars() {}
// STUB(skills): no regeneration
void MCGlider::UpdateLifeRegeneration() {}
// STUB(skills): no camera preset is chosen
void MCGlider::SetCamera(int, int) {}
// STUB(skills): the control surfaces are not posed
bool MCGlider::RotatePivot() { return false; }
// STUB(skills): the glider is not drawn
void MCGlider::Render(bool, bool, C3DVector*) {}
// STUB(skills): no step is computed
void MCGlider::ComputeDisplacement(float&, float&, float&, float&, int) {}
// STUB(skills): the glider does not fly
void MCGlider::UpdateMoveTopView() {}
// STUB(skills): no sliding along geometry
int MCGlider::TryAvoidingObstacles(float&, float&, float&, int, int) { return -2; }
// STUB(skills): no step is tried
bool MCGlider::IsValidPositionAvoidObstacles(float, float, float, int&, int) { return false; }
// STUB(skills): the hurt state does not run
void MCGlider::UpdateHurt() {}
