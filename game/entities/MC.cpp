/*
 * Drives the soldier the player controls on foot: it reads him from the level, saves and restores
 * him at checkpoints, and turns input into movement, shots, weapon changes and state changes.
 * m_state selects a row of the shared actor data, and the type of that row decides which handler
 * UpdateState runs. The move and attack handlers both pass through UpdateMove, which shifts m_pos,
 * settles what blocks the step and then serves the mounted guns and the automatic reload. SetState
 * is the hub: it can refuse a requested row or swap it for another, and it performs the side
 * effects of leaving one row and entering the next. The actor data has to be found by
 * LoadFromEntity before Init, since without it there are no rows to enter.
 */
#include "game/entities/MC.h"

#include <cmath>

#include "engine/C3DRenderObject.h"
#include "engine/GLObjAnimation3D.h"
#include "engine/Math.h"
#include "engine/SegmentPathConstraint.h"
#include "engine/TextureMgr.h"
#include "game/Main.h"
#include "game/entities/ActorData.h"
#include "game/entities/ActorWeapon.h"
#include "game/entities/CollisionGeometry.h"
#include "game/entities/JeepNPC.h"
#include "game/entities/KeldaFile.h"
#include "game/entities/KeldaParams.h"
#include "game/entities/MCJeep.h"
#include "game/entities/MCTank.h"
#include "game/gui/CMessageSystem.h"
#include "game/gui/CinematicMgr.h"
#include "game/CInputJoystick.h"
#include "game/scripting/PathManager.h"
#include "game/scripting/VisibilityBox.h"
#include "game/weapons/Weapon.h"
#include "game/entities/EntityTemplates.h"
#include "platform/BufferStream.h"
#include "platform/System.h"

MC::MC() : MCActor(KIND_SOLDIER, 0) { AllocateOwned(); }

MC::MC(KeldaFile* file, int levelIndex) : MCActor(KIND_SOLDIER, file, levelIndex) {
AllocateOwned();
LoadFromEntity(file);
}

// Both constructors call this once and the destructor frees the same three objects. A second call
// would leak the first set.
void MC::AllocateOwned() {
m_savedCoverPos = new C3DVector();
m_dashTarget = new C3DVector();
m_coverPath = new SegmentPathConstraint(kCoverPathSegments);
}

MC::~MC() {
delete m_savedCoverPos;
delete m_dashTarget;
delete m_coverPath;
}

// ---- core ----

namespace {

// The height the terrain queries give back where there is no ground. It is compared with == and
// !=, so it has to be exactly the value those queries return.
const float kNoGround = -999999.0f;
const int kSoundMeleeStart = 193;
const int kIdleVoice = 1252;
// In the unit of m_frameTime, which is what m_idleVoiceTime adds up.
const int kIdleVoiceDelay = 20000;
const float kIdleVoiceRange = 600.0f;
const int kHoldKeyBit = 0x1000;         // state 204 lasts while this key is down
const int kControlsNoAttack = 0x8000;   // script control bit: attacks refused
const int kVehicleMountedBit = 0x4000;  // vehicle flag: the soldier mounted its gun
// Replaces the z of both m_size and m_extent while he is in a crouching row; SetState puts the
// standing height back.
const float kCrouchHeight = 100.0f;


// Also false while the game or its cinematic manager does not exist, so callers can ask with a
// null game.
bool CinematicRunning(Main* game) {
    return game != nullptr && game->m_cinematicMgr != nullptr && game->m_cinematicMgr->m_running;
}

}  // namespace

// Row(-1) follows m_state, so the same call gives a different row once m_state has been assigned.
// SetState depends on this when it fetches the row being left several times. Null without actor
// data.
ActorState* MC::Row(int id) {
    if (m_actorData == nullptr) return nullptr;
    return m_actorData->GetState(id == -1 ? m_state : id);
}

// Null for slot -1, which a soldier without weapons holds, and for a slot past the end. An entry
// inside the range can be null too, so callers test the result either way.
Weapon* MC::CurrentWeapon() {
    if (m_weapons == nullptr || m_currentWeapon < 0 || m_currentWeapon >= m_weaponCount) return nullptr;
    return m_weapons[m_currentWeapon];
}

int MC::CurrentWeaponClass() {
    Weapon* w = CurrentWeapon();
    return Weapon::ClassOf(w);
}

// The order matters: the template id gives the definition, the definition finds the actor data,
// and the rows, size and textures all depend on those two. An index outside the file's entities
// leaves the soldier as he was constructed.
void MC::LoadFromEntity(KeldaFile* file) {
    if (file == nullptr || m_levelIndex < 0 || m_levelIndex >= file->GetEntityCount()) return;
    m_templateId = file->GetTemplateId(m_levelIndex);
    *m_pos = KeldaParams::Vector(file, m_levelIndex, 1);
    // The height in the level data is a starting point that is snapped to the nearest ground;
    // where there is none, the height from the file stands.
    const float ground = GetNearestTerrainHeight(m_pos->x, m_pos->y, m_pos->z, true, true, true);
    if (ground != kNoGround) m_pos->z = ground;
    SetActorType();
    // With no matching definition m_actorData is not assigned, which is why the later steps each
    // test it for null.
    if (m_game != nullptr && m_game->m_actorDefinitions != nullptr && m_definition >= 0 &&
        m_definition < m_game->m_actorDefinitionCount) {
        m_actorData = m_game->m_actorDefinitions[m_definition];
    }
    InitAnims();
    if (m_actorData != nullptr) m_actorData->InitMCStates();
    // The file's heading is a quarter turn ahead of the one used here: 120 in the file becomes 30.
    // All four yaws start equal, so neither the body nor the camera has to turn on the first
    // frame.
    const float yaw = Math::SubAngle(KeldaParams::Float(file, m_levelIndex, 2), 90.0f);
    m_yaw = m_bodyYawTarget = m_bodyYaw = m_cameraYaw = yaw;
    m_initialState = KeldaParams::Int(file, m_levelIndex, 5);
    m_isControlled = KeldaParams::Bool(file, m_levelIndex, 6);
    // Size and extent are copies, because crouching overwrites their height and the actor data
    // they come from has to keep the standing one.
    if (m_actorData != nullptr) *m_size = m_actorData->m_size;
    if (m_actorData != nullptr) *m_extent = m_actorData->m_size;
    InitCollisionData(COLLISION_CYLINDER, m_pos, m_size, m_yaw);
    if (m_game != nullptr && m_game->m_textureMgr != nullptr && m_game->m_levelActorTextures != nullptr) {
        // Both texture tables are read n entries past the definition. With 20 definitions and
        // definition 1, the entry used is number 21.
        const int n = m_game->m_actorDefinitionCount;
        const int first = m_game->m_defaultActorTextures != nullptr ? m_game->m_defaultActorTextures[m_definition + n] : 0;
        const int skin = m_game->m_levelActorTextures[m_definition + n];
        m_game->m_textureMgr->RequestTextureId(skin);
        if (m_actorWeapon == nullptr) m_actorWeapon = new ActorWeapon();
        m_actorWeapon->SetTextures(first, skin);
    } else if (m_actorWeapon == nullptr) {
        m_actorWeapon = new ActorWeapon();
    }
    SetWeapons();
}

// Any template other than the two player ones gives definition 0. The result does double duty: it
// picks the actor data here, and SetState passes it as the variant when it looks up a mounted gun.
void MC::SetActorType() {
    m_definition = m_templateId == TPL_PLAYER_ALLIED ? 1 : (m_templateId == TPL_PLAYER_JAPANESE ? 2 : 0);
}

// Models come first, then weapons, then the cleared variables, and SetState last. SetState reads
// the dash phase and the cover, gun and grenade indices, so they must already say "none", or its
// leave rules would act on leftover values.
void MC::Init() {
    Load();
    if (m_actorWeapon != nullptr) m_actorWeapon->Load();
    SetWeapons();
    SetCurrentWeapon(0, false, false);
    m_cameraYaw = m_yaw;
    m_cameraPitch = 0.0f;
    m_pitch = m_roll = 0.0f;
    m_mgYaw = -1.0f;
    SetFrame(0);
    InitUnsavedVars();
    m_defHeightOffset = 5.0f;
    m_defHeightOffset2 = 5.0f;
    SetState(STATE_IDLE, m_yaw);
}

// Puts the working variables back to rest; for the indices -1 means none. LoadState also calls
// this before reading, so fields that are in the record, such as the cover and gun indices, are
// simply overwritten afterwards.
void MC::InitUnsavedVars() {
    ResetSlowMotion();
    m_autoReloadTime = 0;
    m_coverTime = m_coverExposedTime = m_idleVoiceTime = 0;
    m_life = GetMaxLife();
    m_inputBlockTime = 0;
    m_coverEntityIdx = -1;
    m_coverNoProtection = m_game != nullptr && m_game->IsMultiplayerGame();
    m_vaultCoverIdx = -1;
    m_invulnerable = m_game != nullptr && m_game->m_invulnerable;
    m_alpha = 1.0f;
    m_pendingGrenade = -1;
    m_meleeTarget = -1;
    m_meleeCanReact = false;
    m_meleePhase = 0;
    m_meleeTime = 0;
    m_tankMeleePhase = 0;
    m_climbTankIdx = -1;
    m_dashFlags = 0;
    m_dashAction = 0;
    m_dashTime = 0;
    m_dashCoverIdx = m_dashCandidate = m_dashLeftCover = -1;
    m_mgTank = m_mgTankObject = m_mgJeep = -1;
    m_mgTankTurretYaw = -1.0f;
    m_mgWaypoint = m_lastMgWaypoint = m_flakWaypoint = -1;
    m_inZoom = false;
    if (m_coverPath != nullptr) m_coverPath->Reset();
    m_cameraFollowTime = m_bodyFollowTime = 0;
    m_headShotWindow = 0;
    m_groundBrightness = 255;
    if (m_game != nullptr) m_game->ResetSoundEffects();
    m_stateAnimId = -1;
    m_crouchOffset = m_crouchOffsetSpeed = 0.0f;
    m_sniperImmunityTime = 0;
}

