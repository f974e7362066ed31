// The soldier on mounted guns (fixed machine gun, flak gun, the machine guns of an enemy jeep
// and tank) and boarding the player's jeep and tank.
#include "game/entities/MC.h"

#include <initializer_list>

#include "engine/C3DMatrix44.h"
#include "engine/C3DRenderObject.h"
#include "engine/GLObjAnimation3D.h"
#include "engine/Math.h"
#include "game/Main.h"
#include "game/entities/CollisionGeometry.h"
#include "game/entities/JeepNPC.h"
#include "game/entities/MCJeep.h"
#include "game/entities/MCTank.h"
#include "game/entities/TankNPC.h"
#include "game/scene/CameraController.h"
#include "game/scene/ManualCamera.h"
#include "game/scene/SceneMgr.h"
#include "game/scene/SceneObject.h"
#include "game/scripting/Waypoint.h"
#include "game/weapons/Weapon.h"
#include "platform/System.h"

namespace {

// Poses a mounted gun from the soldier's yaw and the camera's pitch, then seats him on the posed
// model. UpdateMG, UpdateFlak and UpdateMConTankMG find the gun's scene object, give it his
// visibility box, push rotations on its pivots through the static list in Actor, clear that list,
// and read a seat pivot back into m_pos. The jeep gun has no scene object here: its angles go into
// fields of the JeepNPC. The vehicle guns are taken and left through SetMCon and SetMCoff methods,
// with m_mgJeep and m_mgTank holding the entity index or -1.
const int kBoxNoSegments = 16;  // collision-box flag: left out of the segment tests
const float kFixedTraverse = 45.0f, kJeepTraverse = 90.0f;

// An index of -1 or past the end gives null, which the callers treat as having no gun.
SceneObject* SceneObjectAt(Main* game, int index) {
    SceneMgr* scene = game != nullptr ? game->m_sceneMgr : nullptr;
    if (scene == nullptr || scene->m_objects == nullptr || index < 0 || index >= scene->m_numObjects) return nullptr;
    return scene->m_objects[index];
}

C3DRenderObject* RenderObject(SceneObject* o) {
    return o != nullptr && o->m_anim != nullptr ? o->m_anim->m_pRenderObject : nullptr;
}

// Pushes one rotation on a pivot and applies it to the gun model.
void PoseGun(SceneObject* gun, int pivot, C3DMatrix44& m) {
    Actor::PushExtraTransform(pivot, m);
    C3DRenderObject* r = RenderObject(gun);
    // Apply gets the whole list gathered so far, so the second PoseGun of a pair carries the first
    // rotation too. The caller must then call ResetExtraTransforms, or the rotations would stay in
    // the list for the next model posed.
    if (r != nullptr) r->m_player.Apply(Actor::s_extraTransforms, Actor::s_extraTransformsCount);
}

void ShareVisibilityBox(SceneObject* gun, Entity* soldier) {
    gun->m_sceneVisBoxId = soldier->m_visBoxId;
    gun->m_inVisBox = true;
}

// The traverse limit: the yaw (and the camera with it) stays within limit of rest.
void Traverse(MC& mc, float rest, float limit) {
    // The distance is signed, rest minus yaw. With rest 100 and limit 45, a yaw of 40 gives 60 and
    // is held at 55, while a yaw of 160 gives -60 and is held at 145.
    const float d = Math::SubAngleDistance(rest, mc.m_yaw);
    if (d > limit) {
        mc.m_yaw = mc.m_cameraYaw = Math::SubAngle(rest, limit);
    } else if (d < -limit) {
        mc.m_yaw = mc.m_cameraYaw = Math::AddAngle(rest, limit);
    }
}

// The callers add the result to the vehicle's position, so it serves as an offset. Without an
// actor it is a default vector.
C3DVector ModelPivot(Actor* a, int pivot) {
    C3DVector out;
    if (a != nullptr) a->GetPivotPosition(out, pivot);
    return out;
}

CollisionGeometry* AttachedBox(Main* game, NPC* npc) {
    if (game == nullptr || npc == nullptr) return nullptr;
    return dynamic_cast<CollisionGeometry*>(game->EntityAt(npc->m_attachedCollision));
}

}  // namespace

