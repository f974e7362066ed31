// Crouch, zoom and sniper view; camera views and the cut-scene hand-over; reload and weapon
// change of the soldier.
#include "game/entities/MC.h"

#include <cmath>
#include <initializer_list>

#include "engine/C3DRenderObject.h"
#include "engine/GLObjAnimation3D.h"
#include "engine/GLTrect.h"
#include "engine/Math.h"
#include "engine/Sprite.h"
#include "game/Main.h"
#include "game/entities/ActorData.h"
#include "game/entities/ActorWeapon.h"
#include "game/gui/CinematicMgr.h"
#include "game/scene/CameraController.h"
#include "game/scene/ManualCamera.h"
#include "game/weapons/FlameThrower.h"
#include "game/weapons/Weapon.h"

namespace {

// Runs the soldier's crouch and zoom changes, picks a camera preset for a state, and drives
// reloads and weapon changes. Rows of the state table, read through Row, name the follow-up state
// for crouch, zoom, reload and weapon change, and a negative entry means there is none. The zoom
// flag and cover side set by the zoom code steer the camera choice, the reload state and the
// weapon model. A weapon change goes from a slot scan to SetCurrentWeapon, either at once or by
// way of a change state.
const int kSoundWeaponSwitch = 109;
const int kSoundPathView = 141;
const int kSniperSprite = 10;
// At 0.2 per unit of m_frameTime, the full depth of 40 takes 200 units.
const float kCrouchDepth = -40.0f, kCrouchSpeed = 0.2f;

// Camera presets of the soldier.
enum {
    PRESET_HEAD_SHOT = 27, PRESET_JEEP_GUN = 28, PRESET_ZOOM = 37, PRESET_ZOOM_SIDE = 38, PRESET_SNIPER = 39,
    PRESET_FLAK = 40, PRESET_FIRST_PERSON = 44, PRESET_FIRST_PERSON_PATH = 45, PRESET_FIXED_GUN = 46,
    PRESET_TANK_GUN = 47, PRESET_DASH = 48, PRESET_MELEE = 49, PRESET_HIGH_COVER = 51
};
const int kPresetBlendColumn = 5;

// The row is read unchecked, so the "keep" and "mounted gun" answers -1 and -2 must not get here.
// The cast drops any fraction.
int PresetBlend(int preset) { return static_cast<int>(ManualCamera::CAMERA_PARAMS[preset][kPresetBlendColumn]); }

bool CutSceneOn(Main* game) {
    return game != nullptr && game->m_cinematicMgr != nullptr && game->m_cinematicMgr->m_running;
}

// Null when there is no game or no controller, so callers need just one test before they use the
// camera.
ManualCamera* PlayerCamera(Main* game) {
    CameraController* cameras = game != nullptr ? game->m_cameraController : nullptr;
    return cameras != nullptr ? cameras->m_manualCamera : nullptr;
}

// The third-person camera preset of a state; -1 keeps the active one. The mounted-gun
// states answer -2: the preset depends on the gun.
int ThirdPersonPreset(int s) {
    struct Group {
        int preset;
        // An initializer_list does not own its numbers. The arrays behind it live as long as the
        // static table built from them, so a Group must not be filled from a temporary list and
        // kept.
        std::initializer_list<int> states;
    };
    // Preset 0 is a real answer (state 8), so callers must test for a negative number and not for
    // zero. The first group that holds a state wins; keep a state in one group.
    static const Group kGroups[] = {
        {2, {0, 3, 21, 24, 193, 196, 205, 206, 267}},
        {18, {2, 202, 203}},
        {0, {8}},
        {17, {11, 12, 13, 14, 27, 28}},
        {23, {19, 23}},
        {3, {29, 287, 288, 289}},
        {4, {30, 34, 39, 42, 45, 48, 51, 53, 58, 63, 67, 69, 100, 144}},
        {5, {31, 35, 38, 40, 43, 46, 49, 52, 54, 59, 64, 68, 70, 101, 145}},
        {11, {55, 106, 118}},
        {15, {56, 107, 119}},
        {8, {79}},
        {9, {102, 104, 112, 122, 126}},
        {13, {103, 105, 113, 123, 127}},
        {-2, {187, 189, 190, 192}},
        {1, {204}},
        {43, {215, 216, 218, 219, 220, 221}},
        {40, {277, 278, 279}},
        {29, {331, 332}},
    };
    for (Group const& g : kGroups) {
        for (int id : g.states) {
            if (id == s) return g.preset;
        }
    }
    return -1;
}

}  // namespace

