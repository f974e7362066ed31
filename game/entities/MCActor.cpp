/*
 * Runs the player-controlled actor, on foot or in a vehicle: per-frame update, key-driven state
 * changes, checkpoint record, weapon inventory, camera limits, melee search and attached
 * particles. PreProcess turns key bits into state changes through the current state's event table,
 * while Update moves the camera, weapon, life and death handling along. Much of it turns on
 * CurrentState(-1), the record of the state the actor is in, and on m_currentWeapon, an index into
 * m_weapons. SetWeapons needs m_actorData in place, and a weapon must be selected after it,
 * because it leaves none current. Many operations are empty defaults here.
 */
#include "game/entities/MCActor.h"

#include <cmath>

#include "engine/C3DRenderObject.h"
#include "engine/GLObjAnimMgr.h"
#include "engine/GLObjAnimation3D.h"
#include "engine/GLObjModelMgr.h"
#include "engine/Math.h"
#include "game/Main.h"
#include "game/entities/EntityTemplates.h"
#include "game/entities/ActorData.h"
#include "game/entities/ActorWeapon.h"
#include "game/entities/KeldaFile.h"
#include "game/entities/KeldaParams.h"
#include "game/entities/MC.h"
#include "game/entities/NPC.h"
#include "game/entities/Soldier.h"
#include "game/gui/CinematicMgr.h"
#include "game/scene/CameraController.h"
#include "game/scene/EffectObjectMgr.h"
#include "game/scene/EffectsMgr.h"
#include "game/scene/ManualCamera.h"
#include "game/scene/ParticleEffect.h"
#include "game/scripting/PathManager.h"
#include "game/weapons/Bullet.h"
#include "game/weapons/FlameThrower.h"
#include "game/weapons/Weapon.h"
#include "platform/BufferStream.h"
#include "platform/System.h"
#include "platform/GameState.h"