void MC::UpdateMG() {
    Waypoint* w = dynamic_cast<Waypoint*>(m_game->EntityAt(m_mgWaypoint));
    SceneObject* gun = w != nullptr ? SceneObjectAt(m_game, w->m_gunObject) : nullptr;
    C3DMatrix44 m;
    if (!(IsInMGMode(-1) && m_mgWaypoint >= 0)) {
        if (m_mgWaypoint >= 0 && m_mgYaw != -1.0f) {
            // The barrel goes back to rest once.
            m.SetIdentity();
            PoseGun(gun, 3, m);
            ResetExtraTransforms();
            // The value -1 marks the barrel as already at rest, so the reset above is not repeated
            // every frame. Manning a gun overwrites it with the gun's yaw.
            m_mgYaw = -1.0f;
            if (gun != nullptr) gun->ResetRenderListWorldMat();
        }
        return;
    }
    if (gun == nullptr || gun->m_anim == nullptr) return;  // no gun model: nothing to pose
    ShareVisibilityBox(gun, this);
    m_mgYaw = gun->m_anim->GetYaw();
    // The clamp must come before rel is taken, or the barrel would be posed beyond its limit for
    // this frame.
    Traverse(*this, m_mgYaw, kFixedTraverse);
    const float rel = Math::SubAngle(m_yaw, m_mgYaw);
    m_pitch = m_cameraPitch;
    // The barrel turns relative to its own model: gun yaw 100 and soldier yaw 130 give 30. The
    // pitch follows on the same pivot, about Y.
    m.SetRotateZ(rel);
    PoseGun(gun, 3, m);
    m.SetRotateY(m_cameraPitch);
    PoseGun(gun, 3, m);
    ResetExtraTransforms();
    C3DRenderObject* r = RenderObject(gun);
    if (r != nullptr) {
        C3DVector p;
        r->GetPivotPositionWithUpdate(2, p);
        float s, c;
        Math::SinCos(m_mgYaw, s, c);
        // The pivot comes back unturned, so it is rotated by the gun's yaw here: (10, 0, 5) at yaw
        // 90 becomes (0, 10, 5). The gun's position is then added.
        const C3DVector turned(c * p.x - s * p.y, s * p.x + c * p.y, p.z);
        *m_pos = gun->m_objPos + turned;
    }
    gun->ResetRenderListWorldMat();
}

void MC::UpdateFlak() {
    if (!IsInFlakMode(-1) || m_flakWaypoint < 0) return;
    Waypoint* w = dynamic_cast<Waypoint*>(m_game->EntityAt(m_flakWaypoint));
    SceneObject* gun = w != nullptr ? SceneObjectAt(m_game, w->m_gunObject) : nullptr;
    if (gun == nullptr || gun->m_anim == nullptr) return;
    if (gun->m_anim->IsAnimEnded()) {
        StartFlakFireAnimation();
        StopFlakFireAnimation();
    }
    ShareVisibilityBox(gun, this);
    // The flak model's zero lies 270 degrees from its yaw. Gun yaw 50 gives 320, and a soldier
    // facing 300 then gives a rel of -20.
    const float g = Math::AddAngle(gun->m_anim->GetYaw(), 270.0f);
    const float rel = -Math::SubAngle(g, m_yaw);
    const float p = Math::AddAngle(m_cameraPitch, 27.0f);
    C3DMatrix44 m;
    // Elevation and traverse sit on separate pivots here, 4 and 3, unlike the fixed machine gun,
    // which puts both on pivot 3.
    m.SetRotateX(p);
    PoseGun(gun, 4, m);
    m.SetRotateZ(rel);
    PoseGun(gun, 3, m);
    ResetExtraTransforms();
    C3DRenderObject* r = RenderObject(gun);
    if (r != nullptr) {
        C3DVector seat;
        r->GetPivotPositionWithUpdate(7, seat);
        m_pos->x = gun->m_objPos.x + seat.x;
        m_pos->y = gun->m_objPos.y + seat.y;
        // Only x and y follow the seat pivot; the height comes from the elevation. A camera pitch
        // of 3 gives p = 30, which puts him 25 below the gun's origin.
        m_pos->z = gun->m_objPos.z + Math::Sin(p) * -50.0f;
    }
    gun->ResetRenderListWorldMat();
}

