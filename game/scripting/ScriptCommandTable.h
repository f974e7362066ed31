#pragma once
#include <cstring>

// The script command table: every command a level script or an AI script may call, with
// its arity and the kind of each argument. One header for the script generator (which
// validates the script files against it) and the game (whose dispatcher converts each
// literal to the command's parameter type and checks the table against the signatures
// at compile time). Plain constants, no game headers.
//
// Argument kinds, one letter each:
//   i int     f float    b bool (true/false or 0/1)
//   e level-entity index  w waypoint (level-entity index)  o scene-object index
//   t text id  s sound id  T trigger-script slot  W waypoint-script slot
// SELF ("this waypoint") is accepted only at the argument index in the third column, and
// only in waypoint scripts; -1 means nowhere.
#define CORVANE_SCRIPT_COMMANDS(X) \
    X(Delay, "i", -1) \
    X(Enable, "e", -1) \
    X(Disable, "e", -1) \
    X(ExecuteIfAnyEnabled, "eeT", -1) \
    X(ExecuteIfAllEnabled, "eeT", -1) \
    X(SetCollisionType, "ei", -1) \
    X(SetBulletGenerator, "eiei", -1) \
    X(TriggerStartParticles, "e", -1) \
    X(TriggerStopParticles, "e", -1) \
    X(ExplicitStartParticles, "ieiiif", 1) \
    X(ExplicitStartParticlesRandomPos, "ief", -1) \
    X(Explosion, "ieiiifii", 1) \
    X(ExplosionRandom, "iefii", -1) \
    X(StopFlareEffects, "", -1) \
    X(ShowMaxObject, "ob", -1) \
    X(HideMaxObject, "ob", -1) \
    X(ShowKeldaStaticObject, "e", -1) \
    X(HideKeldaStaticObject, "e", -1) \
    X(SetVisibleObject, "o", -1) \
    X(ResetVisibleObject, "o", -1) \
    X(StartAnimForSceneObj, "oibf", -1) \
    X(StopAnimForSceneObj, "o", -1) \
    X(EndAnimForSceneObj, "o", -1) \
    X(SetupFog, "iiiii", -1) \
    X(SetupFogDistances, "iiii", -1) \
    X(ResetFog, "", -1) \
    X(EnableFog, "", -1) \
    X(DisableFog, "", -1) \
    X(EnableFogOnActors, "", -1) \
    X(DisableFogOnActors, "", -1) \
    X(EnableLensFlare, "", -1) \
    X(DisableLensFlare, "", -1) \
    X(SetViewDistances, "iii", -1) \
    X(ResetViewDistances, "", -1) \
    X(SetSkyBoxFunction, "ff", -1) \
    X(SetShake, "iii", -1) \
    X(ResetShake, "", -1) \
    X(EnterSlowMotion, "i", -1) \
    X(ResetSlowMotion, "", -1) \
    X(SetEnvironmentDesert, "", -1) \
    X(SetEnvironmentGround, "", -1) \
    X(SetEnvironmentPavement, "", -1) \
    X(SetEnvironmentWater, "", -1) \
    X(SetEnvironmentWood, "", -1) \
    X(EnableDeadActors, "b", -1) \
    X(EnableRenderDeadActors, "b", -1) \
    X(ActorShowWeapon, "", -1) \
    X(ActorHideWeapon, "", -1) \
    X(ActorSetCategory, "i", -1) \
    X(ActorLookAt, "e", -1) \
    X(ActorSetAllyFlag, "", -1) \
    X(ActorUnsetAllyFlag, "", -1) \
    X(ActorSetUntargetable, "", -1) \
    X(ActorSetTargetable, "", -1) \
    X(ActorSetStance, "i", -1) \
    X(ActorSetInvulnerability, "bi", -1) \
    X(SetActorLife, "i", -1) \
    X(ActorIdleState, "i", -1) \
    X(ActorMoveState, "i", -1) \
    X(ActorSetState, "iib", -1) \
    X(KillActor, "ii", -1) \
    X(BurnActor, "ii", -1) \
    X(ActorReceiveDamage, "iii", -1) \
    X(ActorGetCategory, "", -1) \
    X(ActorShowWeaponWp, "w", -1) \
    X(ActorHideWeaponWp, "w", -1) \
    X(ActorSetAllyFlagWp, "w", -1) \
    X(ActorUnsetAllyFlagWp, "w", -1) \
    X(ActorSetUntargetableWp, "w", -1) \
    X(ActorSetTargetableWp, "w", -1) \
    X(SetActorAlwaysVisibleInWP, "w", -1) \
    X(ResetActorAlwaysVisibleInWP, "w", -1) \
    X(ShowActorInWP, "w", -1) \
    X(HideActorInWP, "w", -1) \
    X(ActorSetStanceWp, "wi", -1) \
    X(ActorSetInvulnerabilityWp, "wbi", -1) \
    X(SetActorLifeWp, "wi", -1) \
    X(SetSpeedPercentWp, "wi", -1) \
    X(NPCEnableFire, "wb", 0) \
    X(ActorIdleStateWp, "wi", -1) \
    X(ActorMoveStateWp, "wi", -1) \
    X(ActorSetStateWp, "wiib", -1) \
    X(KillActorWp, "wii", -1) \
    X(BurnActorWp, "wii", -1) \
    X(ActorReceiveDamageWp, "wiii", -1) \
    X(AddParticlesActor, "wiifi", 0) \
    X(RemoveParticlesActor, "wi", 0) \
    X(ActorEnableHighPolyWp, "iwi", -1) \
    X(ActorDisableHighPolyWp, "wi", -1) \
    X(GotoWaypoint, "wiwi", -1) \
    X(TeleportToWaypoint, "wiwi", -1) \
    X(KillAllInArea, "eii", -1) \
    X(RemoveAllInArea, "eii", -1) \
    X(SpawnUnits, "iiwiii", -1) \
    X(RunActorScript, "wiW", -1) \
    X(Freeze, "i", -1) \
    X(Unfreeze, "i", -1) \
    X(FreezeWp, "wi", -1) \
    X(UnfreezeWp, "wi", -1) \
    X(SpawnParachutist, "iwiii", -1) \
    X(SpawnUnitsRandomChild, "iiwii", -1) \
    X(SpawnUnitsOnWaypointPath, "iiwiii", -1) \
    X(SpawnDriverOnJeep, "wwii", -1) \
    X(SpawnGunnerOnJeep, "wwii", -1) \
    X(SpawnSoldierOnHalftruck, "wwibi", -1) \
    X(DetachJeepGunner, "wb", -1) \
    X(DetachJeepDriver, "w", -1) \
    X(DetachHalfTruckSoldier, "w", -1) \
    X(TankSetTurningSpeedPercent, "wi", -1) \
    X(EnableKeldaTargetableObject, "eTii", -1) \
    X(EnableMaxTargetableObject, "oTii", -1) \
    X(DisableKeldaTargetableObject, "i", -1) \
    X(DisableMaxTargetableObject, "i", -1) \
    X(SwitchMC, "eb", -1) \
    X(SetMCState, "i", -1) \
    X(TeleportMC, "ee", -1) \
    X(MCLookAt, "e", -1) \
    X(Display_MC, "b", -1) \
    X(ActivateFlare, "b", -1) \
    X(HeroRestrictMovement, "i", -1) \
    X(HeroEnableMovement, "i", -1) \
    X(SetMCOnJeepMG, "w", -1) \
    X(SetMCOffJeepMG, "", -1) \
    X(SetMCOnTank, "we", -1) \
    X(SetMCOffTank, "e", -1) \
    X(MCFollowNPC, "wiifffi", -1) \
    X(ResetMCFollowNPC, "", -1) \
    X(HeroSetWeapon, "ibb", -1) \
    X(HeroEnableWeapon, "ii", -1) \
    X(HeroDisableWeapon, "i", -1) \
    X(HeroAddWeaponBullets, "ii", -1) \
    X(HeroReceiveDamage, "iiiif", -1) \
    X(AddControlsFlags, "i", -1) \
    X(RemoveControlsFlags, "i", -1) \
    X(SetControlsFlags, "i", -1) \
    X(TutorialLookVertical, "if", -1) \
    X(TutorialLookHorizontal, "if", -1) \
    X(StartCinematic, "T", -1) \
    X(StopCinematic, "", -1) \
    X(FadeIn, "i", -1) \
    X(FadeOut, "i", -1) \
    X(FadeInOut, "iii", -1) \
    X(SetMaxCamera, "i", -1) \
    X(MoveCameraLinear, "eeiffffff", -1) \
    X(MoveCameraQuadratic, "eeeiffffff", -1) \
    X(MoveCameraCubic, "eeeeiffffff", -1) \
    X(MoveCameraToEntityLinear, "eeiffffff", -1) \
    X(MoveCameraToEntityQuadratic, "eeeiffffff", -1) \
    X(MoveCameraToEntityCubic, "eeeeiffffff", -1) \
    X(MoveCameraWithTarget, "eeiffffff", -1) \
    X(MoveCameraWithTargetEntity, "eeiffffff", -1) \
    X(RotateCameraAroundTarget, "eeiiiiiiii", -1) \
    X(RotateCameraAroundTargetEntity, "eeiiiiiiii", -1) \
    X(SetMessageWithFace, "tiiii", -1) \
    X(ClearMessageWithFace, "b", -1) \
    X(SetUpperMessage, "ti", -1) \
    X(SetCountDownTimer, "iT", -1) \
    X(CancelCountDownTimer, "", -1) \
    X(AddObjective, "wiiiii", -1) \
    X(RemoveObjective, "i", -1) \
    X(Action_Vendry, "i", -1) \
    X(MissionCompleted, "", -1) \
    X(MissionFailed, "tb", -1) \
    X(SetDeadVorne, "", -1) \
    X(EnableGrenadiers, "b", -1) \
    X(PlayFXSound, "sbbi", -1) \
    X(StopFXSound, "si", -1) \
    X(PlayPositionalFXSound, "seib", 1) \
    X(SetAmbientMusic, "iiii", -1) \
    X(SetActionMusic, "iii", -1) \
    X(Aim, "i", -1) \
    X(Shoot, "iiiiiii", -1) \
    X(ShootMG, "ii", -1) \
    X(Reload, "i", -1) \
    X(GetCover, "i", -1) \
    X(GetUp, "", -1) \
    X(ThrowGrenade, "b", -1)

