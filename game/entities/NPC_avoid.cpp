// NPC obstacle avoidance and contact with the player.
#include "game/entities/NPC.h"

#include <cmath>
#include <cstdlib>

#include "engine/Geometry2D.h"
#include "engine/Math.h"
#include "game/Main.h"
#include "game/entities/ActorData.h"
#include "game/entities/CollisionGeometry.h"
#include "game/entities/MC.h"
#include "game/entities/MCJeep.h"
#include "game/entities/MCTank.h"
#include "game/entities/Soldier.h"
#include "game/entities/EntityTemplates.h"

namespace {

// Height difference within which the player counts as standing in the way of the probe.
const float kPlayerBand = 20.0f;
// Compared with a difference of squared distances. Corners 200 and 180 units from the player
// differ by 40000 - 32400 = 7600, which counts as equal.
const int kChoiceThreshold = 10000;
// Largest correction per axis that TryAvoidingCollision accepts.
const int kSlideLimit = 500;

// The collision geometry at a level index, null for anything else.
CollisionGeometry* GeometryAt(Main* game, int index) {
    Entity* e = game != nullptr ? game->EntityAt(index) : nullptr;
    // The template id is checked before the static_cast because a level index can name an entity
    // of another class.
    return e != nullptr && e->m_templateId == TPL_GEOMETRY ? static_cast<CollisionGeometry*>(e) : nullptr;
}

// Type of an actor's current state, -1 without one.
ActorState* StateOf(Actor* a) { return a->m_actorData != nullptr ? a->m_actorData->GetState(a->m_state) : nullptr; }

int StateType(Actor* a) {
    ActorState* s = StateOf(a);
    return s != nullptr ? s->m_type : -1;
}

}  // namespace