// ---- crouch, zoom and sniper view ----

namespace {
// The conditions both crouch buttons share; the caller has tested the crouch state itself.
bool CrouchButtonApplies(MC& mc, ActorState* row) {
    if (row == nullptr) return false;
    // These passing conditions answer true even when the row has no crouch state. True therefore
    // does not promise a change: EnterOrExitCrouch tests m_crouchState again and does nothing when
    // it is negative.
    if ((mc.IsChangingWeapon(-1) && !mc.IsInCover(-1)) || mc.IsReloading(-1) || mc.IsInThrowGrenade(-1) ||
        row->m_type == ActorState::TYPE_HURT) {
        return true;
    }
    return row->m_crouchState >= 0;
}
}  // namespace

// Mirror of CanExitCrouch: the two differ just in the IsInCrouchState test, so at most one of them
// is true for a given state. A rule added to one usually belongs in the other.
bool MC::CanEnterCrouch() {
    if ((m_game != nullptr && m_game->IsMultiplayerGame()) || !InFirstPersonView() || IsInCrouchState(-1) ||
        IsInMGMode(-1) || IsInFlakMode(-1)) {
        return false;
    }
    return CrouchButtonApplies(*this, Row(-1));
}

bool MC::CanExitCrouch() {
    if ((m_game != nullptr && m_game->IsMultiplayerGame()) || !InFirstPersonView() || !IsInCrouchState(-1) ||
        IsInMGMode(-1) || IsInFlakMode(-1)) {
        return false;
    }
    return CrouchButtonApplies(*this, Row(-1));
}

void MC::EnterOrExitCrouch() {
    ActorState* row = Row(-1);
    if (row == nullptr || row->m_crouchState < 0) return;
    // Read before SetState, because afterwards the test would look at the new state and the view
    // would move the wrong way.
    const bool crouched = IsInCrouchState(-1);
    // The same row field serves both directions: a standing row names its crouched state and a
    // crouched row its standing one.
    SetState(row->m_crouchState, m_yaw);
    SetCrouchOffsetSpeed(!crouched);
}

void MC::SetCrouchOffsetSpeed(bool down) { m_crouchOffsetSpeed = down ? -kCrouchSpeed : kCrouchSpeed; }

// Moves the view height between 0 (standing) and -40 (crouched). With a speed of -0.2 and a frame
// time of 50 the offset drops by 10 per frame and reaches the limit in four. A reversal halfway
// carries on from the present offset.
void MC::UpdateCrouchTransition() {
    const int dt = m_game != nullptr ? m_game->m_frameTime : 0;
    m_crouchOffset += m_crouchOffsetSpeed * static_cast<float>(dt);
    // The sign of the speed picks the limit to clamp to, so a long frame cannot overshoot. Zero
    // speed falls under the upper limit.
    if (m_crouchOffsetSpeed >= 0.0f && m_crouchOffset > 0.0f) m_crouchOffset = 0.0f;
    if (m_crouchOffsetSpeed < 0.0f && m_crouchOffset < kCrouchDepth) m_crouchOffset = kCrouchDepth;
}

bool MC::CanShowZoom() {
    if (IsInMGMode(-1) || m_state == 331 || m_state == 332 || m_state == 192 || IsInFlakMode(-1)) return false;
    if (CurrentWeaponClass() == WCLASS_FLAME_THROWER) return false;
    ActorState* row = Row(-1);
    // A state without a row does not forbid the zoom; a path row does.
    return row == nullptr || row->m_type != ActorState::TYPE_PATH;
}

bool MC::CanZoom() { return CanShowZoom() && m_dashFlags == 0; }