enum ScriptCommandId {
#define CORVANE_SCRIPT_COMMAND_ID(name, kinds, self) SCRIPT_CMD_##name,
    CORVANE_SCRIPT_COMMANDS(CORVANE_SCRIPT_COMMAND_ID)
#undef CORVANE_SCRIPT_COMMAND_ID
    // The one direct game call a trigger script may hold: Main::UpdateAchievementValue(a, n),
    // unguarded (it acts in every pass that reaches it).
    SCRIPT_CMD_UpdateAchievementValue,
    SCRIPT_CMD_COUNT
};

struct ScriptCommandInfo {
    const char* name;   // as written in a script file
    const char* kinds;  // one letter per argument (see above)
    int selfArg;        // argument index that may hold SELF, -1 none
    bool triggerOnly;   // allowed only in trigger scripts
};

constexpr ScriptCommandInfo kScriptCommandInfo[SCRIPT_CMD_COUNT] = {
#define CORVANE_SCRIPT_COMMAND_INFO(name, kinds, self) {#name, kinds, self, false},
    CORVANE_SCRIPT_COMMANDS(CORVANE_SCRIPT_COMMAND_INFO)
#undef CORVANE_SCRIPT_COMMAND_INFO
    {"Main::UpdateAchievementValue", "ii", -1, true},
};