// The order and width of these items are the record format, and LoadState reads them in exactly
// the same order. The constants -1 and 0 hold two places that LoadState reads into a variable it
// ignores; dropping them would shift everything behind them.
void MC::SaveState(BufferStream* out) {
    MCActor::SaveState(out);
    *out << m_yaw;
    *out << m_pitch;
    *out << static_cast<int32_t>(-1);
    *out << m_bodyYawTarget;
    *out << m_bodyYaw;
    *out << static_cast<int32_t>(0);
    *out << static_cast<int32_t>(m_coverEntityIdx);
    *out << static_cast<int32_t>(m_currentWeapon);
    *out << static_cast<int32_t>(m_nextWeapon);
    *out << static_cast<int32_t>(m_previousWeapon);
    *out << static_cast<int32_t>(m_pendingGrenade);
    *out << m_coverTime;
    *out << m_coverExposedTime;
    *out << m_idleVoiceTime;
    *out << static_cast<int32_t>(m_mgTank);
    *out << static_cast<int32_t>(m_mgTankObject);
    *out << static_cast<int32_t>(m_mgJeep);
    *out << static_cast<int32_t>(m_mgSceneObject);
    *out << static_cast<int32_t>(m_mgWaypoint);
    *out << static_cast<int32_t>(m_lastMgWaypoint);
    *out << static_cast<int32_t>(m_flakSceneObject);
    *out << static_cast<int32_t>(m_flakWaypoint);
    // An empty slot writes nothing, not even a marker. The soldier that loads the record must
    // therefore have the same slots filled, or the rest of the stream is read out of step.
    for (int k = 0; k < m_weaponCount; ++k) {
        if (m_weapons[k] != nullptr) m_weapons[k]->SaveState(out);
    }
}

// An entity index read back from a record: -1 or an entity of the level.
bool MC::IsEntityIndexOrNone(int index) {
    // Without a game object -1 is the one value accepted.
    if (index == -1) return true;
    return m_game != nullptr && m_game->EntityAt(index) != nullptr;
}

// Clears first, then lets the base class read its part, then reads the soldier's own. Slots and
// entity indices go into locals and reach the members after the checks, so a refused record does
// not leave him with an index that names nothing.
void MC::LoadState(BufferStream* in) {
    InitUnsavedVars();
    MCActor::LoadState(in);
    int32_t reserved = 0, cover = -1, slot = 0, pending = -1, held = 0, grenade = -1;
    int32_t mgTank = -1, mgTankObject = -1, mgJeep = -1, mgObject = 0, mgWaypoint = -1, lastMgWaypoint = -1;
    int32_t flakObject = 0, flakWaypoint = -1;
    *in >> m_yaw;
    *in >> m_pitch;
    *in >> reserved;
    *in >> m_bodyYawTarget;
    *in >> m_bodyYaw;
    *in >> reserved;
    *in >> cover;
    *in >> slot;
    *in >> pending;
    *in >> held;
    *in >> grenade;
    *in >> m_coverTime;
    *in >> m_coverExposedTime;
    *in >> m_idleVoiceTime;
    *in >> mgTank;
    *in >> mgTankObject;
    *in >> mgJeep;
    *in >> mgObject;
    *in >> mgWaypoint;
    *in >> lastMgWaypoint;
    *in >> flakObject;
    *in >> flakWaypoint;
    // Restored indices must name something of this level (-1: none, a soldier without
    // weapons holds slot -1); a bad record fails the load.
    // The slot kept while a gun is manned starts at 0 even without weapons.
    const int lastSlot = m_weaponCount > 0 ? m_weaponCount - 1 : 0;
    // With three weapons the slots -1 to 2 pass. With none, the current and pending slots must be
    // -1, while the held slot may be -1 or 0.
    const bool slotsOk = slot >= -1 && slot < m_weaponCount && pending >= -1 && pending < m_weaponCount && held >= -1 &&
                         held <= lastSlot;
    const bool entitiesOk = IsEntityIndexOrNone(cover) && IsEntityIndexOrNone(mgTank) &&
                            IsEntityIndexOrNone(mgJeep) && IsEntityIndexOrNone(mgWaypoint) &&
                            IsEntityIndexOrNone(lastMgWaypoint) && IsEntityIndexOrNone(flakWaypoint);
    if (!slotsOk || !entitiesOk) {
        System::Print("soldier: checkpoint record refused (slot %d, cover %d, guns %d %d %d)\n", slot, cover, mgTank,
                      mgJeep, mgWaypoint);
        // Past the end: the next read of the checkpoint comes up short, so the load fails.
        in->Seek(in->GetSize(), 0);
        unsigned char past = 0;
        in->Read(&past, 1);
        return;
    }
    m_coverEntityIdx = cover;
    // The pending and held slots are assigned after this call, so the recorded values stand
    // whatever the call does to them.
    SetCurrentWeapon(slot, false, false);
    m_nextWeapon = pending;
    m_previousWeapon = held;
    m_pendingGrenade = grenade;
    m_mgTank = mgTank;
    m_mgTankObject = mgTankObject;
    m_mgJeep = mgJeep;
    m_mgSceneObject = mgObject;
    m_mgWaypoint = mgWaypoint;
    m_lastMgWaypoint = lastMgWaypoint;
    m_flakSceneObject = flakObject;
    m_flakWaypoint = flakWaypoint;
    // The weapons' records follow the soldier's own, in slot order with empty slots skipped, just
    // as SaveState wrote them.
    for (int k = 0; k < m_weaponCount; ++k) {
        if (m_weapons[k] != nullptr) m_weapons[k]->LoadState(in);
    }
    // The camera's yaw is not part of this record, so it starts out along the soldier's.
    m_cameraYaw = m_yaw;
    // Set again after the base class has read its part, so a restored soldier has full life.
    m_life = GetMaxLife();
    // A soldier at a fixed or flak gun stays there; from any other row he restarts idle. m_state
    // is set to idle before the call so that SetState sees a change from idle to idle and runs
    // none of the leave rules of the saved row, such as ending a melee or finishing a weapon
    // change.
    if (!IsInFixedMGMode(-1) && !IsInFlakMode(-1)) {
        m_state = STATE_IDLE;
        SetState(STATE_IDLE, m_yaw);
    }
    if (m_isControlled && !CinematicRunning(m_game)) SetCamera(m_state, -999);
    ShowWeapons();
    Weapon* w = CurrentWeapon();
    if (w != nullptr) w->ResetTargeting();
}

// Does nothing unless he is active and under the player's control. While a cinematic runs,
// UpdateInCinematic takes the place of everything below it, so the dash, cover and voice timers
// stand still.
void MC::Update() {
    if (m_game == nullptr || !m_active || !m_isControlled) return;
    if (m_game->IsMultiplayerGame() && m_game->m_state != 20 && m_game->m_state != 70 && m_game->m_state != 100) return;
    m_visible = true;
    const int dt = m_game->m_frameTime;
    if (CinematicRunning(m_game)) {
        m_visible = IsVisible();
        UpdateInCinematic();
        return;
    }
    *m_prevPos = *m_pos;
    // Taken before the melee, dash and base updates, since each of these may change the state or
    // move him.
    m_prevState = m_state;
    if (IsInMelee()) UpdateMelee();
    if (IsInTankMelee()) UpdateTankMelee();
    if (m_hurtFrames > 0) --m_hurtFrames;
    UpdateDash();
    UpdateCrouchTransition();
    MCActor::Update();
    Weapon* w = CurrentWeapon();
    // An overheated gun ends its firing animation even though the state is left as it is here. The
    // cast gives null when m_mgJeep names no jeep, so the soldier's own weapons pass through
    // unharmed.
    if (w != nullptr && w->m_isOverheated) {
        if (m_mgWaypoint != -1 && IsInFixedMGMode(-1)) StopMgAnimation();
        JeepNPC* jeep = dynamic_cast<JeepNPC*>(m_game->EntityAt(m_mgJeep));
        if (jeep != nullptr) jeep->StopFireAnimation();
    }
    if (InFirstPersonView() && m_actorWeapon != nullptr) m_actorWeapon->Update();
    UpdateGrenade();
    // The exposed time is the part of the cover time spent aiming or shooting: 3000 in cover with
    // 800 of it shooting gives 3000 and 800. Leaving cover clears both.
    if (m_coverEntityIdx < 0 || !IsInCover(-1)) {
        m_coverTime = m_coverExposedTime = 0;
    } else {
        m_coverTime += dt;
        if (IsShootingFromCover(-1) || IsAimingFromCover(-1)) m_coverExposedTime += dt;
    }
    // Once the delay has passed, the conditions are tried again on every frame, because the timer
    // is cleared here just when the voice is played: an active soldier within 600, enemies left
    // and no message being spoken. UpdateState also clears it in any row whose type is not 0.
    m_idleVoiceTime += dt;
    if (m_idleVoiceTime > static_cast<uint32_t>(kIdleVoiceDelay) && !m_game->IsMultiplayerGame()) {
        const int soldier = m_game->GetClosestSoldierID(4);
        Entity* e = m_game->EntityAt(soldier);
        CMessageSystem* messages = m_game->m_messageSystem;
        const bool voiced = messages != nullptr && messages->IsVisible() && messages->GetSound() != -1;
        if (e != nullptr && e->m_active && e->GetDistanceTo(m_pos->x, m_pos->y) <= kIdleVoiceRange &&
            m_game->GetNbEnemySoldiers() > 0 && !voiced) {
            m_game->PlayEntitySfx(kIdleVoice, soldier, false, false, -1);
            m_idleVoiceTime = 0;
        }
    }
    // Runs on below zero; a dash in phase 1 that has not begun to run is dropped by
    // UpdateDefaultTopView once this is negative.
    if (m_dashFlags != 0) m_dashTime -= dt;
    if (m_inZoom) m_zoomTime += dt;
}