// Raises the zoom flag first, then tries to find a zoom state for the present stance, and takes
// the flag back if there is none. The camera angles, weapon model and body yaw are touched only if
// the flag survived.
void MC::EnterZoom() {
    if (m_inZoom) return;
    Weapon* w = CurrentWeapon();
    // A reload blocks the zoom only while the clip is empty or there is no weapon; with bullets
    // left in the clip the zoom may interrupt it.
    if ((IsReloading(-1) && (w == nullptr || !w->HasBulletsInClip())) || IsInTankMelee() || IsInThrowGrenade(-1)) return;
    ExitDash(false);
    m_zoomChanging = true;
    m_inZoom = true;
    // -1 stands for the left side and also for no cover at all, so it says something about cover
    // only together with a cover state.
    m_coverSide = -1;
    ActorState* row = Row(-1);
    const int zoom = row != nullptr ? row->m_zoomState : -1;
    if (!IsInHighCover(-1)) {
        if (zoom < 0) {
            m_inZoom = false;
        } else {
            // The side has to be read before SetState, since it is worked out from the cover state
            // being left. ExitZoom and EnterReload rely on it later.
            if (IsInLowCover(-1)) m_coverSide = IsInLowCoverLeftSide(-1) ? -1 : 1;
            SetState(zoom, m_yaw);
        }
    } else {
        m_coverSide = IsInHighCoverLeftSide(-1) ? -1 : 1;
        // High cover asks for more than a zoom state: the soldier must not be turning round the
        // edge, and CheckShootFromHighCover must accept the target state.
        if (zoom >= 0 && !IsInHighCoverRotateTransition(-1) && CheckShootFromHighCover(zoom)) {
            // The position in cover is kept before the state change, so that ExitZoom can hand it
            // to m_cameraTarget on the way back.
            if (m_savedCoverPos != nullptr) *m_savedCoverPos = *m_pos;
            SetState(zoom, m_yaw);
        } else {
            m_inZoom = false;
        }
    }
    ManualCamera* camera = PlayerCamera(m_game);
    if (IsSniper() && camera != nullptr) camera->resetSniperFov();
    if (m_inZoom) {
        m_zoomTime = 0;
        m_zoomStartYaw = m_cameraYaw;
        m_zoomStartPitch = m_cameraPitch;
        if (m_actorWeapon != nullptr) {
            // Model 1 belongs to the zoom and model 0 to the normal view; ExitZoom and
            // SetCurrentWeapon follow the same rule. The current animation is set again after the
            // switch of model.
            m_actorWeapon->SetCurrentModel(1);
            m_actorWeapon->SetAnim(m_actorWeapon->m_anim, true);
        }
        m_yaw = m_cameraYaw;
    }
    m_zoomChanging = false;
}

// With changeState false the flag and weapon model change but the state stays, which suits a
// caller that sets a state of its own.
void MC::ExitZoom(bool changeState) {
    if (!m_inZoom) return;
    m_inZoom = false;
    m_zoomChanging = true;
    const bool low = IsInLowCover(-1), high = IsInHighCover(-1);
    if (!low && !high) {
        // Outside cover there are two ways back: state 147 when crouched, state 0 when standing.
        if (changeState) SetState(IsInCrouchState(-1) ? 147 : 0, m_yaw);
    } else if (low) {
        if (changeState) {
            if (!InFirstPersonView()) {
                // Low cover is left only from the first-person view; otherwise the flag goes back
                // up and the state stays.
                m_inZoom = true;
            } else {
                const float d = Math::SubAngleDistance(m_coverYaw, m_yaw);
                // Up to 90 either way still counts as facing the cover, the limits included. On
                // the left side a distance of 60 gives state 53 and one of 120 gives 67; the right
                // side uses 54 and 68.
                const bool facing = d >= -90.0f && d <= 90.0f;
                if (m_coverSide == -1) {
                    SetState(facing ? 53 : 67, m_yaw);
                } else {
                    SetState(facing ? 54 : 68, m_yaw);
                }
            }
        }
    } else if (changeState) {
        if (!InFirstPersonView() || IsInHighCoverRotateTransition(-1)) {
            m_inZoom = true;
        } else {
            SetState(m_coverSide == -1 ? 116 : 117, m_yaw);
            if (m_cameraTarget != nullptr && m_savedCoverPos != nullptr) *m_cameraTarget = *m_savedCoverPos;
        }
    }
    if (m_actorWeapon != nullptr) {
        m_actorWeapon->SetCurrentModel(0);
        m_actorWeapon->SetAnim(m_actorWeapon->m_anim, true);
    }
    m_zoomChanging = false;
}

