// What the running level offers its objects: segment and triangle queries against the
// collision geometry, spawns from the actor pool, the change of the player-controlled
// actor, the scripted countdown and the glide of the sound output frequency.
#include <cmath>

#include "engine/GLObjModelMgr.h"
#include "engine/PlaneCollision.h"
#include "game/CInputJoystick.h"
#include "game/Main.h"
#include "game/net/NetworkGame.h"
#include "game/scripting/Waypoint.h"
#include "game/entities/ActorData.h"
#include "game/entities/CollisionGeometry.h"
#include "game/entities/MC.h"
#include "game/entities/MCActor.h"
#include "game/entities/NPC.h"
#include "game/scene/CameraController.h"
#include "game/scene/SceneMgr.h"
#include "game/scripting/PathManager.h"
#include "game/scripting/ScriptState.h"
#include "game/scripting/Trigger.h"
#include "game/scripting/VisibilityBox.h"
#include "game/sound/cSoundMngSDL.h"
#include "game/weapons/Weapon.h"
#include "game/entities/EntityTemplates.h"
#include "platform/EventTrace.h"

namespace {
// The kFlag values are bits of the flags argument of a segment query, the kGeomFlag values bits of
// a geometry's own m_flags. The two sets overlap in value: 0x08 is kFlagVisibility in the first
// and kGeomFlagVehicleBox in the second, so they must not be mixed.
const int kFlagCoverOfSoldier = 0x01;
const int kFlagObstaclesOnly = 0x02;
const int kFlagTopAndBottom = 0x04;
const int kFlagVisibility = 0x08;
const int kFlagVehicleBoxes = 0x20;
const int kGeomFlagVehicleBox = 0x08;
const int kGeomFlagIgnored = 0x10;
const int kNormalFrequency = 8000;
const int kCountdownSound = 110;

// Squared distance in the ground plane, with z left out. Results have to be compared with squared
// lengths.
float Ground2(C3DVector const& a, C3DVector const& b) {
    float const dx = a.x - b.x, dy = a.y - b.y;
    return dx * dx + dy * dy;
}

// Two equal points give the zero vector instead of a division by zero, so callers may pass a
// segment without length.
C3DVector UnitDirection(C3DVector const& from, C3DVector const& to) {
    C3DVector d(to.x - from.x, to.y - from.y, to.z - from.z);
    float const len = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    if (len > 0.0f) {
        d.x /= len;
        d.y /= len;
        d.z /= len;
    }
    return d;
}

// The segment's values every candidate test uses.
struct SegmentQuery {
    C3DVector seg[2];
    C3DVector dir;
    // The midpoint is used for ground distances only, which is why MakeQuery leaves its z at 0. r
    // is half the segment's ground length and r2 its square, so mid and r describe a circle around
    // the segment as seen from above.
    C3DVector mid;
    float lowZ, highZ, r2, r;
};

SegmentQuery MakeQuery(C3DVector const& from, C3DVector const& to) {
    SegmentQuery q;
    q.seg[0] = from;
    q.seg[1] = to;
    q.dir = UnitDirection(from, to);
    q.lowZ = from.z < to.z ? from.z : to.z;
    q.highZ = from.z < to.z ? to.z : from.z;
    q.mid = C3DVector((from.x + to.x) * 0.5f, (from.y + to.y) * 0.5f, 0.0f);
    q.r2 = Ground2(from, q.mid);
    q.r = std::sqrt(q.r2);
    return q;
}

// Tests one face of a box against the segment. The value of out counts only when the result is
// true: a missing normal leaves it untouched and the plane test sets it to zero.
bool HitFace(CollisionGeometry* g, int face, SegmentQuery& q, C3DVector& out) {
    if (g->m_corners == nullptr || g->m_faceNormals[face] == nullptr) return false;
    // Both ends clearly on one side of the face's plane: the polygon test's own first
    // answer, without its vertex lists.
    if (!SegmentReachesPlane(*g->m_corners[CollisionGeometry::s_faces[face][0]], *g->m_faceNormals[face], q.seg)) {
        out.Set(0.0f, 0.0f, 0.0f);
        return false;
    }
    return IntersectedPolygonReached(g->m_corners, CollisionGeometry::s_faces[face], g->m_faceNormals[face], q.seg,
                                     &q.dir, &out, 4);
}
}  // namespace