// The reload and the release of state 204 come first because both can change the row, and the
// handler has to be chosen by the row that results. A row type without a case moves nothing.
void MC::UpdateState() {
    ReloadWeapon(false);
    if (m_state == 204 && m_game != nullptr && (m_input.keysCurrent & kHoldKeyBit) == 0) SetState(STATE_IDLE, m_yaw);
    ActorState* s = Row(-1);
    const int type = s != nullptr ? s->m_type : -1;
    switch (type) {
    case 0: case 2: case 3: case 6: case 7: UpdateMove(); break;
    case 4: UpdateHurt(); break;
    case 1: UpdateAttack(); break;
    default: break;
    }
    // The handler may have changed the state, so the row is fetched again before the voice timer
    // is judged.
    s = Row(-1);
    if (s != nullptr && s->m_type != 0) m_idleVoiceTime = 0;
    // m_yaw can jump from one frame to the next; the body follows it gradually through the
    // interpolation.
    m_bodyYawTarget = m_yaw;
    m_bodyYaw = Math::InterpolateAngle(m_bodyYaw, m_bodyYawTarget, 15);
    CheckStateTriggeredEvents();
}

// Picks the animation for the current row and weapon slot and writes it into the first entry of
// the row's own list, where the animation start looks for it. The row belongs to the actor data
// and not to this soldier, so SetState remembers that entry before the call and puts it back
// afterwards.
void MC::ChooseAnim() {
    m_animSet = 0;
    ActorState* s = Row(-1);
    if (s == nullptr) return;
    Weapon* w = CurrentWeapon();
    const int type = w != nullptr ? w->m_type : -1;
    int const* list = nullptr;
    int count = 0;
    int single = -1;
    if (!InFirstPersonView()) {
        int arm = -1, column = -1;
        GetActorWeaponAnimations(arm, column, false);
        // A column of 0 or more also proves that the weapon type lies inside the table: for a type
        // it refuses, the lookup leaves both columns at -1.
        if (column >= 0 && type >= 0 && m_actorWeapon != nullptr) {
            m_actorWeapon->SetAnim(WEAPON_ANIMATIONS[type][column], true);
        }
        if (s->m_extraAnimCount <= 0 || s->m_extraAnims == nullptr) {
            Actor::ChooseAnim();
            return;
        }
        list = s->m_extraAnims;
        count = s->m_extraAnimCount;
    } else {
        // A positive first column marks a weapon type with its own first-person animations. The
        // arms take one column and the weapon model another. When no arm column is found, the
        // model falls back to column 7 and the arms use the row's own list.
        if (type >= 0 && WEAPON_ANIMATIONS[type][0] > 0) {
            int arm = -1, column = -1;
            GetActorWeaponAnimations(arm, column, false);
            if (arm >= 0) {
                if (m_actorWeapon != nullptr && column >= 0) m_actorWeapon->SetAnim(WEAPON_ANIMATIONS[type][column], false);
                single = WEAPON_ANIMATIONS[type][arm];
                list = &single;
                count = 1;
            } else if (m_actorWeapon != nullptr) {
                m_actorWeapon->SetAnim(WEAPON_ANIMATIONS[type][7], false);
            }
        }
        if (list == nullptr) {
            list = s->m_fpAnims;
            count = s->m_fpAnimCount;
        }
    }
    if (list == nullptr || count <= 0 || s->m_anims == nullptr || s->m_animCount <= 0) return;
    const int slot = m_currentWeapon;
    // The list is indexed by weapon slot, and a slot past its end takes entry 0. Slot 2 picks
    // list[2] from three entries, but list[0] from the one-entry list built above.
    s->m_anims[0] = slot >= 0 && slot < count ? list[slot] : list[0];
}

// After a true result the row exists and its m_fpAnims[0] can be read without further tests, which
// the column lookup relies on.
bool MC::HasFirstPersonAnimation(int state) {
    ActorState* s = Row(state);
    return s != nullptr && s->m_fpAnimCount > 0 && s->m_fpAnims != nullptr;
}

// Finds the table columns by comparing the current row's first first-person animation with that of
// five reference states. A true result does not promise columns: if nothing matches and fallback
// is off, both arguments are left untouched. Callers therefore preset them to -1 and test them.
bool MC::GetActorWeaponAnimations(int& armColumn, int& weaponColumn, bool fallback) {
    Weapon* w = CurrentWeapon();
    if (w == nullptr || w->m_type < 0 || w->m_type >= kWeaponTypes || WEAPON_ANIMATIONS[w->m_type][0] <= 0) return false;
    // A row without first-person animations gets the same pair of columns as state 0.
    if (!HasFirstPersonAnimation(-1)) {
        armColumn = 2;
        weaponColumn = 7;
        return true;
    }
    // Each entry is a reference state, its arm column and its weapon column, and the first match
    // wins. A row that shares its animation with state 8 but not with state 0 gives columns 3 and
    // 8.
    static const int kRows[5][3] = {{0, 2, 7}, {8, 3, 8}, {2, 4, 9}, {24, 5, 10}, {205, 6, 7}};
    const int first = Row(-1)->m_fpAnims[0];
    for (auto const& r : kRows) {
        if (!HasFirstPersonAnimation(r[0]) || Row(r[0])->m_fpAnims[0] != first) continue;
        armColumn = r[1];
        weaponColumn = r[2];
        return true;
    }
    if (fallback) {
        armColumn = 2;
        weaponColumn = 7;
    }
    return true;
}

// Asks with fallback on, so a weapon that has a table row ends up with a usable column; false is
// left for a missing weapon or model and for types without their own animations.
bool MC::SetActorWeaponAnimation() {
    Weapon* w = CurrentWeapon();
    if (w == nullptr || m_actorWeapon == nullptr) return false;
    int arm = -1, column = -1;
    if (!GetActorWeaponAnimations(arm, column, true) || column < 1) return false;
    m_actorWeapon->SetAnim(WEAPON_ANIMATIONS[w->m_type][column], true);
    return true;
}

// Hides the weapon meshes of each variant whichever one is showing, so it needs no knowledge of
// the current weapon. ShowWeapons then brings back the mesh of the current one alone.
void MC::HideWeapons() {
    if (m_actorData != nullptr && m_models != nullptr) {
        for (int v = 0; v < m_actorData->m_variantCount; ++v) {
            GLObjAnimation3D* model = m_models[v] != nullptr ? m_models[v][0] : nullptr;
            if (model == nullptr) continue;
            C3DRenderObject* object = model->m_pRenderObject;
            if (object == nullptr) continue;
            for (int mesh = 1; mesh <= 9; ++mesh) object->HideMesh(mesh);
            object->HideMesh(16);
        }
    }
    m_weaponsHidden = true;
}

// Variant 0 is the third-person model and takes its mesh from the weapon table; variant 1 is the
// first-person model and needs mesh 1 shown for grenades. The hidden flag is cleared even when
// there was no model to show.
void MC::ShowWeapons() {
    Weapon* w = CurrentWeapon();
    if (w != nullptr && m_models != nullptr && m_actorData != nullptr) {
        const int mesh = WeaponTypeValue(w->m_type, WCOL_MESH);
        GLObjAnimation3D* third = m_models[0] != nullptr ? m_models[0][0] : nullptr;
        if (mesh >= 0 && third != nullptr && third->m_pRenderObject != nullptr) third->m_pRenderObject->ShowMesh(mesh);
        if (CurrentWeaponClass() == WCLASS_GRENADE && m_actorData->m_variantCount > 1 && m_models[1] != nullptr &&
            m_models[1][0] != nullptr && m_models[1][0]->m_pRenderObject != nullptr) {
            m_models[1][0]->m_pRenderObject->ShowMesh(1);
        }
    }
    m_weaponsHidden = false;
}

