#include "game/entities/MCActor.h"

#include "game/Main.h"

MCActor::MCActor(Kind kind, KeldaFile* file, int levelIndex) : Actor(file, levelIndex), m_kind(kind) {
    AllocateOwned();
    // STUB(player): the Actor part is not yet built from the level record; the yaw fields keep 0
}

MCActor::MCActor(Kind kind, int levelIndex) : Actor(levelIndex), m_kind(kind) { AllocateOwned(); }

MCActor::MCActor(int levelIndex) : Actor(levelIndex), m_kind(KIND_SOLDIER) { AllocateOwned(); }

void MCActor::AllocateOwned() {
    m_followOffset = new C3DVector();
    m_cameraTarget = new C3DVector();
    m_prevPos = new C3DVector();
}

MCActor::~MCActor() {
    // STUB(player): the weapon inventory and m_actorWeapon are deleted once Actor holds them
    delete m_followOffset;
    delete m_cameraTarget;
    delete m_prevPos;
}

// ---- frame, state and checkpoint ----

// STUB(player): no checkpoint record is written yet
void MCActor::SaveState(BufferStream*) {}
// STUB(player): no checkpoint record is read yet
void MCActor::LoadState(BufferStream*) {}
// STUB(player): no per-frame update (state, camera, weapon, timers)
void MCActor::Update() {}
float MCActor::GetYaw() { return m_bodyYaw; }
// STUB(player): the visibility box is not asked of the path manager
void MCActor::UpdateBoxId() {}
// STUB(player): input masks are not turned into state events
void MCActor::PreProcess() {}
// STUB(player): no animation displacement or collisions
void MCActor::PostProcess() {}
// STUB(player): does not turn toward the entity
void MCActor::LookAt(int) {}
// STUB(player): does not move the actor
void MCActor::Teleport(int, int) {}
// STUB(player): the model view is not read
bool MCActor::InFirstPersonView() { return false; }
// STUB(player): the state's display offset is not touched
float MCActor::SetDisplayYaw() { return 0.0f; }
// STUB(player): the state's display offset is not touched
void MCActor::RestoreDisplayYaw(float) {}

// ---- virtual operations with the base behaviour of every player actor ----

void MCActor::SetCurrentWeapon(int, bool, bool) {}
void MCActor::SetNextWeapon(bool, bool) {}
bool MCActor::TryChangeWeapon(int, int) { return false; }
bool MCActor::CanSwitchWeapon() { return false; }
bool MCActor::IsWeaponIndexHigher(int) { return false; }
bool MCActor::TryEnterThrowGrenade(bool) { return false; }
void MCActor::ExitThrowGrenade(bool) {}
void MCActor::InitUnsavedVars() {}
void MCActor::ChangePersonView() {}
// STUB(player): no regeneration after 5000 ms without damage
void MCActor::UpdateLifeRegeneration() {}
// STUB(player): the actor yaw is not copied into m_cameraYaw
void MCActor::UpdateCameraYaw() {}
void MCActor::SetCamera(int, int) {}
// STUB(player): the state rules that keep the yaw are not applied
void MCActor::SetYaw(float) { m_cameraFollowTime = 0; }
// STUB(player): the red hurt overlay is not drawn
void MCActor::PaintHurt() {}
int MCActor::GetCoverEntityIdx() { return -1; }
bool MCActor::IsBehindDestroyableCover() { return false; }
Entity* MCActor::GetDestroyableCover() { return nullptr; }
bool MCActor::CanAutoUpdateState() { return true; }
void MCActor::ResetAfterCinematic() {}
void MCActor::Hurt(int) {}
bool MCActor::IsInMelee() { return false; }
bool MCActor::CanShowMeleeHint() { return false; }
void MCActor::SetMelee(int) {}
void MCActor::SetCanReactToMelee(bool) {}
void MCActor::UpdateMelee() {}
bool MCActor::CanEnterMelee() { return false; }
bool MCActor::IsInMeleeNoReact() { return false; }
bool MCActor::IsInTankMelee() { return false; }
bool MCActor::CanClimbTank() { return false; }
void MCActor::SetTankMelee() {}
void MCActor::UpdateTankMelee() {}
bool MCActor::IsOnTankMG() { return false; }
bool MCActor::IsOnJeepMG() { return false; }
void MCActor::Respawn() {
    // STUB(player): minimal form; state 22 is not entered and the actor is not reset; the level is restored from the
    // last checkpoint held in the save buffer.
    if (m_game == nullptr || m_game->m_checkpointData == nullptr || m_game->m_saveBuffer == nullptr) return;
    m_game->LoadCheckpointFromBuffer(*m_game->m_checkpointData, *m_game->m_saveBuffer);
}
// STUB(player): no multiplayer respawn at the start-point entity
void MCActor::Respawn(int) {}
bool MCActor::CanZoom() { return false; }
bool MCActor::CanShowZoom() { return false; }
void MCActor::EnterZoom() {}
void MCActor::ExitZoom(bool) {}
bool MCActor::IsInSniperZoom() { return false; }
void MCActor::PaintSniper() {}
bool MCActor::HasSniperInterface() { return false; }
bool MCActor::CanEnterCrouch() { return false; }
bool MCActor::CanExitCrouch() { return false; }
void MCActor::EnterOrExitCrouch() {}
// STUB(player): the grenade button rule is not applied
bool MCActor::ShowIGMGrenade() { return false; }
// STUB(player): the flare button rule is not applied
bool MCActor::ShowIGMFlare() { return false; }
// STUB(player): the throw-back button rule is not applied
bool MCActor::ShowIGMThrowBack() { return false; }
// STUB(player): the grenade weapon's rounds are not counted
int MCActor::GetGrenadeCount() { return 0; }
// STUB(player): no rounds are added to the grenade weapon
void MCActor::AddGrenades(int) {}
// STUB(player): the flare weapon's rounds are not counted
int MCActor::GetFlareCount() { return 0; }
// STUB(player): the current weapon's class is not read
bool MCActor::IsSniper() { return false; }
// STUB(player): the throw and state-kind tests are not made
bool MCActor::CanThrowGrenade(bool) { return false; }
bool MCActor::CanDash() { return false; }
void MCActor::EnterDash() {}
void MCActor::SetDashMode(bool) {}
bool MCActor::IsInDashMode() { return false; }
bool MCActor::RotatePivot() { return false; }

