// Crouch, zoom and sniper view; camera views and the cut-scene hand-over; reload and weapon
// change of the soldier.
#include "game/entities/MC.h"

#include <initializer_list>

#include "engine/C3DRenderObject.h"
#include "engine/GLObjAnimation3D.h"
#include "engine/Math.h"
#include "game/Main.h"
#include "game/entities/ActorData.h"
#include "game/entities/ActorWeapon.h"
#include "game/scene/CameraController.h"
#include "game/scene/ManualCamera.h"
#include "game/weapons/FlameThrower.h"
#include "game/weapons/Weapon.h"

namespace {

const int kSoundWeaponSwitch = 109;
const int kColClass = 0, kColMesh = 19, kColReloadSound = 46;
const int kClassFlame = 5, kClassGrenade = 8;

int TypeColumn(int type, int column) { return type >= 0 && type < kWeaponTypes ? WEAPON_TYPE[type][column] : -1; }

// The third-person camera preset of a state; -1 keeps the active one. The mounted-gun
// states answer -2: the preset depends on the gun.
int ThirdPersonPreset(int s) {
    struct Group {
        int preset;
        std::initializer_list<int> states;
    };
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
// STUB(skills): the crouch column is not read
bool MC::CanEnterCrouch() { return false; }
// STUB(skills): the crouch column is not read
bool MC::CanExitCrouch() { return false; }
// STUB(skills): no crouch state is entered
void MC::EnterOrExitCrouch() {}
// STUB(skills): the crouch height does not change
void MC::SetCrouchOffsetSpeed(bool) {}
// STUB(skills): the crouch height does not change
void MC::UpdateCrouchTransition() {}
// STUB(skills): the zoom rules are not applied
bool MC::CanShowZoom() { return false; }
// STUB(skills): the zoom rules are not applied
bool MC::CanZoom() { return false; }
// STUB(skills): the zoom view is not entered
void MC::EnterZoom() {}
// STUB(skills): the zoom view is not left
void MC::ExitZoom(bool) {}
// STUB(skills): the weapon class is not read
bool MC::IsInSniperZoom() { return false; }
// STUB(skills): the weapon class is not read
bool MC::HasSniperInterface() { return false; }
// STUB(skills): the scope overlay is not drawn
void MC::PaintSniper() {}

// ---- camera views and cut-scene hand-over ----
// STUB(skills): the least the soldier on foot needs: the third-person presets by state and the
// head-shot preset; the first-person, zoom and sniper presets are not chosen.
void MC::SetCamera(int state, int previousState) {
    CameraController* cameras = m_game != nullptr ? m_game->m_cameraController : nullptr;
    if (cameras == nullptr || cameras->m_manualCamera == nullptr) return;
    int preset = ThirdPersonPreset(state);
    if (preset == -2) preset = m_mgTank != -1 ? 21 : (m_mgJeep != -1 ? 22 : 20);
    bool instant = previousState == -999;
    if (IsInHeadShotSpecialEffect()) {
        preset = 27;
        instant = true;
    }
    if (preset >= 0) cameras->m_manualCamera->SetManualCamera(preset, instant, false, -1);
}

void MC::UpdateCameraYaw() {
    const int dt = m_game != nullptr ? m_game->m_frameTime : 0;
    if (m_cameraFollowTime > 0) {
        m_cameraFollowTime -= dt;
        if (m_cameraFollowTime <= 0) {
            m_cameraFollowTime = 0;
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
    if (m_inZoom) m_yaw = m_cameraYaw;
}
// STUB(skills): the view is not toggled
void MC::ChangePersonView() {}
// STUB(skills): the soldier is not animated during a cut-scene
void MC::UpdateInCinematic() {}
// STUB(skills): the soldier is not put back after a cut-scene
void MC::ResetAfterCinematic() {}

// ---- reload and weapon change ----
// STUB(skills): the least the soldier on foot needs: the row's reload state with its return
// state; the low-cover reload rows are not chosen.
void MC::EnterReload(bool playSound) {
    ActorState* s = m_actorData != nullptr ? m_actorData->GetState(m_state) : nullptr;
    if (s == nullptr || s->m_reloadState < 0) return;
    const int reload = s->m_reloadState;
    if (reload != 63 && reload != 64 && reload != 122 && reload != 123) m_actorData->GetState(reload)->m_nextState = m_state;
    Weapon* w = m_weapons != nullptr && m_currentWeapon >= 0 && m_currentWeapon < m_weaponCount ? m_weapons[m_currentWeapon] : nullptr;
    const int sound = w != nullptr ? TypeColumn(w->m_type, kColReloadSound) : -1;
    if (playSound && sound != -1 && m_game != nullptr) m_game->PlayEntitySfx(sound, m_levelIndex, false, true, 100);
    SetState(reload, m_yaw);
}

void MC::ReloadWeapon(bool evenWithBullets) {
    Weapon* w = m_weapons != nullptr && m_currentWeapon >= 0 && m_currentWeapon < m_weaponCount ? m_weapons[m_currentWeapon] : nullptr;
    ActorState* s = m_actorData != nullptr ? m_actorData->GetState(m_state) : nullptr;
    if (w == nullptr || s == nullptr || !w->CanReload() || !w->HasBullets() || s->m_reloadState < 0) return;
    if (!evenWithBullets && w->HasBulletsInClip()) return;
    if (IsInMelee() || IsInHeadShotSpecialEffect()) return;
    EnterReload(true);
}

// STUB(skills): the least the soldier on foot needs: the slot swap, the meshes, Weapon::Init and
// the parameters of the weapon held before; the restart of the state animation is not done.
void MC::SetCurrentWeapon(int slot, bool, bool playSound) {
    Weapon* before = m_weapons != nullptr && m_currentWeapon >= 0 && m_currentWeapon < m_weaponCount ? m_weapons[m_currentWeapon] : nullptr;
    if (before != nullptr && TypeColumn(before->m_type, kColClass) == kClassFlame && before->m_flameThrower != nullptr) {
        before->m_flameThrower->StopFlameThrower();
    }
    m_nextWeapon = -1;
    if (slot == m_currentWeapon) {
        if (m_actorWeapon != nullptr) m_actorWeapon->SetCurrentModel(m_inZoom ? 1 : 0);
        return;
    }
    for (int v = 0; m_models != nullptr && m_actorData != nullptr && v < m_actorData->m_variantCount; ++v) {
        GLObjAnimation3D* part = m_models[v] != nullptr ? m_models[v][0] : nullptr;
        if (part == nullptr || part->m_pRenderObject == nullptr) continue;
        for (int mesh = 1; mesh <= 9; ++mesh) part->m_pRenderObject->HideMesh(mesh);
        part->m_pRenderObject->HideMesh(16);
    }
    if (slot < 0 || m_weapons == nullptr || slot >= m_weaponCount || m_weapons[slot] == nullptr) return;
    m_previousWeapon = m_currentWeapon;
    m_currentWeapon = slot;
    Weapon* now = m_weapons[slot];
    if (m_actorWeapon != nullptr) {
        m_actorWeapon->SetCurrentIndex(slot);
        m_actorWeapon->SetCurrentModel(m_inZoom ? 1 : 0);
        SetActorWeaponAnimation();
    }
    if (before != nullptr && TypeColumn(before->m_type, kColClass) == kClassFlame) m_animSpeed = 1.2f;
    if (TypeColumn(now->m_type, kColClass) == kClassFlame) m_animSpeed = 1.0f;
    if (!m_weaponsHidden && m_models != nullptr && m_models[0] != nullptr && m_models[0][0] != nullptr &&
        m_models[0][0]->m_pRenderObject != nullptr) {
        const int mesh = TypeColumn(now->m_type, kColMesh);
        if (mesh >= 0) m_models[0][0]->m_pRenderObject->ShowMesh(mesh);
        if (TypeColumn(now->m_type, kColClass) == kClassGrenade && !m_throwingBack && m_actorData->m_variantCount > 1 &&
            m_models[1] != nullptr && m_models[1][0] != nullptr && m_models[1][0]->m_pRenderObject != nullptr) {
            m_models[1][0]->m_pRenderObject->ShowMesh(1);
        }
    }
    now->Init();
    if (before != nullptr) now->SetParametersFromWeapon(before);
    if (playSound && m_game != nullptr) m_game->PlaySFX(kSoundWeaponSwitch, 0, false, true, -1, -1);
    ActorState* s = m_actorData != nullptr ? m_actorData->GetState(m_state) : nullptr;
    if (s != nullptr && IsReloading(-1) && !now->CanReload() && s->m_nextState >= 0 && !IsReloading(s->m_nextState)) {
        SetState(s->m_nextState, m_yaw);
    }
}
// STUB(skills): no weapon change
bool MC::TryChangeWeapon(int, int) { return false; }
// STUB(skills): the order numbers are not read
int MC::GetNextWeapon(int, int) { return -1; }
// STUB(skills): the weapon and state are not asked
bool MC::CanSwitchWeapon() { return false; }
// STUB(skills): the pending weapon is not taken
void MC::SetNextWeapon(bool, bool) {}