// Probes the way ahead and, if geometry blocks it, steers towards a free point beside one of its
// corners. The result is false on every path; the outcome is left in m_avoiding, m_objectivePos
// and m_yaw. Nothing is probed while a detour is under way.
bool NPC::CheckCollisionAhead(float probeLength, float, bool avoid) {
    if (m_avoiding || m_game == nullptr) return false;
    ActorState* s = StateOf(this);
    // Some states move the actor in a direction other than the one it faces, so the probe follows
    // the yaw plus the state's offset for this model variant.
    const float dir = s == nullptr ? 0.0f : (m_modelVariant == 0 ? s->m_dirOffset : s->m_dirOffsetAlt);
    const float heading = Math::AddAngle(m_yaw, dir);
    C3DVector from(m_pos->x, m_pos->y, m_pos->z - m_heightOffset);
    C3DVector to(from.x + Math::Cos(heading) * probeLength, from.y + Math::Sin(heading) * probeLength, from.z);
    const int hit = m_game->isSegmentColliding(from, to, 8, m_visBoxId, m_visBoxId, 0);
    if (hit < 0) {
        // With a clear way the target height offset returns to its default.
        m_targetHeightOffset = m_defHeightOffset;
        return false;
    }
    CollisionGeometry* g = GeometryAt(m_game, hit);
    // Low cover is not walked around; TryAvoidingCollision vaults it on contact.
    if (g == nullptr || g->IsLowCover() || !avoid) return false;
    if (g->m_corners == nullptr) return false;

    Actor* player = m_game->m_player;
    if (player != nullptr && std::fabs(player->m_pos->z - m_pos->z) < kPlayerBand &&
        Math::IsSegmentIntersectingCircle(from.x, from.y, to.x, to.y, player->m_pos->x, player->m_pos->y,
                                          player->m_radius2)) {
        return false;  // the player is in the way: keep walking at him
    }

    // Finds the corners at the two extremes of the angle relative to the yaw, the outer edges of
    // the obstacle as seen from here. With angles of -30, -10, 15 and 40, the corners at -30 and
    // 40 are kept.
    int cornerA = -1, cornerB = -1;
    float best = 360.0f, worst = -360.0f;
    for (int i = 0; i < 4; ++i) {
        C3DVector* c = g->m_corners[i];
        float a = Math::SubAngle(m_yaw, Math::Atan2(c->x - m_pos->x, c->y - m_pos->y));
        if (a < best) { best = a; cornerA = i; }
        if (a > worst) { worst = a; cornerB = i; }
    }

    C3DVector candidates[2];
    float playerDist2[2] = {0.0f, 0.0f};
    int found = 0;
    // IsCollidingGeometry tests the actor at m_pos, so the position is moved to each candidate and
    // must be put back before anything else reads it.
    const C3DVector saved = *m_pos;
    const int corners[2] = {cornerA, cornerB};
    for (int k = 0; k < 2; ++k) {
        if (corners[k] < 0) continue;
        C3DVector* c = g->m_corners[corners[k]];
        C3DVector out(c->x - g->m_pos->x, c->y - g->m_pos->y, 0.0f);
        out.Normalize();
        // The candidate lies beyond the corner, on the line from the geometry's centre, with 8
        // units to spare: a radius of 20 puts it 28 units out.
        C3DVector p(c->x + out.x * (m_radius + 8.0f), c->y + out.y * (m_radius + 8.0f), m_pos->z);
        m_pos->x = p.x;
        m_pos->y = p.y;
        const bool free = IsCollidingGeometry(17, -1) == -1;
        *m_pos = saved;
        if (!free) continue;
        // Free candidates are packed from index 0, so index 0 can hold the second corner when the
        // first is blocked.
        candidates[found] = p;
        playerDist2[found] =
            player != nullptr ? Math::GetDistance2(c->x, c->y, player->m_pos->x, player->m_pos->y) : 0.0f;
        ++found;
    }
    if (found == 0) return false;
    int pick = 0;
    if (found == 2) {
        const int diff = static_cast<int>(playerDist2[0] - playerDist2[1]);
        // The corner nearer to the player wins if the difference is large enough; otherwise chance
        // decides. Without a player both distances are 0, so chance decides too.
        if (std::abs(diff) >= kChoiceThreshold) pick = playerDist2[0] < playerDist2[1] ? 0 : 1;
        else pick = m_game->Rand(0, 2);
    }
    m_avoiding = true;
    // An actor already in a move state keeps it, so its movement is not restarted.
    if ((s == nullptr ? -1 : s->m_type) != ActorState::TYPE_MOVE) SetState(8, m_yaw);
    m_objectivePos->x = candidates[pick].x;
    m_objectivePos->y = candidates[pick].y;
    m_yaw = Math::Atan2(m_objectivePos->x - m_pos->x, m_objectivePos->y - m_pos->y);
    return false;
}

// Returns true when the shifted position is free, not when it collides. The actor is moved only
// for the test and is back in place on return.
bool NPC::TestCollision(float dx, float dy, Entity*) {
    const C3DVector saved = *m_pos;
    m_pos->x += dx;
    m_pos->y += dy;
    m_pos->z -= m_heightOffset;
    const bool free = IsCollidingGeometry(17, -1) == -1;
    *m_pos = saved;
    return free;
}