// A reload hides the scope although m_inZoom stays set, so this test and m_inZoom are not
// interchangeable.
bool MC::IsInSniperZoom() {
    return m_inZoom && m_currentWeapon >= 0 && CurrentWeaponClass() == WCLASS_SNIPER_RIFLE && !IsReloading(-1);
}

// The scope waits until the camera blend has run out (m_blendLeft at 0), so it is not drawn over a
// view still on its way.
bool MC::HasSniperInterface() {
    return !CutSceneOn(m_game) && InFirstPersonView() && IsInSniperZoom() && m_blendLeft == 0 && !IsChangingWeapon(-1);
}

// Linear map from field of view to needle angle: 7 gives 35, 11 gives 35 - 4 * 70 / 8 = 0, and 15
// gives -35. Values outside 7 to 15 are not clamped.
float MC::SniperNeedleAngle(float fov) { return 35.0f - (fov - 7.0f) * 70.0f / 8.0f; }

void MC::PaintSniper() {
    if (!HasSniperInterface() || m_game == nullptr || m_game->m_sprites == nullptr) return;
    Sprite* scope = m_game->m_sprites[kSniperSprite];
    if (scope == nullptr) return;
    Weapon* w = CurrentWeapon();
    scope->PaintFrame(w != nullptr && w->m_targetState == 5 ? 1 : 0, 0, 0, 0, 0, 0);
    scope->PaintFrame(2, 390, 160, 0, 0, 0);
    ManualCamera* camera = PlayerCamera(m_game);
    // Without a camera the fallback of 11 puts the needle at angle 0, the middle of its range.
    const float a = SniperNeedleAngle(camera != nullptr ? camera->m_sniperFov : 11.0f);
    GLTrect needle;
    scope->GetFrameRect(needle, 3, 0, 0, 0, 0, 0);
    const float h = static_cast<float>(needle.y1 - needle.y0) / 2.0f;
    // Places the needle on a circle of radius 80 around (320, 160), shifted by half its own height
    // along its turned axis. With angle 0 and a half height of 20 this gives x = 320 + 80 = 400
    // and y = 160 - 20 = 140.
    const int x = 320 + static_cast<int>(h * Math::Sin(-a) + 80.0f * Math::Cos(a));
    const int y = 160 - static_cast<int>(h * Math::Cos(-a) + 80.0f * Math::Sin(a));
    scope->SetRotation(0.0f, 0.0f, -a);
    scope->PaintFrame(3, x, y, 0, 0, 0);
    // The rotation is kept in the sprite, which comes from the game's sprite table, so it must be
    // cleared or the next frame painted with it would be tilted too.
    scope->SetRotation(0.0f, 0.0f, 0.0f);
}

// ---- camera views and cut-scene hand-over ----

