// Enemy plane: waypoint legs with banked turns, and its three guns aimed at the glider.
#include "game/entities/PlaneNPC.h"

#include <cmath>

#include "engine/Math.h"
#include "game/Main.h"
#include "game/entities/ActorData.h"
#include "game/entities/MCActor.h"
#include "game/entities/PoolActorSetup.h"
#include "game/scripting/Waypoint.h"
#include "game/weapons/Weapon.h"

namespace {

// Flies a plane from waypoint to waypoint and aims at the player while he is in a glider. Taking a
// waypoint makes the one after it the objective, from which SetObjectivePos derives the wanted
// yaw, pitch and bank; UpdateRotation then turns toward them while m_rotating is set. The
// waypoint's plane mode picks move state and weapon slots, and CanFireTarget allows fire only in
// certain states.
const int kEngineSound = 149;
const float kBank = 75.0f;
const float kFireCone = 30.0f;
const int kTurnPercent = 10;

// Move state and the three weapon slots in use (-1 none) of each plane mode.
struct PlaneMode {
    int moveState;
    int slots[3];
};
// Indexed by the waypoint's m_planeMode, so the row order matters: mode 1 uses move state 23 with
// slots 0 and 1. SetCategory decides which weapon class each slot holds.
const PlaneMode kPlaneModes[] = {{8, {-1, -1, -1}}, {23, {0, 1, -1}}, {24, {2, -1, -1}}, {25, {0, 1, 2}}};
const int kPlaneModeCount = static_cast<int>(sizeof(kPlaneModes) / sizeof(kPlaneModes[0]));

Weapon* WeaponAt(Actor* a, int slot) {
    if (a->m_weapons == nullptr || slot < 0 || slot >= a->m_weaponCount) return nullptr;
    return a->m_weapons[slot];
}

}  // namespace

PlaneNPC::PlaneNPC(int definition, int levelIndex) : NPC(levelIndex) {
    SetUpPoolActor(this, definition, COLLISION_CYLINDER);
    RequestActorTexture(true, definition);  // the faction texture
}

PlaneNPC::~PlaneNPC() {}

void PlaneNPC::Render(bool, bool, C3DVector*) { RenderAircraft(this, true); }

void PlaneNPC::LoadState(BufferStream* in) {
    NPC::LoadState(in);
    // A turn is not resumed after loading; the next objective starts a new one.
    m_rotating = false;
}

bool PlaneNPC::IsVisible() {
    m_visible = true;
    return true;
}

void PlaneNPC::SetState(int state, float yaw) {
    NPC::SetState(state, yaw);
    // Read after the base call, so the test sees the state actually entered.
    ActorState* s = CurrentState(-1);
    if (s != nullptr && s->m_kind == ActorState::KIND_DEAD && m_game != nullptr)
        m_game->StopEntitySfx(kEngineSound, m_levelIndex);
}

bool PlaneNPC::IsObjectiveReached(C3DVector* pos) { return Actor::IsObjectiveReached(pos); }

void PlaneNPC::SetCategory(int category) {
    m_category = category;
    SetWeaponType(0, WCLASS_PLANE_GUN);
    SetWeaponType(1, WCLASS_PLANE_GUN_B);
    SetWeaponType(2, WCLASS_PLANE_BOMB);
    SetAICategory(-1);
}

void PlaneNPC::ApplyCurrentWaypoint(int waypoint) {
    Waypoint* w = Waypoint::GetWaypoint(waypoint);
    const int mode = w != nullptr ? w->m_planeMode : -1;
    // A mode outside the table keeps the present weapons and move state; the base class still
    // applies the waypoint.
    if (mode >= 0 && mode < kPlaneModeCount) {
        const PlaneMode& m = kPlaneModes[mode];
        SetMoveState(m.moveState);
        m_currentWeapon = m.slots[0];
        m_secondWeapon = m.slots[1];
        m_thirdWeapon = m.slots[2];
        for (int slot : m.slots) {
            if (Weapon* weapon = WeaponAt(this, slot)) weapon->UpdateCrossHairNPC();
        }
    }
    NPC::ApplyCurrentWaypoint(waypoint);
}