// Assigns m_state directly because SetState calls this in the middle of a restart and carries on
// with the result; a nested SetState would run leave rules for a row he was never in. If both guns
// are recorded, the tank's row stands, being assigned last.
void MC::RestoreMC() {
    if (m_mgJeep != -1) m_state = 329;
    if (m_mgTank != -1) m_state = 189;
}

bool MC::CanAutoUpdateState() { return m_isControlled && !IsInHighCoverTransition(-1); }
bool MC::IsInDashMode() { return (m_dashFlags & kDashRunning) != 0; }
int MC::GetCoverEntityIdx() { return m_coverEntityIdx; }
bool MC::IsWeaponIndexHigher(int slot) { return m_currentWeapon < slot; }

// ---- drawing ----

// ---- state machine ----

namespace {

bool IsGrenadeState(int state) { return state >= 241 && state <= 256; }
// Entering one of these while zoomed makes SetState run EnterZoom again.
bool IsZoomReentry(int state) { return state == 30 || state == 31 || state == 104 || state == 105 || (state >= 147 && state <= 156); }

}  // namespace

// R is the row still being asked for and may be replaced several times on the way down, with req
// kept in step. m_state is compared with R to tell what is being left, and R is assigned to it in
// the entering step near the end. An early return means that the request was refused or that a
// nested call has already settled the state, so callers must read m_state afterwards and not
// assume they got what they asked for.
void MC::SetState(int state, float yaw) {
    int R = state;
    float Y = yaw;
    // Zoomed idle.
    if (m_inZoom && m_state == 16 && R == STATE_IDLE) R = 257;
    // The base class enters the row; the row left is kept for the leave rules.
    int previous = m_state;
    Actor::SetState(R, Y);
    // Checkpoint restart.
    if (R == STATE_RESTART && m_game != nullptr) {
        // After the load, everything derived from the old row is stale, so the row, the yaw and
        // the previous row are read again from the restored soldier. With previous equal to the
        // restored row, the rules that look at the row left find no change.
        if (!LoadRestartCheckpoint("soldier")) return;
        R = m_state;
        m_bodyYaw = m_cameraYaw;
        m_bodyYawTarget = m_bodyYaw;
        m_yaw = m_bodyYawTarget;
        Y = m_yaw;
        if (!TakeControlAfterRestart()) return;
        RestoreMC();
        R = m_state;
        previous = m_state;
    }
    ActorState* cur = Row(-1);
    ActorState* req = Row(R);
    if (cur == nullptr || req == nullptr) return;
    // Refusals.
    if (R == m_state && (R == 102 || R == 103)) return;
    // A dying soldier can go on to a dead row and nowhere else, and a dead one accepts nothing.
    // cur is fetched after the restart above, so it is the restored row that is judged here.
    if (cur->m_kind == ActorState::KIND_DYING && req->m_kind != ActorState::KIND_DEAD) return;
    if (cur->m_kind == ActorState::KIND_DEAD) return;
    // Every dying row becomes the soldier's own dying row.
    if (req->m_kind == ActorState::KIND_DYING) {
        R = 19;
        req = Row(R);
    }
    // A row that carries him by its animation does not interrupt another.
    if (req->m_type == ActorState::TYPE_PATH && cur->m_type == ActorState::TYPE_PATH) return;
    // Shots from cover.
    Weapon* w = CurrentWeapon();
    // These shots need a round in the clip. With rounds left but an empty clip the request turns
    // into a reload, provided the row has one; with no rounds at all it is refused.
    if (R == 42 || R == 43 || R == 110 || R == 111) {
        const bool bullets = w != nullptr && w->HasBullets();
        if (bullets && !w->HasBulletsInClip() && cur->m_reloadState >= 0) {
            EnterReload(true);
            return;
        }
        if (!bullets) return;
    }
    // Attack rows.
    if (req->m_type == ActorState::TYPE_ATTACK) {
        // A readied grenade takes priority over the gun: the attack request becomes the throw in
        // row 241, unless a throwing row was asked for already.
        if (m_pendingGrenade != -1 && !IsGrenadeState(R)) {
            R = 241;
            req = Row(R);
        } else {
            // A target within reach turns the shot into the melee row 300, aimed at whatever the
            // weapon is currently targeting.
            if (CanHitMeleeCurrentTarget()) {
                R = 300;
                req = Row(R);
                m_meleePhase = 5;
                m_meleeTarget = w != nullptr ? w->m_targetIdx : -1;
                if (m_game != nullptr) m_game->PlaySFX(kSoundMeleeStart, 0, false, false, -1, -1);
                ResetSlowMotion();
            }
            if (w == nullptr || !w->HasBullets()) return;
            if (m_game != nullptr && (m_game->m_controlsFlags & kControlsNoAttack) != 0) return;
            if (IsInDashMode()) ExitDash(false);
        }
    }
    // Mounted guns: weapon swap.
    const int slotBefore = m_currentWeapon;
    const int variant = m_definition;
    // Mounted guns are ordinary weapons in slots of their own. Entering a gun's rows selects the
    // slot for its class and the soldier's variant; leaving them goes back to m_previousWeapon.
    // Moving between two rows of the same gun swaps nothing.
    if (IsInMGMode(R) && !IsInMGMode(m_state)) {
        int type;
        if (IsOnTankMG()) {
            type = Weapon::GetWeaponIndex(WCLASS_TANK_MG, variant);
        } else if (IsOnJeepMG()) {
            type = Weapon::GetWeaponIndex(WCLASS_JEEP_MG, variant);
        } else {
            type = Weapon::GetWeaponIndex(WCLASS_FIXED_MG, variant);
        }
        const int slot = GetWeaponIndex(type);
        // A fixed gun starts cold unless it is the one he manned last, so stepping off a hot gun
        // and back on does not cool it.
        if (!IsOnTankMG() && !IsOnJeepMG() && m_mgWaypoint != m_lastMgWaypoint && slot >= 0) m_weapons[slot]->m_heat = 0.0f;
        SetCurrentWeapon(slot, false, true);
    } else if (IsInFlakMode(R) && !IsInFlakMode(m_state)) {
        SetCurrentWeapon(GetWeaponIndex(Weapon::GetWeaponIndex(WCLASS_FLAK, variant)), false, true);
    } else if ((IsInMGMode(m_state) && !IsInMGMode(R)) || (IsInFlakMode(m_state) && !IsInFlakMode(R))) {
        SetCurrentWeapon(m_previousWeapon, false, true);
    }
    // Fetched again, since the swap may have changed the slot.
    w = CurrentWeapon();
    // Leaving the jeep's gun shows the weapons again.
    if (m_state == 332) ShowWeapons();
    // Reload end and reload interruption.
    if (m_currentWeapon == slotBefore && cur->m_kind == ActorState::KIND_RELOAD && !IsInMelee() &&
        !IsInHeadShotSpecialEffect() && w != nullptr) {
        // Asking for the reload row's own successor means the reload has run to its end, so the
        // weapon is reloaded. Any other row is an interruption, and the rounds stay as they were.
        if (R == cur->m_nextState) {
            if (w->CanReload()) {
                // If fire was let go during the reload, he takes the row for released fire and
                // does not go back into the attack.
                if (req->m_type == ActorState::TYPE_ATTACK && m_game != nullptr && !m_input.firing) {
                    const int t = GetActionForStateTrigger(R, 3, 19);
                    if (t >= 0) R = t;
                }
            } else if (req->m_nextState >= 0) {
                // There was nothing to reload, so the successor is skipped in favour of the row
                // that follows it.
                R = req->m_nextState;
            }
            req = Row(R);
            w->ReloadWeapon();
        } else {
            // The interrupting row can reload too, so the reload starts over from there. m_state
            // is moved to R before the call so that it starts from the row asked for.
            if (req->m_reloadState >= 1 && !m_zoomChanging && w->CanReload()) {
                m_state = R;
                EnterReload(false);
                return;
            }
            const int sound = WeaponTypeValue(w->m_type, WCOL_RELOAD_SOUND);
            // One reload row following another keeps the sound going; any other row cuts it off.
            if (req->m_kind != ActorState::KIND_RELOAD && sound != -1 && m_game != nullptr) {
                m_game->StopEntitySfx(sound, m_levelIndex);
            }
        }
    }
    // Zoom re-entry.
    if (m_inZoom && IsZoomReentry(R)) {
        // EnterZoom is run as if from outside the zoom, which is why m_inZoom is cleared and
        // m_state lent the new row. If it chose another state, the request is settled. Otherwise
        // the old state is put back, because the leave rules below still need to see it.
        const int kept = m_state;
        m_state = R;
        m_inZoom = false;
        EnterZoom();
        if (m_state != R) return;
        m_state = kept;
    }
    // Fire released at low cover.
    if (cur->m_type == ActorState::TYPE_HURT && req->m_type == ActorState::TYPE_ATTACK && m_game != nullptr &&
        !m_input.firing) {
        // The side of the row asked for decides where he ends up: 30 for side 0, 31 for side 1,
        // and the row's own released-fire action for the rest.
        if (req->m_side == 0) {
            R = 30;
        } else if (req->m_side == 1) {
            R = 31;
        } else {
            const int t = GetActionForStateTrigger(R, 3, 19);
            if (t >= 0) R = t;
        }
        req = Row(R);
    }
    // Vehicles.
    if (m_game != nullptr) {
        MCJeep* jeep = m_game->m_mcJeep;
        // The step from 326 to 327 hands control to the jeep. The driver is recorded before the
        // switch, so the jeep already has him when it takes over.
        if (jeep != nullptr && m_state == 326 && R == 327) {
            jeep->m_driverIndex = m_levelIndex;
            m_game->SwitchControl(jeep, false);
            jeep->SetCamera(0, -1);
        }
        NPC* vehicle = nullptr;
        // Leaving row 331 or 216 frees the gun on the jeep or the tank. Just the mounted bit is
        // cleared, so the vehicle's other flags survive, and an index that names no such vehicle
        // leaves the pointer null.
        if (m_state == 331 && m_mgJeep != -1) vehicle = dynamic_cast<NPC*>(m_game->EntityAt(m_mgJeep));
        if (m_state == 216 && m_mgTank != -1) vehicle = dynamic_cast<NPC*>(m_game->EntityAt(m_mgTank));
        if (vehicle != nullptr) vehicle->m_flags &= ~static_cast<uint32_t>(kVehicleMountedBit);
        if (m_state == 216 && R == STATE_IDLE) {
            // A soldier still on the tank's gun goes to row 189 and stays up there; otherwise
            // control passes to the tank. The nested call cannot loop, because it asks for 189 and
            // this branch needs idle.
            if (IsOnTankMG()) {
                SetState(189, m_yaw);
                return;
            }
            MCTank* tank = m_game->m_mcTank;
            if (tank != nullptr) {
                m_game->SwitchControl(tank, false);
                tank->SetCamera(0, -1);
            }
        }
    }
    // Exit cover.
    if (IsInExitCover(R)) {
        if (R == 144) req->m_displayYawOffset = 180.0f;
        if (R == 145) req->m_displayYawOffset = -180.0f;
        // Steps him 30 units back against the cover's yaw, clear of the wall. With a cover yaw of
        // 0, x drops by 30 and y stays.
        m_pos->x -= 30.0f * Math::Cos(m_coverYaw);
        m_pos->y -= 30.0f * Math::Sin(m_coverYaw);
    }
    // High-cover shot guard.
    if ((R == 110 || R == 111) && !CheckShootFromHighCover(R)) return;
    // Leaving side effects.
    if (m_state == 244 && m_coverEntityIdx >= 0) {
        // Leaving row 244 takes him back behind the cover he threw from. The cover and face are
        // copied before ExitFromCover can clear them, then he is put at the saved place and sent
        // into the same cover. If that works, the cover check has set the state; if not, m_state
        // is put back and the request goes on.
        const int cover = m_coverEntityIdx;
        const int face = m_coverFaceIdx;
        ExitFromCover(false);
        m_state = STATE_IDLE;
        *m_pos = *m_savedCoverPos;
        m_yaw = m_coverYaw;
        if (CheckEnterCover(cover, true, m_coverSide, face)) return;
        m_state = previous;
    }
    // Row 190 is the one in which the fixed gun's animation runs. It is stopped before the ExitMG
    // call further down, while m_mgWaypoint still names the gun.
    if (m_mgWaypoint != -1) {
        if (R == 190 && m_state != 190) StartMgAnimation();
        if (m_state == 190 && R != 190) StopMgAnimation();
    }
    if (R == 278 && m_state != 278) StartFlakFireAnimation();
    if (m_mgWaypoint != -1 && IsInFixedMGMode(m_state) && !IsInFixedMGMode(R)) ExitMG(false);
    if (m_flakWaypoint != -1 && IsInFlakMode(m_state) && !IsInFlakMode(R)) ExitFlak(false);
    if (m_pendingGrenade != -1 && !IsGrenadeState(R)) ResetThrowGrenade();
    if (m_state == 300) ExitMelee();
    if (m_isControlled && !CinematicRunning(m_game)) SetCamera(R, previous);
    // Row 19 is the one that dying requests are turned into above. The follow times are cleared
    // along with the start of slow motion.
    if (R == 19 || R == 23) {
        EnterSlowMotion(0.5f);
        if (m_game != nullptr) m_game->m_redOverlay = 0.0f;
        m_cameraFollowTime = m_bodyFollowTime = 0;
    }
    // This is the row being left, so the test below catches the moment of going into or out of an
    // attack and not each change between attack rows.
    ActorState* now = Row(-1);
    JeepNPC* mgJeep = dynamic_cast<JeepNPC*>(m_game->EntityAt(m_mgJeep));
    if (req->m_type == ActorState::TYPE_ATTACK && now->m_type != ActorState::TYPE_ATTACK) {
        // Makes sure a quick tap still fires: UpdateAttack honours this flag once even if the
        // button has been released by then.
        m_forceFire = true;
        if (w != nullptr) w->m_firstShot = true;
        if (mgJeep != nullptr) mgJeep->StartFireAnimation();
    } else if (req->m_type != ActorState::TYPE_ATTACK && now->m_type == ActorState::TYPE_ATTACK) {
        if (w != nullptr) w->m_attackShots = 0;
        if (mgJeep != nullptr) mgJeep->StopFireAnimation();
    }
    if (m_state == 144 || m_state == 145 || m_state == 100 || m_state == 101) ExitFromCover(true);
    // Weapon change in progress.
    if (IsChangingWeapon(m_state)) {
        // The swap happens between the two halves of the change, when the first part gives way to
        // a row outside it.
        if (IsChangingWeaponFirstPart(m_state) && !IsChangingWeaponFirstPart(R)) {
            SetCurrentWeapon(m_nextWeapon, false, true);
            if (m_game != nullptr) m_game->ResetWeaponScroll();
        } else if (!IsChangingWeapon(R) && m_inZoom) {
            if (CurrentWeaponClass() == WCLASS_FLAME_THROWER) {
                const int kept = m_state;
                ExitZoom(true);
                if (m_state != kept) return;
            }
            if (!IsZoomState(R)) {
                if (req->m_zoomState >= 0) {
                    R = req->m_zoomState;
                    req = Row(R);
                } else {
                    ExitZoom(false);
                }
            }
        }
    }
    // The yaw.
    if (Row(-1)->m_type == ActorState::TYPE_PATH) m_bodyFollowTime = 3000;
    // Behind high cover the yaw asked for is ignored: he faces along the cover, or along the
    // camera while zoomed. The transitions are excepted and take the caller's yaw.
    if (IsInHighCover(R) && !IsInHighCoverTransition(R)) {
        m_yaw = m_inZoom ? m_cameraYaw : m_coverYaw;
    } else {
        m_yaw = Y;
    }
    // Carried-weapon model.
    if (m_inZoom && m_actorWeapon != nullptr) {
        // While zoomed, model 0 is used for reloading and model 1 otherwise. It is switched on the
        // way into and out of the reload, not on each change of row.
        const bool reloadNow = req->m_kind == ActorState::KIND_RELOAD;
        const bool reloadBefore = Row(-1)->m_kind == ActorState::KIND_RELOAD;
        if (reloadNow && !reloadBefore) m_actorWeapon->SetCurrentModel(0);
        if (!reloadNow && reloadBefore) m_actorWeapon->SetCurrentModel(1);
    }
    // Rotate-transition remainder.
    ActorState* prev = Row(previous);
    // A turn at high cover that is cut short still has to bring him to where it leads, so the
    // missing distance is added at once. With 80 planned and 50 travelled he is moved 30. Hit and
    // dying rows leave him where he is, and root motion is excluded because it does not follow the
    // planned displacement.
    if (IsInHighCoverRotateTransition(previous) && req->m_kind != ActorState::KIND_HIT &&
        req->m_kind != ActorState::KIND_DYING && !m_rootMotion && m_displacement != 0.0f &&
        m_displacement != m_travelled) {
        const float dir = Math::AddAngle(m_coverYaw, prev->m_dirOffset);
        const float left = m_displacement - m_travelled;
        m_pos->x += left * Math::Cos(dir);
        m_pos->y += left * Math::Sin(dir);
    }
    // Entering the row.
    GLObjAnimation3D* first = m_models != nullptr && m_models[m_modelVariant] != nullptr ? m_models[m_modelVariant][0] : nullptr;
    // A dead row starts no animation: playback is stopped, so the body keeps the pose it died in.
    if (req->m_kind == ActorState::KIND_DEAD) {
        if (first != nullptr && first->m_pRenderObject != nullptr) {
            first->m_pRenderObject->m_player.m_channel.m_playing = 0;
            first->m_pRenderObject->m_player.m_channel.m_flags |= 4;
        }
        m_displacement = 0.0f;
        m_state = R;
    } else {
        m_state = R;
        // ChooseAnim overwrites this entry with the one for the current weapon. The original is
        // needed twice below: the displacement is set from it, and it is put back into the shared
        // row.
        const int firstAnim = req->m_animCount > 0 && req->m_anims != nullptr ? req->m_anims[0] : -1;
        const int variantBefore = m_modelVariant;
        const bool firstPerson = m_game != nullptr && m_game->m_firstPersonOption;
        // The first-person model needs animations for this row and no running cinematic, besides
        // the option or the zoom.
        m_modelVariant = HasFirstPersonAnimation(R) && !CinematicRunning(m_game) && (firstPerson || m_inZoom) ? 1 : 0;
        ChooseAnim();
        const int chosen = req->m_animCount > 0 && req->m_anims != nullptr ? req->m_anims[0] : -1;
        // The animation is not restarted when model and animation are unchanged in a low-numbered
        // or reload row, so going from one to the other does not make it jump. Changes made while
        // scanning events during a throw or weapon change also let it run on.
        const bool keep = (m_modelVariant == variantBefore && m_stateAnimId == chosen &&
                           (R < 14 || req->m_kind == ActorState::KIND_RELOAD)) ||
                          (m_scanningEvents && (IsInThrowGrenade(previous) || IsChangingWeapon(previous)));
        if (!keep) {
            SetStateAnim(false, false, false, req->m_kind == ActorState::KIND_DYING);
            if (m_actorWeapon != nullptr) m_actorWeapon->SetAnim(m_actorWeapon->m_anim, true);
        }
        SetDisplacement(firstAnim);
        if (req->m_animCount > 0 && req->m_anims != nullptr) req->m_anims[0] = firstAnim;
    }
    // The new row chooses its own state sound.
    m_stateSoundIndex = -1;
    // Dash.
    const int phase = m_dashFlags & 0xFF;
    // The low byte of the dash flags is its phase. Reaching a cover ends the dash in any phase;
    // the others move on as the row they waited for is entered.
    if (phase != 0 && IsInCover(-1)) {
        ExitDash(false);
    } else if (phase == 3 && previous == 16) {
        EnterOrExitDash();
    } else if (phase == 5) {
        const float off = prev->m_dirOffset;
        // The direction of the row just left picks the side: an offset of 45 adds 25 degrees to
        // the yaw, while -45 or 135 takes 25 off.
        m_yaw = off < 0.0f || off > 90.0f ? Math::SubAngle(m_yaw, 25.0f) : Math::AddAngle(m_yaw, 25.0f);
        EnterOrExitDash();
    } else if (phase == 6) {
        EnterOrExitDash();
    }
    // After a vault.
    if (m_vaultCoverIdx >= 0 && previous == 184 && CheckEnterCover(m_vaultCoverIdx, false, 0, -1)) return;
    // Throwing rows keep the cover although he is not in a cover row, so that the rule for leaving
    // row 244 can bring him back to it.
    if (m_coverEntityIdx >= 0 && !IsInCover(-1) && !IsInThrowGrenade(-1)) ExitFromCover(false);
    if (IsInCrouchState(-1) && !IsInCrouchState(previous)) {
        m_extent->z = kCrouchHeight;
        m_size->z = kCrouchHeight;
    } else if (!IsInCrouchState(-1) && IsInCrouchState(previous)) {
        // Crouching has overwritten m_size, so the standing height is taken from the actor data.
        // Without it the present height is kept.
        const float standing = m_actorData != nullptr ? m_actorData->m_size.z : m_size->z;
        m_extent->z = standing;
        m_size->z = standing;
        SetCrouchOffsetSpeed(false);
    }
    w = CurrentWeapon();
    if (CurrentWeaponClass() == WCLASS_LAUNCHER && m_actorWeapon != nullptr && w != nullptr) {
        // The launcher's mesh 1 disappears once the clip is empty and comes back as soon as a
        // reload begins.
        m_actorWeapon->ShowMesh(1, w->HasBulletsInClip() || IsReloading(-1));
    }
    if (InFirstPersonView() && IsInHighCover(-1) && !IsInHighCoverTransition(-1)) m_yaw = m_cameraYaw;
    if (m_state == 110 || m_state == 111) *m_savedCoverPos = *m_cameraTarget;
}