void MC::SetCamera(int state, int previousState) {
    ManualCamera* camera = PlayerCamera(m_game);
    if (camera == nullptr) return;
    CameraController* cameras = m_game->m_cameraController;
    const bool option = m_game->m_firstPersonOption;
    const bool firstPerson = option && HasFirstPersonAnimation(state);
    // Cuts instead of blending when m_state and the new state differ in having a first-person
    // view, or when the caller passes -999 as the previous state.
    bool instant = (option && HasFirstPersonAnimation(m_state) != firstPerson) || previousState == -999;
    const bool headShot = IsInHeadShotSpecialEffect();
    if (firstPerson && headShot) {
        camera->SetManualCamera(PRESET_HEAD_SHOT, true, true, -1);
        return;
    }
    ActorState* row = Row(state);
    // Reload rows skip the zoom presets below, so a reload started in zoom gets the camera of an
    // ordinary state.
    const bool reloadRow = row != nullptr && row->m_kind == ActorState::KIND_RELOAD;
    // Tests the animation and not firstPerson, so the zoom presets also apply while the
    // first-person option is off.
    if (m_inZoom && !reloadRow && HasFirstPersonAnimation(state)) {
        if (CurrentWeaponClass() == WCLASS_SNIPER_RIFLE) {
            camera->SetManualCamera(PRESET_SNIPER, instant, firstPerson, -1);
            return;
        }
        m_blendLeft = 0;
        if (state >= 73 && state <= 79) {
            camera->SetManualCamera(PRESET_ZOOM_SIDE, instant, firstPerson, -1);
        } else {
            const int active = cameras->m_preset;
            // From the zoom or dash preset the zoom view is set at once, without a blend.
            if (active == PRESET_ZOOM || active == PRESET_DASH) instant = true;
            camera->SetManualCamera(PRESET_ZOOM, instant, firstPerson, PresetBlend(PRESET_ZOOM));
        }
        return;
    }
    int preset = -1;
    int blend = -1;
    if (!firstPerson) {
        preset = ThirdPersonPreset(state);
        // The tank gun is tested before the jeep gun, here and in the first-person branch; with
        // neither index set the gun is a fixed one.
        if (preset == -2) preset = m_mgTank != -1 ? 21 : (m_mgJeep != -1 ? 22 : 20);
        if (headShot) {
            preset = PRESET_HEAD_SHOT;
            instant = true;
        }
    } else if (row != nullptr && row->m_type == ActorState::TYPE_PATH) {
        preset = PRESET_FIRST_PERSON_PATH;
        m_game->PlaySFX(kSoundPathView, 0, false, false, -1, -1);
    } else if (IsInMGMode(state)) {
        preset = m_mgTank != -1 ? PRESET_TANK_GUN : (m_mgJeep != -1 ? PRESET_JEEP_GUN : PRESET_FIXED_GUN);
    } else if ((m_dashFlags & 0xFF) == 1) {
        // Only the low byte counts: flags of 0x101 still select the dash preset, while 0x100 does
        // not.
        preset = PRESET_DASH;
    } else if (IsInMelee()) {
        preset = PRESET_MELEE;
        blend = PresetBlend(PRESET_MELEE);
        // Going from a mounted gun into melee cuts, except for state 192, which is itself one of
        // the mounted-gun states.
        if (IsInMGMode(m_state) && state != 192) instant = true;
    } else if (IsInFlakMode(state)) {
        preset = PRESET_FLAK;
    } else {
        // Looks at m_state, the state held at the time of the call, and not at the state passed
        // in.
        preset = IsInHighCover(m_state) ? PRESET_HIGH_COVER : PRESET_FIRST_PERSON;
        if (cameras->m_preset == PRESET_FIXED_GUN) instant = true;
    }
    if (preset >= 0) camera->SetManualCamera(preset, instant, firstPerson, blend);
}

// Two countdowns bring the yaws together: the first turns the camera towards the body, the second
// the body towards the camera. If both run, the body follows the camera yaw just computed.
void MC::UpdateCameraYaw() {
    const int dt = m_game != nullptr ? m_game->m_frameTime : 0;
    if (m_cameraFollowTime > 0) {
        m_cameraFollowTime -= dt;
        if (m_cameraFollowTime <= 0) {
            m_cameraFollowTime = 0;
            // The last step copies the yaw outright, so no remainder of the interpolation is left
            // when the time is up.
            m_cameraYaw = m_yaw;
        } else {
            m_cameraYaw = Math::InterpolateAngle(m_cameraYaw, m_yaw, 10);
        }
    }
    if (m_bodyFollowTime > 0) {
        m_bodyFollowTime -= dt;
        if (m_bodyFollowTime <= 0) {
            m_bodyFollowTime = 0;
            m_yaw = m_cameraYaw;
        } else {
            m_yaw = Math::InterpolateAngle(m_yaw, m_cameraYaw, 50);
        }
    }
    // In zoom the camera leads, whatever the countdowns did above.
    if (m_inZoom) m_yaw = m_cameraYaw;
}

void MC::ChangePersonView() {
    // A definition without a first-person model has no view to change to.
    if (m_actorData == nullptr || m_actorData->m_variantCount < 2) return;
    m_modelVariant = 1 - m_modelVariant;
    ActorState* row = Row(-1);
    const bool hasFirst = row != nullptr && row->m_animCount > 0 && row->m_anims != nullptr;
    // The first animation of the row is saved here and written back below, so anything ChooseAnim
    // or SetStateAnim puts there does not outlast the call. SetDisplacement gets the saved value,
    // or -1 for a row without animations.
    const int first = hasFirst ? row->m_anims[0] : -1;
    ChooseAnim();
    SetStateAnim(false, false, false, false);
    SetDisplacement(first);
    if (m_actorWeapon != nullptr) m_actorWeapon->SetAnim(m_actorWeapon->m_anim, true);
    if (hasFirst) row->m_anims[0] = first;
    // With the option on, the same state on both sides and -1 as the previous one do not ask for a
    // cut by themselves.
    SetCamera(m_state, -1);
}