// ---- weapon inventory ----

// STUB(player): no inventory is built
void MCActor::SetWeapons() {}
// STUB(player): no weapon is enabled
bool MCActor::EnableWeapon(int, int) { return false; }
// STUB(player): no weapon is disabled
void MCActor::DisableWeapon(int) {}
// STUB(player): the bonus flags are not read
void MCActor::EnableBonusWeapons() {}
// STUB(player): no weapon is unlocked
void MCActor::UnlockWeapons() {}
// STUB(player): no ammunition is reset
void MCActor::LockWeapons() {}
// STUB(player): no slot is chosen
int MCActor::GetBestWeapon() { return -1; }
// STUB(player): no rounds are added
bool MCActor::AddWeaponBullets(int, int) { return false; }
// STUB(player): the inventory is not searched
int MCActor::IsWeaponEnabled(int, bool& carried) {
    carried = false;
    return -1;
}
// STUB(player): the inventory is not searched
int MCActor::GetWeaponIndex(int) { return -1; }
// STUB(player): the current weapon is not asked
bool MCActor::CanChangeWeapon() { return false; }
// STUB(player): the current weapon is not asked
bool MCActor::CanReloadWeapon() { return false; }

// ---- camera and aiming input ----

// STUB(player): the dash, zoom and flak factors are not chosen
float MCActor::GetCameraSpeedFactor() { return m_cameraSpeedFactor; }
// STUB(player): the flak acceleration does not grow
void MCActor::UpdateCameraAccelFactor(bool) {}
// STUB(player): the pitch is not clamped
void MCActor::CheckPitch() {}
// STUB(player): the mounted-gun and glider rules are not applied
bool MCActor::CanUseMoveJoystick() { return m_canUseMoveJoystick; }
// STUB(player): the state and weapon are not asked
bool MCActor::CanDoAutoLeveling() { return false; }
// STUB(player): the state rules are not applied
bool MCActor::CanChangeAnimationSpeed() { return true; }

// ---- head-shot slow motion and sniper immunity ----

// STUB(player): the game's time scale is not set
void MCActor::EnterSlowMotion(float) {}
// STUB(player): the game's time scale is not reset
void MCActor::ResetSlowMotion() {}
// STUB(player): the slow motion never starts
void MCActor::SetHeadShotSpecialEffect(Bullet*) {}
// STUB(player): the slow motion does not run
void MCActor::UpdateHeadShotSE() {}
// STUB(player): nothing to end yet
void MCActor::StopHeadShotSE() {}
// STUB(player): the attacker's weapon class is not read
void MCActor::SetSniperImunityTimer(int) {}
// STUB(player): the immunity window is not tested
bool MCActor::CheckCanTakeSniperDamage(int) { return true; }

// ---- queries and helpers ----

// STUB(player): the entity is not followed
void MCActor::StartFollowEntity(int, int, C3DVector*) {}
// STUB(player): the entity is not followed
void MCActor::UpdateFollowEntity() {}
// STUB(player): the grenade states are not asked
bool MCActor::CanTriggerAction() { return false; }
// STUB(player): the state rules are not applied
bool MCActor::ShowCrossHair() { return false; }
// STUB(player): the visibility and gun states are not asked
bool MCActor::HasShadow() { return false; }
// STUB(player): no particle effect is attached
void MCActor::AddMCActorParticles(int, int, int, float) {}
// STUB(player): no particle effect is attached
void MCActor::RemoveMCActorParticlesByPivot(int) {}
// STUB(player): no particle effect is attached
void MCActor::UpdateMCActorParticles() {}
// STUB(player): no particle effect is attached
void MCActor::StopMCActorParticles() {}
// STUB(player): the slots stay as constructed
void MCActor::InitParticleEffects() {}
// STUB(player): no enemy soldier is searched
void MCActor::CheckForMelee() {}
// STUB(player): the state's displacement speed is not set
void MCActor::SetDisplacement(int) {}
// STUB(player): the actor is not put into a neutral pose
void MCActor::SetCinematicIdleState() {}
