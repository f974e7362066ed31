#include "game/scripting/ScriptCommands.h"

#include "game/Main.h"
#include "game/entities/LevelInitData.h"
#include "game/scripting/ScriptState.h"

namespace ScriptCommands {

// STUB(scripting): the timeline command and the sound helper act on nothing yet.
void Delay(unsigned long) {}
void ReplaceStateSound(int, int, int, int) {}

// STUB(scripting): level entities, scenery and effects act on nothing yet.
void Enable(int) {}
void Disable(int) {}
void ExecuteIfAnyEnabled(int, int, int) {}
void ExecuteIfAllEnabled(int, int, int) {}
void SetCollisionType(int, int) {}
void SetBulletGenerator(int, int, int, int) {}
void TriggerStartParticles(int) {}
void TriggerStopParticles(int) {}
void ExplicitStartParticles(int, int, int, int, int, float) {}
void ExplicitStartParticlesRandomPos(int, int, float) {}
void Explosion(int, int, int, int, int, float, int, int) {}
void ExplosionRandom(int, int, float, int, int) {}
void StopFlareEffects() {}
void ShowMaxObject(int, bool) {}
void HideMaxObject(int, bool) {}
void ShowKeldaStaticObject(int) {}
void HideKeldaStaticObject(int) {}
void SetVisibleObject(int) {}
void ResetVisibleObject(int) {}
void StartAnimForSceneObj(int, int, bool, float) {}
void StopAnimForSceneObj(int) {}
void EndAnimForSceneObj(int) {}
void SetupFog(int, int, int, int, int) {}
void SetupFogDistances(int, int, int, int) {}
void ResetFog() {}
void EnableFog() {}
void DisableFog() {}
void EnableFogOnActors() {}
void DisableFogOnActors() {}
void EnableLensFlare() {}
void DisableLensFlare() {}
void SetSkyBoxFunction(float, float) {}
void SetShake(int, int, int) {}
void ResetShake() {}
void EnterSlowMotion(int) {}
void ResetSlowMotion() {}
void SetEnvironmentDesert() {}
void SetEnvironmentGround() {}
void SetEnvironmentPavement() {}
void SetEnvironmentWater() {}
void SetEnvironmentWood() {}
void EnableDeadActors(bool) {}
void EnableRenderDeadActors(bool) {}

namespace {

// The level settings, when the current script step may run a command and a level is loaded.
LevelInitData* SettingsForCommand() {
    if (m_currentScriptState == nullptr || !m_currentScriptState->canExecute()) return nullptr;
    Main* game = GetGame();
    return game != nullptr ? static_cast<LevelInitData*>(game->m_levelSettings) : nullptr;
}

}  // namespace

void SetViewDistances(int farPlane, int boxFrustum, int entityVisibility) {
    if (LevelInitData* level = SettingsForCommand()) level->SetViewDistances(farPlane, boxFrustum, entityVisibility);
}

void ResetViewDistances() {
    if (LevelInitData* level = SettingsForCommand()) level->ResetViewDistances();
}

// STUB(scripting): soldiers act on nothing yet.
void ActorShowWeapon() {}
void ActorHideWeapon() {}
void ActorSetCategory(int) {}
void ActorLookAt(int) {}
void ActorSetAllyFlag() {}
void ActorUnsetAllyFlag() {}
void ActorSetUntargetable() {}
void ActorSetTargetable() {}
void ActorSetStance(int) {}
void ActorSetInvulnerability(bool, int) {}
void SetActorLife(int) {}
void ActorIdleState(int) {}
void ActorMoveState(int) {}
void ActorSetState(int, int, bool) {}
void KillActor(int, int) {}
void BurnActor(int, int) {}
void ActorReceiveDamage(int, int, int) {}
int ActorGetCategory() { return -1; }
void ActorShowWeaponWp(int) {}
void ActorHideWeaponWp(int) {}
void ActorSetAllyFlagWp(int) {}
void ActorUnsetAllyFlagWp(int) {}
void ActorSetUntargetableWp(int) {}
void ActorSetTargetableWp(int) {}
void SetActorAlwaysVisibleInWP(int) {}
void ResetActorAlwaysVisibleInWP(int) {}
void ShowActorInWP(int) {}
void HideActorInWP(int) {}
void ActorSetStanceWp(int, int) {}
void ActorSetInvulnerabilityWp(int, bool, int) {}
void SetActorLifeWp(int, int) {}
void SetSpeedPercentWp(int, int) {}
void NPCEnableFire(int, bool) {}
void ActorIdleStateWp(int, int) {}
void ActorMoveStateWp(int, int) {}
void ActorSetStateWp(int, int, int, bool) {}
void KillActorWp(int, int, int) {}
void BurnActorWp(int, int, int) {}
void ActorReceiveDamageWp(int, int, int, int) {}
void AddParticlesActor(int, int, int, float, int) {}
void RemoveParticlesActor(int, int) {}
void ActorEnableHighPolyWp(int, int, int) {}
void ActorDisableHighPolyWp(int, int) {}
void GotoWaypoint(int, int, int, int) {}
void TeleportToWaypoint(int, int, int, int) {}
void KillAllInArea(int, int, int) {}
void RemoveAllInArea(int, int, int) {}

// STUB(scripting): spawning and freezing act on nothing yet.
void SpawnUnits(int, int, int, int, int, int) {}
void RunActorScript(int, int, int) {}
void Freeze(int) {}
void Unfreeze(int) {}
void FreezeWp(int, int) {}
void UnfreezeWp(int, int) {}

// STUB(skills): vehicle crews, targetable objects and further spawning act on nothing yet.
void SpawnParachutist(int, int, int, int, int) {}
void SpawnUnitsRandomChild(int, int, int, int, int) {}
void SpawnUnitsOnWaypointPath(int, int, int, int, int, int) {}
void SpawnDriverOnJeep(int, int, int, int) {}
void SpawnGunnerOnJeep(int, int, int, int) {}
void SpawnSoldierOnHalftruck(int, int, int, bool, int) {}
void DetachJeepGunner(int, bool) {}
void DetachJeepDriver(int) {}
void DetachHalfTruckSoldier(int) {}
void TankSetTurningSpeedPercent(int, int) {}
void EnableKeldaTargetableObject(int, int, int, int) {}
void EnableMaxTargetableObject(int, int, int, int) {}
void DisableKeldaTargetableObject(int) {}
void DisableMaxTargetableObject(int) {}

// STUB(skills): the player and the controls act on nothing yet.
void SwitchMC(int, bool) {}
void SetMCState(int) {}
void TeleportMC(int, int) {}
void MCLookAt(int) {}
void Display_MC(bool) {}
void ActivateFlare(bool) {}
void HeroRestrictMovement(int) {}
void HeroEnableMovement(int) {}
void SetMCOnJeepMG(int) {}
void SetMCOffJeepMG() {}
void SetMCOnTank(int, int) {}
void SetMCOffTank(int) {}
void MCFollowNPC(int, int, int, float, float, float, int) {}
void ResetMCFollowNPC() {}
void HeroSetWeapon(int, bool, bool) {}
void HeroEnableWeapon(int, int) {}
void HeroDisableWeapon(int) {}
void HeroAddWeaponBullets(int, int) {}
void HeroReceiveDamage(int, int, int, int, float) {}
void AddControlsFlags(int) {}
void RemoveControlsFlags(int) {}
void SetControlsFlags(int) {}
void TutorialLookVertical(int, float) {}
void TutorialLookHorizontal(int, float) {}

// STUB(scripting): cinematics, cameras, messages, objectives, sound and mission flow act on nothing yet.
void StartCinematic(int) {}
void StopCinematic() {}
void FadeIn(int) {}
void FadeOut(int) {}
void FadeInOut(int, int, int) {}
void SetMaxCamera(int) {}
void MoveCameraLinear(int, int, int, float, float, float, float, float, float) {}
void MoveCameraQuadratic(int, int, int, int, float, float, float, float, float, float) {}
void MoveCameraCubic(int, int, int, int, int, float, float, float, float, float, float) {}
void MoveCameraToEntityLinear(int, int, int, float, float, float, float, float, float) {}
void MoveCameraToEntityQuadratic(int, int, int, int, float, float, float, float, float, float) {}
void MoveCameraToEntityCubic(int, int, int, int, int, float, float, float, float, float, float) {}
void MoveCameraWithTarget(int, int, int, float, float, float, float, float, float) {}
void MoveCameraWithTargetEntity(int, int, int, float, float, float, float, float, float) {}
void RotateCameraAroundTarget(int, int, int, int, int, int, int, int, int, int) {}
void RotateCameraAroundTargetEntity(int, int, int, int, int, int, int, int, int, int) {}
void SetMessageWithFace(int, int, int, int, int) {}
void ClearMessageWithFace(bool) {}
void SetUpperMessage(int, int) {}
void SetCountDownTimer(int, int) {}
void CancelCountDownTimer() {}
void AddObjective(int, int, int, int, int, int) {}
void RemoveObjective(int) {}
void Action_Vendry(int) {}
void MissionCompleted() {}
void MissionFailed(int, bool) {}
void SetDeadVorne() {}
void EnableGrenadiers(bool) {}
void PlayFXSound(int, bool, bool, int) {}
void StopFXSound(int, int) {}
void PlayPositionalFXSound(int, int, int, bool) {}
void SetAmbientMusic(int, int, int, int) {}
void SetActionMusic(int, int, int) {}

// STUB(scripting): the AI commands act on nothing yet.
void Aim(int) {}
void Shoot(int, int, int, int, int, int, int) {}
void ShootMG(int, int) {}
void Reload(int) {}
void GetCover(int) {}
void GetUp() {}
void ThrowGrenade(bool) {}

}  // namespace ScriptCommands