// Uses the hit edge, point and distance left by an earlier collision test, so it must follow one.
// True means either a vault, with dx and dy untouched, or a free shift stored in them. After false
// they may hold a rejected shift.
bool NPC::TryAvoidingCollision(float& dx, float& dy, int geometry) {
    if (m_hitEdge < 0) return false;
    CollisionGeometry* g = GeometryAt(m_game, geometry);
    if (g != nullptr && g->m_geometryKind == CollisionGeometry::KIND_LOW_COVER) {
        if (m_state == STATE_VAULT) return true;
        if (JumpOverLowCover(geometry)) {
            // Remembers which state to resume after the vault: 296 in melee, else the current move
            // state.
            m_savedMoveState = IsInMelee() ? 296 : m_moveState;
            return true;
        }
    }
    const float angle = Math::Atan2(m_pos->x - m_hitPointX, m_pos->y - m_hitPointY);
    float r = m_radius;
    Entity* hitEntity = m_game->EntityAt(geometry);
    if (hitEntity != nullptr && hitEntity->m_corners != nullptr && m_hitEdge < 4) {
        C3DVector** c = hitEntity->m_corners;
        // Corner indices wrap around: edge 3 runs from corner 3 to corner 0, with corner 1 as the
        // reference point.
        const int e = m_hitEdge;
        if (PointOrientationFromLine(m_pos->x, m_pos->y, c[e]->x, c[e]->y, c[(e + 1) % 4]->x, c[(e + 1) % 4]->y,
                                     c[(e + 2) % 4]->x, c[(e + 2) % 4]->y)) {
            r += Math::Sqrt(m_hitDist2);
        }
    }
    // Sets the centre r + 2 units from the hit point, on the line through both. With the hit at
    // (0, 0), the actor at (10, 0) and r = 15, dx is 17 - 10 = 7 and dy is 0.
    dx = m_hitPointX + (r + 2.0f) * Math::Cos(angle) - m_pos->x;
    dy = m_hitPointY + (r + 2.0f) * Math::Sin(angle) - m_pos->y;
    if (static_cast<int>(std::fabs(dx)) > kSlideLimit || static_cast<int>(std::fabs(dy)) > kSlideLimit) return false;
    return TestCollision(dx, dy, hitEntity);
}