constexpr int ScriptCommandArity(int id) {
    int n = 0;
    while (kScriptCommandInfo[id].kinds[n] != '\0') ++n;
    return n;
}

// The kind of level record an argument names, one letter each (a negative value never names
// a record: it stands for the running entity, the player or "none", as each command says):
//   -  not a record         a  any level entity           t  trigger
//   w  waypoint             p  particle emitter           g  bullet generator
//   c  collision volume     v  soldier or vehicle the player can control
//   o  scene object (an index of the level's scene, not a level entity)
// Entity arguments name any entity unless the command needs one kind; the waypoint and
// scene-object kinds of the argument letters carry over.
struct ScriptRecordKinds {
    int id;
    const char* kinds;  // one letter per argument
};
constexpr ScriptRecordKinds kScriptRecordKindOverrides[] = {
    {SCRIPT_CMD_SetCollisionType, "c-"},
    {SCRIPT_CMD_SetBulletGenerator, "g-a-"},
    {SCRIPT_CMD_TriggerStartParticles, "p"},
    {SCRIPT_CMD_TriggerStopParticles, "p"},
    {SCRIPT_CMD_Freeze, "t"},
    {SCRIPT_CMD_Unfreeze, "t"},
    {SCRIPT_CMD_SwitchMC, "v-"},
};

constexpr char ScriptRecordKind(int id, int arg) {
    for (const ScriptRecordKinds& o : kScriptRecordKindOverrides) {
        if (o.id == id) return o.kinds[arg];
    }
    switch (kScriptCommandInfo[id].kinds[arg]) {
    case 'e': return 'a';
    case 'w': return 'w';
    case 'o': return 'o';
    default: return '-';
    }
}

// True when a record of kind `have` serves an argument that needs `need`: any entity
// serves 'a'; otherwise the kinds must be equal.
constexpr bool ScriptRecordKindServes(char need, char have) {
    return need == '-' || need == have || (need == 'a' && have != 'o' && have != '-');
}

// The command id of a name, -1 when there is none.
inline int FindScriptCommand(const char* name, size_t length) {
    for (int id = 0; id < SCRIPT_CMD_COUNT; ++id) {
        const char* candidate = kScriptCommandInfo[id].name;
        if (std::strlen(candidate) == length && std::memcmp(candidate, name, length) == 0) return id;
    }
    return -1;
}
