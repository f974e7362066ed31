// NPC waypoints, paths, covers and actor scripts.
#include "game/entities/NPC.h"

#include "engine/Math.h"
#include "game/Main.h"
#include "game/entities/ActorData.h"
#include "game/entities/CollisionGeometry.h"
#include "game/scripting/ScriptState.h"
#include "game/scripting/Waypoint.h"

namespace {

// Slot flags of a waypoint that the NPC takes over on arrival.
enum {
    // SLOT_JUMP_COVER differs from the rest: UpdateWaypoint reads it when the NPC leaves the
    // waypoint, not on arrival.
    SLOT_VULNERABLE = 0x4, SLOT_INVULNERABLE = 0x8, SLOT_JUMP_COVER = 0x400, SLOT_MELEE_ON = 0x800,
    SLOT_MELEE_OFF = 0x1000, SLOT_FIRE_ON = 0x4000, SLOT_FIRE_OFF = 0x8000
};
const int kKeepMoveMode = 1;
const int kCalmMoveMode = 2;
const int kPlaneRecord = 15;
const float kNoForcedYaw = -1000.0f;

// A reference keeps its slot in the low byte, read as signed: 0x1203 gives 3 and 0x12FF gives -1.
int SlotOf(int ref) { return static_cast<signed char>(ref & 0xFF); }

// Occupies the new slot and frees the one left behind; a slot taken again stays taken.
void TakeSlot(int ref, int previous) {
    Waypoint::SetWaypointOccupied(ref, true);
    if (previous >= 0 && previous != ref) Waypoint::SetWaypointOccupied(previous, false);
}

}  // namespace

void NPC::ApplyCurrentWaypoint(int ref) {
    Waypoint* w = Waypoint::GetWaypoint(ref);
    if (w == nullptr) return;
    if (w->m_stance != kKeepMoveMode) {
        m_moveMode = static_cast<uint8_t>(w->m_stance & 0xFF);
        // Any mode but the calm one sets the flag, and a later calm waypoint does not clear it
        // here.
        if (m_moveMode != kCalmMoveMode) m_flags |= FLAG_MAY_BE_AGGRESSIVE;
    }
    const int flags = Waypoint::GetWaypointFlags(ref);
    // This is the Actor's member, not the NPC's own of the same name: CanTakeDamage lets forced
    // damage past this one only. In each pair below the later test wins, so a slot with both bits
    // ends vulnerable, without melee or with fire off.
    if (flags & SLOT_INVULNERABLE) Actor::m_invulnerable = true;
    if (flags & SLOT_VULNERABLE) Actor::m_invulnerable = false;
    if (flags & SLOT_MELEE_ON) m_flags &= ~static_cast<uint32_t>(FLAG_NO_MELEE);
    if (flags & SLOT_MELEE_OFF) m_flags |= FLAG_NO_MELEE;
    if (flags & SLOT_FIRE_ON) m_fireEnabled = true;
    if (flags & SLOT_FIRE_OFF) m_fireEnabled = false;
    m_animSpeed = w->m_speedFactor;
}

// Treats the NPC as already arrived (path mode 0) without moving it. The objective is copied from
// m_pos, so a caller that relocates the NPC must write m_pos first, as TeleportToWaypoint does.
void NPC::SetCurrentWaypoint(int ref) {
    m_previousWaypoint = m_currentWaypoint;
    m_currentWaypoint = ref;
    m_pathMode = 0;
    SetObjectivePos(m_pos);
    TakeSlot(ref, m_previousWaypoint);
    ApplyCurrentWaypoint(ref);
    CheckForTarget(ref);
    if (!IsVehicle()) return;
    // A vehicle faces its next waypoint at once.
    Waypoint* w = Waypoint::GetWaypoint(ref);
    const int next = w != nullptr ? w->GetNextWaypoint(0) : -1;
    C3DVector* pos = next != -1 ? Waypoint::GetWaypointPos(next) : nullptr;
    if (pos != nullptr) SetObjectivePos(pos);
}

// Starts the walk (path mode 3). The slot is occupied from the moment of setting out, and a
// reference without a position leaves the old objective in force.
void NPC::SetNextWaypoint(int ref) {
    m_previousWaypoint = m_currentWaypoint;
    m_currentWaypoint = ref;
    m_pathMode = 3;
    TakeSlot(ref, m_previousWaypoint);
    if (C3DVector* pos = Waypoint::GetWaypointPos(ref)) SetObjectivePos(pos);
    CheckForTarget(ref);
}