void MC::UpdateInCinematic() {
    UpdateState();
    UpdateLifeRegeneration();
    UpdateModelAnimation();
    RotatePivot();
    GLObjAnimation3D* part = ModelPartOf(m_modelVariant);
    if (part != nullptr) part->ApplyAnim1(true);
    // The qualified names call the base versions directly, past any override in MC.
    Actor::ResetExtraTransforms();
    MCActor::PostProcess();
}

void MC::ResetAfterCinematic() {
    m_animSpeed = 1.2f;
    const int before = m_state;
    SetCinematicIdleState();
    ExitDash(false);
    // The camera is chosen here only if the two calls above left the state number unchanged.
    if (m_state == before) SetCamera(m_state, -1);
}

// ---- reload and weapon change ----

void MC::EnterReload(bool playSound) {
    ActorState* row = Row(-1);
    if (row == nullptr || row->m_reloadState < 0) return;
    int reload = row->m_reloadState;
    const int weaponClass = CurrentWeaponClass();
    // States 58 and 59 are swapped for 63 and 64 unless the soldier is in one of the listed states
    // or holds a bazooka. From state 53 with another weapon, 58 becomes 63, or 64 when zoomed on
    // the right side.
    if (reload == 58 && m_state != 67 && m_state != 69 && weaponClass != WCLASS_BAZOOKA) {
        reload = m_inZoom && m_coverSide == 1 ? 64 : 63;
    } else if (reload == 59 && m_state != 68 && m_state != 70 && weaponClass != WCLASS_BAZOOKA) {
        reload = 64;
    }
    ActorState* target = Row(reload);
    if (target == nullptr) return;  // a reload state outside the table
    // Writes the return state into the table row, so the reload ends where it began. The four
    // excepted states keep the follow-up that their rows already have.
    if (reload != 63 && reload != 64 && reload != 122 && reload != 123) target->m_nextState = m_state;
    Weapon* w = CurrentWeapon();
    const int sound = w != nullptr ? WeaponTypeValue(w->m_type, WCOL_RELOAD_SOUND) : -1;
    // A negative answer means the sound is not playing on this entity; the test keeps a repeated
    // call from starting it twice.
    if (playSound && sound != -1 && m_game != nullptr && m_game->IsEntitySFXPlaying(sound, m_levelIndex) < 0) {
        m_game->PlayEntitySfx(sound, m_levelIndex, false, true, 100);
    }
    SetState(reload, m_yaw);
}

void MC::ReloadWeapon(bool evenWithBullets) {
    Weapon* w = CurrentWeapon();
    ActorState* s = Row(-1);
    // HasBullets and HasBulletsInClip are separate questions: the first must hold for any reload,
    // the second stops one that is not asked for explicitly.
    if (w == nullptr || s == nullptr || !w->CanReload() || !w->HasBullets() || s->m_reloadState < 0) return;
    if (!evenWithBullets && w->HasBulletsInClip()) return;
    if (IsInMelee() || IsInHeadShotSpecialEffect()) return;
    EnterReload(true);
}