// ---- movement and obstacle avoidance ----

void MC::UpdateMove() {
    // The releases of stick and trigger are handled first because they can change the row, then he
    // is moved, then the mounted guns are served, and the ammunition is looked at last.
    if (m_game == nullptr) return;
    ActorState* s = Row(-1);
    if (s == nullptr) return;
    // Movement released.
    if (!m_game->m_isMoving && !IsInDashMode() && m_game->m_inputEnabled && !CinematicRunning(m_game) &&
        (s->m_kind == ActorState::KIND_MOVE || s->m_kind == ActorState::KIND_MOVE2)) {
        // The row's own table says where he stops; -1 means it has no such action and he stays in
        // it.
        const int t = GetActionForStateTrigger(-1, 3, 22);
        if (t >= 0) {
            SetState(t, m_yaw);
            s = Row(-1);
        }
    }
    // Attack ended.
    if (!m_input.firing && s->m_type == ActorState::TYPE_ATTACK) {
        // The model is advanced before the test so that the end is judged on its current time. The
        // attack row is left when its animation has finished, so the last shot plays out.
        GLObjAnimation3D* first = ModelPartOf(m_modelVariant);
        if (first != nullptr) first->Update(m_animSpeed, true);
        if (IsAnimEnding()) {
            const int t = GetActionForStateTrigger(-1, 3, 19);
            if (t >= 0) {
                SetState(t, m_yaw);
                s = Row(-1);
            }
        }
    }
    // Out of the rows that carry him, the vault's cover is forgotten.
    if (s->m_type != ActorState::TYPE_PATH) m_vaultCoverIdx = -1;
    // The stick turns him only in the moving, crouching, zoomed, throwing and weapon-change rows.
    const int st = m_state;
    const bool steering = (st >= 3 && st <= 14) || (st >= 25 && st <= 28) || (st >= 149 && st <= 179) ||
                          (st >= 259 && st <= 271) || st == 183 || IsInThrowGrenade(-1) || IsChangingWeapon(-1);
    if (!steering) m_stickYawOffset = 0.0f;
    // The movement, then the mounted guns.
    UpdateMoveTopView();
    UpdateMG();
    UpdateFlak();
    UpdateMConTankMG();
    UpdateMConJeepMG();
    // Automatic reload.
    Weapon* w = CurrentWeapon();
    if (w == nullptr || !w->HasBullets()) {
        UpdateEmptyWeapon();
        return;
    }
    // Standing rows in which the automatic reload may start.
    const bool idleState = st == 0 || st == 147 || st == 29 || st == 30 || st == 31 || st == 104 || st == 105;
    const bool touching = (m_game->m_leftJoystick != nullptr && m_game->m_leftJoystick->m_touchIdx >= 0) ||
                          (m_game->m_rightJoystick != nullptr && m_game->m_rightJoystick->m_touchIdx >= 0);
    // The time counts up while he stands in such a row with no key down and no stick touched.
    // Doing anything else with a clip that could be refilled starts the wait over.
    if (w->CanReload() && m_input.keysCurrent == 0 && !touching && idleState && !IsInMelee() &&
        !IsInHeadShotSpecialEffect() && !IsInSniperZoom() && !m_game->IsMultiplayerGame()) {
        m_autoReloadTime += m_game->m_frameTime;
        const int clipSize = WeaponTypeValue(w->m_type, WCOL_CLIP);
        ActorState* row = Row(-1);
        // Half a clip or less is required, by whole-number division: a clip of 30 is refilled from
        // 15 rounds down, a clip of 7 from 3.
        if (m_autoReloadTime > 2000 && row->m_reloadState >= 0 && clipSize > 0 && w->m_bulletsInClip <= clipSize / 2) {
            EnterReload(true);
        }
    } else if (w->CanReload()) {
        m_autoReloadTime = 0;
    }
}

