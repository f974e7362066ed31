#pragma once

// The script commands the level's trigger, waypoint and AI script bodies call, one
// function per command with the command's own name and literal argument types. Every
// command acts on the current-script globals (ScriptState.h) and fires only inside its
// timeline window; none allocates. Helpers that scripts do not call live beside the
// commands that use them.
class Actor;
class NPC;
struct ScriptCommand;

namespace ScriptCommands {

// The one dispatcher of level script bodies: converts the record's literals to the
// command's parameter types (SELF to the running entity's level index; a SELF command
// without an entity does nothing) and calls the command. An id outside the table does
// nothing.
void ExecuteScriptCommand(const ScriptCommand& command);

// ---- Timeline ----
void Delay(unsigned long ms);
void ReplaceStateSound(int definition, int state, int index, int sound);

// ---- Level entities, scenery and effects ----
void Enable(int entity);
void Disable(int entity);
void ExecuteIfAnyEnabled(int a, int b, int slot);
void ExecuteIfAllEnabled(int a, int b, int slot);
void SetCollisionType(int entity, int type);
void SetBulletGenerator(int entity, int weapon, int target, int value);
void TriggerStartParticles(int entity);
void TriggerStopParticles(int entity);
void ExplicitStartParticles(int particles, int entity, int dx, int dy, int dz, float f);
void ExplicitStartParticlesRandomPos(int particles, int entity, float f);
void Explosion(int particles, int entity, int dx, int dy, int dz, float f, int damage, int radius);
void ExplosionRandom(int particles, int entity, float f, int damage, int radius);
void StopFlareEffects();
void ShowMaxObject(int object, bool all);
void HideMaxObject(int object, bool all);
void ShowKeldaStaticObject(int entity);
void HideKeldaStaticObject(int entity);
void SetVisibleObject(int object);
void ResetVisibleObject(int object);
void StartAnimForSceneObj(int object, int mode, bool force, float f);
void StopAnimForSceneObj(int object);
void EndAnimForSceneObj(int object);
void SetupFog(int colour, int ms, int density, int start, int end);
void SetupFogDistances(int ms, int density, int start, int end);
void ResetFog();
void EnableFog();
void DisableFog();
void EnableFogOnActors();
void DisableFogOnActors();
void EnableLensFlare();
void DisableLensFlare();
void SetViewDistances(int a, int b, int c);
void ResetViewDistances();
void SetSkyBoxFunction(float a, float b);
void SetShake(int a, int b, int c);
void ResetShake();
void EnterSlowMotion(int percent);
void ResetSlowMotion();
void SetEnvironmentDesert();
void SetEnvironmentGround();
void SetEnvironmentPavement();
void SetEnvironmentWater();
void SetEnvironmentWood();
void EnableDeadActors(bool on);
void EnableRenderDeadActors(bool on);

// ---- Soldiers ----
void ActorShowWeapon();
void ActorHideWeapon();
void ActorSetCategory(int category);
void ActorLookAt(int target);
void ActorSetAllyFlag();
void ActorUnsetAllyFlag();
void ActorSetUntargetable();
void ActorSetTargetable();
void ActorSetStance(int stance);
void ActorSetInvulnerability(bool on, int ignored);
void SetActorLife(int life);
void ActorIdleState(int state);
void ActorMoveState(int state);
void ActorSetState(int state, int ms, bool loop);
void KillActor(int death, int credit);
void BurnActor(int duration, int moveState);
void ActorReceiveDamage(int min, int max, int kind);
int ActorGetCategory();
void ActorShowWeaponWp(int waypoint);
void ActorHideWeaponWp(int waypoint);
void ActorSetAllyFlagWp(int waypoint);
void ActorUnsetAllyFlagWp(int waypoint);
void ActorSetUntargetableWp(int waypoint);
void ActorSetTargetableWp(int waypoint);
void SetActorAlwaysVisibleInWP(int waypoint);
void ResetActorAlwaysVisibleInWP(int waypoint);
void ShowActorInWP(int waypoint);
void HideActorInWP(int waypoint);
void ActorSetStanceWp(int waypoint, int stance);
void ActorSetInvulnerabilityWp(int waypoint, bool on, int ignored);
void SetActorLifeWp(int waypoint, int life);
void SetSpeedPercentWp(int waypoint, int percent);
void NPCEnableFire(int waypoint, bool on);
void ActorIdleStateWp(int waypoint, int state);
void ActorMoveStateWp(int waypoint, int state);
void ActorSetStateWp(int waypoint, int state, int ms, bool loop);
void KillActorWp(int waypoint, int death, int credit);
void BurnActorWp(int waypoint, int duration, int moveState);
void ActorReceiveDamageWp(int waypoint, int min, int max, int kind);
void AddParticlesActor(int waypoint, int pivot, int particles, float f, int part);
void RemoveParticlesActor(int waypoint, int pivot);
void ActorEnableHighPolyWp(int model, int waypoint, int slot);
void ActorDisableHighPolyWp(int waypoint, int slot);
void GotoWaypoint(int waypoint, int slot, int toWaypoint, int toSlot);
void TeleportToWaypoint(int waypoint, int slot, int toWaypoint, int toSlot);
void KillAllInArea(int area, int category, int death);
void RemoveAllInArea(int area, int category, int ignored);
// Helpers of the soldier commands (no script calls them).
void _ActorSetFlag(NPC* npc, int mask, bool on);
void _ChangeActorAlwaysVisibleInWP(int waypoint, bool on);
void _HideShowActorInWP(int waypoint, bool show);
// Sets the state when the guard passes and the actor is a soldier; moves the cursor in
// every pass by ms, or for ms < 0 and state >= 0 by the state's animation length.
void _ActorSetState(Actor* actor, int state, int ms, bool loop);
void _KillActor(NPC* npc, int death, int credit);
void _BurnActor(NPC* npc, int duration, int moveState);
int GetCurrentAnimationDuration(Actor* actor, int state);  // msec; 0 for a null actor
void WaitCurrentAnimation(Actor* actor, int state);       // no guard

// ---- Spawning and freezing ----
void SpawnUnits(int type, int count, int waypoint, int slot, int person, int highPoly);
void RunActorScript(int waypoint, int slot, int script);
void Freeze(int trigger);
void Unfreeze(int trigger);
void FreezeWp(int waypoint, int slot);
void UnfreezeWp(int waypoint, int slot);

// ---- Vehicle crews, targetable objects and further spawning ----
void SpawnParachutist(int type, int waypoint, int slot, int parachute, int person);
void SpawnUnitsRandomChild(int type, int count, int waypoint, int person, int highPoly);
void SpawnUnitsOnWaypointPath(int type, int count, int waypoint, int slot, int person, int highPoly);
void SpawnDriverOnJeep(int jeepWaypoint, int spawnWaypoint, int type, int highPoly);
void SpawnGunnerOnJeep(int jeepWaypoint, int spawnWaypoint, int type, int highPoly);
void SpawnSoldierOnHalftruck(int truckWaypoint, int spawnWaypoint, int type, bool seat, int highPoly);
void DetachJeepGunner(int waypoint, bool driver);
void DetachJeepDriver(int waypoint);
void DetachHalfTruckSoldier(int waypoint);
void TankSetTurningSpeedPercent(int waypoint, int percent);
void EnableKeldaTargetableObject(int entity, int scriptSlot, int life, int immunityMask);
void EnableMaxTargetableObject(int object, int scriptSlot, int life, int immunityMask);
void DisableKeldaTargetableObject(int object);
void DisableMaxTargetableObject(int object);
// Helpers of the crew and target commands (no script calls them). The first free soldier
// of the type is spawned at the spawn waypoint, may not fire, and boards the player's jeep
// (jeepWaypoint -1) or the enemy jeep found at jeepWaypoint; anything else leaves it there.
void _SpawnEntityOnJeep(int jeepWaypoint, int spawnWaypoint, int type, bool driver, int highPoly);
// The first unspawned target of the pool is bound to the object (guarded).
void _EnableMaxKeldaTargetableObject(bool sceneObjectForm, int object, int scriptSlot, int life, int immunityMask);
// The first spawned target bound to the object returns to the pool, untargetable, without
// its destruction script (guarded).
void _DisableMaxKeldaTargetableObject(int object);

// ---- The player and the controls ----
void SwitchMC(int entity, bool deferred);
void SetMCState(int state);
void TeleportMC(int entity, int lookAt);
void MCLookAt(int target);
void Display_MC(bool show);
void ActivateFlare(bool on);
void HeroRestrictMovement(int mask);
void HeroEnableMovement(int mask);
void SetMCOnJeepMG(int waypoint);
void SetMCOffJeepMG();
void SetMCOnTank(int waypoint, int entity);
void SetMCOffTank(int entity);
void MCFollowNPC(int waypoint, int slot, int value, float dx, float dy, float dz, int controls);
void ResetMCFollowNPC();
void HeroSetWeapon(int weapon, bool a, bool b);
void HeroEnableWeapon(int weapon, int value);
void HeroDisableWeapon(int weapon);
void HeroAddWeaponBullets(int weapon, int count);
void HeroReceiveDamage(int min, int max, int kind, int ms, float angle);
void AddControlsFlags(int bits);
void RemoveControlsFlags(int bits);
void SetControlsFlags(int bits);
void TutorialLookVertical(int value, float f);
void TutorialLookHorizontal(int value, float f);

// ---- Cinematics, cameras, messages, objectives, sound and mission flow ----
void StartCinematic(int skipSlot);
void StopCinematic();
void FadeIn(int ms);
void FadeOut(int ms);
void FadeInOut(int in, int hold, int out);
void SetMaxCamera(int camera);
void MoveCameraLinear(int goal, int look, int ms, float ox, float oy, float oz, float lx, float ly, float lz);
void MoveCameraQuadratic(int goal, int control, int look, int ms, float ox, float oy, float oz, float lx, float ly, float lz);
void MoveCameraCubic(int goal, int control1, int control2, int look, int ms, float ox, float oy, float oz, float lx, float ly, float lz);
void MoveCameraToEntityLinear(int goal, int look, int ms, float ox, float oy, float oz, float lx, float ly, float lz);
void MoveCameraToEntityQuadratic(int goal, int control, int look, int ms, float ox, float oy, float oz, float lx, float ly, float lz);
void MoveCameraToEntityCubic(int goal, int control1, int control2, int look, int ms, float ox, float oy, float oz, float lx, float ly, float lz);
void MoveCameraWithTarget(int target, int look, int ms, float ox, float oy, float oz, float lx, float ly, float lz);
void MoveCameraWithTargetEntity(int target, int look, int ms, float ox, float oy, float oz, float lx, float ly, float lz);
void RotateCameraAroundTarget(int target, int look, int a, int b, int x1, int y1, int z1, int x2, int y2, int z2);
void RotateCameraAroundTargetEntity(int target, int look, int a, int b, int x1, int y1, int z1, int x2, int y2, int z2);
void SetMessageWithFace(int text, int ms, int face, int flags, int voice);
void ClearMessageWithFace(bool stopVoice);
void SetUpperMessage(int text, int line);
void SetCountDownTimer(int ms, int slot);
void CancelCountDownTimer();
void AddObjective(int waypoint, int slot, int category, int value, int kind, int id);
void RemoveObjective(int id);
void Action_Vendry(int amount);
void MissionCompleted();
void MissionFailed(int text, bool slow);
void SetDeadVorne();
void EnableGrenadiers(bool on);
void PlayFXSound(int sound, bool a, bool b, int value);
void StopFXSound(int sound, int value);
void PlayPositionalFXSound(int sound, int entity, int value, bool loop);
void SetAmbientMusic(int first, int last, int minWait, int maxWait);
void SetActionMusic(int first, int last, int ignored);

// ---- AI commands (run inside AI scripts on the current actor) ----
void Aim(int ms);
void Shoot(int a, int ms, int b, int c, int d, int e, int f);
void ShootMG(int a, int ms);
void Reload(int state);
void GetCover(int ms);
void GetUp();
void ThrowGrenade(bool force);

}  // namespace ScriptCommands
