/*
 * Starts, stops, updates and queues the level's particle effects through a fixed table of slots,
 * and adds the sounds, camera shake, blob shadows and lens flare that go with them. LoadEffects
 * has to fill the type definitions before a start can show particles; StartParticleSystem then
 * picks a slot, shakes and sounds, and hands the definition to the slot's effect. UpdateEffects
 * advances the slots marked for it and looks for the sun, and PushEffectsToRenderList queues the
 * visible effects with a depth key. Slot numbers are reused once an effect has ended, so code that
 * keeps one checks it with HoldsEffect.
 */
#include "game/scene/EffectsMgr.h"

#include "engine/C3DMatrix44.h"
#include "engine/C3DRenderObject.h"
#include "engine/C3DVector.h"
#include "engine/GLObjAnimation3D.h"
#include "engine/Lib.h"
#include "engine/OGL2D.h"
#include "engine/OGLWrapper.h"
#include "engine/TextureMgr.h"
#include "game/Main.h"
#include "game/entities/ActorData.h"
#include "game/entities/MCActor.h"
#include "game/entities/NPC.h"
#include "game/scene/Camera.h"
#include "game/scene/CameraController.h"
#include "game/scene/EffectObjectMgr.h"
#include "game/scene/LensFlare.h"
#include "game/scene/ParticleEffect.h"
#include "game/scene/ParticleEffectParameters.h"
#include "game/scene/SceneMgr.h"
#include "game/scene/SceneObject.h"
#include "game/scene/SceneRenderList.h"
#include "game/scene/Shadow.h"
#include "game/weapons/Weapon.h"
#include "platform/System.h"

// Indexed by type - kFirstObjectType: type 74 reads row 0 and becomes model 12, type 75 reads row
// 1 and becomes model 7.
const int EffectsMgr::EFFECTS_MODELS_LIST[kObjectTypes][2] = {{12, 1}, {7, 0}};

namespace {
const int kShadowTextureId = 13;
const int kLastObjectType = 75;
const int kShakeType = 5;
const int kShakeMs = 750;
const int kShakeRange = 1000;  // units; nearer explosions shake the camera
const int kCloseRange = 199;   // units; nearer anonymous explosions get the close-range pair
const int kSunPivot = 2;
const int kOneShotCauseEmitMs = 2000;

// NPC flags and records that cast no blob shadow.
const uint32_t kNpcDead = 0x4;
const uint32_t kNpcParachute = 0x20000;
const int kTargetableDefinition = 17;
const int kGliderRecord = 14;
const int kWaterTransporterRecord = 13;

// Sounds.
const int SND_NPC_HIT = 118;
const int SND_EXPLOSION_FIRST = 114;  // 114..117
const int SND_EXPLOSION_CLOSE = 117;
const int SND_EXPLOSION_CLOSE_2 = 157;
const int SND_TANK_HIT = 104;
const int SND_IMPACT_FIRST = 99;      // 99..101
const int SND_IMPACT_END = 102;

// Holds for 3D object type 74 as well, so a shake is not tied to the use of a particle slot.
bool IsShakeType(int type) {
    return type == 4 || type == 11 || type == 18 || type == 44 || type == 73 || type == 74;
}

// Contains the shake types and adds 51, 53 and 55, which sound like explosions but leave the
// camera still.
bool IsExplosionSoundType(int type) {
    return type == 4 || type == 11 || type == 18 || type == 44 || type == 51 || type == 53 || type == 55 ||
           type == 73 || type == 74;
}

// Weapon classes whose impacts sound like explosions rather than bullet hits.
bool IsExplosiveClass(int weaponClass) {
    switch (weaponClass) {
        case WCLASS_BAZOOKA: case WCLASS_LAUNCHER: case WCLASS_GRENADE: case WCLASS_FLAK: case WCLASS_TANK_CANNON:
        case WCLASS_PLANE_BOMB: case WCLASS_FLARE: return true;
        default: return false;
    }
}
}

EffectsMgr::EffectsMgr() {
    m_effects = new ParticleEffect*[kSlots]();
    m_definitions = new ParticleEffectParameters*[kTypes]();
    for (int t = 0; t < kTypes; ++t) m_definitions[t] = new ParticleEffectParameters();
    for (int s = 0; s < kSlots; ++s) m_effects[s] = new ParticleEffect();
    m_shadow = new Shadow();
    m_lensFlare = new LensFlare();
    m_sunFound = false;
}

EffectsMgr::~EffectsMgr() {
    for (int t = 0; t < kTypes; ++t) delete m_definitions[t];
    delete[] m_definitions;
    m_definitions = nullptr;
    for (int s = 0; s < kSlots; ++s) delete m_effects[s];  // gives their systems back to the pool
    delete[] m_effects;
    m_effects = nullptr;
    delete m_shadow;
    m_shadow = nullptr;
    delete m_lensFlare;
    m_lensFlare = nullptr;
}