void PlaneNPC::SetCurrentWaypoint(int waypoint) {
    // Copied before the base call so that both positions can be put back when no waypoint follows.
    const C3DVector objective = *m_objectivePos, previous = *m_prevObjectivePos;
    NPC::SetCurrentWaypoint(waypoint);
    Waypoint* w = Waypoint::GetWaypoint(waypoint);
    const int next = w != nullptr ? w->GetNextWaypoint(0) : -1;
    C3DVector* pos = next != -1 ? Waypoint::GetWaypointPos(next) : nullptr;
    if (pos != nullptr) {
        SetObjectivePos(pos);
    } else {
        // Without a following waypoint there is no leg to head for: the objective stays.
        *m_objectivePos = objective;
        *m_prevObjectivePos = previous;
    }
    // Makes the next turn complete in one step instead of gradually.
    m_snapTurn = true;
    UpdateRotation();
}

void PlaneNPC::SetObjectivePos(C3DVector* p) {
    *m_prevObjectivePos = *m_objectivePos;
    *m_objectivePos = *p;
    // Straight above or below there is no heading to compute, so yaw and bank goals stay as they
    // were.
    if (p->x != m_pos->x || p->y != m_pos->y) {
        m_objectiveYaw = Math::Atan2(p->x - m_pos->x, p->y - m_pos->y);
        m_targetRoll = Math::SubAngle(m_objectiveYaw, m_yaw) <= 0.0f ? -kBank : kBank;
        m_targetPitch = 0.0f;
        m_rotating = true;
    }
    if (p->z != m_pos->z) {
        const float h = Math::GetDistance(m_pos->x, m_pos->y, p->x, p->y);
        // Climbing is negative pitch: 1000 units ahead and 1000 up gives -45. This replaces the
        // level pitch set above.
        m_targetPitch = -Math::Atan2(h, p->z - m_pos->z);
        m_rotating = true;
    }
}

void PlaneNPC::UpdateRotation() {
    if (!m_rotating) return;
    int percent = kTurnPercent;
    if (m_snapTurn) {
        percent = 100;
        m_snapTurn = false;
    }
    m_yaw = Math::InterpolateAngle(m_yaw, m_objectiveYaw, percent);
    m_pitch = Math::InterpolateAngle(m_pitch, m_targetPitch, percent);
    m_roll = Math::InterpolateAngle(m_roll, m_targetRoll, percent);

    m_rotating = false;
    // Within one degree the angle takes its goal exactly, which lets the turn end.
    if (std::fabs(m_yaw - m_objectiveYaw) < 1.0f) m_yaw = m_objectiveYaw;
    else m_rotating = true;
    if (std::fabs(m_pitch - m_targetPitch) < 1.0f) m_pitch = m_targetPitch;
    else m_rotating = true;
    // The turn done, the wings level out.
    if (!m_rotating && std::fabs(m_roll) > 1.0f) {
        m_targetRoll = 0.0f;
        m_rotating = true;
    }
}

void PlaneNPC::UpdateTarget() {
    // Chosen anew on each call, so a player who leaves the cone or range is dropped at once.
    m_target = -1;
    if ((m_flags & FLAG_PLAYER_SIDE) != 0 || m_game == nullptr) return;
    Actor* player = m_game->m_player;
    if (player == nullptr || !player->IsGlider() || !CanFireTarget(player->m_levelIndex)) return;
    m_target = player->m_levelIndex;
    *m_aimPoint = *player->m_pos;
    m_hasAimPoint = true;
}

bool PlaneNPC::CanFireTarget(int entity) {
    Entity* t = m_game != nullptr ? m_game->EntityAt(entity) : nullptr;
    if (t == nullptr) return false;
    const float dx = t->m_pos->x - m_pos->x, dy = t->m_pos->y - m_pos->y;
    const float d = Math::GetDistance(m_pos->x, m_pos->y, t->m_pos->x, t->m_pos->y);
    if (m_state != 23 && m_state != 25) return false;
    // Only the first weapon's range counts, whatever other slots the mode uses.
    Weapon* weapon = WeaponAt(this, m_currentWeapon);
    int32_t const* row = weapon != nullptr ? weapon->TypeRow() : nullptr;
    if (row == nullptr || d > static_cast<float>(row[WCOL_RANGE])) return false;
    if (std::fabs(Math::SubAngle(Math::Atan2(dx, dy), m_yaw)) > kFireCone) return false;
    // Positive pitch points down, as in SetObjectivePos. A target 100 away and 100 below lies at
    // 45, so a plane pitched at 20 is 25 off and may fire.
    return std::fabs(Math::SubAngle(Math::Atan2(d, m_pos->z - t->m_pos->z), m_pitch)) <= kFireCone;
}