void MC::SetCurrentWeapon(int slot, bool restartAnim, bool playSound) {
    Weapon* before = CurrentWeapon();
    // Comes before the same-slot return, so the flame stops even when the weapon in hand is
    // selected again.
    if (before != nullptr && WeaponTypeValue(before->m_type, WCOL_CLASS) == WCLASS_FLAME_THROWER && before->m_flameThrower != nullptr) {
        before->m_flameThrower->StopFlameThrower();
    }
    m_nextWeapon = -1;
    // The slot in hand just gets its model matched to the zoom; meshes, bullets and animation stay
    // untouched.
    if (slot == m_currentWeapon) {
        if (m_actorWeapon != nullptr) m_actorWeapon->SetCurrentModel(m_inZoom ? 1 : 0);
        return;
    }
    for (int v = 0; m_models != nullptr && m_actorData != nullptr && v < m_actorData->m_variantCount; ++v) {
        GLObjAnimation3D* part = m_models[v] != nullptr ? m_models[v][0] : nullptr;
        if (part == nullptr || part->m_pRenderObject == nullptr) continue;
        // Clears the weapon meshes on the first part of each model variant, because the code below
        // shows the new mesh without knowing which one was visible.
        for (int mesh = 1; mesh <= 9; ++mesh) part->m_pRenderObject->HideMesh(mesh);
        part->m_pRenderObject->HideMesh(16);
    }
    if (slot < 0 || m_weapons == nullptr || slot >= m_weaponCount || m_weapons[slot] == nullptr) return;
    // CanSwitchWeapon starts its scan from this slot while a grenade is held.
    m_previousWeapon = m_currentWeapon;
    m_currentWeapon = slot;
    Weapon* now = m_weapons[slot];
    if (m_actorWeapon != nullptr) {
        m_actorWeapon->SetCurrentIndex(slot);
        m_actorWeapon->SetCurrentModel(m_inZoom ? 1 : 0);
        if (!restartAnim) SetActorWeaponAnimation();
    }
    // Leaving comes before entering, so a change between two flame throwers ends at 1.0 and not at
    // 1.2.
    if (before != nullptr && WeaponTypeValue(before->m_type, WCOL_CLASS) == WCLASS_FLAME_THROWER) m_animSpeed = 1.2f;
    if (WeaponTypeValue(now->m_type, WCOL_CLASS) == WCLASS_FLAME_THROWER) m_animSpeed = 1.0f;
    if (!m_weaponsHidden && m_models != nullptr && m_models[0] != nullptr && m_models[0][0] != nullptr &&
        m_models[0][0]->m_pRenderObject != nullptr) {
        const int mesh = WeaponTypeValue(now->m_type, WCOL_MESH);
        if (mesh >= 0) m_models[0][0]->m_pRenderObject->ShowMesh(mesh);
        if (WeaponTypeValue(now->m_type, WCOL_CLASS) == WCLASS_GRENADE && !m_throwingBack && m_actorData != nullptr &&
            m_actorData->m_variantCount > 1 && m_models[1] != nullptr && m_models[1][0] != nullptr &&
            m_models[1][0]->m_pRenderObject != nullptr) {
            m_models[1][0]->m_pRenderObject->ShowMesh(1);
        }
    }
    now->Init();
    // Follows Init, so what is taken from the old weapon is not reset again.
    if (before != nullptr) now->SetParametersFromWeapon(before);
    if (restartAnim) {
        ActorState* row = Row(-1);
        const bool hasFirst = row != nullptr && row->m_animCount > 0 && row->m_anims != nullptr;
        const int first = hasFirst ? row->m_anims[0] : -1;
        ChooseAnim();
        SetStateAnim(false, false, false, false);
        SetDisplacement(first);
        if (m_actorWeapon != nullptr) m_actorWeapon->SetAnim(m_actorWeapon->m_anim, true);
        if (hasFirst) row->m_anims[0] = first;
    }
    if (playSound && m_game != nullptr) m_game->PlaySFX(kSoundWeaponSwitch, 0, false, true, -1, -1);
    ActorState* s = Row(-1);
    // If the change happens during a reload and the new weapon cannot reload, the state moves on
    // to its follow-up. A follow-up that is itself a reload is refused, since it would lead back
    // to the same place.
    if (s != nullptr && IsReloading(-1) && !now->CanReload() && s->m_nextState >= 0 && !IsReloading(s->m_nextState)) {
        SetState(s->m_nextState, m_yaw);
    }
}