// Both numbers index VisibilityBox::m_vbExtendedFlags in IsSegmentCandidate, which does not check
// them itself. The queries therefore drop kFlagVisibility when this returns false, and the segment
// is then tested without the visibility filter.
bool Main::IsVisBoxPair(int boxFrom, int boxTo) const {
    int const count = m_pathManager != nullptr ? m_pathManager->m_visBoxCount : 0;
    return boxFrom >= 0 && boxTo >= 0 && boxFrom < count && boxTo < count;
}

// Cheap rejections that run before the polygon tests of HitFace. True means only that the box may
// be hit.
bool Main::IsSegmentCandidate(CollisionGeometry* g, C3DVector const& from, int flags, int boxFrom, int boxTo,
                              int minSize, float lowZ, float highZ, C3DVector const& mid, float r2, float r) {
    // Eight corners are required because corner 4 is read below and the faces index into the same
    // array.
    if (g == nullptr || !g->m_enabled || g->m_corners == nullptr || g->m_cornerCount < 8) return false;
    if ((flags & kFlagVisibility) && VisibilityBox::m_vbExtendedFlags != nullptr) {
        // The flags of both boxes are gathered in a local, and geometry that shares none of them
        // is skipped. It is enough for geometry to match one end of the segment.
        VisibilityBox::sVBFlags wanted = VisibilityBox::m_vbExtendedFlags[boxFrom];
        wanted.add(&VisibilityBox::m_vbExtendedFlags[boxTo]);
        if (!g->m_visBoxes.intersects(&wanted)) return false;
    }
    if ((g->m_flags & kGeomFlagVehicleBox) && !(flags & kFlagVehicleBoxes)) return false;
    if (g->m_flags & kGeomFlagIgnored) return false;
    int const kind = g->m_geometryKind;
    if ((flags & kFlagObstaclesOnly) && kind != CollisionGeometry::KIND_OBSTACLE &&
        kind != CollisionGeometry::KIND_HIGH_COVER) {
        return false;
    }
    // Corner 0 supplies the bottom height and corner 4 the top. Boxes entirely above or below the
    // segment drop out, while one that just touches its height range stays.
    if (g->m_corners[0]->z > highZ || g->m_corners[4]->z < lowZ) return false;
    // Low cover can be ignored in two ways. With kFlagCoverOfSoldier only the piece the player's
    // soldier is using is skipped, and only while that soldier is the controlled actor. Without
    // the flag, any low cover whose position lies within 100 ground units of the segment's start
    // is skipped.
    if (kind == CollisionGeometry::KIND_LOW_COVER || kind == CollisionGeometry::KIND_LOW_COVER2) {
        if (flags & kFlagCoverOfSoldier) {
            if (m_mc != nullptr && m_player == static_cast<MCActor*>(m_mc) &&
                m_mc->m_coverEntityIdx == g->m_levelIndex) {
                return false;
            }
        } else if (g->m_pos != nullptr && Ground2(*g->m_pos, from) <= 100.0f * 100.0f) {
            return false;
        }
    }
    // Corners 0 and 2 are taken as opposite corners of the footprint, so their average is its
    // centre.
    C3DVector const q((g->m_corners[0]->x + g->m_corners[2]->x) * 0.5f,
                      (g->m_corners[0]->y + g->m_corners[2]->y) * 0.5f, 0.0f);
    // Circle test without a square root: (r + R)^2 is written out as r2 + R^2 + 2rR. With r = 300
    // and R = 50 the limit is 90000 + 2500 + 30000 = 122500, which is 350 squared. It relies on
    // m_radius2 being the square of m_radius.
    if (Ground2(q, mid) > r2 + g->m_radius2 + 2.0f * r * g->m_radius) return false;
    // Only a box that is small in both ground directions is ignored. With minSize 50, a 40 by 50
    // box is skipped but a 40 by 200 wall still counts.
    if (g->m_size != nullptr && g->m_size->x <= minSize && g->m_size->y <= minSize) return false;
    return true;
}