// The weapon change of an empty weapon: in low cover only in the rows that allow it,
// elsewhere once the current animation has ended.
void MC::UpdateEmptyWeapon() {
    Weapon* w = CurrentWeapon();
    if (w == nullptr || w->HasBullets() || IsInThrowGrenade(-1) || m_previousWeapon < 0) return;
    if (IsInLowCover(-1)) {
        if (m_state != 30 && m_state != 31 && m_state != 67 && m_state != 68) return;
    } else if (!IsAnimEnding()) {
        return;
    }
    const int before = m_currentWeapon;
    // Chosen before the state change, because SetState takes m_nextWeapon at the end of the first
    // part of the change.
    m_nextWeapon = GetBestWeapon();
    ActorState* s = Row(-1);
    // A row without a change animation swaps on the spot and drops the zoom; the others go through
    // their change row, and the swap follows later.
    if (s->m_weaponChangeState < 0) {
        SetCurrentWeapon(m_nextWeapon, false, true);
        ExitZoom(true);
    } else {
        SetState(s->m_weaponChangeState, m_yaw);
    }
    Weapon* now = CurrentWeapon();
    // w is still the empty weapon here. If the swap has already happened, its target position is
    // carried over so that the aim does not jump.
    if (m_currentWeapon != before && now != nullptr) now->m_targetPos = w->m_targetPos;
}

// Moves first, which can change the row or the weapon, so the weapon is fetched afterwards.
// Grenades are not fired from here. An empty clip with rounds left does nothing; no rounds at all
// asks for another weapon if the row could reload.
void MC::UpdateAttack() {
    UpdateMove();
    Weapon* w = CurrentWeapon();
    if (w == nullptr || w->IsGrenade() || m_game == nullptr) return;
    if (!m_input.firing && !m_forceFire) return;
    m_forceFire = false;
    if (w->HasBulletsInClip()) {
        w->FireWeapon();
    } else if (!w->HasBullets() && Row(-1)->m_reloadState >= 0) {
        TryChangeWeapon(-1, 0);
    }
}