void MC::UpdateMConTankMG() {
    // While he climbs, the gun must not pull him into its seat, so nothing is updated until both
    // climb states are over.
    if (m_mgTank == -1 || m_state == SOLDIER_TANK_CLIMB || m_state == SOLDIER_TANK_CLIMB_END) return;
    TankNPC* tank = dynamic_cast<TankNPC*>(m_game->EntityAt(m_mgTank));
    SceneObject* gun = SceneObjectAt(m_game, m_mgTankObject);
    if (tank == nullptr || gun == nullptr || gun->m_anim == nullptr) return;
    ShareVisibilityBox(gun, this);
    const float turret = tank->GetTurretYaw();
    // SetMConTankMG leaves -1 here, so the first update snaps the view to the turret. Later
    // updates add only the turret's own turn and keep the player's aim beside it: a turret going
    // from 40 to 43 takes a camera yaw of 60 to 63.
    if (m_mgTankTurretYaw == -1.0f) {
        m_yaw = m_cameraYaw = turret;
    } else {
        // Not normalised: AddAngle folds a seam crossing back to the small real turn.
        const float delta = turret - m_mgTankTurretYaw;
        if (delta > 0.1f || delta < -0.1f) {
            m_cameraYaw = Math::AddAngle(m_cameraYaw, delta);
            m_yaw = m_cameraYaw;
        }
    }
    m_mgTankTurretYaw = turret;
    const C3DVector mount = *tank->m_pos + ModelPivot(tank, 9);
    // The gun is a scene object apart from the tank, so it is carried to the tank's pivot 9 each
    // frame. This precedes the traverse check, which reads the gun's yaw and so limits him around
    // the turret's present direction.
    gun->SetPos(const_cast<C3DVector*>(&mount));
    gun->m_anim->SetYaw(turret);
    if (gun->m_worldMatrix != nullptr) gun->m_worldMatrix->SetRotateZ(turret);
    m_mgYaw = gun->m_anim->GetYaw();
    Traverse(*this, m_mgYaw, kFixedTraverse);
    // This model needs a quarter turn more than the fixed gun: turret 40 and soldier 60 give 20,
    // posed as 110.
    const float rel = Math::AddAngle(Math::SubAngle(m_yaw, m_mgYaw), 90.0f);
    C3DMatrix44 m;
    m.SetRotateZ(rel);
    PoseGun(gun, 4, m);
    m.SetRotateX(m_cameraPitch);
    PoseGun(gun, 4, m);
    ResetExtraTransforms();
    C3DRenderObject* r = RenderObject(gun);
    if (r != nullptr) {
        C3DVector seat;
        r->GetPivotPositionWithUpdateRotZ(5, seat, turret);
        *m_pos = gun->m_objPos + seat;
    }
    gun->ResetRenderListWorldMat();
}

void MC::UpdateMConJeepMG() {
    if (m_mgJeep == -1) return;
    JeepNPC* jeep = dynamic_cast<JeepNPC*>(m_game->EntityAt(m_mgJeep));
    if (jeep == nullptr) return;
    // The camera leads and the yaw follows; Traverse then writes both back if the jeep's turn has
    // left them beyond 90 degrees.
    m_yaw = m_cameraYaw;
    m_mgYaw = jeep->m_yaw;
    Traverse(*this, m_mgYaw, kJeepTraverse);
    // The jeep takes the angle relative to itself: jeep yaw 10 and soldier yaw 50 give 40.
    jeep->m_gunYaw = Math::SubAngle(m_yaw, m_mgYaw);
    jeep->m_gunPitch = m_cameraPitch;
    Weapon* w = CurrentWeapon();
    jeep->m_target = w != nullptr ? w->m_targetIdx : -1;
    *m_pos = *jeep->m_pos + ModelPivot(jeep, 13);
    CameraController* cc = m_game != nullptr ? m_game->m_cameraController : nullptr;
    if (cc != nullptr && cc->m_manualCamera != nullptr && cc->m_preset >= 0 && cc->m_preset < ManualCamera::kPresets) {
        // The value is read afresh from the table on each call, so the widening below does not
        // build up from frame to frame. Speed 1.8 scales it by 1.2; speed 3 would give 2 but is
        // held at 1.3.
        float f = ManualCamera::CAMERA_PARAMS[cc->m_preset][4];
        if (jeep->m_moveSpeed > 1.5f) {
            float scale = jeep->m_moveSpeed / 1.5f;
            if (scale > 1.3f) scale = 1.3f;
            f *= scale;
        }
        cc->m_manualCamera->m_fov = f;
    }
}

