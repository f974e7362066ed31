// The script commands that act on the world: level entities, particles and explosions,
// scene objects, the atmosphere and the view, footsteps, spawning and freezing.
#include "game/scripting/ScriptCommands.h"
#include "game/scripting/ScriptCommands_world.h"

#include <cmath>
#include <cstdio>

#include "engine/C3DRenderObject.h"
#include "engine/C3DVector.h"
#include "engine/GLObjAnimation3D.h"
#include "game/Main.h"
#include "game/entities/EntityTemplates.h"
#include "game/entities/Actor.h"
#include "game/entities/ActorData.h"
#include "game/entities/BulletGenerator.h"
#include "game/entities/CollisionGeometry.h"
#include "game/entities/LevelInitData.h"
#include "game/entities/MCActor.h"
#include "game/entities/NPC.h"
#include "game/entities/ParticleEmmiter.h"
#include "game/gui/CinematicMgr.h"
#include "game/scene/Camera.h"
#include "game/scene/CameraController.h"
#include "game/scene/EffectsMgr.h"
#include "game/scene/SceneMgr.h"
#include "game/scene/SceneObject.h"
#include "game/scene/SceneRenderList.h"
#include "game/scripting/ScriptMisses.h"
#include "game/scripting/ScriptState.h"
#include "game/scripting/Trigger.h"
#include "game/scripting/Waypoint.h"
#include "platform/System.h"