void MC::UpdateMoveTopView() {
    if (IsInHighCover(-1)) {
        UpdateHighCoverTopView();
    } else if (IsInLowCover(-1)) {
        UpdateLowCoverTopView();
    } else {
        UpdateDefaultTopView();
    }
}

// Part 0 of a model variant, or null for a variant the actor does not have.
GLObjAnimation3D* MC::ModelPartOf(int variant) {
    if (m_models == nullptr || m_actorData == nullptr || variant < 0 || variant >= m_actorData->m_variantCount) return nullptr;
    return m_models[variant] != nullptr ? m_models[variant][0] : nullptr;
}

void MC::UpdateDefaultTopView() {
    if (m_game == nullptr) return;
    CheckForMelee();
    // A dash in phase 1 that did not start running before its time ran out is given up.
    if ((m_dashFlags & 0xFF) == 1 && (m_dashFlags & kDashRunning) == 0 && m_dashTime < 0) ExitDash(false);
    const float startX = m_pos->x, startY = m_pos->y;
    float step = 0.0f, dx = 0.0f, dy = 0.0f;
    ActorState* s = Row(-1);
    const bool carried = s != nullptr && s->m_type == ActorState::TYPE_PATH;
    // A row that carries him by its animation follows the cover's yaw, so the stick cannot bend
    // its path.
    if (carried) m_yaw = m_coverYaw;
    ComputeDisplacement(step, dx, dy, m_game->m_frameTime);
    // With root motion the step is measured from m_anchor and not from where he was drawn.
    if (m_rootMotion) *m_pos = *m_anchor;
    dx += m_push.x;
    dy += m_push.y;
    // The push fades by 150/256 on each call, whatever the frame time: 10 becomes about 5.9, then
    // 3.4.
    m_push.x = m_push.x * 150.0f / 256.0f;
    m_push.y = m_push.y * 150.0f / 256.0f;
    m_pos->x += dx;
    m_pos->y += dy;
    float height = carried ? m_pos->z : GetTerrainHeight(m_pos->x, m_pos->y, m_pos->z, true, true);
    const int phase = m_dashFlags & 0xFF;
    const float startZ = m_pos->z;
    // Puts him back at the start of the step. The refused distance comes off m_anchor as well, or
    // root motion would carry him into the obstacle on the next frame. A dash in phase 1 or 2 ends
    // here.
    auto undoStep = [&]() {
        if (m_rootMotion) {
            m_anchor->x -= m_pos->x - startX;
            m_anchor->y -= m_pos->y - startY;
        }
        m_pos->x = startX;
        m_pos->y = startY;
        if (phase == 1 || phase == 2) ExitDash(true);
    };
    // Missing ground and a height difference beyond the limit are treated alike, upwards and
    // downwards, so he neither climbs a wall nor walks off a ledge.
    if (height == kNoGround || std::fabs(height - m_pos->z) > kMaxStepHeight) {
        undoStep();
        height = m_pos->z;
    } else if (!carried) {
        // The height is set before the collision test, so volumes are checked against where he
        // will stand.
        m_pos->z = height;
        int blocker = IsCollidingGeometry(17, -1);
        // A volume he is already inside does not block him as long as the step takes him no
        // deeper.
        if (blocker >= 0 && StepLeavesSolids(startX, startY, startZ)) blocker = -1;
        if (blocker >= 0 && m_state != 192) {
            height = HandleBlock(blocker, startX, startY, dx, dy);
        } else if (blocker < 0 && StepsIntoParkedVehicle(startX, startY)) {
            undoStep();
            // The height was changed for the collision test above, so it has to be put back along
            // with x and y.
            m_pos->z = startZ;
            height = startZ;
        }
    }
    // On a mounted gun the height is not written here. The anchor follows the ground so that the
    // next root motion step starts level with him.
    if (!IsInMGMode(-1) && !IsInFlakMode(-1) && height != kNoGround) {
        m_pos->z = height;
        m_anchor->z = height;
    }
}

// The player's parked jeep and tank stand in the soldier's way: a step that takes him into
// one, or deeper into it, is refused. Stepping out of it (as after leaving it) is not.
bool MC::StepsIntoParkedVehicle(float startX, float startY) {
    if (m_game == nullptr || m_pos == nullptr) return false;
    MCActor* const vehicles[] = {m_game->m_mcJeep, m_game->m_mcTank};
    for (MCActor* v : vehicles) {
        if (v == nullptr || v == m_game->m_player || !v->m_active || v->m_pos == nullptr) continue;
        if (!IsColliding(v, true)) continue;
        // Squared distances are enough for the comparison. A sideways step that keeps the distance
        // equal is let through.
        const float before = Math::GetDistance2(startX, startY, v->m_pos->x, v->m_pos->y);
        const float after = Math::GetDistance2(m_pos->x, m_pos->y, v->m_pos->x, v->m_pos->y);
        if (after < before) return true;
    }
    return false;
}

namespace {

// How far a point lies outside a solid's outline on the ground (negative inside it).
float ClearanceOf(Entity& solid, float x, float y) {
    // Takes the distance to the nearest of the four edges and makes it negative inside the ring.
    // In a square 200 wide the centre gives -100, and a point 30 outside an edge gives 30. Solids
    // without corners count as circles.
    if (solid.m_corners != nullptr && solid.m_cornerCount >= 4) {
        float nearest2 = 1e30f;
        for (int i = 0; i < 4; ++i) {
            C3DVector const& a = *solid.m_corners[i];
            C3DVector const& b = *solid.m_corners[(i + 1) % 4];
            const float ex = b.x - a.x, ey = b.y - a.y;
            const float len2 = ex * ex + ey * ey;
            // t is where the point falls along the edge, held between 0 and 1 so that beyond a
            // corner the corner itself counts. An edge of no length is treated as a point, which
            // avoids dividing by zero.
            float t = len2 > 0.0f ? ((x - a.x) * ex + (y - a.y) * ey) / len2 : 0.0f;
            t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
            const float dx = a.x + t * ex - x, dy = a.y + t * ey - y;
            nearest2 = std::fmin(nearest2, dx * dx + dy * dy);
        }
        const float d = std::sqrt(nearest2);
        return Entity::IsInBaseRing(solid.m_corners, x, y) ? -d : d;
    }
    return std::sqrt(Math::GetDistance2(x, y, solid.m_pos->x, solid.m_pos->y)) - solid.m_radius;
}

}  // namespace

// A soldier standing inside solids (set down in one, or wedged between two) can always step
// out again: a step that enters no solid he was clear of and takes him no deeper into any he
// stands in is not blocked by them. Asked with the soldier at the step's end.
bool MC::StepLeavesSolids(float fromX, float fromY, float fromZ) {
    PathManager* paths = m_game != nullptr ? m_game->m_pathManager : nullptr;
    if (paths == nullptr) return false;
    VisibilityBox::sVBFlags* mine = nullptr;
    if (VisibilityBox::m_vbFlags != nullptr && m_visBoxId >= 0 && m_visBoxId < paths->m_visBoxCount)
        mine = &VisibilityBox::m_vbFlags[m_visBoxId];
    // The collision test works on the soldier's own position, so m_pos is moved to and fro for
    // each solid and set back to the end of the step before returning.
    const C3DVector end = *m_pos;
    bool leaves = true;
    for (int i = 0; i < paths->m_collidableCount && leaves; ++i) {
        CollisionGeometry* g = paths->m_collidables[i];
        // The same filter as in IsCollidingGeometry, so both look at the same set of volumes.
        if (g == nullptr || !g->m_enabled || (mine != nullptr && !g->m_visBoxes.intersects(mine))) continue;
        *m_pos = end;
        if (!IsColliding(g, true)) continue;
        const float clearanceAfter = ClearanceOf(*g, end.x, end.y);
        m_pos->Set(fromX, fromY, fromZ);
        // He must have been touching this solid at the start and be no deeper in it now. From -20
        // to -15 is a step out, from -15 to -20 is not. The small margin keeps rounding from
        // blocking a step along the wall.
        leaves = IsColliding(g, true) && ClearanceOf(*g, fromX, fromY) <= clearanceAfter + 0.001f;
    }
    *m_pos = end;
    return leaves;
}

