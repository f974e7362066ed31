// Fixed machine gun and flak gun entry and exit of the player actor.
#include "game/entities/MCActor.h"

#include "engine/C3DMatrix44.h"
#include "engine/GLObjAnimation3D.h"
#include "engine/Math.h"
#include "game/Main.h"
#include "game/entities/MC.h"
#include "game/scene/SceneMgr.h"
#include "game/scene/SceneObject.h"
#include "game/scripting/Waypoint.h"

namespace {


// Mounts the player actor on a fixed machine gun or flak gun and takes him off again. The waypoint
// index in m_mgWaypoint or m_flakWaypoint picks the gun, and an index that yields no Waypoint
// turns entry, exit and fire animation into no-ops. Entry marks the waypoint occupied, changes
// state, swaps in the detailed model and takes the yaw from it. Exit undoes this using the
// low-detail index saved at entry, so the waypoint pointer is fetched before the index is cleared.
Waypoint* GunWaypoint(Main* game, int index) {
    return game != nullptr ? dynamic_cast<Waypoint*>(game->EntityAt(index)) : nullptr;
}

SceneObject* SceneObjectAt(Main* game, int index) {
    SceneMgr* scene = game != nullptr ? game->m_sceneMgr : nullptr;
    if (scene == nullptr || scene->m_objects == nullptr || index < 0 || index >= scene->m_numObjects) return nullptr;
    return scene->m_objects[index];
}

// The high-detail model takes the low-detail one's place; remembers the low-detail index.
// Without either model nothing is swapped (the soldier still mounts).
void SwapInHighDetail(Main* game, Waypoint* w, int highDetail, int& lowDetailOut) {
    SceneObject* low = SceneObjectAt(game, w->m_gunObject);
    SceneObject* high = SceneObjectAt(game, highDetail);
    if (low == nullptr || high == nullptr || low == high) return;
    // Written only once both models are known to exist, so a skipped swap leaves the caller's
    // field as it was.
    lowDetailOut = w->m_gunObject;
    w->m_gunObject = highDetail;
    if (high->m_worldMatrix != nullptr && low->m_worldMatrix != nullptr) *high->m_worldMatrix = *low->m_worldMatrix;
    high->SetPos(&low->m_objPos);
    if (high->m_anim != nullptr && low->m_anim != nullptr) high->m_anim->SetYaw(low->m_anim->GetYaw());
    low->SetVisible(false);
    high->SetVisible(true);
}

void SwapBack(Main* game, Waypoint* w, int lowDetail) {
    SceneObject* low = SceneObjectAt(game, lowDetail);
    SceneObject* high = SceneObjectAt(game, w->m_gunObject);
    if (low == nullptr || high == nullptr || low == high) return;
    high->SetVisible(false);
    low->SetVisible(true);
    w->m_gunObject = lowDetail;
}

float GunYaw(Main* game, Waypoint* w, float fallback) {
    SceneObject* o = SceneObjectAt(game, w->m_gunObject);
    return o != nullptr && o->m_anim != nullptr ? o->m_anim->GetYaw() : fallback;
}

// Moves the actor one radius against its facing: at yaw 90 and radius 20, y drops by 20. Callers
// must settle m_yaw first.
void StepBack(MCActor& a) {
    const float back = Math::AddAngle(a.m_yaw, 180.0f);
    a.m_pos->x += Math::Cos(back) * a.m_radius;
    a.m_pos->y += Math::Sin(back) * a.m_radius;
}

}  // namespace

// EnterMG tests only the waypoint, so the zoom, dash and on-foot conditions hold only if the
// caller asks here first.
bool MCActor::CanEnterMG() { return !m_inZoom && !IsInDashMode() && IsMCOnFoot() && m_mgWaypoint >= 0; }

bool MCActor::CanEnterFlak() { return !m_inZoom && !IsInDashMode() && IsMCOnFoot() && m_flakWaypoint >= 0; }

void MCActor::EnterMG() {
    Waypoint* w = GunWaypoint(m_game, m_mgWaypoint);
    if (w == nullptr) return;
    w->SetOccupied(0);
    if (IsInCover(-1)) ExitFromCover(true);
    SetState(SOLDIER_MG, m_yaw);
    SwapInHighDetail(m_game, w, Waypoint::m_MGHighPolyObjectIdx, m_mgSceneObject);
    // Read after the swap, when m_gunObject already names the detailed model that received the old
    // one's yaw.
    m_cameraYaw = m_yaw = GunYaw(m_game, w, m_yaw);
}

void MCActor::EnterFlak() {
    Waypoint* w = GunWaypoint(m_game, m_flakWaypoint);
    if (w == nullptr) return;
    w->SetOccupied(0);
    SetState(SOLDIER_FLAK, m_yaw);
    SwapInHighDetail(m_game, w, Waypoint::m_cannonHighPolyObjectIdx, m_flakSceneObject);
    if (m_game != nullptr && static_cast<MCActor*>(m_game->m_mc) == this) {
        // The view sits a quarter turn from the flak model's own yaw: a model at 100 gives 10.
        m_cameraYaw = m_yaw = Math::AddAngle(GunYaw(m_game, w, m_yaw), 270.0f);
        m_cameraPitch = -10.0f;
    }
}

void MCActor::ExitMG(bool changeState) {
    Waypoint* w = GunWaypoint(m_game, m_mgWaypoint);
    if (w == nullptr) return;
    w->ResetOccupied(0);
    MC* soldier = dynamic_cast<MC*>(this);
    if (soldier != nullptr) {
        soldier->StopMgAnimation();
        // A stored yaw of -1 counts as none, and the actor then keeps its present facing.
        if (soldier->m_mgYaw != -1.0f) m_yaw = m_cameraYaw = soldier->m_mgYaw;
    }
    m_pitch = m_cameraPitch = 0.0f;
    // Runs while m_mgWaypoint still names the gun and after yaw and pitch have been settled.
    if (soldier != nullptr) soldier->UpdateMG();
    m_lastMgWaypoint = m_mgWaypoint;
    m_mgWaypoint = -1;
    if (changeState) SetState(SOLDIER_LEAVE_MG, m_yaw);
    // Uses the yaw chosen above, so the step leads away from the direction the gun was left in.
    StepBack(*this);
    SwapBack(m_game, w, m_mgSceneObject);
}

void MCActor::ExitFlak(bool changeState) {
    Waypoint* w = GunWaypoint(m_game, m_flakWaypoint);
    if (w == nullptr) return;
    w->ResetOccupied(0);
    m_flakWaypoint = -1;
    if (changeState) SetState(STATE_IDLE, m_yaw);
    StepBack(*this);
    m_pitch = m_cameraPitch = 0.0f;
    SwapBack(m_game, w, m_flakSceneObject);
}

void MCActor::StartFlakFireAnimation() {
    Waypoint* w = GunWaypoint(m_game, m_flakWaypoint);
    SceneObject* o = w != nullptr ? SceneObjectAt(m_game, w->m_gunObject) : nullptr;
    if (o == nullptr || o->m_anim == nullptr) return;
    // A negative default animation id falls back to the animation the model already has.
    o->m_anim->SetAnim(o->m_defaultAnimId >= 0 ? o->m_defaultAnimId : o->m_anim->m_animId, 16);
}

void MCActor::StopFlakFireAnimation() {
    Waypoint* w = GunWaypoint(m_game, m_flakWaypoint);
    SceneObject* o = w != nullptr ? SceneObjectAt(m_game, w->m_gunObject) : nullptr;
    if (o == nullptr || o->m_anim == nullptr) return;
    o->m_anim->m_hold = true;
}