void MC::SetMConJeepMG(int jeepIndex) {
    JeepNPC* jeep = dynamic_cast<JeepNPC*>(m_game->EntityAt(jeepIndex));
    // The refusal comes before any change, so a bad index leaves the soldier as he was.
    if (jeep == nullptr) {
        System::Print("soldier: jeep gun %d refused (no jeep)\n", jeepIndex);
        return;
    }
    ExitZoom(false);
    ExitDash(false);
    ResetThrowGrenade();
    m_mgJeep = jeepIndex;
    jeep->m_invulnerable = true;
    jeep->m_flags |= NPC::FLAG_MANNED_BY_PLAYER;
    jeep->m_active = false;
    if (CollisionGeometry* box = AttachedBox(m_game, jeep)) box->m_flags |= kBoxNoSegments;
    *m_pos = *jeep->m_pos + ModelPivot(jeep, 13);
    SetState(SOLDIER_JEEP_GUN_MOUNT, m_yaw);
    HideWeapons();
}

void MC::SetMCoffJeepMG() {
    JeepNPC* jeep = dynamic_cast<JeepNPC*>(m_game->EntityAt(m_mgJeep));
    if (m_mgJeep == -1) return;
    // The jeep may no longer be found. The soldier still gets his index cleared and the leaving
    // state set below.
    if (jeep != nullptr) {
        jeep->m_invulnerable = false;
        jeep->m_active = true;
        if (CollisionGeometry* box = AttachedBox(m_game, jeep)) {
            box->m_flags &= ~kBoxNoSegments;
            StepClearOf(jeep, box);
        }
    }
    m_mgJeep = -1;
    SetState(SOLDIER_JEEP_GUN_LEAVE, m_yaw);
}

// The gunner climbs down beside the jeep, clear of its box: left standing inside it, a jeep
// still rolling ran him over at once.
void MC::StepClearOf(NPC* vehicle, CollisionGeometry* box) {
    const float kStep = 20.0f, kFarthest = 600.0f;
    const float x = vehicle->m_pos->x, y = vehicle->m_pos->y;
    // If he already stands clear, he is not moved.
    if (!box->IsColliding(m_pos, m_radius)) return;
    const float sideYaw = Math::AddAngle(vehicle->m_yaw, 90.0f);
    // Tries widen by 20 up to 600, both sides at each distance, so the nearest free spot wins. For
    // a vehicle at yaw 0 they are y + 20, y - 20, y + 40 and so on. If none is free he stays where
    // he is.
    for (float out = kStep; out <= kFarthest; out += kStep) {
        for (float side : {1.0f, -1.0f}) {
            C3DVector at(x + side * out * Math::Cos(sideYaw), y + side * out * Math::Sin(sideYaw), vehicle->m_pos->z);
            if (box->IsColliding(&at, m_radius)) continue;
            *m_pos = at;
            RefreshCollisionData();
            return;
        }
    }
}

void MC::SetMConTankMG(int tankIndex, int objectIndex) {
    TankNPC* tank = dynamic_cast<TankNPC*>(m_game->EntityAt(tankIndex));
    if (tank == nullptr || SceneObjectAt(m_game, objectIndex) == nullptr) {
        System::Print("soldier: tank gun refused (tank %d, object %d)\n", tankIndex, objectIndex);
        return;
    }
    ExitZoom(false);
    ExitDash(false);
    ResetThrowGrenade();
    m_mgTank = tankIndex;
    // Forces the first UpdateMConTankMG after the climb to take the turret's yaw, whatever value
    // an earlier ride left behind.
    m_mgTankTurretYaw = -1.0f;
    m_mgTankObject = objectIndex;
    tank->m_invulnerable = true;
    tank->m_flags |= NPC::FLAG_MANNED_BY_PLAYER;
    if (CollisionGeometry* box = AttachedBox(m_game, tank)) box->m_flags |= kBoxNoSegments;
    *m_pos = *tank->m_pos + ModelPivot(tank, 12);
    m_yaw = tank->m_yaw;
    SetState(SOLDIER_TANK_CLIMB, m_yaw);
    HideWeapons();
}

