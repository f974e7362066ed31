#include "game/entities/MC.h"

#include "engine/Math.h"
#include "game/entities/KeldaFile.h"
#include "game/entities/KeldaParams.h"

MC::MC() : MCActor(KIND_SOLDIER, 0) { AllocateOwned(); }

MC::MC(KeldaFile* file, int levelIndex) : MCActor(KIND_SOLDIER, file, levelIndex) {
AllocateOwned();
LoadFromEntity(file);
}

void MC::AllocateOwned() {
m_savedCoverPos = new C3DVector();
m_dashTarget = new C3DVector();
// STUB(vehicles): m_coverPath (a SegmentPathConstraint of 10 segments) is created once
// the segment constraints exist in engine/
}

MC::~MC() {
delete m_savedCoverPos;
delete m_dashTarget;
}

// ---- core ----
// STUB(player): minimal form; of the level record only the position (no terrain height),
// the yaw and the start-under-control flag are read.
void MC::LoadFromEntity(KeldaFile* file) {
    if (file == nullptr || m_levelIndex < 0 || m_levelIndex >= file->GetEntityCount()) return;
    m_templateId = file->GetTemplateId(m_levelIndex);
    *m_pos = KeldaParams::Vector(file, m_levelIndex, 1);
    float const yaw = Math::SubAngle(KeldaParams::Float(file, m_levelIndex, 2), 90.0f);
    m_yaw = m_bodyYawTarget = m_bodyYaw = m_cameraYaw = yaw;
    m_isControlled = KeldaParams::Bool(file, m_levelIndex, 6);
}
// STUB(player): the soldier's checkpoint record is not written
void MC::SaveState(BufferStream*) {}
// STUB(player): the soldier's checkpoint record is not read
void MC::LoadState(BufferStream*) {}
// STUB(player): no per-frame update
void MC::Update() {}
// STUB(player): not prepared for play
void MC::Init() {}
// STUB(player): the unsaved fields are not reset
void MC::InitUnsavedVars() {}
// STUB(player): no per-state dispatch
void MC::UpdateState() {}
// STUB(player): the variant is not taken from the template id
void MC::SetActorType() {}
// STUB(player): no animation is chosen
void MC::ChooseAnim() {}
// STUB(player): the weapon meshes are not hidden
void MC::HideWeapons() {}
// STUB(player): the weapon meshes are not shown
void MC::ShowWeapons() {}
// STUB(player): the manned-gun state is not restored
void MC::RestoreMC() {}
// STUB(player): the state table is not read
bool MC::HasFirstPersonAnimation(int) { return false; }
// STUB(player): the carried-weapon animations are not chosen
bool MC::GetActorWeaponAnimations(int&, int&, bool) { return false; }
// STUB(player): the carried-weapon animation is not set
bool MC::SetActorWeaponAnimation() { return false; }
// STUB(player): the high-cover transition is not asked
bool MC::CanAutoUpdateState() { return m_isControlled; }
bool MC::IsInDashMode() { return (m_dashFlags & kDashRunning) != 0; }
int MC::GetCoverEntityIdx() { return m_coverEntityIdx; }
// STUB(player): the current weapon slot is not compared
bool MC::IsWeaponIndexHigher(int) { return false; }

// ---- drawing ----

// ---- state machine ----
// STUB(player): no state change
void MC::SetState(int, float) {}

// ---- movement and obstacle avoidance ----
// STUB(player): the soldier does not move
void MC::UpdateMove() {}
// STUB(player): the soldier neither moves nor fires
void MC::UpdateAttack() {}
// STUB(player): no movement view is chosen
void MC::UpdateMoveTopView() {}
// STUB(player): no free movement
void MC::UpdateDefaultTopView() {}
// STUB(player): no step is computed
void MC::ComputeDisplacement(float&, float&, float&, int) {}
// STUB(player): no sliding along obstacles
int MC::TryAvoidingObstacles(float&, float&, int, int) { return -2; }
// STUB(player): no step is tried
bool MC::IsValidPositionAvoidObstacles(float, float, int&, int) { return false; }
// STUB(player): no collision volume or actor is tested
int MC::IsCollidingGeometry(int, int) { return -1; }