// Returns the level index of the first box hit in the order of m_collidables, which need not be
// the nearest one. That suits questions of whether something is in the way;
// isSegmentCollidingClosestPoint is for the place of the nearest hit.
int Main::isSegmentColliding(C3DVector& from, C3DVector& to, int flags, int boxFrom, int boxTo, int minSize) {
    // The hit members are cleared before any early return, so a query without a hit leaves no
    // result of an earlier one behind.
    m_hitPoint = C3DVector(0.0f, 0.0f, 0.0f);
    m_hitFace = -1;
    if (m_pathManager == nullptr) return -1;
    if (!IsVisBoxPair(boxFrom, boxTo)) flags &= ~kFlagVisibility;
    SegmentQuery q = MakeQuery(from, to);
    for (int i = 0; i < m_pathManager->m_collidableCountAll; ++i) {
        CollisionGeometry* g = m_pathManager->m_collidables[i];
        if (!IsSegmentCandidate(g, from, flags, boxFrom, boxTo, minSize, q.lowZ, q.highZ, q.mid, q.r2, q.r)) continue;
        // Faces 0 to 3 are tested in every case, faces 4 and 5 only when the caller asks for top
        // and bottom.
        int const lastFace = (flags & kFlagTopAndBottom) ? 6 : 4;
        for (int face = 0; face < lastFace; ++face) {
            C3DVector hit;
            if (HitFace(g, face, q, hit)) {
                m_hitPoint = hit;
                m_hitFace = face;
                return g->m_levelIndex;
            }
        }
    }
    return -1;
}

// Same filters as isSegmentColliding, but it goes through the whole list and keeps the hit nearest
// to from. The order of from and to therefore matters here.
int Main::isSegmentCollidingClosestPoint(C3DVector& from, C3DVector& to, int flags, int boxFrom, int boxTo,
                                         int minSize) {
    m_hitPoint = C3DVector(0.0f, 0.0f, 0.0f);
    m_hitFace = -1;
    if (m_pathManager == nullptr) return -1;
    if (!IsVisBoxPair(boxFrom, boxTo)) flags &= ~kFlagVisibility;
    SegmentQuery q = MakeQuery(from, to);
    // A squared distance, equal to 10000 ground units. Hits at or beyond that are not reported.
    float best = 100000000.0f;
    int result = -1;
    bool anyHit = false;
    for (int i = 0; i < m_pathManager->m_collidableCountAll; ++i) {
        CollisionGeometry* g = m_pathManager->m_collidables[i];
        if (!IsSegmentCandidate(g, from, flags, boxFrom, boxTo, minSize, q.lowZ, q.highZ, q.mid, q.r2, q.r)) continue;
        // Top and bottom are tested only until some box has been hit. The limit is fixed before
        // the face loop, so the box that gives the first hit still has all six faces tested, and
        // later boxes four.
        int const lastFace = ((flags & kFlagTopAndBottom) && !anyHit) ? 6 : 4;
        for (int face = 0; face < lastFace; ++face) {
            C3DVector hit;
            if (!HitFace(g, face, q, hit)) continue;
            anyHit = true;
            float const d = Ground2(from, hit);
            // Distances ignore height, so for a vertical segment they are all about equal. The
            // strict comparison keeps the earlier hit on a tie.
            if (d < best) {
                best = d;
                m_hitPoint = hit;
                m_hitFace = face;
                result = g->m_levelIndex;
            }
        }
    }
    return result;
}