void NPC::SetObjectivePos(C3DVector* p) {
    *m_prevObjectivePos = *m_objectivePos;
    *m_objectivePos = *p;
    UpdateRotation();
}

// Makes the attached geometry a follower of the NPC: it is disabled while the NPC is not spawned
// and otherwise takes its position, yaw and visibility box. An index that is not a
// CollisionGeometry is ignored.
void NPC::UpdateAttachedCollision() {
    if (m_game == nullptr) return;
    CollisionGeometry* g = dynamic_cast<CollisionGeometry*>(m_game->EntityAt(m_attachedCollision));
    if (g == nullptr) return;
    if (!IsSpawned()) {
        g->m_enabled = false;
        return;
    }
    g->m_enabled = true;
    *g->m_pos = *m_pos;
    g->m_yaw = m_yaw;
    g->RefreshCollisionData();
    g->m_visBoxId = m_visBoxId;
    g->m_visBoxes.reset();
    g->m_visBoxes.set(m_visBoxId);
    if (*m_pos != *m_frameStartPos) g->AttachToVisBox();
}

void NPC::AttachCollision(int levelIndex) { m_attachedCollision = levelIndex; }

bool NPC::CanEnterLowCover() {
    const int ref = m_currentWaypoint >= 0 ? m_currentWaypoint : m_previousWaypoint;
    return ref >= 0;
}

bool NPC::CanExitLowCover() { return IsInLowCover(-1) || CanEnterLowCover(); }

void NPC::CheckForTarget(int ref) {
    Waypoint* w = Waypoint::GetWaypoint(ref);
    if (w == nullptr) return;
    const int target = w->GetNextWaypointOfType(Waypoint::KIND_TARGET);
    // The entity index sits in the 16 bits above the slot byte: 0x1203 gives 0x12, or 18.
    if (target != -1) SetStaticTarget((target >> 8) & 0xFFFF);
}

// Returns the move state when the walk can go on, else -1; with enter false it only asks and
// changes nothing.
int NPC::ContinueMoveOnPath(bool enter) {
    ActorState* state = CurrentState(-1);
    if (state == nullptr || state->m_kind != ActorState::KIND_NORMAL || m_moveState < 0 || !IsOnPath() ||
        (m_flags & FLAG_HELD) != 0 || m_pathMode != 3)
        return -1;
    if (enter) SetState(m_moveState);
    return m_moveState;
}

float NPC::GetPathOrientation() {
    C3DVector* current = m_currentWaypoint != -1 ? Waypoint::GetWaypointPos(m_currentWaypoint) : nullptr;
    C3DVector* previous = m_previousWaypoint != -1 ? Waypoint::GetWaypointPos(m_previousWaypoint) : nullptr;
    if (current == nullptr || previous == nullptr) return m_yaw;
    return Math::Atan2(current->x - previous->x, current->y - previous->y);
}

void NPC::GotoWaypoint(int ref) {
    SetNextWaypoint(ref);
    ChangeState(m_moveState);
    // UpdateWaypoint does nothing while this is 0 or more, so clearing it lets the new walk
    // proceed.
    m_actorScriptWaypoint = -1;
}

void NPC::TeleportToWaypoint(int ref) {
    C3DVector* pos = Waypoint::GetWaypointPos(ref);
    if (pos == nullptr) return;  // no such slot: the NPC stays where it is
    *m_pos = *pos;
    SetCurrentWaypoint(ref);
    UpdateAttachedCollision();
}

bool NPC::IsOnPath() { return (m_flags & FLAG_DEAD) == 0 && m_currentWaypoint >= 0 && !IsInMelee(); }

bool NPC::IsWaitingOnPath() { return IsOnPath() && m_pathMode == -1; }

bool NPC::IsMovingOnPath() { return IsOnPath() && m_pathMode == 3; }

void NPC::SaveCoverYaw(bool left) {
    m_coverYaw = m_yaw;
    m_coverLeft = left;
}

void NPC::RestoreCoverYaw() { m_yaw = m_coverYaw; }