void MC::SetMCoffTankMG() {
    if (m_mgTank == -1) return;
    TankNPC* tank = dynamic_cast<TankNPC*>(m_game->EntityAt(m_mgTank));
    if (tank != nullptr) {
        tank->m_invulnerable = false;
        if (CollisionGeometry* box = AttachedBox(m_game, tank)) box->m_flags &= ~kBoxNoSegments;
    }
    m_mgTank = -1;
    // He goes straight to idle, so the weapons hidden on mounting are shown here. The jeep's
    // counterpart goes through a leaving state and does not show them itself.
    SetState(STATE_IDLE, m_yaw);
    ShowWeapons();
}

bool MC::IsOnTankMG() { return m_mgTank != -1; }
bool MC::IsOnJeepMG() { return m_mgJeep != -1; }

void MC::StartMgAnimation() {
    // The jeep's gun is posed through the jeep's own fields, so there is no scene object to
    // animate.
    if (IsOnJeepMG()) return;
    SceneObject* gun = nullptr;
    if (IsOnTankMG()) {
        gun = SceneObjectAt(m_game, m_mgTankObject);
    } else if (Waypoint* w = dynamic_cast<Waypoint*>(m_game->EntityAt(m_mgWaypoint))) {
        gun = SceneObjectAt(m_game, w->m_gunObject);
    }
    if (gun == nullptr || gun->m_anim == nullptr) return;
    // A negative default means none is set, and the animation the model already has is started
    // again.
    const int id = gun->m_defaultAnimId >= 0 ? gun->m_defaultAnimId : gun->m_anim->m_animId;
    gun->m_anim->SetAnim(id, 17);
}

void MC::StopMgAnimation() {
    if (IsOnJeepMG()) return;
    SceneObject* gun = nullptr;
    if (m_mgTankObject >= 0) {
        gun = SceneObjectAt(m_game, m_mgTankObject);
    } else if (Waypoint* w = dynamic_cast<Waypoint*>(m_game->EntityAt(m_mgWaypoint))) {
        gun = SceneObjectAt(m_game, w->m_gunObject);
    }
    if (gun != nullptr && gun->m_anim != nullptr) gun->m_anim->m_hold = true;
}

void MC::EnterJeep() {
    MCJeep* jeep = nullptr;
    // The first player jeep in the table is taken. Without a game the loop does not run and
    // nothing happens.
    for (int i = 0; m_game != nullptr && i < m_game->m_entityTableSize; ++i) {
        jeep = dynamic_cast<MCJeep*>(m_game->EntityAt(i));
        if (jeep != nullptr) break;
    }
    if (jeep == nullptr) return;
    // This comes before SetState, which is given m_yaw as it stands after the turn.
    OrientTo(jeep);
    SetState(SOLDIER_ENTER_JEEP, m_yaw);
}

void MC::EnterTank() {
    MCTank* tank = nullptr;
    for (int i = 0; m_game != nullptr && i < m_game->m_entityTableSize; ++i) {
        tank = dynamic_cast<MCTank*>(m_game->EntityAt(i));
        if (tank != nullptr) break;
    }
    if (tank == nullptr) return;
    // He takes the tank's yaw and is then put at pivot 12, the same start SetMConTankMG uses for
    // this climb state.
    m_yaw = tank->m_yaw;
    *m_pos = *tank->m_pos + ModelPivot(tank, 12);
    SetState(SOLDIER_TANK_CLIMB, m_yaw);
}

// Neither vehicle has exit code of its own: control leaves it only through Main::SwitchControl.
void MC::ExitJeep() {}
void MC::ExitTank() {}

bool MC::RotatePivot() {
    if (InFirstPersonView()) return false;
    const int s = m_state;
    // The aiming states are listed by number, so any renumbering of states has to be carried over
    // here.
    const bool aiming = (s >= 41 && s <= 46) || s == 53 || s == 54 || (s >= 57 && s <= 72) || (s >= 90 && s <= 97) ||
                        (s >= 110 && s <= 125);
    if (!aiming) return false;
    Weapon* w = CurrentWeapon();
    const float aimYaw = w != nullptr ? w->m_yaw : m_yaw;
    C3DMatrix44 m;
    // Only the difference is applied, since the body is already turned by m_yaw: a weapon yaw of
    // 100 on a soldier at 90 twists him by 10. Render clears the pushed transform after the draw.
    m.SetRotate(aimYaw - m_yaw, 0.0f, m_cameraPitch);
    PushExtraTransform(4, m);
    return true;
}