namespace {


// State ids the player actor tests.

const int kHeroMeleeMask = 0x1001101;  // NPC flags that keep a soldier out of the melee search
// Melee distances are compared as squares, so the 600 reach becomes 360000 and the 1200 tank reach
// 1440000. The height limit is a plain difference in z.
const float kMeleeReach = 600.0f;
const float kMeleeReachTank = 1200.0f;
const float kMeleeHeight = 60.0f;
const float kThrowBackDistance2 = 40000.0f;  // 200 units in the plane
// These limits for the follow camera are the same as the default range in CheckPitch. Change both
// together, or following an entity could leave a pitch that CheckPitch then pulls back.
const float kFollowPitchLow = -26.0f, kFollowPitchHigh = 38.0f;
const float kOutOfCoverSpeed = 1.15f;

// UnlockWeapons and GetBestWeapon pass over these classes, so they are neither unlocked in bulk
// nor picked as the automatic replacement weapon.
bool IsMountedOrThrownClass(int c) {
    return c == WCLASS_GRENADE || c == WCLASS_FIXED_MG || c == WCLASS_FLAK || c == WCLASS_TANK_MG || c == WCLASS_JEEP_MG ||
           c == WCLASS_FLARE;
}

// In these states SetYaw ignores new yaw values and CanChangeAnimationSpeed answers no.
bool IsRiding(int state) { return state == 216 || state == 217 || state == 331 || state == 332; }

float Clampf(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

int TemplateOf(MCActor::Kind kind) {
    switch (kind) {
    case MCActor::KIND_GLIDER: return TPL_PLAYER_GLIDER;
    case MCActor::KIND_TANK: return TPL_PLAYER_TANK;
    case MCActor::KIND_JEEP: return TPL_PLAYER_JEEP;
    default: return TPL_PLAYER_SOLDIER;
    }
}

}  // namespace

// The four yaw values start out equal, so neither the body nor the camera has a turn to catch up
// with on the first frame. No weapons exist yet; SetWeapons creates them once the actor data is
// known.
MCActor::MCActor(Kind kind, KeldaFile* file, int levelIndex) : Actor(file, levelIndex) {
    m_templateId = TemplateOf(kind);
    m_cameraYaw = m_bodyYawTarget = m_bodyYaw = m_yaw;
    AllocateOwned();
}

MCActor::MCActor(Kind kind, int levelIndex) : MCActor(kind, nullptr, levelIndex) {}

MCActor::MCActor(int levelIndex) : MCActor(KIND_SOLDIER, nullptr, levelIndex) {}

// These three vectors are owned here and live as long as the actor. Other methods dereference them
// without a null check, so they must exist before anything else runs.
void MCActor::AllocateOwned() {
    m_followOffset = new C3DVector();
    m_cameraTarget = new C3DVector();
    m_prevPos = new C3DVector();
}

// The actor owns each Weapon as well as the array holding them, so both levels are deleted. The
// count is set to zero along with the pointer to keep WeaponAt consistent with the empty
// inventory.
MCActor::~MCActor() {
    if (m_weapons != nullptr) {
        for (int i = 0; i < m_weaponCount; ++i) delete m_weapons[i];
        delete[] m_weapons;
        m_weapons = nullptr;
    }
    m_weaponCount = 0;
    delete m_followOffset;
    delete m_cameraTarget;
    delete m_prevPos;
    delete m_actorWeapon;
}

// Takes any index and returns null for one out of range. Callers rely on this, because
// m_currentWeapon is -1 after SetWeapons and an actor may carry no grenade or flare weapon.
Weapon* MCActor::WeaponAt(int slot) {
    if (m_weapons == nullptr || slot < 0 || slot >= m_weaponCount) return nullptr;
    return m_weapons[slot];
}

// The soldier's faction picks its weapon rows (34 → 1, 35 → 2, else 0); the vehicles use
// their definition index.
int MCActor::WeaponVariant() {
    if (m_templateId == TPL_PLAYER_ALLIED) return 1;
    if (m_templateId == TPL_PLAYER_JAPANESE) return 2;
    if (IsTank() || IsJeep()) return m_definition;
    return 0;
}

// The view is the model variant (0 third person, 1 first person) and the part is a layer within
// it. Null comes back when the models or the definition are not loaded or an index is out of
// range, so callers test the result.
GLObjAnimation3D* MCActor::ModelPart(int view, int part) {
    if (m_models == nullptr || m_actorData == nullptr) return nullptr;
    if (view < 0 || view >= m_actorData->m_variantCount || part < 0 || part >= m_actorData->m_partCount) return nullptr;
    GLObjAnimation3D** parts = m_models[view];
    return parts != nullptr ? parts[part] : nullptr;
}

// ---- checkpoint record ----
// Anything added here MUST be dealt with in LoadState as well, in the same order.

void MCActor::SaveState(BufferStream* out) {
    // The base record comes first, and LoadState reads it first too. Without a game the controls
    // flags are written as 0 rather than left out, which keeps the record the same length.
    Actor::SaveState(out);
    *out << m_isControlled;
    *out << m_npcProximityTime;
    *out << m_cameraPitch;
    *out << m_flareEnabled;
    *out << m_inputBlockTime;
    *out << m_headShotEffect;
    *out << (m_game != nullptr ? m_game->m_controlsFlags : 0);
}

// The stream has no field tags, so each value must be read even when it is not kept; skipping one
// would shift all that follow.
void MCActor::LoadState(BufferStream* in) {
    Actor::LoadState(in);
    *in >> m_isControlled;
    *in >> m_npcProximityTime;
    *in >> m_cameraPitch;
    *in >> m_flareEnabled;
    *in >> m_inputBlockTime;
    // Read into a local because the effect itself is not resumed: the value only decides whether
    // the input block is lifted, and m_headShotEffect is cleared further down.
    bool headShot = false;
    *in >> headShot;
    // A checkpoint taken during the head-shot slow motion must not leave the input blocked.
    if (headShot) m_inputBlockTime = 0;
    // The value is taken from the stream even without a game to store it in, so that the read
    // position stays right for whatever follows.
    int controls = m_game != nullptr ? m_game->m_controlsFlags : 0;
    *in >> controls;
    if (m_game != nullptr) {
        m_game->m_controlsFlags = controls;
        m_game->m_damageArrowTime = -1;
    }
    // What follows is not in the record. It is put back to neutral so that a death timer, a
    // throw-back bullet index or a followed entity from before the load cannot act on the restored
    // actor.
    m_cameraAccel = 0.0f;
    m_deathTime = -1;
    m_throwBackBullet = -1;
    m_throwingBack = false;
    m_throwBackAllowed = true;
    m_headShotEffect = false;
    m_followEntity = -1;
    m_followTime = 0;
}

// ---- frame ----

void MCActor::Update() {
    // An actor that is not the one being played gets only its model animation and returns. For the
    // player, the base update runs first, and a running cinematic then ends the frame early, so
    // the proximity, head-shot and death timers stand still while it plays.
    m_alpha = 1.0f;
    if (m_game == nullptr || m_game->m_player != this) {
        m_updatedAnimId = -1;
        UpdateModelAnimation();
        return;
    }
    const int dt = m_game->m_frameTime;
    Actor::Update();
    if (m_game->m_cinematicMgr != nullptr && m_game->m_cinematicMgr->m_running) return;

    RotatePivot();
    GLObjAnimation3D* main = ModelPart(m_modelVariant, 0);
    if (main != nullptr) main->ApplyAnim1(true);
    // The display yaw offset is swapped only while the layer matrices are built. It is written
    // into the state record itself, so the restore has to follow before anything can change the
    // current state, or the wrong record would receive the saved value.
    const float displayOffset = SetDisplayYaw();
    const int layers = m_actorData != nullptr ? m_actorData->m_partCount : 0;
    for (int layer = 0; layer < layers; ++layer) UpdateRavoMatrices(m_yaw, m_pitch, m_roll, layer);
    RestoreDisplayYaw(displayOffset);

    if (m_npcProximityTime > 0) m_npcProximityTime -= dt;

    // The head-shot effect takes over the camera target completely. The entity follow is not
    // updated during that time, so its remaining time does not run down either.
    if (m_headShotEffect) {
        UpdateHeadShotSE();
        *m_cameraTarget = m_headShotCameraPos;
    } else {
        UpdateFollowEntity();
        MC* soldier = dynamic_cast<MC*>(this);
        // In these four states the camera stays on the saved cover position if there is one,
        // otherwise it uses the actor's own position. States 110 and 111 leave the target where
        // the previous frame put it.
        if ((m_state == 112 || m_state == 113 || m_state == 122 || m_state == 123) && soldier != nullptr &&
            soldier->m_savedCoverPos != nullptr) {
            *m_cameraTarget = *soldier->m_savedCoverPos;
        } else if (m_state != 110 && m_state != 111) {
            *m_cameraTarget = *m_pos;
        }
    }

    // Death screen.
    ActorState* s = CurrentState(-1);
    const int kind = s != nullptr ? s->m_kind : 0;
    const int gs = m_game->m_state;
    // A dying actor counts as dead only when its animation is ending. The test against
    // GS_PLAYER_DEAD prevents the game state from being set again on each later frame. In
    // multiplayer the switch is made only from the two playing states, so that another screen is
    // not replaced.
    const bool dead = gs != GS_PLAYER_DEAD && ((kind == ActorState::KIND_DYING && IsAnimEnding()) ||
                                               kind == ActorState::KIND_DEAD);
    if (dead && (!m_game->IsMultiplayerGame() || gs == GS_PLAY || gs == GS_MUSIC_PLAYER)) {
        m_game->setState(GS_PLAYER_DEAD);
    }

    // The camera yaw and the camera target are settled before the manual camera runs, so it works
    // with this frame's values and does not trail by one frame.
    UpdateCameraYaw();
    CameraController* cameras = m_game->m_cameraController;
    if (cameras != nullptr && cameras->m_cameraType == CameraController::CAMERA_MANUAL) cameras->Update(dt);
    UpdateBoxId();
    UpdateLifeRegeneration();

    Weapon* current = WeaponAt(m_currentWeapon);
    if (m_weaponCount > 0 && current != nullptr) {
        // The jeep is left out, so its m_isFiring is not touched here. For the others, firing
        // needs an attack state plus the button or m_forceFire, and it is off while dashing or
        // with the grenade selected. The held trigger is passed on in every case.
        if (!IsJeep()) {
            current->m_isFiring = m_currentWeapon != m_grenadeSlot && !IsInDashMode() && IsInAttackState(-1) &&
                                  (m_input.firing || m_forceFire);
        }
        current->m_triggerHeld = m_input.firing;
        current->Update();
        current->UpdateMuzzle();
    }

    // A flame thrower put away while burning keeps its flame going until it dies down.
    if (IsMC()) {
        const int flameType = Weapon::GetWeaponIndex(WCLASS_FLAME_THROWER, WeaponVariant());
        // The current weapon has already been updated above and is passed over, so its flame is
        // not advanced twice in a frame. A weapon type of -1 ends the loop before it starts.
        for (int k = 0; flameType >= 0 && k < m_weaponCount; ++k) {
            Weapon* w = WeaponAt(k);
            if (w == nullptr || w->m_type != flameType || k == m_currentWeapon) continue;
            if (w->m_flameThrower != nullptr && w->m_flameThrower->m_active) {
                w->m_flameThrower->UpdateFlameThrower(w->m_aimOrigin);
            }
            break;
        }
    }

    // The state is fetched again because the calls since the first fetch may have changed it.
    // Without the check on the kind, an actor with no life left would enter the dying state anew
    // on each frame and its animation would never finish.
    s = CurrentState(-1);
    const int kindNow = s != nullptr ? s->m_kind : 0;
    if (m_life < 1 && kindNow != ActorState::KIND_DYING && kindNow != ActorState::KIND_DEAD) {
        SetState(SOLDIER_DYING, m_yaw);
    }
    if (m_headShotWindow > 0) m_headShotWindow -= dt;
    // A value of -1 means no death is scheduled. With 100 left and frames of 33 the timer goes 67,
    // 34, 1, -32, so the fourth frame takes away all remaining life and switches the timer off
    // again.
    if (m_deathTime != -1) {
        m_deathTime -= dt;
        if (m_deathTime < 1) {
            UpdateLife(-m_life, -1, -1, false);
            m_deathTime = -1;
        }
    }
    Actor::ResetExtraTransforms();
}

// Returns the yaw of the body, which is kept apart from m_yaw, the direction the actor is steered
// to.
float MCActor::GetYaw() { return m_bodyYaw; }

// The visibility box is not recomputed during a cinematic, but the path manager's current box is
// still copied, so the actor carries whichever box is in force.
void MCActor::UpdateBoxId() {
    PathManager* paths = m_game != nullptr ? m_game->m_pathManager : nullptr;
    if (paths == nullptr) return;
    if (m_game->m_cinematicMgr == nullptr || !m_game->m_cinematicMgr->m_running) paths->UpdateVisibilityBox(this);
    m_visBoxId = paths->m_currentVisBox;
}

// The game's key bits for an event mode: 0 pressed this frame or down now, 1 tapped twice,
// 2 held for 400 ms or more, 3 released this frame.
static int KeyBitsForMode(const PlayerInput& input, int mode) {
    // A mode outside 0 to 3 yields no bits, so an event with such a mode never matches.
    switch (mode) {
    case 0: return input.keysPressed | input.keysCurrent;
    case 1: return input.keysDouble;
    case 2: return input.keysLong;
    case 3: return input.keysReleased;
    default: return 0;
    }
}

// While input is blocked the events are not scanned, including on the frame that uses up the
// block: with 10 left and a frame of 33 the time drops to -23, and keys count again from the next
// call.
void MCActor::PreProcess() {
    if (m_game == nullptr) return;
    if (m_inputBlockTime >= 1) {
        m_inputBlockTime -= m_game->m_frameTime;
        return;
    }
    if (!CanAutoUpdateState()) return;
    ActorState* s = CurrentState(-1);
    if (s == nullptr || s->m_eventKeys == nullptr || s->m_eventTargets == nullptr) return;
    // Raised for the length of the scan, so code reached through SetState can tell that the change
    // came from a key event. No path inside the loop returns, which guarantees that it is lowered
    // again.
    m_scanningEvents = true;
    for (int i = 0; i < s->m_eventCount; ++i) {
        const int key = s->m_eventKeys[i];
        // An event packs the mode above the low eight bits and the key index within them. For
        // example 0x203 is mode 2, a long hold, of key index 3, whose game key bits are then
        // looked up in m_stateKeys.
        const int mode = key >> 8;
        const int index = key & 0xFF;
        // The index can reach 255, so values beyond the key table are skipped before it is read.
        if (index >= kStateKeys) continue;
        const int mask = static_cast<int>(m_stateKeys[index]);
        if ((KeyBitsForMode(m_input, mode) & mask) == 0) continue;
        // Only the first matching event counts, whether or not it changes the state.
        const int target = s->m_eventTargets[i];
        // A target of -1 means repeat the current state. It takes effect only near the end of the
        // animation, and the frame is set back to 0 so that it plays from the start.
        if (target == -1) {
            if (IsAnimEnding()) {
                SetState(m_state, m_yaw);
                SetFrame(0);
            }
        } else if (mode == 3 && s->m_type == ActorState::TYPE_ATTACK) {
            // a release does not end an attack
        } else if ((target == SOLDIER_LOW_COVER_LEFT || target == SOLDIER_LOW_COVER_RIGHT) &&
                   (m_input.keysPressed & mask) == 0 && (m_input.keysCurrent & ~mask) != 0) {
            // entering low cover needs a fresh press or no other key down
        } else {
            SetState(target, m_yaw);
        }
        break;
    }
    m_scanningEvents = false;
}

void MCActor::PostProcess() {
    if (CanAutoUpdateState()) Actor::PostProcess();
}

// Turns body direction and camera together and at once. An entity that is missing or has no
// position leaves both unchanged.
void MCActor::LookAt(int entity) {
    Entity* e = m_game->EntityAt(entity);
    if (e == nullptr || e->m_pos == nullptr) return;
    m_yaw = Math::Atan2(e->m_pos->x - m_pos->x, e->m_pos->y - m_pos->y);
    m_cameraYaw = m_yaw;
}

// The position is set before LookAt, since the yaw is worked out from where the actor stands. The
// camera target is moved along and the manual camera updated with a time of 0, so the view is
// already at the destination before the next frame.
void MCActor::Teleport(int destination, int lookAt) {
    SetState(STATE_IDLE, m_yaw);
    Entity* dest = m_game->EntityAt(destination);
    if (dest != nullptr && dest->m_pos != nullptr) *m_pos = *dest->m_pos;
    if (lookAt != -1) LookAt(lookAt);
    *m_cameraTarget = *m_pos;
    CameraController* cameras = m_game != nullptr ? m_game->m_cameraController : nullptr;
    if (cameras != nullptr && cameras->m_manualCamera != nullptr) cameras->m_manualCamera->Update(0);
}

bool MCActor::InFirstPersonView() { return m_modelVariant == 1; }

// Returns the stored offset for RestoreDisplayYaw to put back. In first person the offset is zero
// while the matrices are built; otherwise it is normalised around zero. For an actor that is not
// on foot nothing is changed, and the restore applies the same test, so the returned 0 is not
// written anywhere.
float MCActor::SetDisplayYaw() {
    ActorState* s = CurrentState(-1);
    if (!IsMC() || s == nullptr) return 0.0f;
    const float saved = s->m_displayYawOffset;
    s->m_displayYawOffset = InFirstPersonView() ? 0.0f : Math::NormAngleCenter(Math::AddAngle(saved, 0.0f), 0.0f);
    return saved;
}

void MCActor::RestoreDisplayYaw(float offset) {
    ActorState* s = CurrentState(-1);
    if (!IsMC() || s == nullptr) return;
    s->m_displayYawOffset = offset;
}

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
// The camera yaw is locked to the actor's yaw here. Update calls this each frame, so a camera yaw
// set elsewhere lasts only until then.
void MCActor::UpdateCameraYaw() { m_cameraYaw = m_yaw; }
void MCActor::SetCamera(int, int) {}

// A request to turn can be refused: on a path, while riding, or when pressed into high cover in
// third person without aiming or shooting. m_cameraFollowTime is cleared even when the yaw is
// refused.
void MCActor::SetYaw(float yaw) {
    m_cameraFollowTime = 0;
    ActorState* s = CurrentState(-1);
    if (s != nullptr && s->m_type == ActorState::TYPE_PATH) return;
    if (IsRiding(m_state)) return;
    // In high cover the cover rules own the yaw unless he looks or shoots out of it.
    if (IsInHighCover(-1) && !InFirstPersonView() && !IsShootingFromHighCover(-1) && !IsAimingFromHighCover(-1)) return;
    m_yaw = yaw;
}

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

// The soldier's state machine reloads the last checkpoint on entering the spawning state.
void MCActor::Respawn() { SetState(STATE_RESTART, m_yaw); }

// Missing buffers and a failed load both leave the result at -1. On false the level has already
// been told to restart, so a caller should not go on restoring this actor. The name passed in
// serves only the log line.
bool MCActor::LoadRestartCheckpoint(char const* who) {
    int result = -1;
    if (m_game->m_checkpointData != nullptr && m_game->m_saveBuffer != nullptr) {
        result = m_game->LoadCheckpointFromBuffer(*m_game->m_checkpointData, *m_game->m_saveBuffer);
    }
    if (result != -1) return true;
    // Never half-restored: the level starts again from its beginning.
    System::Print("%s: the checkpoint cannot be restored, the level restarts\n", who);
    m_game->RestartLevel();
    return false;
}

// FindMCActor may pick a different player, so the old one is remembered first. True means that
// this actor was in control before the search and still is.
bool MCActor::TakeControlAfterRestart() {
    MCActor* controlled = m_game->m_player;
    m_game->FindMCActor();
    m_game->m_redOverlay = 0.5f;
    return m_game->m_player == controlled && m_game->m_player == this;
}

// Places the actor at a start entity without loading a checkpoint. If that entity is missing,
// nothing is changed at all. SetWeapons leaves no weapon current, which is why slot 0 is selected
// right after it.
void MCActor::Respawn(int startEntity) {
    Entity* start = m_game->EntityAt(startEntity);
    if (start == nullptr || start->m_pos == nullptr) return;
    m_yaw = m_cameraYaw = start->m_yaw;
    m_cameraPitch = 0.0f;
    SetPosOnGround(start->m_pos);
    SetWeapons();
    SetCurrentWeapon(0, false, false);
    InitUnsavedVars();
    if (m_game->m_cameraController != nullptr) {
        m_game->m_cameraController->Reset();
        m_game->m_cameraController->Unbind();
    }
    if (m_game->m_cinematicMgr != nullptr) m_game->m_cinematicMgr->Reset();
    if (m_game->m_effectObjectMgr != nullptr) m_game->m_effectObjectMgr->Reset();
    Bullet::ResetBulletPool();
    // Assigned directly because going through SetState would enter the restart state and reload
    // the checkpoint. The SetState call after it then makes a real change to idle.
    m_state = STATE_RESTART;
    SetState(STATE_IDLE, m_yaw);
}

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

// The state rules shared by the grenade, flare and throw-back buttons.
static bool StateAllowsHudThrow(ActorState* s) {
    // A missing state record counts as allowed, so the buttons do not depend on the state data
    // being loaded.
    return s == nullptr || (s->m_type != ActorState::TYPE_PATH && s->m_kind != ActorState::KIND_DYING);
}

// A grenade weapon whose m_slot is -1 is disabled, so the button stays hidden however many
// grenades it holds.
bool MCActor::ShowIGMGrenade() {
    Weapon* grenade = WeaponAt(m_grenadeSlot);
    if (grenade == nullptr || grenade->m_slot == -1 || IsSniper() || IsInMGMode(-1)) return false;
    if (m_state == SOLDIER_JEEP_GUN_MOUNT || m_state == SOLDIER_JEEP_GUN_LEAVE || m_state == SOLDIER_LEAVE_MG ||
        IsInFlakMode(-1))
        return false;
    return StateAllowsHudThrow(CurrentState(-1)) && GetGrenadeCount() > 0;
}

bool MCActor::ShowIGMFlare() {
    if (WeaponAt(m_flareSlot) == nullptr || IsSniper() || IsInMGMode(-1) || IsInFlakMode(-1)) return false;
    return StateAllowsHudThrow(CurrentState(-1)) && GetFlareCount() > 0;
}

// m_throwBackBullet is an index into the bullet pool and is checked against the pool size before
// use. The distance is compared squared: a bullet 150 units away gives 22500 and passes, while one
// at exactly 200 gives 40000 and does not.
bool MCActor::ShowIGMThrowBack() {
    if (m_throwBackBullet < 0 || m_throwBackBullet >= Bullet::kPoolSize || !m_throwBackAllowed || !IsMC()) return false;
    if (IsSniper() || IsInMGMode(-1) || IsInFlakMode(-1) || IsInThrowGrenade(-1)) return false;
    if (!StateAllowsHudThrow(CurrentState(-1))) return false;
    C3DVector const& at = Bullet::m_bulletPool[m_throwBackBullet].m_pos;
    return GetDistanceTo2(at.x, at.y) < kThrowBackDistance2;
}

// Grenades ready in the clip and those in reserve are added up, so a reload does not change the
// count shown. The flare count works the same way.
int MCActor::GetGrenadeCount() {
    Weapon* w = WeaponAt(m_grenadeSlot);
    return w != nullptr ? w->m_bulletsInClip + w->m_bullets : 0;
}

void MCActor::AddGrenades(int count) {
    Weapon* w = WeaponAt(m_grenadeSlot);
    if (w != nullptr) w->AddBullets(count);
}

int MCActor::GetFlareCount() {
    Weapon* w = WeaponAt(m_flareSlot);
    return w != nullptr ? w->m_bulletsInClip + w->m_bullets : 0;
}

bool MCActor::IsSniper() { return m_inZoom && Weapon::ClassOf(WeaponAt(m_currentWeapon)) == WCLASS_SNIPER_RIFLE; }

// Refused while a throw is under way or the actor is reacting to a hit. The argument has no
// influence here.
bool MCActor::CanThrowGrenade(bool) {
    ActorState* s = CurrentState(-1);
    return !IsInThrowGrenade(-1) && (s == nullptr || s->m_kind != ActorState::KIND_HIT);
}

bool MCActor::CanDash() { return false; }
void MCActor::EnterDash() {}
void MCActor::SetDashMode(bool) {}
bool MCActor::IsInDashMode() { return false; }
bool MCActor::RotatePivot() { return false; }

// ---- weapon inventory ----

void MCActor::SetWeapons() {
    // The first call builds the inventory from the definition. Later calls keep the same Weapon
    // objects and only reset them, so pointers to them and the slot numbers remain valid across a
    // respawn.
    if (m_weapons == nullptr) {
        int count = 0;
        const int entries = m_actorData != nullptr && m_actorData->m_weaponParams != nullptr
                                ? m_actorData->m_weaponParamCount
                                : 0;
        for (int i = 0; i < entries; ++i) {
            if (m_actorData->m_weaponParams[i] > 0) ++count;
        }
        m_weaponCount = 0;
        // The entries start as null, so WeaponAt and the loops over the inventory can meet a
        // half-filled array. With no positive entry the array stays null, and the next call tries
        // to build it again.
        if (count > 0) m_weapons = new Weapon*[count]();
        if (IsMC() && m_actorWeapon != nullptr) m_actorWeapon->Init(2, count, this, 60);
        int order = 0;
        for (int i = 0; i < entries && m_weaponCount < count; ++i) {
            const int weaponClass = m_actorData->m_weaponParams[i];
            if (weaponClass <= 0) continue;
            const int slot = m_weaponCount;
            const int type = Weapon::GetWeaponIndex(weaponClass, WeaponVariant());
            // A weapon has its array index and, separately, an order number given only to those
            // that start enabled. Three weapons with the second one disabled sit at 0, 1 and 2 but
            // are numbered 0, -1 and 1.
            const int number = WeaponTypeValue(type, WCOL_START_ENABLED) != 0 ? order++ : -1;
            Weapon* w = new Weapon(this, type, Weapon::OWNER_PLAYER, number);
            // The weapon is stored and counted before it is reset and its models are requested, so
            // code reached from those calls can already find it through WeaponAt.
            m_weapons[slot] = w;
            m_weaponCount = slot + 1;
            w->Reset();
            if (IsMC()) RequestFirstPersonWeapon(type, slot);
            if (weaponClass == WCLASS_GRENADE) m_grenadeSlot = slot;
            if (weaponClass == WCLASS_FLARE) m_flareSlot = slot;
        }
    } else {
        for (int k = 0; k < m_weaponCount; ++k) {
            Weapon* w = m_weapons[k];
            if (w == nullptr) continue;
            // A weapon that starts disabled is disabled again, even after EnableWeapon.
            if (w->m_type < 0 || WeaponTypeValue(w->m_type, WCOL_START_ENABLED) == 0) w->m_slot = -1;
            w->Reset();
        }
    }
    // No weapon is current until SetCurrentWeapon is called; until then WeaponAt(m_currentWeapon)
    // returns null and Update skips the weapon part.
    m_currentWeapon = -1;
}

// Loads what a weapon needs to be shown. Types outside the table, and rows without a model in the
// first column, are skipped.
void MCActor::RequestFirstPersonWeapon(int type, int slot) {
    if (type < 0 || type >= kWeaponTypes || WEAPON_ANIMATIONS[type][0] <= 0 || m_actorWeapon == nullptr) return;
    GLObjModelMgr* models = m_game != nullptr ? m_game->m_modelMgr : nullptr;
    GLObjAnimMgr* anims = m_game != nullptr ? m_game->m_animMgr : nullptr;
    // The arms are the definition's first-person model: the second variant's first part.
    int arms = -1;
    if (m_actorData != nullptr && m_actorData->m_modelIds != nullptr && m_actorData->m_variantCount > 1 &&
        m_actorData->m_partCount > 0) {
        arms = m_actorData->m_modelIds[1][0];
    }
    int32_t const* row = WEAPON_ANIMATIONS[type];
    // Columns 0 and 1 hold one model for each of the two views. Columns 7 to 10 are animations for
    // that weapon model, while 2 to 6 are requested for the arms model, since an animation is
    // requested together with the model it plays on.
    for (int view = 0; view < 2; ++view) {
        const int model = row[view];
        if (model <= 0) continue;
        if (models != nullptr) models->RequestModel(model);
        if (anims != nullptr) {
            for (int c = 7; c <= 10; ++c) {
                if (row[c] > 0) anims->RequestAnim(row[c], model);
            }
            for (int c = 2; c <= 6; ++c) {
                if (row[c] > 0 && arms > 0) anims->RequestAnim(row[c], arms);
            }
        }
        m_actorWeapon->SetWeaponModel(view, slot, model);
    }
}

// Works only on a weapon that is carried but disabled; for one not carried or already enabled it
// returns false and leaves the ammunition alone. A bullets value of -1 keeps the ammunition as it
// is.
bool MCActor::EnableWeapon(int type, int bullets) {
    int enabled = 0;
    Weapon* found = nullptr;
    for (int k = 0; k < m_weaponCount; ++k) {
        Weapon* w = WeaponAt(k);
        if (w == nullptr) continue;
        if (w->m_slot >= 0) ++enabled;
        if (w->m_type == type && w->m_slot < 0) found = w;
    }
    if (found == nullptr) return false;
    found->m_slot = enabled;  // last in the weapon scroll
    if (bullets != -1) {
        // The whole amount goes into the reserve and the clip is emptied first, so the reload
        // fills the clip out of the given number and nothing left over from before is added.
        found->m_bullets = bullets;
        found->m_bulletsInClip = 0;
        found->ReloadWeapon();
    }
    return true;
}

// The weapon stays in the inventory and can be enabled again. It is marked disabled before the
// replacement is searched for, because GetBestWeapon passes over weapons with a negative m_slot.
void MCActor::DisableWeapon(int type) {
    const int slot = GetWeaponIndex(type);
    if (slot < 0) return;
    Weapon* disabled = m_weapons[slot];
    disabled->m_slot = -1;
    if (slot != m_currentWeapon) return;
    m_nextWeapon = GetBestWeapon();
    ActorState* s = CurrentState(-1);
    // If the state has its own weapon-change state, the actor goes there with m_nextWeapon already
    // chosen. Otherwise the switch is made on the spot and any zoom is left.
    if (s != nullptr && s->m_weaponChangeState >= 0) {
        SetState(s->m_weaponChangeState, m_yaw);
    } else {
        SetCurrentWeapon(m_nextWeapon, false, true);
        ExitZoom(true);
    }
    Weapon* now = WeaponAt(m_currentWeapon);
    // Hands the aim point on to the new weapon, but only if the switch has already happened. When
    // it waits for the weapon-change state, m_currentWeapon may still be the old slot.
    if (m_currentWeapon != slot && now != nullptr) now->m_targetPos = disabled->m_targetPos;
}

void MCActor::EnableBonusWeapons() {
    if (m_game == nullptr) return;
    // The -1 leaves the ammunition as it is, and a bonus weapon that is not carried or is already
    // enabled is simply not affected.
    if (m_game->m_bonusWeapon1) EnableWeapon(6, -1);
    if (m_game->m_bonusWeapon2) EnableWeapon(5, -1);
    if (m_game->m_bonusWeapon3) EnableWeapon(9, -1);
}

// Enables the carried weapons that are still disabled, apart from the mounted and thrown ones. The
// reserve of -1 is not zero, so GetBestWeapon does not take such a weapon for an empty one.
void MCActor::UnlockWeapons() {
    for (int k = 0; k < m_weaponCount; ++k) {
        Weapon* w = WeaponAt(k);
        if (w == nullptr || w->m_slot >= 0 || IsMountedOrThrownClass(Weapon::ClassOf(w))) continue;
        if (EnableWeapon(w->m_type, -1)) w->m_bullets = -1;
    }
}

void MCActor::LockWeapons() {
    for (int k = 0; k < m_weaponCount; ++k) {
        Weapon* w = WeaponAt(k);
        if (w != nullptr) w->ResetBullets();
    }
}

// The last suitable weapon wins, so the order in the actor definition is the order of preference.
// If slots 0, 2 and 3 are enabled and 3 has no ammunition, the result is 2. When nothing qualifies
// the answer is 0, not -1.
int MCActor::GetBestWeapon() {
    const bool multiplayer = m_game != nullptr && m_game->IsMultiplayerGame();
    int best = 0;
    for (int k = 0; k < m_weaponCount; ++k) {
        Weapon* w = WeaponAt(k);
        if (w == nullptr || w->m_slot < 0 || (w->m_bulletsInClip == 0 && w->m_bullets == 0)) continue;
        const int c = Weapon::ClassOf(w);
        if (IsMountedOrThrownClass(c)) continue;
        // In multiplayer these three classes are not chosen automatically, even when they are
        // enabled and loaded.
        if (multiplayer && (c == WCLASS_FLAME_THROWER || c == WCLASS_LAUNCHER || c == WCLASS_HEAVY_MG)) continue;
        best = k;
    }
    return best;
}

// Ends with false as soon as a weapon of this type is full, which lets a caller see that the
// bullets were not taken. False also means that no weapon of the type is carried.
bool MCActor::AddWeaponBullets(int type, int bullets) {
    bool added = false;
    for (int k = 0; k < m_weaponCount; ++k) {
        Weapon* w = WeaponAt(k);
        if (w == nullptr || w->m_type != type) continue;
        if (w->HasMaxBullets()) return false;
        w->AddBullets(bullets);
        const int c = Weapon::ClassOf(w);
        if (c == WCLASS_GRENADE || c == WCLASS_FLARE) w->ReloadWeapon();  // ready to throw at once
        added = true;
    }
    return added;
}

// Gives two answers: carried tells whether the type is in the inventory at all, and the result is
// its index only when it is enabled. A disabled weapon therefore yields -1 with carried set.
int MCActor::IsWeaponEnabled(int type, bool& carried) {
    carried = false;
    int result = -1;
    for (int k = 0; k < m_weaponCount; ++k) {
        Weapon* w = WeaponAt(k);
        if (w == nullptr || w->m_type != type) continue;
        carried = true;
        if (w->m_slot >= 0) result = k;
    }
    return result;
}

// Finds a weapon whether it is enabled or not, unlike IsWeaponEnabled, and returns the array index
// rather than m_slot.
int MCActor::GetWeaponIndex(int type) {
    for (int k = 0; k < m_weaponCount; ++k) {
        Weapon* w = WeaponAt(k);
        if (w != nullptr && w->m_type == type) return k;
    }
    return -1;
}

bool MCActor::CanChangeWeapon() {
    if (IsGlider() || IsTank() || IsJeep()) return false;
    Weapon* w = WeaponAt(m_currentWeapon);
    return w != nullptr && w->CanSwitch() && !IsInMelee();
}

bool MCActor::CanReloadWeapon() {
    Weapon* w = WeaponAt(m_currentWeapon);
    return w != nullptr && w->CanReload();
}

// ---- camera and aiming input ----

float MCActor::GetCameraSpeedFactor() {
    // The first match decides, so dashing slows the camera to 0.1 even if a zoom is active. On the
    // flak gun the factor begins at 0.15 and grows with m_cameraAccel up to 0.30.
    if (IsInDashMode()) return 0.1f;
    if (m_inZoom) return 0.4f;
    if (IsInFlakMode(-1)) return 0.15f + m_cameraAccel;
    return 1.0f;
}

// Each call while turning adds 0.001, so about 150 calls reach the limit of 0.15. Letting go drops
// it to zero at once and the next turn starts slowly again. The step is per call and does not
// depend on the frame time.
void MCActor::UpdateCameraAccelFactor(bool turning) {
    if (!IsInFlakMode(-1)) return;
    m_cameraAccel = turning ? Clampf(m_cameraAccel + 0.001f, 0.0f, 0.15f) : 0.0f;
}

// Multiplayer is tested first, so its symmetric range of 38 either way also holds on the flak gun
// and in the jeep. Elsewhere those two have much narrower limits than the default of -26 to 38.
void MCActor::CheckPitch() {
    float lo = -26.0f, hi = 38.0f;
    if (m_game != nullptr && m_game->IsMultiplayerGame()) {
        lo = -38.0f;
        hi = 38.0f;
    } else if (IsInFlakMode(-1)) {
        lo = -12.0f;
        hi = 12.0f;
    } else if (IsJeep()) {
        lo = -14.0f;
        hi = 10.0f;
    }
    m_cameraPitch = Clampf(m_cameraPitch, lo, hi);
}

// The mounted guns and the glider do not take movement from the joystick. The tank and jeep gun
// checks count only for the actor on foot.
bool MCActor::CanUseMoveJoystick() {
    if (IsInMGMode(-1) || IsInFlakMode(-1) || IsGlider()) return false;
    return !(IsMC() && (IsOnTankMG() || IsOnJeepMG()));
}

// Levelling would pull the view away from something the player is aiming at, so a weapon with a
// target, a zoom or a grenade throw rules it out, as does any state other than idle.
bool MCActor::CanDoAutoLeveling() {
    ActorState* s = CurrentState(-1);
    if (!IsMCOnFoot() || s == nullptr || s->m_type != ActorState::TYPE_IDLE) return false;
    Weapon* w = WeaponAt(m_currentWeapon);
    if (w != nullptr && w->m_targetIdx >= 0) return false;
    return !IsInThrowGrenade(-1) && !m_inZoom;
}

// Close to the conditions in SetYaw, but here a zoom lifts the high-cover restriction, while the
// first-person view by itself does not.
bool MCActor::CanChangeAnimationSpeed() {
    ActorState* s = CurrentState(-1);
    if (s != nullptr && s->m_type == ActorState::TYPE_PATH) return false;
    if (IsRiding(m_state)) return false;
    return !(IsInHighCover(-1) && !m_inZoom && !IsShootingFromHighCover(-1));
}

// ---- queries and helpers ----

void MCActor::StartFollowEntity(int entity, int time, C3DVector* offset) {
    // Replaces any follow already running. The offset is copied, so the caller's vector need not
    // outlive the call, and null stands for no offset. The time is in the unit of m_frameTime,
    // which is subtracted from it.
    m_followEntity = entity;
    m_followTime = time;
    if (offset != nullptr) {
        *m_followOffset = *offset;
    } else {
        m_followOffset->Set(0.0f, 0.0f, 0.0f);
    }
}

// Turns yaw and pitch toward the entity a little on each frame, measuring from the entity's
// present position, so a moving one is tracked. The yaw is written directly and so bypasses the
// refusals in SetYaw.
void MCActor::UpdateFollowEntity() {
    if (m_followEntity < 0) return;
    Entity* e = m_game->EntityAt(m_followEntity);
    if (e == nullptr || e->m_pos == nullptr) {
        m_followEntity = -1;  // the entity is gone: nothing left to follow
        return;
    }
    C3DVector target = *e->m_pos;
    target.x += m_followOffset->x;
    target.y += m_followOffset->y;
    target.z += m_followOffset->z;
    m_yaw = Math::InterpolateAngle(m_yaw, Math::Atan2(target.x - m_pos->x, target.y - m_pos->y), 30);
    m_cameraYaw = m_yaw;
    // Taking the angle from 360 reverses its sign, as the camera pitch runs opposite to the
    // elevation: a target 10 degrees up gives 350.
    const float pitchTarget = Math::SubAngle(360.0f, Math::Atan2(GetDistanceTo(e), target.z - m_pos->z));
    const float pitch = Math::InterpolateAngle(m_cameraPitch, pitchTarget, 30);
    // The pitch has to be centred on zero before it is clamped. An angle of 350 becomes -10 and is
    // kept, while clamping it directly would give 38 and tip the view the other way.
    m_cameraPitch = Clampf(Math::NormAngleCenter(pitch, 0.0f), kFollowPitchLow, kFollowPitchHigh);
    m_followTime -= m_game != nullptr ? m_game->m_frameTime : 0;
    // The time is checked after the turn has been applied, so even a follow started with a time of
    // 0 acts for one frame.
    if (m_followTime < 1) m_followEntity = -1;
}

bool MCActor::CanTriggerAction() { return !IsInThrowGrenade(-1); }

// Hidden while dying or dead, in a melee that allows no reaction, during the head-shot effect and
// on a path. Without a state record only the melee and head-shot checks apply.
bool MCActor::ShowCrossHair() {
    ActorState* s = CurrentState(-1);
    if (s != nullptr && (s->m_kind == ActorState::KIND_DYING || s->m_kind == ActorState::KIND_DEAD)) return false;
    if (IsInMeleeNoReact() || m_headShotEffect) return false;
    return s == nullptr || s->m_type != ActorState::TYPE_PATH;
}

bool MCActor::HasShadow() {
    return m_visible && !IsOnTankMG() && !IsOnJeepMG() && !IsInMGMode(-1) && !IsInFlakMode(-1);
}

// Uses the first free slot, marked by an id of -1. If all are taken the effect is not started and
// the caller is not told. Part and pivot are remembered so that UpdateMCActorParticles can move
// the effect with the model.
void MCActor::AddMCActorParticles(int part, int pivot, int effect, float value) {
    EffectsMgr* effects = m_game != nullptr ? m_game->m_effectsMgr : nullptr;
    if (effects == nullptr) return;
    for (int i = 0; i < kParticleSlots; ++i) {
        if (m_particleIds[i] != -1) continue;
        m_particleSlots[i].part = part;
        m_particleSlots[i].pivot = pivot;
        C3DVector at;
        GLObjAnimation3D* model = ModelPart(m_modelVariant, part);
        if (model != nullptr && model->m_pRenderObject != nullptr) {
            model->m_pRenderObject->GetPivotPositionWithUpdate(pivot, at);
        }
        // The pivot position is relative to the actor, so the actor's position is added to get the
        // place in the level.
        at.x += m_pos->x;
        at.y += m_pos->y;
        at.z += m_pos->z;
        m_particleIds[i] = effects->StartParticleSystem(effect, at, 0.0f, false, m_levelIndex, -1, -1, value);
        return;
    }
}

// A stopped effect's slot is freed at once: the effects manager hands its id to the next
// effect started, which a later stop must not reach.
void MCActor::RemoveMCActorParticlesByPivot(int pivot) {
    // Only the first effect on this pivot is stopped, so two effects on the same pivot take two
    // calls. The model part is not compared.
    EffectsMgr* effects = m_game != nullptr ? m_game->m_effectsMgr : nullptr;
    for (int i = 0; effects != nullptr && i < kParticleSlots; ++i) {
        if (m_particleIds[i] == -1 || m_particleSlots[i].pivot != pivot) continue;
        effects->StopParticleSystemById(m_particleIds[i], false);
        m_particleIds[i] = -1;
        return;
    }
}

// Moves each running effect to where its pivot is now; without this it would stay behind at its
// starting point as the actor moves. Slots are freed both when the manager no longer knows the id
// and when the effect has ended in this update.
void MCActor::UpdateMCActorParticles() {
    EffectsMgr* effects = m_game != nullptr ? m_game->m_effectsMgr : nullptr;
    for (int i = 0; effects != nullptr && i < kParticleSlots; ++i) {
        if (m_particleIds[i] == -1) continue;
        ParticleEffect* effect = effects->getEffect(m_particleIds[i]);
        if (effect == nullptr) {
            m_particleIds[i] = -1;
            continue;
        }
        C3DVector at;
        GLObjAnimation3D* model = ModelPart(m_modelVariant, m_particleSlots[i].part);
        if (model != nullptr && model->m_pRenderObject != nullptr) {
            model->m_pRenderObject->GetPivotPositionWithUpdate(m_particleSlots[i].pivot, at);
        }
        at.x += m_pos->x;
        at.y += m_pos->y;
        at.z += m_pos->z;
        effect->updateEffect(0.0f, 0.0f, &at, false, -1.0f);
        if (!effect->m_active) m_particleIds[i] = -1;
    }
}

// Ends all effects of the actor, whatever their pivot, and leaves all slots free for new ones.
void MCActor::StopMCActorParticles() {
    EffectsMgr* effects = m_game != nullptr ? m_game->m_effectsMgr : nullptr;
    for (int i = 0; effects != nullptr && i < kParticleSlots; ++i) {
        if (m_particleIds[i] == -1) continue;
        effects->StopParticleSystemById(m_particleIds[i], true);
        m_particleIds[i] = -1;
    }
}

// Only marks the slots as free and stops nothing. Called while effects are running, it would lose
// their ids; StopMCActorParticles is the call for that case.
void MCActor::InitParticleEffects() {
    for (int i = 0; i < kParticleSlots; ++i) m_particleIds[i] = -1;
}

// Looks for the nearest soldier who can start a melee and lets him begin it. The cheap global
// conditions come first, so the pool is not searched during a cooldown or while a melee is already
// going on.
void MCActor::CheckForMelee() {
    if (m_game == nullptr || IsInMelee() || m_game->m_meleeCooldown > 0 || !Soldier::m_bCanMeleeMC) return;
    if (!CanEnterMelee()) return;
    MCActor* controlled = m_game->m_player;
    const bool tank = controlled != nullptr && controlled->IsTank();
    const float reach = tank || IsOnTankMG() ? kMeleeReachTank : kMeleeReach;
    // Starts at the largest possible reach squared, so the first soldier who passes the reach test
    // is always accepted, with the short reach as well as the long one.
    float best = kMeleeReachTank * kMeleeReachTank;
    NPC* chosen = nullptr;
    for (int i = 0; m_game->m_npcPool != nullptr && i < m_game->m_npcPoolSize; ++i) {
        NPC* npc = m_game->m_npcPool[i];
        if (npc == nullptr || !npc->IsActive() || !npc->IsInfantry() || (npc->m_flags & kHeroMeleeMask) != 0) continue;
        if (npc->m_life <= 0 || !npc->CanEnterMelee()) continue;
        const float d = GetDistanceTo2(npc);
        // Both limits must hold: at a reach of 600, a soldier 500 units away (250000 against
        // 360000) qualifies only if the height difference is below 60, which keeps out someone on
        // another floor.
        if (d >= reach * reach || std::fabs(npc->m_pos->z - m_pos->z) >= kMeleeHeight) continue;
        if (d < best) {
            best = d;
            chosen = npc;
        }
    }
    // The soldier, not the player, is put into melee; the argument is 1 when the controlled actor
    // is a tank and 0 otherwise.
    if (chosen != nullptr) chosen->SetInMelee(tank ? 1 : 0);
}

// Sets how far the current state moves the actor, and in which direction. It starts from the first
// displacement entry and prefers the one for the current weapon, so a state with a single entry
// serves all weapons.
void MCActor::SetDisplacement(int thirdPersonAnim) {
    ActorState* s = CurrentState(-1);
    if (s == nullptr) return;
    m_displacement = s->m_displacementCount > 0 && s->m_displacements != nullptr ? s->m_displacements[0] : 0.0f;
    m_moveDirOffset = s->m_dirOffset;
    if (m_currentWeapon >= 0 && m_currentWeapon < s->m_displacementCount && s->m_displacements != nullptr) {
        m_displacement = s->m_displacements[m_currentWeapon];
    }
    if (InFirstPersonView()) {
        if (m_displacement != 0.0f) {
            int reference = thirdPersonAnim;
            const bool walking = s->m_kind == ActorState::KIND_MOVE || s->m_kind == ActorState::KIND_MOVE2;
            // The moving rows below 19 are measured against the walk at this index.
            if (m_state < SOLDIER_DYING && walking && m_state != SOLDIER_WALK) {
                ActorState* walk = CurrentState(SOLDIER_WALK);
                if (walk != nullptr && m_animSet >= 0 && m_animSet < walk->m_animCount) {
                    reference = walk->m_anims[m_animSet];
                }
            }
            const int anim = m_animSet >= 0 && m_animSet < s->m_animCount ? s->m_anims[m_animSet] : -1;
            GLObjAnimation3D* fp = ModelPart(1, 0);
            GLObjAnimation3D* tp = ModelPart(0, 0);
            const int fpMs = fp != nullptr && anim >= 0 ? fp->GetDuration(anim) : 0;
            const int tpMs = tp != nullptr && reference >= 0 ? tp->GetDuration(reference) : 0;
            // The distance belongs to one run of the animation, so it is scaled by the ratio of
            // durations to keep the speed equal in both views. With 100 units, 500 ms in first
            // person and 1000 ms in third, it becomes 50. If either duration is unknown the
            // distance is left as it is.
            if (fpMs > 0 && tpMs > 0) m_displacement *= static_cast<float>(fpMs) / static_cast<float>(tpMs);
        }
        m_moveDirOffset = s->m_dirOffsetAlt;
    }
    // Applied last, on top of the scaling: the 50 units of that case become 57.5 out of cover.
    if (IsMC() && !IsInCover(-1)) m_displacement *= kOutOfCoverSpeed;
    m_displacementFactor = 1.0f;
}

// Brings the actor to rest for a cinematic. The head-shot effect is stopped in every case, but an
// actor on a path, dying or dead keeps his state. In cover he stays there and only leaves the
// first-person view.
void MCActor::SetCinematicIdleState() {
    StopHeadShotSE();
    ActorState* s = CurrentState(-1);
    if (s != nullptr && (s->m_type == ActorState::TYPE_PATH || s->m_kind == ActorState::KIND_DYING ||
                         s->m_kind == ActorState::KIND_DEAD)) {
        return;
    }
    if (IsInCover(-1)) {
        if (InFirstPersonView()) ChangePersonView();
        return;
    }
    if (IsGlider()) return;
    // An actor already standing still keeps his state and at most changes the view: out of first
    // person while the cinematic runs, and back afterwards if m_firstPerson is set. One that is
    // moving is put into idle, and his flame is switched off.
    if (m_displacement == 0.0f) {
        CinematicMgr* cine = m_game != nullptr ? m_game->m_cinematicMgr : nullptr;
        const bool playing = cine != nullptr && cine->m_running;
        const bool wasFirstPerson = cine != nullptr && cine->m_firstPerson;
        if ((playing && InFirstPersonView()) || (!playing && wasFirstPerson)) ChangePersonView();
    } else {
        SetState(STATE_IDLE, m_yaw);
        Weapon* w = WeaponAt(m_currentWeapon);
        if (w != nullptr && w->m_flameThrower != nullptr) w->m_flameThrower->InactivateFlameThrower();
    }
}

// Fills in a vehicle from its definition and its level entity. It has to run before SetWeapons,
// which reads the weapon list from m_actorData and, for tank and jeep, the variant from
// m_definition.
void MCActor::LoadVehicleFromEntity(KeldaFile* file, int definition) {
    m_definition = definition;
    if (m_game != nullptr && m_game->m_actorDefinitions != nullptr && m_definition < m_game->m_actorDefinitionCount) {
        m_actorData = m_game->m_actorDefinitions[m_definition];
    }
    if (m_actorData != nullptr) {
        *m_size = m_actorData->m_size;
        *m_extent = m_actorData->m_size;
        // The model parts and the state animations this level uses.
        InitAnims();
        m_actorData->InitStates();
    }
    // Without a file or a valid entity index the definition is still applied, while position, yaw
    // and template keep their earlier values.
    if (file == nullptr || m_levelIndex < 0 || m_levelIndex >= file->GetEntityCount()) return;
    // The template from the file replaces the one the constructor derived from the kind.
    m_templateId = file->GetTemplateId(m_levelIndex);
    *m_pos = KeldaParams::Vector(file, m_levelIndex, 1);
    // All four yaw values are set together, as in the constructor, so the vehicle does not begin
    // the level by turning toward its own heading.
    m_yaw = m_bodyYawTarget = m_bodyYaw = m_cameraYaw = KeldaParams::Float(file, m_levelIndex, 2);
    m_initialState = KeldaParams::Int(file, m_levelIndex, 5);
    m_isControlled = KeldaParams::Bool(file, m_levelIndex, 6);
}