void EffectsMgr::LoadEffects() {
    Main* game = GetGame();
    TextureMgr* textures = game != nullptr ? game->m_textureMgr : nullptr;
    m_shadow->m_texture = textures != nullptr ? textures->RequestTextureId(kShadowTextureId) : nullptr;
    m_lensFlare->LoadLensFlare();
    Lib lib;
    bool open = lib.Open("particles") != 0;
    if (!open) System::Println("EffectsMgr::LoadEffects: no \"particles\" archive; every effect type is empty");
    // Type t reads archive entry t. Entry 0 is not read, so definition 0 stays as its constructor
    // left it.
    for (int t = 1; t < kTypes; ++t) {
        unsigned char* data = open ? lib.GetData(t, true) : nullptr;
        int size = data != nullptr ? lib.GetSize(t) : 0;
        // A missing entry leaves an empty definition, which never starts.
        m_definitions[t]->loadFromBuffer(reinterpret_cast<char*>(data), size);
        // The buffer belongs to this loop once GetData has returned it. For a missing entry it is
        // null, which delete[] accepts.
        delete[] data;
    }
    if (open) lib.Close();
}

// The slot is chosen before any shake or sound, so a full table refuses a start silently. A start
// that startEffect refuses further down returns -1 too, but by then the camera has shaken and the
// sound has played.
int EffectsMgr::StartParticleSystem(int type, C3DVector& pos, float yaw, bool autoUpdate, int entityId,
                                    int weaponType, int impactColumn, float scale) {
    if (type < 0 || type > kLastObjectType) return -1;
    Main* game = GetGame();

    int slot = -1;
    // The flame does not search: it takes slot 49 even while a flame is running there. The search
    // for the other types stops before 49, so they can't occupy it.
    if (type == kFlameType) {
        slot = kFlameSlot;
    } else if (type < kFirstObjectType) {
        for (int s = 0; s < kFlameSlot; ++s) {
            if (!m_effects[s]->m_active) {
                slot = s;
                break;
            }
        }
        if (slot < 0) return -1;
    }

    // Without a controlled actor nothing is near the player: no shake, no close-range pair.
    MCActor* player = game != nullptr ? game->m_player : nullptr;
    bool havePlayer = player != nullptr;
    // The cast drops the fraction, so 199.9 units count as 199 and are still close range. The 0
    // used without a player means nothing by itself; the tests below ask havePlayer first.
    int dist = havePlayer ? static_cast<int>(player->GetDistanceTo(pos.x, pos.y, pos.z)) : 0;

    if (havePlayer && IsShakeType(type) && dist < kShakeRange) {
        // The strength falls with distance: 200 at 500 units, 100 at 999. The floor of 100 units
        // caps it at 1000 and keeps the divisor from being zero. At 500 units a jeep gets 100 and
        // a tank 50.
        int amplitude = 100000 / (dist > 100 ? dist : 100);
        if (player->IsJeep()) {
            amplitude /= 2;
        } else if (player->IsTank()) {
            amplitude /= 4;
        }
        CameraController* cc = game->m_cameraController;
        if (cc != nullptr && cc->m_currentCamera != nullptr) cc->m_currentCamera->InitCameraShake(kShakeType, amplitude, kShakeMs);
    }

    int sound = -1;
    bool weaponKnown = weaponType >= 0 && weaponType < kWeaponTypes;
    // True for a known weapon of a non-explosive class with impact column 27 to 30. A start
    // without a weapon (-1) is not a bullet impact and goes by its effect type instead. Column 30
    // counts as a bullet impact but has no branch below, so it stays silent even for an explosion
    // type.
    bool bulletImpact = weaponKnown && !IsExplosiveClass(WeaponTypeValue(weaponType, WCOL_CLASS)) && impactColumn >= 27 &&
                        impactColumn <= 30;
    if (!bulletImpact) {
        if (IsExplosionSoundType(type)) {
            // SND_NPC_HIT serves twice: as the hit sound itself and as the end bound of the random
            // draw, one past 117, just as SND_IMPACT_END is one past 101.
            sound = Weapon::ShouldPlayNPCHitSound(entityId) ? SND_NPC_HIT
                    : game != nullptr ? game->Rand(SND_EXPLOSION_FIRST, SND_NPC_HIT)
                                      : SND_EXPLOSION_FIRST;
        }
    } else if (impactColumn == 27) {
        if (Weapon::ShouldPlayNPCHitSound(entityId)) sound = SND_TANK_HIT;
    } else if (impactColumn == 28 || impactColumn == 29) {
        sound = game != nullptr ? game->Rand(SND_IMPACT_FIRST, SND_IMPACT_END) : SND_IMPACT_FIRST;
    }

    if (sound != -1) {
        // An explosion sound bound to no entity is replaced by the pair 117 and 157 when the
        // player is near: at 199 units the pair plays, at 200 the sound chosen above. SND_NPC_HIT
        // (118) lies outside the range and is not replaced.
        if (sound >= SND_EXPLOSION_FIRST && sound <= SND_EXPLOSION_CLOSE && entityId == -1 && havePlayer &&
            dist <= kCloseRange) {
            PlayEffectSound(SND_EXPLOSION_CLOSE, pos, -1);
            PlayEffectSound(SND_EXPLOSION_CLOSE_2, pos, -1);
        } else {
            PlayEffectSound(sound, pos, entityId);
        }
    }

    if (type < kFirstObjectType) {
        ParticleEffect* e = m_effects[slot];
        // Whatever the slot still holds is dropped before the new start; in the flame slot that
        // can be a running effect.
        e->deallocateAll();
        if (e->startEffect(type, m_definitions[type], pos, yaw, scale, autoUpdate, entityId) < 0) return -1;
        // A projectile's hit or blast happens once: a continuous look started by it (data
        // that gives an impact a fire or a plume) stops emitting after a while and ends, so
        // that impacts can never fill the slots with effects that nobody stops.
        if (weaponType >= 0) e->LimitEmission(kOneShotCauseEmitMs);
        return slot;
    }
    EffectObjectMgr* objects = game != nullptr ? game->m_effectObjectMgr : nullptr;
    // These types use no particle slot. The 0 returned below only tells that the type was
    // accepted; it must not be kept as a slot number, because 0 is also a valid slot.
    if (objects != nullptr) objects->AddEffect(EFFECTS_MODELS_LIST[type - kFirstObjectType][0], &pos, 0.0f, 0.0f, -1);
    return 0;
}