// Tests a single known geometry, without the filters of IsSegmentCandidate and on its four side
// faces only. Without a hit, point and m_hitFace keep their old values, so the caller has to set
// point beforehand if it wants to recognise a miss. m_hitPoint is not changed.
void Main::getSegmentCollidingClosestPoint(C3DVector& from, C3DVector& to, int index, C3DVector& point) {
    Entity* e = EntityAt(index);
    // The template check must come before the static_cast, since the index may name an entity of
    // another type.
    if (e == nullptr || e->m_templateId != TPL_GEOMETRY) return;
    CollisionGeometry* g = static_cast<CollisionGeometry*>(e);
    SegmentQuery q = MakeQuery(from, to);
    // The square of 9000 ground units, the range within which a hit is accepted.
    float best = 81000000.0f;
    for (int face = 0; face < 4; ++face) {
        C3DVector hit;
        if (!HitFace(g, face, q, hit)) continue;
        float const d = Ground2(from, hit);
        if (d < best) {
            best = d;
            point = hit;
            m_hitFace = face;
        }
    }
}

// The entity is replaced by two upright rectangles that cross at its position, one along x and one
// along y, each twice the radius wide and as high as the entity. The first rectangle hit supplies
// m_hitPoint; m_hitFace is left alone.
bool Main::isSegmentCollidingEntity(C3DVector& from, C3DVector& to, Entity* entity) {
    m_hitPoint = C3DVector(0.0f, 0.0f, 0.0f);
    if (entity == nullptr || entity->m_pos == nullptr) return false;
    C3DVector const& p = *entity->m_pos;
    float const radius = entity->m_radius;
    float const h = entity->m_size != nullptr ? entity->m_size->z : 0.0f;
    SegmentQuery q = MakeQuery(from, to);
    if (Ground2(q.mid, p) > q.r2 + radius * radius) return false;
    C3DVector pts[8] = {C3DVector(p.x - radius, p.y, p.z), C3DVector(p.x, p.y - radius, p.z),
                        C3DVector(p.x + radius, p.y, p.z), C3DVector(p.x, p.y + radius, p.z)};
    for (int i = 0; i < 4; ++i) pts[i + 4] = C3DVector(pts[i].x, pts[i].y, pts[i].z + h);
    // Points 0 to 3 lie at the bottom and 4 to 7 straight above them. Each row walks round the
    // outline, bottom edge first and then back along the top; another order would make the polygon
    // cross itself.
    int const quads[2][4] = {{0, 2, 6, 4}, {1, 3, 7, 5}};
    for (auto const& quad : quads) {
        C3DVector poly[4] = {pts[quad[0]], pts[quad[1]], pts[quad[2]], pts[quad[3]]};
        C3DVector normal;
        Normal(poly, &normal);
        C3DVector hit;
        if (IntersectedPolygon(poly, &normal, q.seg, &q.dir, &hit, 4)) {
            m_hitPoint = hit;
            return true;
        }
    }
    return false;
}

// The entity counts here as a vertical line from its position up to its height. Its radius plays
// no part, so a triangle that only grazes its side does not hit, and no hit member is written.
bool Main::isTriangleCollidingEntity(C3DVector& a, C3DVector& b, C3DVector& c, Entity* entity) {
    if (entity == nullptr || entity->m_pos == nullptr) return false;
    C3DVector tri[3] = {a, b, c};
    C3DVector normal;
    Normal(tri, &normal);
    C3DVector const& p = *entity->m_pos;
    float const h = entity->m_size != nullptr ? entity->m_size->z : 0.0f;
    C3DVector axis[2] = {p, C3DVector(p.x, p.y, p.z + h)};
    C3DVector dir = UnitDirection(axis[0], axis[1]);
    C3DVector hit;
    return IntersectedPolygon(tri, &normal, axis, &dir, &hit, 3);
}

// The pool is laid out kind after kind, and each entry stores only the end of its range, so a
// range starts where the previous one ends. With ends 4 and 10, the second kind occupies slots 4
// to 9. The result is -1 when the type's actor model has no range.
int Main::GetEnemyTypeStartPos(int type) {
    int const definition = NPC::GetActorModel(type);
    for (int k = 0; k < m_poolKindCount && k < kMaxPoolKinds; ++k) {
        if (m_poolKinds[k].definition == definition) return k == 0 ? 0 : m_poolKinds[k - 1].end;
    }
    return -1;
}