// A step blocked by the collision volume G: enter a cover, vault it or slide along it.
// Returns the height the soldier stands at.
float MC::HandleBlock(int G, float startX, float startY, float dx, float dy) {
    // He is put back at the start because a slide is measured from there; the blocked place is
    // kept for the dash, which looks for cover from the point of contact.
    const float blockedX = m_pos->x, blockedY = m_pos->y;
    m_pos->x = startX;
    m_pos->y = startY;
    const int phase = m_dashFlags & 0xFF;
    bool handled = false;
    bool stopped = false;
    if (phase == 2) {
        const float keptYaw = m_yaw;
        m_pos->x = blockedX;
        m_pos->y = blockedY;
        // A dash first tries the cover it was aimed at, telling the check whether that is what he
        // ran into, and then the volume in the way. If neither takes him, position and yaw are put
        // back, since the attempts may have changed them.
        handled = CheckEnterCover(m_dashCoverIdx, m_dashCoverIdx == G, 0, -1) ||
                  (m_dashCoverIdx != G && CheckEnterCover(G, false, 0, -1));
        if (!handled) {
            m_pos->x = startX;
            m_pos->y = startY;
            m_yaw = keptYaw;
        }
    } else if (m_game->IsMultiplayerGame()) {
        // The key time is set to 500 for the length of the check and then put back, so the running
        // count is not disturbed.
        const int keptKeyTime = m_coverKeyTime;
        m_coverKeyTime = 500;
        if (CheckJumpOverLowCover(G, 184, false)) m_vaultCoverIdx = G;
        m_coverKeyTime = keptKeyTime;
    } else {
        handled = CheckJumpOverLowCover(G, -1, true);
        if (handled && m_state == 184) m_vaultCoverIdx = G;
    }
    if (!handled) {
        if (m_rootMotion) {
            // Root motion does not slide: the step comes off the anchor and he counts as stopped.
            m_anchor->x -= dx;
            m_anchor->y -= dy;
            stopped = true;
        } else {
            float sx = dx, sy = dy;
            // A result of -1 means he has already been moved to the end of the slide, with sx and
            // sy holding the step that was taken. The ground is then looked up at that place.
            if (TryAvoidingObstacles(sx, sy, G, 17) == -1) {
                const float h = GetTerrainHeight(m_pos->x, m_pos->y, m_pos->z, true, true);
                if (h == kNoGround || std::fabs(h - m_pos->z) >= kMaxStepHeight) {
                    m_pos->x = startX;
                    m_pos->y = startY;
                    // The lookup was made at a place he is not staying at, so what it cached must
                    // not be used for the next one.
                    ResetHeightCache();
                } else {
                    m_pos->z = h;
                }
                // A slide shorter than 10 on both axes counts as standing still, which is what
                // ends a dash in phase 2.
                stopped = std::fabs(sx) < 10.0f && std::fabs(sy) < 10.0f;
            } else {
                stopped = true;
            }
        }
        if (stopped && phase == 2) ExitDash(true);
    }
    return m_pos->z;
}

// Adds to dx and dy and does not set them, so the caller starts them at zero.
void MC::ComputeDisplacement(float& step, float& dx, float& dy, int time) {
    GLObjAnimation3D* first = ModelPartOf(m_modelVariant);
    if (!m_rootMotion) {
        const float playback = first != nullptr && first->m_totalTime > 0 ? first->m_invTotalTime : 0.0f;
        // The row's displacement is spread over the length of its animation: 200 over a length of
        // 1000, at normal speed and factor, gives 10 for a time of 50. Without a model or a length
        // he does not move.
        step = m_displacement * m_displacementFactor * m_animSpeed * static_cast<float>(time) * playback;
    } else if (first != nullptr) {
        // With root motion the animation is advanced here, and the step is the length of what it
        // moved on the ground. Its direction still comes from the yaw below.
        first->Update(m_animSpeed, true);
        m_updatedAnimId = first->m_curAnimId;
        C3DVector d;
        first->GetAnimDisplacement(1, d);
        if (std::fabs(d.y) < 0.001f) {
            step = std::fabs(d.x);
        } else {
            step = d.x * d.x + d.y * d.y;
            if (step > 0.001f) step = std::sqrt(step);
        }
    }
    // Without a step the sine and cosine keep their last values, which TryAvoidingObstacles uses
    // to find the sideways direction.
    if (step == 0.0f) return;
    const float dir = Math::AddAngle(m_yaw, m_moveDirOffset + m_stickYawOffset);
    m_moveSin = Math::Sin(dir);
    m_moveCos = Math::Cos(dir);
    dx += m_moveCos * step;
    dy += m_moveSin * step;
    // SetState compares this sum with the planned displacement to work out what is left of an
    // interrupted turn.
    m_travelled += step;
}

// Looks for a way round the blocker. On -1 he already stands at the new place, and dx and dy hold
// the step taken. Otherwise the result is the last thing in the way, or -2 for the ground, and dx
// and dy are unchanged.
int MC::TryAvoidingObstacles(float& dx, float& dy, int blocker, int kind) {
    if (dx == 0.0f && dy == 0.0f) return blocker;
    // Half the summed step is the length of the slide: (8, 4) gives 6.
    const float m = (std::fabs(dx) + std::fabs(dy)) * 0.5f;
    int result = -2;
    CollisionGeometry* g = dynamic_cast<CollisionGeometry*>(m_game->EntityAt(blocker));
    if (g != nullptr && g->m_corners != nullptr && g->m_cornerCount >= 4) {
        C3DVector wanted(dx, dy, 0.0f), point;
        int face = -1;
        // The first choice is to slide along the face he hits. The edge is scaled to the slide
        // length and turned round if it points against his movement: a step of (8, 4) on a face
        // running along x gives (6, 0), even if its corners are listed the other way.
        if (g->GetClosestFace(this, wanted, point, face) > 0.0f && face >= 0 && face < 4) {
            C3DVector const& a = *g->m_corners[face];
            C3DVector const& b = *g->m_corners[(face + 1) % 4];
            float ex = b.x - a.x, ey = b.y - a.y;
            const float len = std::sqrt(ex * ex + ey * ey);
            if (len > 0.0f) {
                ex = ex / len * m;
                ey = ey / len * m;
                if (ex * dx + ey * dy < 0.0f) {
                    ex = -ex;
                    ey = -ey;
                }
                if (IsValidPositionAvoidObstacles(ex, ey, result, kind)) {
                    dx = ex;
                    dy = ey;
                    return -1;
                }
            }
        }
    }
    // Without a usable face the step is bent to one side, then to the other, and then cut down to
    // x or y alone. Moving along x by 8 tries (8, 4), (8, -4) and (8, 0).
    const float px = -m_moveSin * m, py = m_moveCos * m;
    if (IsValidPositionAvoidObstacles(dx + px, dy + py, result, kind)) {
        dx += px;
        dy += py;
    } else if (IsValidPositionAvoidObstacles(dx - px, dy - py, result, kind)) {
        dx -= px;
        dy -= py;
    } else if (IsValidPositionAvoidObstacles(dx, 0.0f, result, kind)) {
        dy = 0.0f;
    } else if (IsValidPositionAvoidObstacles(0.0f, dy, result, kind)) {
        dx = 0.0f;
    }
    return result;
}

// On success he is left standing at the new place, so a caller must not apply the step a second
// time. On failure x, y and the terrain cache go back. result tells why: -2 for the ground, 0 or
// more for the volume or actor hit.
bool MC::IsValidPositionAvoidObstacles(float dx, float dy, int& result, int kind) {
    const float x = m_pos->x, y = m_pos->y;
    // The height lookup can move the cached patch and face, so they are kept to match the old
    // place again after a failed try.
    const int patch = m_cachedPatch, face = m_cachedFace;
    m_pos->x += dx;
    m_pos->y += dy;
    const float h = GetTerrainHeight(m_pos->x, m_pos->y, m_pos->z, true, true);
    if (h == kNoGround || std::fabs(h - m_pos->z) > kMaxStepHeight) {
        result = -2;
    } else {
        const float z = m_pos->z;
        m_pos->z = h;
        result = IsCollidingGeometry(kind, -1);
        if (result >= 0 && kind == 17 && StepLeavesSolids(x, y, z)) result = -1;
        if (result < 0) return true;
    }
    m_pos->x = x;
    m_pos->y = y;
    m_cachedPatch = patch;
    m_cachedFace = face;
    return false;
}

// Gives the level index of the first thing he touches, or -1. Kind 17 tests the solids alone, kind
// 2 the actors alone, and other kinds test solids and then actors. The entity named by ignore is
// passed over.
int MC::IsCollidingGeometry(int kind, int ignore) {
    if (m_game == nullptr) return -1;
    PathManager* paths = m_game->m_pathManager;
    if (kind != 2 && paths != nullptr) {
        // Left null when he has no valid visibility box, and then each enabled solid is tested;
        // otherwise those sharing no box with him are skipped.
        VisibilityBox::sVBFlags* mine = nullptr;
        if (VisibilityBox::m_vbFlags != nullptr && m_visBoxId >= 0 && m_visBoxId < paths->m_visBoxCount) {
            mine = &VisibilityBox::m_vbFlags[m_visBoxId];
        }
        for (int i = 0; i < paths->m_collidableCount; ++i) {
            CollisionGeometry* g = paths->m_collidables[i];
            if (g == nullptr || !g->m_enabled) continue;
            if (mine != nullptr && !g->m_visBoxes.intersects(mine)) continue;
            if (g->m_levelIndex != ignore && IsColliding(g, true)) return g->m_levelIndex;
        }
    }
    if (kind == 17 || m_game->m_npcPool == nullptr) return -1;
    for (int i = 0; i < m_game->m_npcPoolSize; ++i) {
        Actor* a = m_game->m_npcPool[i];
        if (a == nullptr || a == this || !a->m_enabled) continue;
        // Dead and not yet spawned actors stay in the pool but do not stand in the way.
        if (a->m_state == STATE_DEAD || a->m_state == STATE_UNSPAWNED) continue;
        if (a->m_levelIndex != ignore && IsColliding(a, true)) return a->m_levelIndex;
    }
    return -1;
}