void EffectsMgr::PlayEffectSound(int sound, C3DVector& pos, int entityId) {
    Main* game = GetGame();
    if (game == nullptr) return;
    if (entityId == -1) {
        game->PlayPositionalSfx(sound, pos, false, false, -1);
    } else {
        game->PlayEntitySfx(sound, entityId, false, false, -1);
    }
}

// The range check lets a caller pass on the -1 of a failed start without testing it.
void EffectsMgr::StopParticleSystemById(int slot, bool immediate) {
    if (slot < 0 || slot >= kSlots) return;
    m_effects[slot]->killEffect(immediate);
}

// The test reads the type alone and does not ask whether the slot is active.
void EffectsMgr::StopParticleSystemByType(int type, bool immediate) {
    for (int s = kSlots - 1; s >= 0; --s) {
        if (m_effects[s]->m_type == type) m_effects[s]->killEffect(immediate);
    }
}

// Passing -1 is not a no-op: it matches the slots whose owner is -1, the value used for effects
// bound to no entity.
void EffectsMgr::StopParticleSystem(int entityId, bool immediate) {
    for (int s = kSlots - 1; s >= 0; --s) {
        if (m_effects[s]->m_ownerId == entityId) m_effects[s]->killEffect(immediate);
    }
}

// With onlyOneShot the continuous effects go on running. The 3D effect objects are removed in both
// cases, since they are not asked whether they are continuous.
void EffectsMgr::StopAllParticleSystems(bool immediate, bool onlyOneShot) {
    for (int s = kSlots - 1; s >= 0; --s) {
        if (!onlyOneShot || !m_effects[s]->isEffectContinuous()) m_effects[s]->killEffect(immediate);
    }
    Main* game = GetGame();
    if (game != nullptr && game->m_effectObjectMgr != nullptr) game->m_effectObjectMgr->RemoveAllEffects();
}

void EffectsMgr::CleanEffects() {
    for (int s = 0; s < kSlots; ++s) m_effects[s]->deallocateAll();
    // The slots are already emptied by the loop above; this call also removes the 3D effect
    // objects.
    StopAllParticleSystems(true, false);
}

ParticleEffect* EffectsMgr::getEffect(int slot) {
    return slot >= 0 && slot < kSlots ? m_effects[slot] : nullptr;
}

ParticleEffectParameters* EffectsMgr::getParticleParam(int type) {
    return type >= 0 && type < kTypes ? m_definitions[type] : nullptr;
}

bool EffectsMgr::IsParticleEffectContinuous(int slot) {
    return slot >= 0 && slot < kSlots && m_effects[slot]->isEffectContinuous();
}