// The end is exclusive: it is the first slot after the range.
int Main::GetEnemyTypeEndPos(int type) {
    int const definition = NPC::GetActorModel(type);
    for (int k = 0; k < m_poolKindCount && k < kMaxPoolKinds; ++k) {
        if (m_poolKinds[k].definition == definition) return m_poolKinds[k].end;
    }
    return -1;
}

// Reuses an actor and creates none, so null is a normal result when the range is full. An actor
// that is not spawned but still holds a net slot does not count as free.
NPC* Main::FindFreePoolActor(int type) {
    int const start = GetEnemyTypeStartPos(type);
    int const end = GetEnemyTypeEndPos(type);
    if (start < 0 || end < 0 || m_npcPool == nullptr) return nullptr;
    for (int i = start; i < end && i < m_npcPoolSize; ++i) {
        NPC* npc = m_npcPool[i];
        if (npc != nullptr && !npc->IsSpawned() && npc->m_netSlot == -1) return npc;
    }
    return nullptr;
}

// Checks only that an entity exists at this index, not that it is a waypoint. SpawnMPNPC relies on
// this check when it reads the yaw through EntityAt.
bool Main::IsSpawnWaypoint(int waypoint) const {
    return EntityAt(waypoint) != nullptr;
}

// The waypoint comes first here but second in SpawnMPNPC. Both parameters are int, so swapped
// arguments compile without complaint.
NPC* Main::SpawnAINPC(int waypoint, int type) {
    if (!IsSpawnWaypoint(waypoint)) return nullptr;
    NPC* npc = FindFreePoolActor(type);
    if (npc == nullptr) return nullptr;
    npc->Spawn(type, waypoint, 0, -1, -1);
    npc->m_flags |= m_multiplayerMode == 1 ? NPC::FLAG_HOST_AI : NPC::FLAG_MP_SOLDIER;
    return npc;
}

NPC* Main::SpawnMPNPC(int type, int waypoint) {
    if (!IsSpawnWaypoint(waypoint)) return nullptr;
    NPC* npc = FindFreePoolActor(type);
    if (npc == nullptr) return nullptr;
    npc->Spawn(type, waypoint, 0, -1, -1);
    npc->m_yaw = EntityAt(waypoint)->m_yaw;
    // No waypoint is left as current; the one passed in serves only as the place and direction of
    // the start.
    npc->m_currentWaypoint = -1;
    npc->m_nameTextId = -2;
    npc->m_flags = (npc->m_flags | NPC::FLAG_MP_SOLDIER) & ~(NPC::FLAG_PLAYER_SIDE | NPC::FLAG_NEVER_TARGET);
    return npc;
}

// Only the host decides on a spawn. Another player sends just the kind, and the limit, the
// waypoint and the cost are handled on the host's path below.
void Main::RequestSpawnAI(int player, int faction, int kind) {
    NetworkGame* net = m_networkGame;
    if (kind < 0 || kind > 2 || net == nullptr) return;
    if (!net->m_isHost) {
        net->SendGameSignal(NetworkGame::SIGNAL_REQUEST_SPAWN_AI, kind, -1, ALL_CONNECTED);
        return;
    }
    if (net->GetFactionSlots(faction) >= 4) return;
    int const waypoint = Waypoint::GetMPStartWaypoint(faction, kind);
    // The waypoint is checked before the cost is applied, so a request without a start waypoint
    // costs nothing.
    if (waypoint == -1 || !net->ApplyPowerUpCost(player, kind)) return;
    net->AddAiPlayer(waypoint, faction, -1, nullptr);
}