namespace ScriptCommands {

namespace {

// Level-entity template ids the commands test.

// Ground environments and the first of their four footstep sounds.
enum { kFootstepSounds = 4, kFootstepState = 8, kKeptSoundState = 183 };

// Logs a look-up that found no record, or one of another kind, and counts it as a miss.
void Miss(const char* format, const char* command, int a, int b = 0, int c = 0) {
    // The format must take the command name first and then up to three ints. Formats that use
    // fewer are fine, since printf ignores surplus arguments. Text beyond the buffer is cut off,
    // still terminated.
    char text[160];
    std::snprintf(text, sizeof text, format, command, a, b, c);
    // Printed through "%s" so that a percent sign in the finished text is not read as a format
    // again.
    System::Print("%s", text);
    ScriptMiss(text);
}

// The entry when it exists and is of template `tpl`; null (logged, a miss) otherwise.
Entity* EntityOfKind(int index, int tpl, const char* command) {
    // EntityAt has already logged a missing entry, so one failed look-up counts as one miss. The
    // template test below is what the callers' static_casts to the concrete entity class rely on.
    Entity* e = EntityAt(index, command);
    if (e != nullptr && e->m_templateId != tpl) {
        Miss("%s: level entity %d is of template %d, not %d\n", command, index, e->m_templateId, tpl);
        return nullptr;
    }
    return e;
}

SceneMgr* Scene() {
    Main* game = GetGame();
    return game != nullptr ? game->m_sceneMgr : nullptr;
}

// Scene object `object`; null (logged) for an index outside the scene.
SceneObject* SceneObjectAt(int object, const char* command) {
    SceneMgr* scene = Scene();
    // The pointers are tested before the index is used. An empty place in the table is reported
    // like an index out of range, so a caller that gets an object may also rely on the scene and
    // its table existing.
    if (scene == nullptr || scene->m_objects == nullptr || object < 0 || object >= scene->m_numObjects ||
        scene->m_objects[object] == nullptr) {
        Miss("%s: no scene object %d\n", command, object);
        return nullptr;
    }
    return scene->m_objects[object];
}

// The cast is not checked at run time: m_levelSettings has to point to a LevelInitData.
LevelInitData* LevelSettings() {
    Main* game = GetGame();
    return game != nullptr ? static_cast<LevelInitData*>(game->m_levelSettings) : nullptr;
}

Camera* CurrentCamera() {
    Main* game = GetGame();
    if (game == nullptr || game->m_cameraController == nullptr) return nullptr;
    return game->m_cameraController->m_currentCamera;
}

bool Skipping() {
    Main* game = GetGame();
    return game != nullptr && game->m_cinematicMgr != nullptr && game->m_cinematicMgr->m_skipping;
}

// The controlled actor loses life by distance: damage falls linearly to 0 at the radius
// (strictly inside only). d2 is the squared horizontal distance to the blast.
void DamagePlayer(float d2, int damage, int radius) {
    Main* game = GetGame();
    // Besides ruling out a pointless blast, the radius test keeps the division below from dividing
    // by zero.
    if (game == nullptr || game->m_player == nullptr || radius <= 0) return;
    // Comparing squares postpones the root until the player is known to be inside. The product is
    // formed in int, so the radius must stay at or below 46340. A distance equal to the radius
    // does no damage.
    if (!(static_cast<float>(radius * radius) > d2)) return;
    // With damage 100, radius 200 and d2 2500 the distance is 50 and the loss is -(100 * 150) /
    // 200 = -75. It is negative because UpdateLife is given a change, not an amount of damage.
    const float loss = -(static_cast<float>(damage) * (static_cast<float>(radius) - std::sqrt(d2))) /
                       static_cast<float>(radius);
    // The cast drops the fraction towards zero, so a loss below one point near the edge becomes 0.
    game->m_player->UpdateLife(static_cast<int>(loss), -1, -1, false);
}

void EnableCommand(int entity, bool on, const char* command) {
    if (!ScriptCanFire()) return;
    // A negative index means the entity whose script is running. That can be null, as for an
    // actor's script, and then nothing happens; no miss is logged, since no look-up was made.
    Entity* e = entity >= 0 ? EntityAt(entity, command) : m_currentScriptEntity;
    if (e != nullptr) e->EnableEntity(on);
}

void ExecuteIfEnabled(int a, int b, int slot, bool all, const char* command) {
    if (!ScriptCanFire()) return;
    // Both are looked up before either is tested, so two missing entities give two log lines. One
    // missing entity stops the command, even in the "any" form where the other might be enabled.
    Entity* first = EntityAt(a, command);
    Entity* second = EntityAt(b, command);
    if (first == nullptr || second == nullptr) return;
    const bool fires = all ? (first->m_enabled && second->m_enabled) : (first->m_enabled || second->m_enabled);
    // The slot is stored here, not run. When the condition fails, the earlier value stays.
    if (fires) GetGame()->m_countdownScript = slot;
}

// The three offset draws inside an entity's box, in x, y, z order.
C3DVector RandomOffsetIn(Entity* e) {
    // Not tested for null: the callers pass an entity that EntityAt found, which requires a game.
    // The entity must have a size.
    Main* game = GetGame();
    const C3DVector& size = *e->m_size;
    C3DVector offset;
    // Separate statements fix the order of the draws, which constructor arguments would not. The
    // box is centred on the entity in x and y and rises from it in z: a size of 100, 60, 40 draws
    // from 0 to 100, 60 and 40, then takes 50 off x, 30 off y and nothing off z.
    offset.x = static_cast<float>(game->Rand(0, static_cast<int>(size.x))) - size.x / 2.0f;
    offset.y = static_cast<float>(game->Rand(0, static_cast<int>(size.y))) - size.y / 2.0f;
    offset.z = static_cast<float>(game->Rand(0, static_cast<int>(size.z)));
    return offset;
}

void SetEnvironment(int firstSound, int environment) {
    // Puts four consecutive sounds into places 0 to 3 of definition 0. For the ground, 165 and
    // environment 1, these are 165, 166, 167 and 168.
    for (int k = 0; k < kFootstepSounds; ++k) ReplaceStateSound(0, kFootstepState, k, firstSound + k);
    if (Main* game = GetGame()) game->m_groundEnvironment = environment;
}

GLObjAnimation3D* CurrentModel(Actor* a) {
    // A negative variant counts as having no model, as does a variant without an entry; otherwise
    // the first model of the variant is the result.
    if (a == nullptr || a->m_models == nullptr || a->m_modelVariant < 0 || a->m_models[a->m_modelVariant] == nullptr)
        return nullptr;
    return a->m_models[a->m_modelVariant][0];
}

// The same packing as the waypoint references elsewhere, with the slot in the low byte: waypoint
// 5, slot 1 gives 5 * 256 + 1 = 1281. A slot of -1 would become 255, so RunActorScript handles
// negative slots before calling this.
int WaypointRef(int waypoint, int slot) { return ((waypoint << 8) | (slot & 0xFF)) & 0xFFFFFF; }

// The timeline of slot `slot` of the waypoint entity; null (logged) when there is none.
ScriptState* WaypointSlotState(int waypoint, int slot, const char* command) {
    Entity* e = EntityAt(waypoint, command);
    if (e == nullptr) return nullptr;
    // This test has to come before the cast to Waypoint below.
    if (!e->IsWaypoint()) {
        Miss("%s: level entity %d is not a waypoint\n", command, waypoint);
        return nullptr;
    }
    Waypoint* w = static_cast<Waypoint*>(e);
    if (slot < 0 || slot >= w->m_stateCount || w->m_slotStates == nullptr) {
        Miss("%s: waypoint %d has no slot %d\n", command, waypoint, slot);
        return nullptr;
    }
    // The entry itself may be null, and that is not logged, so callers still test the result.
    return w->m_slotStates[slot];
}

// The timeline of the trigger entity; null (logged) when it is not a trigger.
ScriptState* TriggerState(int trigger, const char* command) {
    Entity* e = EntityOfKind(trigger, TPL_TRIGGER, command);
    // The wrong kind of entity has been logged by now. A trigger without a timeline gives null
    // silently.
    return e != nullptr ? static_cast<Trigger*>(e)->m_scriptState : nullptr;
}

}  // namespace

// ---- helpers ----

Entity* EntityAt(int index, const char* command) {
    // The shared look-up of the commands: whatever the reason for a null, it is logged and counted
    // here under the command's name, so callers just return.
    Main* game = GetGame();
    Entity* e = game != nullptr ? game->EntityAt(index) : nullptr;
    if (e == nullptr) Miss("%s: no level entity %d\n", command, index);
    return e;
}

bool IsWaypointRecord(int index, const char* command) {
    Entity* e = EntityAt(index, command);
    if (e == nullptr) return false;
    // A missing entity and one of the wrong kind get different messages, which tells a bad index
    // from a bad reference in the script.
    if (!e->IsWaypoint()) {
        Miss("%s: level entity %d is not a waypoint\n", command, index);
        return false;
    }
    return true;
}

bool UnitTypeHasPool(int type, const char* command) {
    Main* game = GetGame();
    if (game == nullptr) return false;
    // Both ends of the type's range must be known. Without a game the answer is false too, but no
    // miss is counted, as that is not the script's mistake.
    if (game->GetEnemyTypeStartPos(type) >= 0 && game->GetEnemyTypeEndPos(type) >= 0) return true;
    Miss("%s: no soldier pool for unit type %d\n", command, type);
    return false;
}

// Changes the sound at one index throughout a definition, not for a single actor. The state
// parameter does not limit the replacement; it selects the state whose sound is stopped for the
// player afterwards.
void ReplaceStateSound(int definition, int state, int index, int sound) {
    Main* game = GetGame();
    if (game == nullptr || game->m_actorDefinitions == nullptr || definition < 0 ||
        definition >= game->m_actorDefinitionCount || index < 0)
        return;
    ActorData* data = game->m_actorDefinitions[definition];
    if (data == nullptr || data->m_states == nullptr) return;
    for (int s = 0; s < data->m_stateCount; ++s) {
        ActorState* st = data->m_states[s];
        // State 183 keeps its own sound and is passed over, as are states that have no sounds.
        if (s == kKeptSoundState || st == nullptr || st->m_sounds == nullptr) continue;
        // States with too few sounds are left alone; the list is not extended.
        if (st->m_soundCount > index) st->m_sounds[index] = sound;
    }
    // Reached after the replacement is done, so a state out of range or a missing player skips the
    // stopping alone.
    if (state < 0 || state >= data->m_stateCount || game->m_player == nullptr) return;
    ActorState* st = data->m_states[state];
    if (st != nullptr && st->m_sounds != nullptr && st->m_soundCount > index)
        game->StopEntitySfx(st->m_sounds[index], game->m_player->m_levelIndex);
}

// Has no guard of its own; the commands that use it test ScriptCanFire first.
void _ExplicitStartParticles(int particles, int entity, float dx, float dy, float dz, float f) {
    Main* game = GetGame();
    if (game == nullptr || game->m_effectsMgr == nullptr) return;
    C3DVector pos;
    float yaw = 0.0f;
    // An index of zero or more places the effect at that entity with its yaw. A negative one means
    // the player's position, and the yaw then stays 0.
    if (entity >= 0) {
        Entity* e = EntityAt(entity, "_ExplicitStartParticles");
        if (e == nullptr) return;
        pos.Set(*e->GetPos());
        yaw = e->GetYaw();
    } else {
        if (game->m_player == nullptr) return;
        pos.Set(*game->m_player->GetPos());
    }
    // The offset is added along the world axes and is not turned by the yaw. It changes the local
    // copy, so the entity does not move.
    pos.x += dx;
    pos.y += dy;
    pos.z += dz;
    game->m_effectsMgr->StartParticleSystem(particles, pos, yaw, true, -1, -1, -1, f);
}

void _HideShowMaxObject(int object, bool visible, bool sameModel) {
    SceneObject* o = SceneObjectAt(object, "_HideShowMaxObject");
    if (o == nullptr) return;
    // The named object is switched first, whether or not the others of its model follow.
    o->SetVisible(visible);
    if (!sameModel) return;
    // Needs no null test: SceneObjectAt found an object above, so the scene and its table exist.
    SceneMgr* scene = Scene();
    for (int k = 0; k < scene->m_numObjects; ++k) {
        SceneObject* other = scene->m_objects[k];
        if (other != nullptr && other != o && other->m_modelIdx == o->m_modelIdx) other->SetVisible(visible);
    }
}

void _HideShowKeldaStaticObject(int entity, bool visible) {
    SceneMgr* scene = Scene();
    if (scene == nullptr || scene->m_objects == nullptr) return;
    // Searched from the end, so the object placed last for this entity is the one changed, and the
    // search stops there. No match is not logged. The index is compared with the objects' own
    // record of their origin and is not looked up as an entity.
    for (int k = scene->m_numObjects - 1; k >= 0; --k) {
        SceneObject* o = scene->m_objects[k];
        if (o != nullptr && o->m_staticEntityIndex == entity) {
            // The false limits the change to this object; others of the same model keep their
            // visibility.
            _HideShowMaxObject(k, visible, false);
            return;
        }
    }
}

void _ChangeVisibleObject(int object, bool on) {
    if (SceneObject* o = SceneObjectAt(object, "_ChangeVisibleObject")) o->SetAlwaysVisible(on);
}

// ---- level entities ----

void Enable(int entity) { EnableCommand(entity, true, "Enable"); }
void Disable(int entity) { EnableCommand(entity, false, "Disable"); }
void ExecuteIfAnyEnabled(int a, int b, int slot) { ExecuteIfEnabled(a, b, slot, false, "ExecuteIfAnyEnabled"); }
void ExecuteIfAllEnabled(int a, int b, int slot) { ExecuteIfEnabled(a, b, slot, true, "ExecuteIfAllEnabled"); }

void SetCollisionType(int entity, int type) {
    if (!ScriptCanFire()) return;
    if (Entity* e = EntityOfKind(entity, TPL_GEOMETRY, "SetCollisionType"))
        static_cast<CollisionGeometry*>(e)->m_geometryKind = type;
}

void SetBulletGenerator(int entity, int weapon, int target, int value) {
    if (!ScriptCanFire()) return;
    if (Entity* e = EntityOfKind(entity, TPL_BULLET_GENERATOR, "SetBulletGenerator"))
        static_cast<BulletGenerator*>(e)->SetWeaponAndTarget(weapon, target, value);
}

void TriggerStartParticles(int entity) {
    if (!ScriptCanFire()) return;
    if (Entity* e = EntityOfKind(entity, TPL_PARTICLE_EMITTER, "TriggerStartParticles"))
        static_cast<ParticleEmmiter*>(e)->TriggerStartEmmiter();
}

void TriggerStopParticles(int entity) {
    if (!ScriptCanFire()) return;
    if (Entity* e = EntityOfKind(entity, TPL_PARTICLE_EMITTER, "TriggerStopParticles"))
        static_cast<ParticleEmmiter*>(e)->TriggerStopEmmiter(false);
}

// ---- particles and explosions ----

void ExplicitStartParticles(int particles, int entity, int dx, int dy, int dz, float f) {
    if (!ScriptCanFire()) return;
    _ExplicitStartParticles(particles, entity, static_cast<float>(dx), static_cast<float>(dy),
                            static_cast<float>(dz), f);
}

void ExplicitStartParticlesRandomPos(int particles, int entity, float f) {
    if (!ScriptCanFire()) return;
    // The entity's box is needed for the draw, so a missing entity ends the command before random
    // numbers are used up.
    Entity* e = EntityAt(entity, "ExplicitStartParticlesRandomPos");
    if (e == nullptr) return;
    const C3DVector offset = RandomOffsetIn(e);
    _ExplicitStartParticles(particles, entity, offset.x, offset.y, offset.z, f);
}

void Explosion(int particles, int entity, int dx, int dy, int dz, float f, int damage, int radius) {
    if (!ScriptCanFire()) return;
    Main* game = GetGame();
    float d2 = 0.0f;
    if (entity < 0) {
        _ExplicitStartParticles(particles, entity, static_cast<float>(dx), static_cast<float>(dy),
                                static_cast<float>(dz), f);
        // The effect is placed relative to the player here, so the offset is itself the distance:
        // dx 30, dy 40 gives 900 + 1600 = 2500, a distance of 50. The height dz does not count.
        d2 = static_cast<float>(dx) * static_cast<float>(dx) + static_cast<float>(dy) * static_cast<float>(dy);
    } else {
        Entity* e = EntityAt(entity, "Explosion");
        // Leaves before the particles, so a bad index produces neither effect nor damage.
        if (e == nullptr) return;
        _ExplicitStartParticles(particles, entity, static_cast<float>(dx), static_cast<float>(dy),
                                static_cast<float>(dz), f);
        // Needed for the distance call below; the particles have been started by then.
        // DamagePlayer makes its own test for the other branch.
        if (game->m_player == nullptr) return;
        d2 = game->m_player->GetDistanceTo2(e->GetPos()->x + static_cast<float>(dx),
                                            e->GetPos()->y + static_cast<float>(dy));
    }
    DamagePlayer(d2, damage, radius);
}

void ExplosionRandom(int particles, int entity, float f, int damage, int radius) {
    if (!ScriptCanFire()) return;
    Entity* e = EntityAt(entity, "ExplosionRandom");
    if (e == nullptr) return;
    Main* game = GetGame();
    const C3DVector offset = RandomOffsetIn(e);
    _ExplicitStartParticles(particles, entity, offset.x, offset.y, offset.z, f);
    // Uses the same offset as the particles, so that effect, sound and damage share one centre.
    C3DVector point(e->GetPos()->x + offset.x, e->GetPos()->y + offset.y, e->GetPos()->z + offset.z);
    // The sound is drawn after the three offset draws. Moving this draw would change which random
    // numbers the position gets.
    game->PlayPositionalSfx(game->Rand(114, 118), point, false, false, -1);
    if (game->m_player == nullptr) return;
    DamagePlayer(game->m_player->GetDistanceTo2(point.x, point.y), damage, radius);
}

void StopFlareEffects() {
    // No guard: acts in every pass that reaches it.
    Main* game = GetGame();
    if (game != nullptr && game->m_effectsMgr != nullptr) game->m_effectsMgr->StopParticleSystemByType(50, true);
}

// ---- scene objects ----

void ShowMaxObject(int object, bool all) {
    // The guard sits in these commands, while the underscore functions act whenever they are
    // called.
    if (ScriptCanFire()) _HideShowMaxObject(object, true, all);
}
void HideMaxObject(int object, bool all) {
    if (ScriptCanFire()) _HideShowMaxObject(object, false, all);
}
void ShowKeldaStaticObject(int entity) {
    if (ScriptCanFire()) _HideShowKeldaStaticObject(entity, true);
}
void HideKeldaStaticObject(int entity) {
    if (ScriptCanFire()) _HideShowKeldaStaticObject(entity, false);
}
void SetVisibleObject(int object) {
    if (ScriptCanFire()) _ChangeVisibleObject(object, true);
}
void ResetVisibleObject(int object) {
    if (ScriptCanFire()) _ChangeVisibleObject(object, false);
}

void StartAnimForSceneObj(int object, int mode, bool force, float f) {
    if (!ScriptCanFire()) return;
    SceneObject* o = SceneObjectAt(object, "StartAnimForSceneObj");
    // Without force, asking for the mode already recorded is ignored, so a repeated command does
    // not restart the animation.
    if (o == nullptr || (!force && o->m_scriptState == mode)) return;
    o->m_scriptState = mode;
    if (o->m_anim != nullptr) {
        // Bit 2 selects the longer SetAnim call and is removed from the value passed on: mode 3
        // arrives there as 1, while mode 1 takes the short call unchanged.
        if ((mode & 2) != 0) {
            o->m_anim->SetAnim(o->m_defaultAnimId, false, true, mode & ~2);
        } else {
            o->m_anim->SetAnim(o->m_defaultAnimId, mode);
        }
    }
    // Set outside the animation test, so an object without an animation still takes the speed and
    // starts its emitters.
    o->m_animSpeedFactor = f;
    o->StartParticleEmmiters();
}

void StopAnimForSceneObj(int object) {
    if (!ScriptCanFire()) return;
    SceneObject* o = SceneObjectAt(object, "StopAnimForSceneObj");
    if (o == nullptr) return;
    // m_scriptState keeps the mode it had, so starting again in the same mode after a stop needs
    // force.
    if (o->m_anim != nullptr) o->m_anim->m_hold = true;
    o->StopParticleEmmiters();
}

void EndAnimForSceneObj(int object) {
    if (!ScriptCanFire()) return;
    SceneObject* o = SceneObjectAt(object, "EndAnimForSceneObj");
    if (o == nullptr) return;
    if (GLObjAnimation3D* anim = o->m_anim) {
        // Brings the animation to its end instead of playing it: select the default one, set the
        // time to its full duration, then update. The selection must come first, since the time is
        // meant for that animation.
        anim->SetAnim(o->m_defaultAnimId, 0);
        anim->SetTime(anim->GetDuration(o->m_defaultAnimId));
        anim->Update(1.0f, true);
        if (anim->m_pRenderObject != nullptr) anim->m_pRenderObject->m_player.m_channel.m_playing = 1;
    }
    o->ResetRenderListAnim();
    Main* game = GetGame();
    // The object's render items are one run, from m_firstItem for m_numItems entries; an object
    // without items skips the update.
    if (game->m_renderList != nullptr && o->m_numItems > 0) game->m_renderList->UpdateItemsAnims(o->m_firstItem, o->m_numItems);
    // Mode 0 is now the recorded one, so a later start in another mode needs no force, unlike
    // after StopAnimForSceneObj.
    o->m_scriptState = 0;
    o->EndParticleEmmiters();
}

// ---- atmosphere and view ----

void SetupFog(int colour, int ms, int density, int start, int end) {
    if (!ScriptCanFire()) return;
    Main* game = GetGame();
    // The fog mode in force is passed back, so this command changes colour, time, density and
    // distances but not the mode.
    game->SetFogParams(static_cast<unsigned int>(colour), ms, density, static_cast<float>(start),
                       static_cast<float>(end), game->m_fogMode, true);
}

void SetupFogDistances(int ms, int density, int start, int end) {
    if (!ScriptCanFire()) return;
    Main* game = GetGame();
    // The colour is given as 0 and the last argument as false, where SetupFog passes its own
    // colour with true.
    game->SetFogParams(0, ms, density, static_cast<float>(start), static_cast<float>(end), game->m_fogMode, false);
}

void ResetFog() {
    if (!ScriptCanFire()) return;
    LevelInitData* level = LevelSettings();
    if (level == nullptr) return;
    // Goes back to the level's own colour, distances and mode, with time 0 and density 100. The
    // mode comes from the level here, not from the game's current one.
    GetGame()->SetFogParams(level->m_fogColor, 0, 100, static_cast<float>(level->m_fogStart),
                            static_cast<float>(level->m_fogEnd), level->m_fogMode, true);
}

void EnableFog() {
    if (ScriptCanFire()) GetGame()->SetFog(true);
}
void DisableFog() {
    if (ScriptCanFire()) GetGame()->SetFog(false);
}
void EnableFogOnActors() {
    if (ScriptCanFire()) GetGame()->m_fogOnActors = true;
}
void DisableFogOnActors() {
    if (ScriptCanFire()) GetGame()->m_fogOnActors = false;
}
void EnableLensFlare() {
    if (ScriptCanFire()) GetGame()->m_lensFlareEnabled = true;
}
void DisableLensFlare() {
    if (ScriptCanFire()) GetGame()->m_lensFlareEnabled = false;
}

void SetSkyBoxFunction(float a, float b) {
    if (!ScriptCanFire()) return;
    // Written into the level settings themselves; the earlier values are not kept here.
    if (LevelInitData* level = LevelSettings()) {
        level->m_skyFuncA = a;
        level->m_skyFuncB = b;
    }
}

void SetShake(int a, int b, int c) {
    // No shake is started while a cinematic is being skipped. ResetShake has no such test.
    if (!ScriptCanFire() || Skipping()) return;
    if (Camera* camera = CurrentCamera()) camera->InitCameraShake(a, b, c);
}

void ResetShake() {
    if (!ScriptCanFire()) return;
    if (Camera* camera = CurrentCamera()) camera->ResetCameraShake();
}

void EnterSlowMotion(int percent) {
    // 100 is normal speed and 50 gives 0.5. The conversion comes before the division, which in int
    // would turn 50 into 0.
    if (ScriptCanFire()) GetGame()->m_timeScale = static_cast<float>(percent) / 100.0f;
}
void ResetSlowMotion() {
    // When the guard refuses, the reset is remembered only during a skip and only if it still lies
    // ahead: a cursor at 4000 with a previous time of 2500 sets the flag, one with a previous time
    // of 4000 does not.
    if (ScriptCanFire()) {
        GetGame()->m_timeScale = 1.0f;
    } else if (Skipping() && m_currentScriptState != nullptr &&
               m_currentScriptState->m_cursor > m_currentScriptState->m_prevTime) {
        // Passed over by the skip of its cut-scene (not fired yet, and a skip pass fires
        // nothing): play resumes at normal speed when the skip ends.
        GetGame()->m_cinematicMgr->m_slowMotionResetSkipped = true;
    }
}

// Footstep environments: no guard, they act in every pass that reaches them (and restore
// the saved environment when a checkpoint loads).
void SetEnvironmentDesert() { SetEnvironment(161, 0); }
// The first sounds lie four apart, matching kFootstepSounds: ground uses 165 to 168 and pavement
// starts at 169. A larger set would run into the next environment's sounds.
void SetEnvironmentGround() { SetEnvironment(165, 1); }
void SetEnvironmentPavement() { SetEnvironment(169, 2); }
void SetEnvironmentWater() { SetEnvironment(173, 3); }
void SetEnvironmentWood() { SetEnvironment(177, 4); }

// Scripts call these; they do nothing.
void EnableDeadActors(bool) {}
void EnableRenderDeadActors(bool) {}

// ---- spawning and freezing ----

int SpawnUnitsFromPool(int type, int count, int waypoint, int slot, int person, int highPoly) {
    // Takes unspawned units from the type's part of the pool and returns how many it used. It
    // tests no guard; SpawnUnits does that and drops the result.
    Main* game = GetGame();
    if (game == nullptr || game->m_npcPool == nullptr) return 0;
    if (!UnitTypeHasPool(type, "SpawnUnits")) return 0;
    const int start = game->GetEnemyTypeStartPos(type);
    int end = game->GetEnemyTypeEndPos(type);
    // The end is exclusive and is clamped to the pool size, so the loop cannot read beyond the
    // table.
    if (end > game->m_npcPoolSize) end = game->m_npcPoolSize;
    int spawned = 0;
    for (int k = start; k < end && spawned < count; ++k) {
        NPC* npc = game->m_npcPool[k];
        // Units already in use are passed over without counting. With a range of 10 to 14, a count
        // of 3 and unit 11 in use, units 10, 12 and 13 are spawned. If too few are free, fewer
        // appear and nothing is logged.
        if (npc == nullptr || npc->IsSpawned()) continue;
        npc->Spawn(type, waypoint, slot, person, highPoly);
        ++spawned;
    }
    return spawned;
}

void SpawnUnits(int type, int count, int waypoint, int slot, int person, int highPoly) {
    if (ScriptCanFire()) SpawnUnitsFromPool(type, count, waypoint, slot, person, highPoly);
}

void RunActorScript(int waypoint, int slot, int script) {
    if (!ScriptCanFire()) return;
    NPC* npc = nullptr;
    int used = slot;
    // A negative slot accepts any soldier of the waypoint. The script reference is then built with
    // slot 0, whichever slot that soldier holds.
    if (slot < 0) {
        npc = Waypoint::GetAnyNpcInWaypoint(waypoint);
        used = 0;
    } else {
        npc = Waypoint::GetNpcInWaypoint(WaypointRef(waypoint, slot));
    }
    if (npc == nullptr) return;
    npc->m_actorScriptWaypoint = WaypointRef(waypoint, used);
    npc->m_actorScriptSlot = script;
    // Comes after both fields are written, so the timeline is reset with the new script already in
    // place.
    if (npc->m_aiScriptState != nullptr) npc->m_aiScriptState->reset();
}

void Freeze(int trigger) {
    if (!ScriptCanFire()) return;
    // A negative index freezes the script that issues the command. If a given trigger is not
    // found, no timeline waits, but the animation step below still runs.
    ScriptState* state = trigger >= 0 ? TriggerState(trigger, "Freeze") : m_currentScriptState;
    if (state != nullptr) state->wait();
    // The soldier's current animation keeps looping while it waits.
    GLObjAnimation3D* model = CurrentModel(m_currentScriptActor);
    // Applies to the actor of the running script, also when another trigger is being frozen.
    // Scripts without an actor give a null model and skip it.
    if (model != nullptr && model->m_pRenderObject != nullptr)
        model->m_pRenderObject->m_player.m_channel.m_flags |= C3DAniChannel::kFlagLoop;
}

void Unfreeze(int trigger) {
    if (!ScriptCanFire()) return;
    ScriptState* state = nullptr;
    // Not the mirror image of Freeze: a negative index here resumes the waypoint slot's timeline
    // when an actor's script runs without an entity, and the current timeline otherwise.
    if (trigger >= 0) {
        state = TriggerState(trigger, "Unfreeze");
    } else if (m_currentScriptEntity == nullptr && m_currentScriptActor != nullptr) {
        // An actor script or a script run by the game: the slot the actor stands on.
        NPC* npc = dynamic_cast<NPC*>(m_currentScriptActor);
        // An actor that is not a soldier, or stands on no waypoint, leaves the state null, and
        // nothing is resumed.
        if (npc != nullptr && npc->m_currentWaypoint >= 0)
            state = Waypoint::GetWaypointScriptState(npc->m_currentWaypoint);
    } else {
        state = m_currentScriptState;
    }
    if (state != nullptr) state->resume();
}

void FreezeWp(int waypoint, int slot) {
    if (!ScriptCanFire()) return;
    // A wrong waypoint or slot has been logged by the look-up, so null needs no further handling
    // here or in UnfreezeWp.
    if (ScriptState* state = WaypointSlotState(waypoint, slot, "FreezeWp")) state->wait();
}

void UnfreezeWp(int waypoint, int slot) {
    if (!ScriptCanFire()) return;
    if (ScriptState* state = WaypointSlotState(waypoint, slot, "UnfreezeWp")) state->resume();
}

}  // namespace ScriptCommands