namespace {
// A slot the weapon scroll may change to: enabled, with bullets, not a grenade.
bool UsableSlot(Weapon** weapons, int count, int slot) {
    if (weapons == nullptr || slot < 0 || slot >= count || weapons[slot] == nullptr) return false;
    Weapon* w = weapons[slot];
    return w->m_slot >= 0 && w->HasBullets() && WeaponTypeValue(w->m_type, WCOL_CLASS) != WCLASS_GRENADE;
}

// The first usable slot after start in steps of step (+1 or -1), wrapping over count slots and
// trying at most count - 1 more; the last one tried when none is usable.
int ScanUsable(Weapon** weapons, int count, int start, int step) {
    if (count <= 0) return -1;
    // A start outside the table is replaced so that the scan begins at an end: with 4 slots, step
    // +1 starts from 3 and tries 0 first, and step -1 starts from 0 and tries 3 first.
    const int from = start < 0 || start >= count ? (step > 0 ? count - 1 : 0) : start;
    // Adding count keeps the remainder from going negative: 0 - 1 + 4 gives 3.
    int candidate = (from + step + count) % count;
    // The start itself can be the last slot tried: from 1 of 4 the order is 2, 3, 0, 1. Callers
    // must therefore compare the result with the slot they started from and test it with
    // UsableSlot.
    for (int k = 0; k < count - 1 && !UsableSlot(weapons, count, candidate); ++k) {
        candidate = (candidate + step + count) % count;
    }
    return candidate;
}
}  // namespace

bool MC::TryChangeWeapon(int slot, int direction) {
    Weapon* current = CurrentWeapon();
    if (IsChangingWeapon(-1) || (current != nullptr && !current->CanSwitch())) return false;
    // The throw ends before the scan, which then starts from whatever slot is current afterwards.
    if (IsInThrowGrenade(-1)) ExitThrowGrenade(false);
    const int step = direction > 0 ? 1 : -1;
    const int candidate = slot == -1 ? ScanUsable(m_weapons, m_weaponCount, m_currentWeapon, step) : slot;
    if (!UsableSlot(m_weapons, m_weaponCount, candidate) || candidate == m_currentWeapon) return false;
    // With direction 0 the candidate decides only whether a change takes place; the slot comes
    // from GetBestWeapon.
    m_nextWeapon = direction == 0 ? GetBestWeapon() : candidate;
    ActorState* row = Row(-1);
    // A row without a change state swaps the weapon at once. Otherwise the slot waits in
    // m_nextWeapon while the change state runs.
    if (row == nullptr || row->m_weaponChangeState < 0) {
        SetCurrentWeapon(m_nextWeapon, false, true);
        if (m_game != nullptr) m_game->ResetWeaponScroll();
    } else {
        SetState(row->m_weaponChangeState, m_yaw);
    }
    return true;
}

int MC::GetNextWeapon(int slot, int direction) {
    // Direction 0 counts as forward here, while TryChangeWeapon scans backward for it.
    const int step = direction < 0 ? -1 : 1;
    const int start = slot == -1 ? m_currentWeapon : slot;
    const int candidate = ScanUsable(m_weapons, m_weaponCount, start, step);
    return UsableSlot(m_weapons, m_weaponCount, candidate) && candidate != m_currentWeapon ? candidate : -1;
}

bool MC::CanSwitchWeapon() {
    Weapon* current = CurrentWeapon();
    if ((current != nullptr && !current->CanSwitch()) || m_mgTank != -1 || m_mgJeep != -1) return false;
    const bool grenade = current != nullptr && WeaponTypeValue(current->m_type, WCOL_CLASS) == WCLASS_GRENADE;
    const int start = grenade ? m_previousWeapon : m_currentWeapon;
    const int candidate = ScanUsable(m_weapons, m_weaponCount, start, 1);
    // With a grenade in hand, the question is whether there is another weapon besides the one held
    // before it.
    return UsableSlot(m_weapons, m_weaponCount, candidate) && candidate != start;
}

void MC::SetNextWeapon(bool restartAnim, bool playSound) {
    const int n = m_weaponCount;
    if (m_weapons == nullptr || n <= 0) return;
    auto enabled = [this](int k) { return m_weapons[k] != nullptr && m_weapons[k]->m_slot >= 0; };
    // No current weapon counts as -1, so the search begins at slot 0.
    int candidate = ((m_currentWeapon < 0 ? -1 : m_currentWeapon) + 1) % n;
    for (int k = 0; k < n - 1 && !enabled(candidate); ++k) candidate = (candidate + 1) % n;
    // Bullets are tested only on the slot found, so an enabled but empty weapon ends the attempt
    // without a change. Unlike UsableSlot, this path accepts grenades.
    if (enabled(candidate) && m_weapons[candidate]->HasBullets()) SetCurrentWeapon(candidate, restartAnim, playSound);
}