// The previous actor is released before the new one takes over. With a null actor only the release
// happens, and m_player still points to the released actor.
void Main::SwitchControl(MCActor* actor, bool placePrevious) {
    MCActor* const previous = m_player;
    if (previous != nullptr && previous != actor) {
        previous->m_isControlled = false;
        previous->StopMCActorParticles();
        if (previous->m_engineSoundId >= 0) StopEntitySfx(previous->m_engineSoundId, previous->m_levelIndex);
    }
    if (actor == nullptr) return;
    EventTrace::Event("control entity=%d vehicle=%d tank=%d jeep=%d", actor->m_levelIndex, actor->IsVehicle() ? 1 : 0,
                      actor->IsTank() ? 1 : 0, actor->IsJeep() ? 1 : 0);
    m_player = actor;
    // On an online server the actor becomes m_player without being marked as controlled, so
    // FindMCActor would not find it by that mark.
    actor->m_isControlled = !IsMPOnlineServer();
    if (m_cameraController != nullptr) m_cameraController->ResetCameraPosition();
    Weapon::s_normalCrossSet = false;
    // m_mc changes only for an actor that is not a vehicle. During a ride it still names the
    // soldier, and IsSegmentCandidate compares it with m_player to tell whether the soldier
    // himself is controlled.
    if (!actor->IsVehicle()) {
        m_mc = static_cast<MC*>(actor);
    } else if (actor->m_engineSoundId >= 0) {
        PlayEntitySfx(actor->m_engineSoundId, actor->m_levelIndex, true, false, -1);
    }
    // Copies the coordinates, not the pointer, so the two actors can move apart again afterwards.
    if (placePrevious && previous != nullptr && previous != actor && previous->m_pos != nullptr &&
        actor->m_pos != nullptr) {
        *previous->m_pos = *actor->m_pos;
    }
    if (m_leftJoystick != nullptr) {
        m_leftJoystick->m_flags &= ~(CInputJoystick::FLAG_BLOCK_X | CInputJoystick::FLAG_BLOCK_Y);
    }
}

// Searches from the end of the table, so if several actors are marked as controlled, the one with
// the highest index wins. With none marked, m_player stays as it is.
void Main::FindMCActor() {
    if (m_entities == nullptr) return;
    for (int i = m_entityTableSize - 1; i >= 0; --i) {
        Entity* e = m_entities[i];
        if (e == nullptr) continue;
        int const t = e->m_templateId;
        // The template numbers narrow the search before the costlier dynamic_cast, which then
        // confirms the type.
        if (t != 0 && t != 30 && t != 31 && t != 32 && t != 34 && t != 35) continue;
        MCActor* actor = dynamic_cast<MCActor*>(e);
        if (actor != nullptr && actor->m_isControlled) {
            SwitchControl(actor, false);
            return;
        }
    }
}

// Resetting script state 0 makes the script start from its beginning, even if an earlier countdown
// left that state half way or finished.
void Main::SetCountdownTimer(int time, int scriptSlot) {
    if (m_multiplayerMode == 0) PlaySFX(kCountdownSound, 0, true, false, -1, -1);
    m_countdownTime = time;
    m_countdownScript = scriptSlot;
    m_scriptStates[0]->reset();
}

// Without a script for the slot, the time does not run either.
void Main::UpdateCountdownTimer() {
    const ScriptBody* script = LookupLevelScript(SCRIPT_TABLE_TRIGGER, m_countdownScript);
    if (script == nullptr) return;
    // The time is checked before it is reduced. A countdown of 50 with frames of 20 goes to 30, 10
    // and -10, and the script first runs on the fourth call. It is then run on every call until
    // its state reports the end, which clears the slot.
    if (m_countdownTime < 1) {
        RunTriggerScriptBody(script, nullptr, m_scriptStates[0]);
        StopSFX(kCountdownSound, 0, 0);
        if (m_scriptStates[0]->isFinished()) m_countdownScript = -1;
    }
    m_countdownTime -= m_frameTime;
}

