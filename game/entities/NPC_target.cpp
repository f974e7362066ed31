// NPC targeting and shooting.
#include <cmath>

#include "engine/C3DRenderObject.h"
#include "engine/GLObjAnimation3D.h"
#include "engine/Math.h"
#include "engine/ScreenProjection.h"
#include "game/Main.h"
#include "game/entities/ActorData.h"
#include "game/entities/MC.h"
#include "game/entities/MCActor.h"
#include "game/entities/MCTank.h"
#include "game/entities/NPC.h"
#include "game/net/NetworkGame.h"
#include "game/scripting/Waypoint.h"
#include "game/weapons/Weapon.h"
#include "game/entities/EntityTemplates.h"

namespace {

// Chooses what an NPC aims at, tests whether a shot can get there, and works out what a shot does.
// UpdateTarget picks the target in single player and hands host-run soldiers to UpdateMPTarget;
// both ask CanFireTarget about range and sight line and fall back on m_staticTarget. Shoot stores
// the hit patterns, and HurtTarget later reads them bit by bit through m_shootBit and
// m_shotsToNextBit, which UpdateTarget restarts when the player becomes the target. Two NPCs are
// kept off the same enemy by m_targetedBy, which the target holds.
const int kShootStateEvent = 19;   // state-table event (kind 0) that starts a shot
// These limits are compared with squared distances: 1e6 stands for 1000 units, 1e8 for 10000 and
// 1e10 for 100000.
const float kAggressiveRange2 = 1e6f;
const float kFarAway2 = 1e10f;
const float kPlayerBestInit2 = 1e8f;
const float kTargetPointRaise = 130.0f;
const float kTargetPointDrop = 65.0f;

// The sight-line tests of answers already known made in one turn of one game.
Main const* s_lineOfFireGame = nullptr;
// Shared by all NPCs, so the test budget is spent by the whole level in a turn and not by one
// soldier.
int s_lineOfFireTurnCounted = 0;
int s_lineOfFireTests = 0;

Actor* ControlledActor(Main* game) { return game != nullptr ? game->m_player : nullptr; }

int ControlledIndex(Main* game) {
    Actor* p = ControlledActor(game);
    return p != nullptr ? p->m_levelIndex : -1;
}

// Compares exactly, without a tolerance, so the smallest movement counts as a change.
bool SamePos(C3DVector const& a, C3DVector const& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

float Dist2(C3DVector const& a, C3DVector const& b) {
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz;
}

// Template ids of the actors whose state counts in the change test: player soldier (0, 34,
// 35), NPC (17), player tank (31) and jeep (32).
bool StateMatters(int templateId) {
    return templateId == TPL_PLAYER_SOLDIER || templateId == TPL_PLAYER_ALLIED || templateId == TPL_PLAYER_JAPANESE || templateId == TPL_PLAYER_TANK || templateId == TPL_PLAYER_JEEP ||
           templateId == TPL_NPC;
}

// Template ids an NPC's shot can hurt: player soldier, NPC, glider, tank, jeep.
bool IsShootable(int templateId) {
    return templateId == TPL_PLAYER_SOLDIER || templateId == TPL_NPC || templateId == TPL_PLAYER_GLIDER || templateId == TPL_PLAYER_TANK || templateId == TPL_PLAYER_JEEP ||
           templateId == TPL_PLAYER_ALLIED || templateId == TPL_PLAYER_JAPANESE;
}

// Shots of these classes give no recoil in HurtTarget, and they still hurt a player on the tank
// machine gun.
bool IsHeavyClass(int c) { return c == WCLASS_BAZOOKA || c == WCLASS_LAUNCHER || c == WCLASS_GRENADE || c == WCLASS_TANK_CANNON; }

// Gives 0 for null and for entities that are not actors, so these never show a change of state.
int StateOf(Entity* e) {
    Actor* a = dynamic_cast<Actor*>(e);
    return a != nullptr ? a->m_state : 0;
}

}  // namespace

// The current weapon, null without one.
static Weapon* CurrentWeapon(NPC* npc) {
    if (npc->m_weapons == nullptr || npc->m_currentWeapon < 0 || npc->m_currentWeapon >= npc->m_weaponCount)
        return nullptr;
    return npc->m_weapons[npc->m_currentWeapon];
}

// The class of the current weapon, WCLASS_NONE without one.
static int CurrentWeaponClass(NPC* npc) { return Weapon::ClassOf(CurrentWeapon(npc)); }

static bool ImmuneTo(Actor* a, int weaponClass) {
    // The range check comes first because a shift by a negative count or by 32 and more is
    // undefined. Class 3 tests bit 0x8; class -1, no weapon, is never immune.
    return weaponClass >= 0 && weaponClass < 32 && (a->m_weaponImmunity & (1u << weaponClass)) != 0;
}

void NPC::LookAt(int levelIndex) {
    Entity* t = m_game->EntityAt(levelIndex);
    if (t == nullptr) return;
    m_yaw = Math::Atan2(t->m_pos->x - m_pos->x, t->m_pos->y - m_pos->y);
}

int NPC::GetTargetArea(float, C3DVector& centre, C3DVector& extent, int) {
    // Writes only the height of the centre, so x and y stay as the caller set them. With an extent
    // of 180 in z, the centre is put at 90 and the area's z extent becomes 45.
    centre.z = m_extent->z * 0.5f;
    extent = *m_extent;
    extent.z = m_extent->z / 4.0f;
    return 0;
}

bool NPC::CanAttack() { return m_fireEnabled && m_target >= 0; }

bool NPC::CanBecomeAggressive() {
    // The AI category bars an NPC only while its AI is enabled; with the AI off, category 2 is let
    // through.
    return !(m_flags & FLAG_PLAYER_SIDE) && (m_flags & FLAG_MAY_BE_AGGRESSIVE) && (!m_aiEnabled || m_aiCategory != 2);
}

// Range is measured on every call, while the costlier sight line may come from the answer kept in
// the m_lineOfFire fields. That answer belongs to one target and one weapon, so alternating
// between targets forces a new test each time.
bool NPC::CanFireTarget(int levelIndex) {
    Weapon* w = CurrentWeapon(this);
    if (w == nullptr || w->m_type == -1) return false;
    int32_t const* row = w->TypeRow();
    Entity* t = m_game->EntityAt(levelIndex);
    if (row == nullptr || t == nullptr) return false;
    const float range = static_cast<float>(row[WCOL_RANGE]);
    if (Dist2(*m_pos, *t->m_pos) > range * range) return false;
    // A waypoint needs range only; no sight line is tested for it.
    if (t->IsWaypoint()) return true;
    // The sight line itself is tested again every kLineOfFireTurns turns, each soldier on
    // its own turn of the cycle, and at once for another target or weapon; in between the
    // last answer holds. A turn makes at most kLineOfFireBudget tests of answers it already
    // has (when the player starts to move, every soldier that watches him asks at once): the
    // rest keep theirs a little longer, up to kLineOfFireHeld turns.
    const int turn = m_game->m_frameCounter;
    const int age = turn - m_lineOfFireTurn;
    // A negative age means the frame counter went back since the test, so the kept answer no
    // longer counts.
    const bool known = levelIndex == m_lineOfFireTarget && w == m_lineOfFireWeapon && age >= 0;
    // Adding the level index spreads the tests over the cycle: with a period of 4, soldier 5 is
    // due on turns 3, 7 and 11. The second remainder keeps the result from going negative when the
    // sum is, as with index -1 on turn 0.
    const bool due = ((turn + m_levelIndex) % kLineOfFireTurns + kLineOfFireTurns) % kLineOfFireTurns == 0;
    if (known && age < kLineOfFireTurns && !due) return m_lineOfFireClear;
    if (s_lineOfFireGame != m_game || s_lineOfFireTurnCounted != turn) {
        s_lineOfFireGame = m_game;
        s_lineOfFireTurnCounted = turn;
        s_lineOfFireTests = 0;
    }
    if (known && age < kLineOfFireHeld && s_lineOfFireTests >= kLineOfFireBudget) return m_lineOfFireClear;
    // Only repeat tests use up the budget. A first test for a new target or weapon has no older
    // answer to fall back on, so it is made whatever the count.
    if (known) ++s_lineOfFireTests;
    C3DVector point(t->m_pos->x, t->m_pos->y, t->m_pos->z + kTargetPointRaise);
    m_lineOfFireClear = w->canTargetPos(&point, kTargetPointDrop);
    // Target, weapon and turn are the key of the kept answer and must be stored along with it, or
    // a later call would take the answer for another target.
    m_lineOfFireTarget = levelIndex;
    m_lineOfFireWeapon = w;
    m_lineOfFireTurn = turn;
    return m_lineOfFireClear;
}

void NPC::EnableFire(bool on) { m_fireEnabled = on; }

// Returns the first fitting NPC in pool order, not the nearest, inside the area of the static
// target, or -1.
int NPC::FindEnemyInTargetWP() {
    Entity* area = m_game->EntityAt(m_staticTarget);
    if (area == nullptr || m_game->m_npcPool == nullptr) return -1;
    const int weaponClass = CurrentWeaponClass(this);
    for (int i = 0; i < m_game->m_npcPoolSize; ++i) {
        NPC* npc = m_game->m_npcPool[i];
        // An NPC that already has a shooter is passed over, which spreads the shooters over the
        // enemies in the area.
        if (npc == nullptr || npc == this || !npc->IsActive() || npc->m_targetedBy >= 0) continue;
        if ((npc->m_flags & FLAG_PLAYER_SIDE) == (m_flags & FLAG_PLAYER_SIDE)) continue;
        if (!area->IsColliding(npc, true) || !CanFireTarget(npc->m_levelIndex)) continue;
        if (ImmuneTo(npc, weaponClass)) continue;
        return npc->m_levelIndex;
    }
    return -1;
}

int NPC::GetReloadState(int state) {
    ActorState* s = m_actorData != nullptr ? m_actorData->GetState(state) : nullptr;
    return s != nullptr ? s->m_reloadState : -1;
}

// The entries are 0 moving, 1 standing, 2 crouching and 3 at a machine gun or flak gun, with 4
// added on difficulties other than 0. Crouching is asked first, so a target that moves while
// crouched uses entry 2. A standing target on a harder level uses entry 5.
int NPC::GetShootSequence(Actor* target) {
    int index = 1;
    if (target->IsInCrouchState(-1)) index = 2;
    else if (target->IsInMGMode(-1) || target->IsInFlakMode(-1)) index = 3;
    else if (target->IsMoving()) index = 0;
    if (m_game != nullptr && m_game->m_difficulty != 0) index += 4;
    return m_shootSequence[index];
}

// Searches for the player's benefit: distance is measured from the player, and immunity is judged
// against his weapon, not this NPC's. Passing -1 for either category leaves that filter out.
NPC* NPC::GetTargetableActorOfCategory(int category, int aiCategory, bool visibleOnly) {
    Main* game = m_game;
    Actor* player = ControlledActor(game);
    if (game == nullptr || player == nullptr || game->m_npcPool == nullptr) return nullptr;
    // Stays -1 when the player has no usable weapon, and then no NPC is dropped for immunity.
    int playerClass = -1;
    if (player->m_weapons != nullptr && player->m_currentWeapon >= 0 && player->m_currentWeapon < player->m_weaponCount &&
        player->m_weapons[player->m_currentWeapon] != nullptr) {
        int32_t const* row = player->m_weapons[player->m_currentWeapon]->TypeRow();
        if (row != nullptr) playerClass = row[0];
    }
    NPC* best = nullptr;
    float bestD2 = kFarAway2;
    for (int i = 0; i < game->m_npcPoolSize; ++i) {
        NPC* npc = game->m_npcPool[i];
        if (npc == nullptr || !npc->IsActive()) continue;
        if ((npc->m_flags & (FLAG_PLAYER_SIDE | FLAG_NEVER_TARGET)) || npc->Actor::m_invulnerable) continue;
        if (ImmuneTo(npc, playerClass)) continue;
        // 22 and 23 are not compared with m_category; they select whole infantry groups through
        // IsDEInfantry and IsUSInfantry.
        if (category == 22 ? !npc->IsDEInfantry()
                           : category == 23 ? !npc->IsUSInfantry() : category != -1 && npc->m_category != category)
            continue;
        if (aiCategory != -1 && npc->m_aiCategory != aiCategory) continue;
        if (visibleOnly && !npc->m_visible) continue;
        const float d2 = Dist2(*npc->m_pos, *player->m_pos);
        if (d2 < bestD2) {
            bestD2 = d2;
            best = npc;
        }
    }
    return best;
}

void NPC::SetStaticTarget(int levelIndex) {
    // A new area drops the enemy picked for the old one, but the player stays the target. The
    // comparison needs the old m_staticTarget, so it must come before the assignment.
    if (levelIndex != m_staticTarget && m_target >= 0 && m_target != ControlledIndex(m_game)) m_target = -1;
    m_staticTarget = levelIndex;
}

// A state of -1 starts the shot from the current state, a higher one from the state given, and
// anything below -1 only stores the patterns. With fire disabled not even the patterns are stored.
void NPC::Shoot(int, int s1, int s2, int s3, int s4, int state) {
    if (!m_fireEnabled) return;
    if (state >= -1) {
        const int next = GetActionForStateTrigger(state == -1 ? m_state : state, 0, kShootStateEvent);
        if (next >= 0) SetState(next, m_yaw);
        OrientToTarget();
    }
    // The first pair serves difficulty 0 and the second the others, each as moving then standing.
    // The crouching and gun entries, 2, 3, 6 and 7, are left as they are.
    m_shootSequence[0] = s1;
    m_shootSequence[1] = s2;
    m_shootSequence[4] = s3;
    m_shootSequence[5] = s4;
}

// Takes the target's position (and an NPC target's state) into the change snapshot.
static void SnapshotTarget(NPC* npc, Entity* t) {
    *npc->m_lastTargetPos = *t->m_pos;
    if (t->m_templateId == TPL_NPC) npc->m_lastTargetState = StateOf(t);
}

// Returns early when nothing relevant has changed, leaving target and aim point alone. Otherwise
// the player comes first, then an enemy inside the static target's area, then the static target
// itself.
void NPC::UpdateTarget() {
    if (m_flags & FLAG_MP_SOLDIER) return;
    if (m_flags & FLAG_HOST_AI) {
        UpdateMPTarget();
        return;
    }
    Actor* player = ControlledActor(m_game);
    const int p = player != nullptr ? player->m_levelIndex : -1;
    int mode = m_moveMode;
    // Near the player, a mode 2 NPC that may turn aggressive is handled as mode 0 for this call;
    // m_moveMode itself is not changed.
    if (mode == 2 && player != nullptr && CanBecomeAggressive() && Dist2(*m_pos, *player->m_pos) <= kAggressiveRange2)
        mode = 0;

    // Change test.
    bool changed = true;
    // An NPC that has not changed itself still has to look outward. Mode 2, the player's side and
    // those already aiming at the player watch their own target; the others watch whether the
    // player moved or changed state.
    if (m_state == m_lastState && m_yaw == m_lastYaw && SamePos(*m_pos, *m_lastPos)) {
        changed = false;
        if (mode == 2 || (m_flags & FLAG_PLAYER_SIDE) || (m_target >= 0 && m_target == p)) {
            Entity* t = m_game->EntityAt(m_target);
            if (t != nullptr) {
                if (!SamePos(*t->m_pos, *m_lastTargetPos) ||
                    (StateMatters(t->m_templateId) && StateOf(t) != m_lastTargetState))
                    changed = true;
                // A disabled target is given up at once, and CheckForTarget runs before the
                // selection below.
                if (!t->m_enabled) {
                    changed = true;
                    m_target = -1;
                    CheckForTarget(m_currentWaypoint);
                }
            }
        } else if (MCActor* mc = m_game != nullptr ? m_game->m_player : nullptr) {
            changed = (mc->m_prevPos != nullptr && !SamePos(*mc->m_prevPos, *mc->m_pos)) || mc->m_prevState != mc->m_state;
        }
    }
    if (!changed) return;

    const int old = m_target;
    m_lastState = m_state;
    m_lastYaw = m_yaw;
    *m_lastPos = *m_pos;
    m_hasAimPoint = false;
    // Drops a claim whose shooter is gone or has turned to another target. A stale claim would
    // keep FindEnemyInTargetWP from ever offering this NPC again.
    if (m_targetedBy >= 0) {
        NPC* by = dynamic_cast<NPC*>(m_game->EntityAt(m_targetedBy));
        if (by == nullptr || by->m_target != m_levelIndex) m_targetedBy = -1;
    }
    ActorState* cur = m_actorData != nullptr ? m_actorData->GetState(m_state) : nullptr;
    // Tanks count as attacking in any state, so they always look for enemies in the area.
    const bool attackState =
        (cur != nullptr && (cur->m_type == ActorState::TYPE_ATTACK || cur->m_type == ActorState::TYPE_MELEE)) ||
        IsTank();

    if (mode != 2 && !(m_flags & FLAG_PLAYER_SIDE) && p >= 0 && CanFireTarget(p)) {
        m_target = p;
        *m_aimPoint = *player->m_pos;
        m_hasAimPoint = true;
        // The pattern restarts only when the player becomes the target, not on each update, or the
        // NPC would never get past its opening misses.
        if (old != p) {
            m_shootBit = 0;
            const int c = CurrentWeaponClass(this);
            // The number of sure misses before the pattern is read. HurtTarget counts down first,
            // so with 2 the first two shots miss and the third reads bit 0; with 0 the first shot
            // already reads it.
            m_shotsToNextBit = (c == WCLASS_BAZOOKA || c == WCLASS_TANK_CANNON) ? 0 : (m_game->m_difficulty == 0 ? 2 : 1);
        }
        *m_lastTargetPos = *player->m_pos;
        m_lastTargetState = player->m_state;
        return;
    }

    Entity* s = m_game->EntityAt(m_staticTarget);
    if (s == nullptr) {
        Entity* t = m_game->EntityAt(m_target);
        if (t == nullptr) {
            m_target = -1;
            *m_aimPoint = *m_objectivePos;
        } else if (m_target == p) {
            m_target = -1;
        } else {
            *m_aimPoint = *t->m_pos;
            SnapshotTarget(this, t);
        }
        return;
    }

    if (attackState) {
        Entity* t = m_game->EntityAt(m_target);
        if (t == nullptr || m_target == m_staticTarget) {
            m_retarget = true;
        } else {
            Actor* ta = dynamic_cast<Actor*>(t);
            NPC* tn = dynamic_cast<NPC*>(t);
            // An NPC is judged by IsActive, any other entity by its plain m_active field.
            const bool active = tn != nullptr ? tn->IsActive() : t->m_active;
            if (!active || !s->IsColliding(t, true) || !CanFireTarget(m_target)) {
                m_retarget = true;
                if (ta != nullptr) ta->ResetTargetedBy();
            }
        }
        if (!m_retarget) {
            m_hasAimPoint = true;
        } else {
            const int found = FindEnemyInTargetWP();
            if (found >= 0) {
                if (Entity* o = m_game->EntityAt(m_target)) o->ResetTargetedBy();
                m_target = found;
                // The cast is unchecked and relies on EntityAt giving back the same pool NPC whose
                // index FindEnemyInTargetWP returned.
                Actor* f = static_cast<Actor*>(m_game->EntityAt(found));
                // Claims the enemy, so that other NPCs searching the same area skip it.
                f->m_targetedBy = m_levelIndex;
                *m_aimPoint = *f->m_pos;
                m_hasAimPoint = true;
            }
        }
        m_retarget = false;
    }
    // Also reached outside attack states, where no enemy is searched for and an NPC without a
    // target simply aims at the area.
    if (m_target < 0 || m_target == m_staticTarget || m_game->EntityAt(m_target) == nullptr) {
        m_target = m_staticTarget;
        *m_aimPoint = *s->m_pos;
        m_hasAimPoint = true;
        m_retarget = false;
    }
    // Taken last, when m_target is settled and names an existing entity, so the next change test
    // compares against the target now in use.
    SnapshotTarget(this, m_game->EntityAt(m_target));
}

// Starts afresh from the static target with fire off, then takes the nearest enemy it can reach
// within 10000 units. Fire comes back on only for such an enemy.
void NPC::UpdateMPTarget() {
    m_target = m_staticTarget;
    m_fireEnabled = false;
    // Categories 10 to 13 look for category 0 and all others for 10: a soldier of category 12
    // hunts 0. The match is exact, so NPCs of categories 11 to 13 are not picked.
    const int enemy = (m_category >= 10 && m_category <= 13) ? 0 : 10;
    float best = kPlayerBestInit2;
    for (int i = 0; m_game != nullptr && m_game->m_npcPool != nullptr && i < m_game->m_npcPoolSize; ++i) {
        NPC* npc = m_game->m_npcPool[i];
        if (npc == nullptr || npc == this || !npc->IsActive() || npc->m_category != enemy) continue;
        if (!CanFireTarget(npc->m_levelIndex)) continue;
        const float d2 = Dist2(*m_pos, *npc->m_pos);
        if (d2 < best) {
            m_target = npc->m_levelIndex;
            best = d2;
        }
    }
    Actor* player = ControlledActor(m_game);
    NetworkGame* net = m_game != nullptr ? m_game->m_networkGame : nullptr;
    // The same number is compared with the player's faction. He must be closer than the best NPC
    // found, so at equal distance the NPC stays the target.
    if (player != nullptr && net != nullptr && net->GetPlayerFaction(-1) == enemy && CanFireTarget(player->m_levelIndex) &&
        Dist2(*m_pos, *player->m_pos) < best)
        m_target = player->m_levelIndex;

    Entity* t = m_game->EntityAt(m_target);
    if (t != nullptr) {
        // A fixed gun covers 45 degrees to each side of its station waypoint's yaw. With the
        // station at 90, an enemy at 130 is taken, while one at 140 sends the aim back to the
        // static target, as does having no station.
        if (CurrentWeaponClass(this) == WCLASS_FIXED_MG) {
            if (m_stationWaypoint == nullptr) {
                m_target = m_staticTarget;
            } else {
                const float dir = Math::Atan2(t->m_pos->x - m_pos->x, t->m_pos->y - m_pos->y);
                if (std::fabs(Math::SubAngleDistance(dir, m_stationWaypoint->m_yaw)) > 45.0f) m_target = m_staticTarget;
            }
        }
        if (Entity* aim = m_game->EntityAt(m_target)) {
            *m_aimPoint = *aim->m_pos;
            // The static target is only aimed at, never fired on.
            if (m_target != m_staticTarget) m_fireEnabled = true;
        }
    }
    // With nothing to shoot at, an attack or reload under way is cut short by going to state 0.
    if (!m_fireEnabled && m_actorData != nullptr) {
        ActorState* s = m_actorData->GetState(m_state);
        if (s != nullptr && (s->m_type == ActorState::TYPE_ATTACK || s->m_kind == ActorState::KIND_RELOAD)) SetState(0);
    }
}

// In single player, the soldier in cover when a shooter at `from` stands on his side of the
// cover geometry (seen from the cover's position, in the ground plane); else null.
static MC* FlankedSoldier(Main* game, C3DVector const& from) {
    MC* mc = game->m_mc;
    if (game->IsMultiplayerGame() || mc == nullptr || !game->m_player->IsInCover(-1)) return nullptr;
    Entity* cover = game->EntityAt(mc->m_coverEntityIdx);
    if (cover == nullptr) return nullptr;
    C3DVector const& c = *cover->m_pos;
    // The dot product is positive when both stand on one side. With the cover at the origin and
    // the soldier at (0, -50), a shooter at (100, -300) gives 15000 and flanks him, while one at
    // (0, 400) gives -20000. Exactly zero does not flank.
    const float dot = (from.x - c.x) * (mc->m_pos->x - c.x) + (from.y - c.y) * (mc->m_pos->y - c.y);
    return dot > 0.0f ? mc : nullptr;
}

// Decides whether the shot hits, adjusts the damage for the player's situation and adds recoil.
// The result tells of the hit, not of lost life: it is true even when the damage was set to 0. A
// target that cannot be shot uses up no step of the pattern.
bool NPC::HurtTarget(int lifeChange) {
    // The target index may come from the network: only an actor the level has counts.
    Actor* target = dynamic_cast<Actor*>(m_game->EntityAt(m_target));
    if (target == nullptr || !IsShootable(target->m_templateId)) return false;

    bool hit = false;
    --m_shotsToNextBit;
    if (m_shotsToNextBit < 0) {
        // Bits are read from the lowest up. Pattern 5, binary 0101, gives hit, miss, hit, miss on
        // difficulty 0; the others use three bits and start over after hit, miss, hit.
        hit = ((GetShootSequence(target) >> m_shootBit) & 1) != 0;
        m_shootBit = (m_shootBit + 1) % (m_game->m_difficulty == 0 ? 4 : 3);
    }
    // In multiplayer each shot hits, though the counters above still advance.
    if ((m_flags & FLAG_MP_SOLDIER) || m_game->IsMultiplayerGame()) hit = true;

    Actor* player = ControlledActor(m_game);
    const bool onPlayer = target == player;
    MC* flanked = nullptr;
    if (hit) {
        const int c = CurrentWeaponClass(this);
        int d = lifeChange;
        if (onPlayer) {
            MCActor* mc = m_game->m_player;
            if (mc->IsNPCProximityActive()) {
                const float toNpc = Math::Atan2(m_pos->x - mc->m_pos->x, m_pos->y - mc->m_pos->y);
                // More than 120 degrees off the player's facing means a shot from behind, which
                // counts double: facing 0 with the NPC at 150 doubles it.
                if (std::fabs(Math::SubAngleDistance(mc->GetYaw(), toNpc)) > 120.0f) d = 2 * lifeChange;
            }
            flanked = FlankedSoldier(m_game, *m_pos);
            // Raised just around UpdateLife and lowered after it, so that the flag holds for this
            // one shot.
            if (flanked != nullptr) flanked->m_flanked = 1;
            // Comes after the doubling and overrides it; UpdateLife is still called, with 0.
            if (mc->IsOnTankMG() && !IsHeavyClass(c)) d = 0;
        }
        const bool infantryDeath = target->IsInfantry() && (c == WCLASS_BAZOOKA || c == WCLASS_GRENADE || c == WCLASS_FLAK || c == WCLASS_TANK_CANNON || c == WCLASS_PLANE_BOMB);
        const bool damaged = target->UpdateLife(d, m_levelIndex, infantryDeath ? 23 : -1, false);
        if (onPlayer) {
            if (flanked != nullptr) flanked->m_flanked = 0;
            m_game->InitDamageArrow(m_pos->x, m_pos->y, damaged ? 274 : 275);
        }
        if (c >= 0 && !IsHeavyClass(c) && target->hasHitRecoil()) {
            float yaw = target->m_yaw;
            if (target->m_definition == 6) {
                // The player tank keeps its turret's world yaw.
                if (MCTank* tank = dynamic_cast<MCTank*>(target)) yaw = tank->GetTurretYaw();
            }
            const float dir = Math::Atan2(target->m_pos->x - m_pos->x, target->m_pos->y - m_pos->y);
            // This is 1 for a shot from the front, -1 from behind and 0 from the side. The push is
            // thus backward for a frontal hit and forward for one from behind, while the sine
            // below gives side hits the full roll.
            const float f = -Math::Cos(dir - yaw);
            // The push along the target's own axis; its movement code adds it and lets it fade.
            target->m_push.x -= Math::Cos(yaw) * f * target->getMaxHitRecoil();
            target->m_push.y -= Math::Sin(yaw) * f * target->getMaxHitRecoil();
            target->m_hitRecoilPitch += f * target->getMaxHitPitch();
            target->m_hitRecoilRoll += -Math::Sin(dir - yaw) * target->getMaxHitRoll();
        }
    }
    if (onPlayer) m_game->InitDamageArrow(m_pos->x, m_pos->y, 275);
    return hit;
}

// Projects the NPC's box to the screen and asks whether the point lies in the rectangle around it,
// widened by the margins.
bool NPC::IsEnemyHit(float x, int y, int marginX, int marginY) {
    MCActor* mc = m_game != nullptr ? m_game->m_player : nullptr;
    if (mc == nullptr) return false;
    const float dir = Math::Atan2(m_pos->x - mc->m_pos->x, m_pos->y - mc->m_pos->y);
    // An NPC more than 60 degrees off the camera's yaw is ruled out before its corners are
    // projected.
    if (std::fabs(Math::SubAngleDistance(dir, mc->m_cameraYaw)) > 60.0f) return false;
    C3DVector corners[8];
    if (m_corners != nullptr && m_cornerCount == 8) {
        for (int i = 0; i < 8; ++i) corners[i] = *m_corners[i];
    } else {
        const float z0 = m_pos->z;
        float h = m_size->z;
        // For infantry the height comes from pivot 8 of the model, so the box follows the pose
        // instead of the fixed size.
        if (IsInfantry() && m_models != nullptr && m_models[0] != nullptr && m_models[0][0] != nullptr &&
            m_models[0][0]->m_pRenderObject != nullptr) {
            C3DVector head;
            m_models[0][0]->m_pRenderObject->GetPivotPositionWithUpdate(8, head);
            h = head.z;
        }
        for (int i = 0; i < 8; ++i) {
            // Bits 0, 1 and 2 of i choose the side in x, y and z: corner 5, binary 101, lies at
            // plus x, minus y and the top.
            corners[i] = C3DVector(m_pos->x + ((i & 1) ? m_size->x : -m_size->x),
                                   m_pos->y + ((i & 2) ? m_size->y : -m_size->y), (i & 4) ? z0 + h : z0);
        }
    }
    // The limits start reversed, so the first corner sets all four.
    float minX = 1e30f, maxX = -1e30f, minY = 1e30f, maxY = -1e30f;
    for (int i = 0; i < 8; ++i) {
        C3DVector s;
        Projectf(&corners[i], &s);
        minX = std::fmin(minX, s.x);
        maxX = std::fmax(maxX, s.x);
        minY = std::fmin(minY, s.y);
        maxY = std::fmax(maxY, s.y);
    }
    const float fy = static_cast<float>(y);
    // Edges count as hits: a box from 100 to 140 with a margin of 10 takes x from 90 to 150.
    return minX - marginX <= x && x <= maxX + marginX && minY - marginY <= fy && fy <= maxY + marginY;
}

void NPC::Reload() {
    if (m_actorData == nullptr) return;
    SetState(m_actorData->GetState(m_state)->m_reloadState, m_yaw);
}