// Handles two kinds of contact: an NPC without an attached collision is pushed as a circle or run
// over, while one with it strikes the player's soldier with that box.
bool NPC::CheckCollisionWithMC() {
    if (m_game == nullptr || m_game->m_player == nullptr) return false;
    MCActor* player = m_game->m_player;
    MC* soldier = m_game->m_mc;
    // The player actor can also be the jeep or the tank, and the soldier's own fields matter only
    // when he is the one being played.
    const bool playerIsSoldier = soldier != nullptr && static_cast<Actor*>(player) == static_cast<Actor*>(soldier);
    if (m_invulnerable || player->IsInLowCover(-1)) return false;
    if (playerIsSoldier && soldier->m_dashFlags != 0) return false;

    if (m_attachedCollision < 0) {
        if (playerIsSoldier && m_life > 0) {
            // While the soldier mans a gun, the box of the vehicle carrying him strikes down NPCs
            // it touches. The jeep gun is looked up before the tank gun.
            int gun = soldier->m_mgJeep >= 0 ? soldier->m_mgJeep : soldier->m_mgTank;
            NPC* vehicle = dynamic_cast<NPC*>(m_game->EntityAt(gun));
            if (vehicle != nullptr) {
                Entity* box = m_game->EntityAt(vehicle->m_attachedCollision);
                if (box != nullptr && box->IsColliding(this, true)) {
                    UpdateLife(-m_life, -1, 272, false);
                    return true;
                }
            }
        }
        if (player->IsInTankMelee() && soldier != nullptr && soldier->m_climbTankIdx == m_levelIndex) return false;

        const uint32_t savedFlags = m_flags;
        if (!IsInMelee()) {
            // An NPC outside the melee does not jostle a player who is fighting.
            if (player->IsInMelee()) return false;
        } else {
            Soldier* self = dynamic_cast<Soldier*>(this);
            if (self != nullptr && self->m_meleeStep != 0) return false;
            // In melee the NPC must hold its place: the bit makes its share of the push 0, while
            // the player still receives his.
            m_flags |= FLAG_NOT_PUSHED;
        }
        if (IsColliding(player, true)) {
            const float px = m_pos->x - player->m_pos->x, py = m_pos->y - player->m_pos->y;
            const float angle = Math::Atan2(px, py);
            // Only a fifth of the overlap is resolved per call, which spreads the separation over
            // several frames. Radii of 20 and 20 at a distance of 30 give 10 / 5 = 2.
            const float overlap = (player->m_radius + m_radius - Math::Sqrt(px * px + py * py)) / 5.0f;
            const float massSum = static_cast<float>(player->m_mass + m_mass);
            if (massSum != 0.0f) {  // no masses, no push
                // Each side moves in proportion to the other's mass. With an overlap of 2, a
                // player of mass 80 and an NPC of mass 40, the NPC gets 1.33 and the player -0.67,
                // in opposite directions.
                const float npcShare = (m_flags & FLAG_NOT_PUSHED) != 0 ? 0.0f : player->m_mass * overlap / massSum;
                const float playerShare = -overlap * m_mass / massSum;
                const float b = Math::InterpolateAngle(angle, player->m_yaw, 100);
                m_push.x += Math::Cos(b) * npcShare;
                m_push.y += Math::Sin(b) * npcShare;
                // A player in a path state follows a set course and is not pushed off it.
                if (StateType(player) != ActorState::TYPE_PATH) {
                    const float factor = m_game->IsMultiplayerGame() ? 12.5f : 1.0f;
                    player->m_push.x += Math::Cos(angle) * playerShare * factor;
                    player->m_push.y += Math::Sin(angle) * playerShare * factor;
                }
            }
            // A jeep above speed 0.1 or a tank above 10 takes the NPC's whole life. The method
            // still returns false in this case.
            if ((m_game->m_mcJeep != nullptr && static_cast<Actor*>(player) == m_game->m_mcJeep &&
                 m_game->m_mcJeep->m_speed > 0.1f) ||
                (m_game->m_mcTank != nullptr && static_cast<Actor*>(player) == m_game->m_mcTank &&
                 m_game->m_mcTank->m_speed > 10.0f)) {
                UpdateLife(-m_life, player->m_levelIndex, -1, false);
            }
        }
        m_flags = savedFlags;
        return false;
    }

    // The attached box does harm only while this NPC is moving, and only to the soldier.
    if (!IsMoving() || !playerIsSoldier) return false;
    Entity* box = m_game->EntityAt(m_attachedCollision);
    if (soldier->IsInTankMelee() || box == nullptr || !box->m_enabled) return false;
    C3DVector p(soldier->m_pos->x, soldier->m_pos->y, soldier->m_pos->z + soldier->m_extent->z * 0.5f);
    bool hit = false;
    int playerDamage = 0, npcDamage = 0;
    // On foot the soldier loses his whole life, but high cover protects him and only half his
    // radius counts.
    if (soldier->m_mgJeep < 0 && soldier->m_mgTank < 0) {
        hit = !soldier->IsInHighCover(-1) && box->IsColliding(&p, soldier->m_radius * 0.5f);
        playerDamage = -soldier->m_life;
    } else {
        hit = box->IsColliding(&p, soldier->m_radius);
        // At a gun the soldier loses about a third of his maximum life, rounded towards zero (250
        // gives 82), and the striking NPC loses all of its own.
        playerDamage = -static_cast<int>(0.33 * soldier->GetMaxLife());
        npcDamage = -m_life;
    }
    if (!hit) return false;
    soldier->UpdateLife(playerDamage, -1, 19, false);
    if (npcDamage < 0) UpdateLife(npcDamage, -1, 19, false);
    return true;
}

// Returns true whenever an edge to cross is found, even if the regular jump is refused, because
// the vault state is then set directly. False means no geometry, no corners or no edge.
bool NPC::JumpOverLowCover(int geometry) {
    CollisionGeometry* g = GeometryAt(m_game, geometry);
    if (g == nullptr || g->m_corners == nullptr) return false;
    C3DVector point;
    int edge = -1;
    // The edge is the one met on the way from the actor to the geometry's centre; a negative
    // result means there is none.
    if (g->SegmentCollidingClosestPoint(*m_pos, *g->m_pos, point, edge, false) < 0.0f || edge < 0) return false;
    C3DVector* a = g->m_corners[edge % 4];
    C3DVector* b = g->m_corners[(edge + 1) % 4];
    // The jump goes straight across the edge: its direction plus 90 degrees.
    const float jumpYaw = Math::AddAngle(Math::Atan2(b->x - a->x, b->y - a->y), 90.0f);
    if (!TryJumpOverLowCover(geometry, edge + 1, jumpYaw, STATE_VAULT, true)) {
        // The yaw is set before the state so that the vault starts facing across the cover.
        m_yaw = jumpYaw;
        SetState(STATE_VAULT);
    }
    return true;
}