void NPC::SetIdleState(int state) {
    if (state == m_idleState) return;
    // Switches at once only if the NPC is now idling in the old state; a hurt or attack state is
    // not cut short. The comparison needs the old m_idleState, so the field is written last.
    if (m_state == m_idleState && IsWaitingOnPath()) SetState(state);
    m_idleState = state;
}

void NPC::SetMoveState(int state) {
    if (state == m_moveState) return;
    if (m_state == m_moveState && IsMovingOnPath()) SetState(state);
    m_moveState = state;
    m_moveStateChanged = 1;
}

void NPC::UpdateActorScript() {
    if ((m_flags & FLAG_DEAD) != 0 || m_actorScriptWaypoint < 0) return;
    Waypoint::RunScript(m_actorScriptSlot, this, m_aiScriptState);
    if (m_aiScriptState->isFinished()) m_actorScriptWaypoint = -1;
}

// Path modes run 3 (walking), 0 (arrived), 1 (waypoint script running), 2 (script done) and -1
// (waiting, no next waypoint). The tests stand in that order so that one call can pass through
// several, from arrival to setting out again.
void NPC::UpdateWaypoint() {
    if (!IsOnPath() || m_actorScriptWaypoint >= 0 || (m_flags & FLAG_HELD) != 0) return;
    const int ref = m_currentWaypoint;
    Waypoint* w = Waypoint::GetWaypoint(ref);
    if (w == nullptr) return;  // a reference to no waypoint: the walk stands still
    const int slot = SlotOf(ref);
    int newState = -1;
    const int nextSlot = m_actorData != nullptr && m_actorData->m_recordIndex == kPlaneRecord ? slot : -1;

    if (m_pathMode == 3) {
        C3DVector* target = Waypoint::GetWaypointPos(ref);
        if (target != nullptr && IsObjectiveReached(target)) {
            m_pathMode = 0;
            if ((m_flags & FLAG_SNAP_TO_WAYPOINT) != 0) {
                // Must come before m_pos is overwritten, as it needs the distance still missing:
                // with m_pos at 98, the target at 100 and the anchor at 90, the anchor moves to
                // 92.
                if (m_rootMotion && m_anchor != nullptr) {
                    m_anchor->x += target->x - m_pos->x;
                    m_anchor->y += target->y - m_pos->y;
                    m_anchor->z += target->z - m_pos->z;
                }
                *m_pos = *target;
            }
            SetObjectivePos(m_pos);
        }
    }
    if (m_pathMode == 0) {
        ApplyCurrentWaypoint(ref);
        m_pathMode = 1;
        CheckForTarget(ref);
    }
    if (m_pathMode == 1) {
        w->RunScript(this, slot);
        if (w->IsScriptDone(slot)) {
            // Reset on completion so that the script can run again on a later visit.
            w->ResetScript(slot);
            m_pathMode = 2;
        }
    }
    if (m_pathMode == 2) {
        m_forcedYaw = kNoForcedYaw;
        const int next = w->GetNextWaypoint(nextSlot);
        if (next == -1) {
            m_pathMode = -1;
            newState = m_idleState;
            // The NPC's own AI script is enabled only when the waypoint supplies none.
            if (!SetAIFromWaypoint(w) && HasAiScript()) EnableAi(true);
        } else {
            newState = m_moveState;
            SetNextWaypoint(next);
            // The flags are those of ref, the waypoint being left; m_currentWaypoint already names
            // the next one.
            if ((Waypoint::GetWaypointFlags(ref) & SLOT_JUMP_COVER) != 0) {
                m_savedMoveState = m_moveState;
                newState = STATE_VAULT;
            }
        }
    }
    if (m_pathMode == -1) {
        // Asked again on each call, so a waiting NPC sets out as soon as a next waypoint becomes
        // available. Its AI is switched off first, as the path takes over.
        const int next = w->GetNextWaypoint(nextSlot);
        if (next != -1) {
            if (m_aiEnabled) {
                OnDisableAI();
                EnableAi(false);
            }
            SetNextWaypoint(next);
            newState = m_moveState;
            m_forcedYaw = kNoForcedYaw;
        }
    }
    // A falling parachutist keeps his state, although the path mode and waypoint above have
    // already advanced.
    if (newState >= 0 && (m_flags & FLAG_PARACHUTE_FALLING) == 0) ChangeState(newState);
}