// A slot without a definition holds nothing, whatever its type and owner say. Two starts of the
// same type for the same owner can't be told apart here.
bool EffectsMgr::HoldsEffect(int slot, int type, int ownerId) {
    if (slot < 0 || slot >= kSlots) return false;
    ParticleEffect* e = m_effects[slot];
    return e->m_definition != nullptr && e->m_type == type && e->m_ownerId == ownerId;
}

void EffectsMgr::UpdateEffects() {
    for (int s = kSlots - 1; s >= 0; --s) {
        ParticleEffect* e = m_effects[s];
        // The effect is updated with its own yaw. Slots started with autoUpdate false are passed
        // over.
        if (e->m_autoUpdate) e->updateEffect(e->m_yaw, 0.0f, nullptr, false, -1.0f);
    }

    // Cleared before the early returns, so a disabled flare or a missing scene also makes
    // RenderLensFlare draw nothing.
    m_sunFound = false;
    Main* game = GetGame();
    if (game == nullptr || !game->m_lensFlareEnabled) return;
    SceneMgr* scene = game->m_sceneMgr;
    if (scene == nullptr || scene->m_objects == nullptr) return;
    C3DVector sun;
    for (int i = 0; i < scene->m_numObjects; ++i) {
        SceneObject* o = scene->m_objects[i];
        C3DRenderObject* model = o != nullptr && o->m_anim != nullptr ? o->m_anim->m_pRenderObject : nullptr;
        // Pivot 2 exists only in a model with at least three pivots.
        if (model == nullptr || model->m_numPivots <= kSunPivot) continue;
        C3DVector pivot;
        model->GetPivotPosition(kSunPivot, pivot);
        // A pivot exactly at the model's origin is taken as no sun.
        if (pivot.x == 0.0f && pivot.y == 0.0f && pivot.z == 0.0f) continue;
        // The object's position is added without its rotation: pivot (0, 0, 500) on an object at
        // (1000, 2000, 0) gives (1000, 2000, 500). The loop does not stop here, so with several
        // matches the last object wins.
        sun = pivot + o->m_objPos;
        m_sunFound = true;
    }
    // The flare follows the player's view: without a controlled actor it keeps its last state.
    if (m_sunFound && game->m_player != nullptr) m_lensFlare->Update(sun);
}

void EffectsMgr::PushEffectsToRenderList(C3DMatrix44* clip, SceneRenderList* list) {
    for (int s = 0; s < kSlots; ++s) {
        ParticleEffect* e = m_effects[s];
        if (!e->m_active || !e->m_visible || clip == nullptr || list == nullptr) {
            // Used as a flag here, not as a count: 1 when the effect is not queued, 0 when it is.
            // A null matrix or list marks every slot as hidden.
            e->m_hiddenFrames = 1;
            continue;
        }
        e->m_hiddenFrames = 0;
        list->PushEffectToExtraItems(e);
        float const* m = clip->m;
        // The third row of the column-major matrix applied to the effect's position, which gives
        // its clip-space z. With m[10] = 1, m[14] = -5 and the other two terms zero, a z of 20
        // gives 15.
        e->m_viewDepth = m[2] * e->m_pos.x + m[6] * e->m_pos.y + m[10] * e->m_pos.z + m[14];
    }
}

bool EffectsMgr::CastsShadow(NPC* npc) {
    if (npc->m_defHeightOffset > 0.0f) return false;  // flies or floats
    if (npc->m_state == Actor::STATE_UNSPAWNED || !npc->m_visible) return false;
    if ((npc->m_flags & (kNpcDead | kNpcParachute)) != 0) return false;
    if (npc->m_definition == kTargetableDefinition) return false;
    // An actor without data gets record -1, which matches neither excluded record, so it can still
    // cast a shadow.
    int record = npc->m_actorData != nullptr ? npc->m_actorData->m_recordIndex : -1;
    return record != kGliderRecord && record != kWaterTransporterRecord;
}

void EffectsMgr::RenderShadows() {
    Main* game = GetGame();
    if (game == nullptr) return;
    OGL2DReset();
    OGLSetVertexClientState(true);
    OGLSetColorClientState(true);
    OGLSetTexCoordClientState(0, true);
    // The player answers for itself through HasShadow; the rules of CastsShadow apply to the NPC
    // pool only.
    if (game->m_player != nullptr && game->m_player->HasShadow()) m_shadow->RenderShadow(game->m_player);
    for (int i = 0; i < game->m_npcPoolSize && game->m_npcPool != nullptr; ++i) {
        NPC* npc = game->m_npcPool[i];
        if (npc != nullptr && CastsShadow(npc)) m_shadow->RenderShadow(npc);
    }
    OGL2DFlush();
}

void EffectsMgr::RenderLensFlare() {
    if (m_sunFound) m_lensFlare->RenderLensFlare();
}