// A time of -1 already counts as expired in UpdateCountdownTimer, so it is the slot of -1 that has
// to keep a script from being found. The countdown sound is not stopped here.
void Main::ResetCountdownTimer() {
    m_countdownTime = -1;
    m_countdownScript = -1;
}

// Clearing active also hands the frequency back to UpdateDamageEffect, which does nothing while a
// change is active.
void Main::ResetSoundEffects() {
    if (m_soundMgr != nullptr) m_soundMgr->SetFrequency(kNormalFrequency);
    m_frequencyChange.active = false;
}

// Starts a glide that UpdateChangeFrequency carries on. active stays set after the target is
// reached, so the target holds until ResetSoundEffects clears it.
void Main::ChangeFrequency(int target, int time) {
    m_frequencyChange.target = target;
    m_frequencyChange.active = true;
    if (time <= 0) {
        // No time to glide over: the target applies at once.
        m_frequencyChange.timeLeft = 0;
        m_frequencyChange.rate = 0.0f;
        if (m_soundMgr != nullptr) m_soundMgr->SetFrequency(target);
        return;
    }
    int const current = m_soundMgr != nullptr ? m_soundMgr->GetFrequency() : kNormalFrequency;
    m_frequencyChange.timeLeft = time;
    m_frequencyChange.rate = static_cast<float>((current - target) / time);
}

// The value is worked out from the time left, not from the last value. From 8000 to 4000 over 1000
// the rate is 4; after 250 the remaining 750 gives 4000 + 3000 = 7000.
void Main::UpdateChangeFrequency() {
    if (!m_frequencyChange.active) return;
    m_frequencyChange.timeLeft -= m_clampedFrameTime;
    // Without this limit a long last frame would carry the value past the target.
    if (m_frequencyChange.timeLeft < 0) m_frequencyChange.timeLeft = 0;
    int const value =
        m_frequencyChange.target + static_cast<int>(static_cast<float>(m_frequencyChange.timeLeft) * m_frequencyChange.rate);
    if (m_soundMgr != nullptr) m_soundMgr->SetFrequency(value);
}

// Below 30 percent of full life the frequency falls in a straight line down to 600. With maxLife
// 100 the threshold is 30: life 30 gives 8000, life 15 gives 3700 + 600 = 4300 and life 0 gives
// 600.
int Main::DamageFrequency(int maxLife, int life) {
    int const threshold = maxLife * 30 / 100;
    if (life < 0) life = 0;
    // A maxLife of 3 or less makes the threshold 0 in whole numbers; returning here avoids
    // dividing by it.
    if (threshold <= 0 || life >= threshold) return kNormalFrequency;
    // Multiplying before dividing matters, since life / threshold alone would be 0 in whole
    // numbers.
    return 7400 * life / threshold + 600;
}

// A running or held frequency change takes precedence over the damage effect.
void Main::UpdateDamageEffect() {
    if (m_frequencyChange.active || m_player == nullptr || m_soundMgr == nullptr) return;
    // Stays 0 if neither the actor's own data nor its definition is available, and DamageFrequency
    // then returns the normal frequency.
    int maxLife = 0;
    if (m_player->m_actorData != nullptr) {
        maxLife = m_player->m_actorData->m_maxLife;
    } else if (m_actorDefinitions != nullptr && m_player->m_definition >= 0 &&
               m_player->m_definition < m_actorDefinitionCount && m_actorDefinitions[m_player->m_definition] != nullptr) {
        maxLife = m_actorDefinitions[m_player->m_definition]->m_maxLife;
    }
    m_soundMgr->SetFrequency(DamageFrequency(maxLife, m_player->m_life));
}

// The level and the scene manager each have a model manager pointer, checked separately so that
// one being absent does not keep the other from its cleanup.
void Main::CleanDuplicateGeom() {
    if (m_modelMgr != nullptr) m_modelMgr->CleanDuplicateGeom();
    if (m_sceneMgr != nullptr && m_sceneMgr->m_modelMgr != nullptr) m_sceneMgr->m_modelMgr->CleanDuplicateGeom();
}
