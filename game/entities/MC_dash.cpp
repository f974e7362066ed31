// Dash between covers, grenade throwing, melee and tank melee of the soldier.
#include <cmath>
#include <cstdlib>
#include <utility>

#include "engine/C3DRenderObject.h"
#include "engine/GLObjAnimation3D.h"
#include "engine/Geometry2D.h"
#include "engine/Math.h"
#include "engine/SegmentPathConstraint.h"
#include "game/Main.h"
#include "game/entities/ActorData.h"
#include "game/entities/CollisionGeometry.h"
#include "game/entities/MC.h"
#include "game/entities/NPC.h"
#include "game/entities/Soldier.h"
#include "game/entities/TankNPC.h"
#include "game/gui/CinematicMgr.h"
#include "game/scene/Camera.h"
#include "game/scene/CameraController.h"
#include "game/scripting/PathManager.h"
#include "game/scripting/VisibilityBox.h"
#include "game/weapons/Weapon.h"

namespace {

// Terrain height results are compared with this value by exact equality, so it has to stay the
// very number that the height queries return when they find no ground.
const float kNoGround = -999999.0f;

// Dash.
const int kDashPhaseMask = 0xFF;
const int kDashTime = 1500;              // msec
const float kDashAnimSpeed = 1.2f;
const float kDashReach = 400.0f;         // straight run, aim segment, far edge of the view wedge
const float kDashHalfWedge = 30.0f;      // degrees either side of the camera yaw
const float kDashSearchRange2 = 4000000.0f;
const int kDashMaxCandidates = 8;
// Subtracted from each squared crossing distance before sorting. Floats near 100000000 are 8
// apart, so 10000 and 10003 both turn into -99990000 and count as equally near. Changing the bias
// changes which covers tie.
const float kDashKeyBias = 100000000.0f;
const int kDashVaultKeyTime = 500;
const float kFaceMinLength2 = 6400.0f;   // 80 units
// Cut from both ends of a face before the dash point is chosen. An 80-unit face keeps 20 units,
// enough for a high cover but not for a low one, which needs a face of at least 90.
const float kFaceCut = 30.0f;
const float kFaceRestLow = 30.0f;
const float kFaceRestHigh = 10.0f;
const float kFaceMinAngle = 40.0f;
const float kFaceMaxAngle = 140.0f;
const float kFaceAimLine = 1000.0f;
const float kFaceEndNear2 = 6400.0f;     // an end point beyond 80 units must lie in the aim cone
const float kFaceEndCone = 20.0f;
const float kFaceMaxClimb = 200.0f;
const float kSightHeight = 65.0f;
const int kSightFlags = 21;
const int kSightMinSize = 50;
const int kCollideGeometryOnly = 17;

// Grenades.
const int kGrenadeRangeType = 7;         // weapon-type row whose range column caps the throw
// Throw distance limits in world units. They bound the distance worked out from the camera pitch
// in TryEnterThrowGrenade and do not touch a locked target.
const float kGrenadeMinRange = 150.0f;
const float kGrenadeMaxRange = 2400.0f;
const int kGrenadeReleaseTime = 160;     // msec into a holding animation
const int kLeanOutEvent = 19;
const int kFirstPersonHandPivot = 78;

// Melee.
const int kMeleeBuildUp = 500;           // unscaled msec
const int kMeleeSecondWindow = 1500;
const float kMeleeSlowest = 0.2f;
const float kMeleeSlowestThrowing = 0.5f;
const int kMeleeStrikeTime = 600;        // msec of the strike animation before the hit
const float kMeleeReach2 = 40000.0f;     // 200 units
const float kMeleeMaxRise = 60.0f;
const uint32_t kMeleeRefusedFlags = NPC::FLAG_PLAYER_SIDE | NPC::FLAG_NO_MELEE | NPC::FLAG_RIDING | NPC::FLAG_MP_SOLDIER;
const int kSoundMeleeLoop = 135;
const int kSoundMeleeWindow = 144;
const int kSoundMeleeStrike = 193;
const int kAchievementMeleeKills = 5;

// Tank melee.
const float kClimbSearch2 = 250000.0f;   // 500 units
const float kClimbReach2 = 40000.0f;     // 200 units
const int kPivotSideA = 10;
const int kPivotSideB = 11;
const int kPivotDeck = 12;
const int kTankChargeTime = 4000;

float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

// Attackers in these states are left alone when the reaction window opens. Any other attacker is
// put into its strike.
bool IsChargeState(int state) { return state == 298 || state == 296 || state == 297; }

// The soldier's extended visibility set; null when the level has none or he is in no box.
VisibilityBox::sVBFlags* ExtendedSetOf(Main* game, int box) {
    if (VisibilityBox::m_vbExtendedFlags == nullptr || game == nullptr || game->m_pathManager == nullptr) return nullptr;
    // The index is checked against both the level's box count and the table's capacity, since
    // either may be the smaller one.
    if (box < 0 || box >= game->m_pathManager->m_visBoxCount || box >= VisibilityBox::kMaxBoxes) return nullptr;
    return &VisibilityBox::m_vbExtendedFlags[box];
}

}  // namespace

// ---- dash ----

void MC::SetDashMode(bool held) {
    // The low byte of m_dashFlags is the phase and the bits above it hold the button and running
    // marks. The phase is read before the button bit changes, and a press starts a dash only from
    // phase 0, so repeated presses do not restart one.
    const int phase = m_dashFlags & kDashPhaseMask;
    if (held) {
        m_dashFlags |= kDashButtonHeld;
        if (phase == 0) EnterDash();
        return;
    }
    m_dashFlags &= ~kDashButtonHeld;
    if (phase == 2) return;  // a dash to a cover runs on without the button
    // Phase 2 has already returned, so this ends a straight run or one of the leave-cover and
    // vault phases. ExitDash then clears the whole word, phase included.
    if ((m_dashFlags & kDashRunning) != 0 && (phase != 1 || m_dashCoverIdx < 1)) {
        m_dashFlags &= ~kDashRunning;
        ExitDash(false);
    }
    if (m_state == 183) {
        PreProcess();
        // The state is tested again because PreProcess may already have moved him on. Without the
        // second test a newer state would be overwritten by 182.
        if (m_state == 183) SetState(182, m_yaw);
    }
}

// Refuses while another action owns the soldier. A missing state row does not count as a refusal.
bool MC::CanDash() {
    ActorState* row = Row(-1);
    if (row != nullptr && row->m_type == ActorState::TYPE_PATH) return false;
    if (IsInMelee() || IsInSniperZoom() || IsInThrowGrenade(-1) || IsInMGMode(-1)) return false;
    if (m_state == 331 || m_state == 332 || m_state == 192) return false;
    return !IsInFlakMode(-1) && !IsInTankMelee();
}

// Turns the action chosen by UpdateDash into a phase: 0 to 2 run ahead or to a cover, 3 and 4
// vault, 5 and 6 step out of high or low cover. m_dashAction, m_dashCandidate and m_dashTarget
// must therefore be up to date before the call.
void MC::EnterDash() {
    if (!CanDash()) return;
    m_dashFlags |= kDashRunning;
    const int phase = m_dashFlags & kDashPhaseMask;
    // Phases 2 to 6 are already under way, so a repeated call only sets the running bit. Phases 0
    // and 1 go on, which lets a straight run turn into a dash to a cover.
    if ((phase >= 2 && phase <= 6) || m_state == 38 || m_state == 39 || m_state == 40) return;
    int next = phase;
    switch (m_dashAction) {
        case 0:
        case 1:
        case 2:
            ExitZoom(false);
            m_animSpeed = kDashAnimSpeed;
            m_dashCoverIdx = m_dashCandidate;
            if (m_dashCoverIdx < 1) {
                // With no cover to run to, the target is a point 400 units along the body yaw. At
                // yaw 0 and position (100, 50) it is (500, 50).
                m_dashTarget->Set(m_pos->x + kDashReach * Math::Cos(m_yaw), m_pos->y + kDashReach * Math::Sin(m_yaw),
                                  m_pos->z);
                m_dashYaw = m_yaw;
                next = 1;
            } else {
                // Math::Atan2 takes the x difference first and the y difference second, the
                // reverse of std::atan2. Angles are in degrees.
                m_dashYaw = Math::Atan2(m_dashTarget->x - m_pos->x, m_dashTarget->y - m_pos->y);
                m_yaw = m_dashYaw;
                next = 2;
            }
            // Both dash states are left as they are, so calling this again mid-run does not start
            // the animation over.
            if (m_state != 183 && m_state != 181) SetState(181, m_yaw);
            break;
        case 3: {
            m_coverKeyTime = kDashVaultKeyTime;
            // The index is copied before the vault check so that m_dashLeftCover names the cover
            // he stood at, whatever the call does to m_coverEntityIdx. If the vault is refused the
            // phase stays as it was.
            const int cover = m_coverEntityIdx;
            if (CheckJumpOverLowCover(cover, STATE_VAULT, true)) {
                m_dashLeftCover = cover;
                next = 3;
            }
            break;
        }
        case 4:
            m_coverKeyTime = kDashVaultKeyTime;
            if (CheckJumpOverLowCover(m_vaultCoverIdx, 184, true)) next = 4;
            break;
        case 5:
            // Must be read before ExitHighCover. The search in UpdateDash leaves this cover out,
            // so he is not sent straight back to it.
            m_dashLeftCover = m_coverEntityIdx;
            ExitHighCover();
            next = 5;
            break;
        case 6:
            m_dashLeftCover = m_coverEntityIdx;
            ExitLowCover();
            next = 6;
            break;
        default:
            break;
    }
    // Only the phase byte is replaced; the button and running bits pass through.
    m_dashFlags = static_cast<uint16_t>((m_dashFlags & ~kDashPhaseMask) | next);
    m_dashTime = kDashTime;
}

// Works out each update which dash action is on offer, and while the button is held restarts the
// dash when that action changes. The result stays in m_dashAction, m_dashCandidate and
// m_dashTarget for the next EnterDash.
void MC::UpdateDash() {
    int p = m_dashFlags & kDashPhaseMask;
    const int previous = m_dashAction;
    const bool held = (m_dashFlags & kDashButtonHeld) != 0;
    bool lost = false;
    if (m_coverEntityIdx < 0) {
        // The cover being run to is tested again on every update. When it drops out of view only
        // the local phase is lowered, which opens the search below for a replacement; the stored
        // phase is not changed here.
        if (p == 2 && !CheckValidDashCover(m_dashCoverIdx)) {
            lost = true;
            p = held ? 1 : 0;
        }
        if (p == 0 || p == 1) {
            // In multiplayer a vault cover at hand takes precedence, and no cover search is made.
            if (m_game != nullptr && m_game->IsMultiplayerGame() && m_vaultCoverIdx >= 0) {
                m_dashAction = 4;
            } else {
                m_dashAction = 0;
                m_dashCandidate = DashSearchClosestCover(m_dashTarget, m_dashLeftCover);
                CollisionGeometry* g = dynamic_cast<CollisionGeometry*>(m_game->EntityAt(m_dashCandidate));
                // The action follows the kind of cover found: 2 for high, 1 for low. With a
                // candidate of -1 the cast gives null and the action stays 0, a straight run.
                if (g != nullptr) m_dashAction = g->IsHighCover() ? 2 : 1;
            }
        }
    } else if (IsInLowCover(-1)) {
        // This is only a question, asked on every update in low cover, so the key time is raised
        // to the vault value for the check and then put back. Otherwise the asking alone would
        // disturb the cover key timing.
        const int saved = m_coverKeyTime;
        m_coverKeyTime = kDashVaultKeyTime;
        const bool canVault = CheckJumpOverLowCover(m_coverEntityIdx, STATE_VAULT, false);
        m_coverKeyTime = saved;
        m_dashAction = canVault ? 3 : 6;
    } else if (IsInHighCover(-1)) {
        m_dashAction = 5;
    }
    if (held) {
        if (m_dashAction != previous) {
            // The phase has to be cleared first, because EnterDash returns early in phases 2 to 6.
            // For example, a straight run with action 0 becomes a dash to a cover once a low cover
            // comes into view and the action turns to 1.
            m_dashFlags = 0;
            EnterDash();
        }
    } else if (m_dashAction == 0 && lost) {
        ExitDash(false);
    }
}

void MC::EnterOrExitDash() {
    if ((m_dashFlags & kDashButtonHeld) == 0) {
        ExitDash(false);
        return;
    }
    // With the word cleared, UpdateDash takes the button as released, so it only chooses the
    // action and does not enter the dash itself. EnterDash then runs once, with a fresh choice.
    m_dashFlags = 0;
    UpdateDash();
    EnterDash();
}

void MC::ExitDash(bool takeCameraYaw) {
    m_dashFlags = 0;
    m_animSpeed = kDashAnimSpeed;
    if (m_game != nullptr) {
        CameraController* cameras = m_game->m_cameraController;
        Camera* camera = cameras != nullptr ? cameras->m_currentCamera : nullptr;
        // Only a shake whose time is -1 is stopped here; one with any other time is left to run.
        if (camera != nullptr && camera->m_shakeTime == -1) camera->ResetCameraShake();
    }
    // Forgetting the cover he left makes it a possible target again for the next search.
    m_dashLeftCover = -1;
    if (m_game != nullptr) m_game->ClearDashPress();
    if (takeCameraYaw) m_yaw = m_cameraYaw;
}

// The tests a cover geometry must pass to be aimed at by a dash (the kind aside): enabled,
// in the soldier's visibility set, overlapping him in height, within 2000 units, inside the
// 60-degree wedge of the camera yaw and crossed by the 400-unit aim segment. On success the
// squared distance to the nearest crossing point is given.
static bool DashGeometryInView(MC* mc, CollisionGeometry* g, float& crossing2) {
    // All four corners are read further down, so a geometry with fewer is turned away here.
    if (g == nullptr || !g->m_enabled || g->m_corners == nullptr || g->m_cornerCount < 4) return false;
    VisibilityBox::sVBFlags* mine = ExtendedSetOf(Entity::m_game, mc->m_visBoxId);
    // A null set means there is nothing to compare with, and the geometry then passes on
    // visibility.
    if (mine != nullptr && !g->m_visBoxes.intersects(mine)) return false;
    const float z = mc->m_pos->z;
    // The two height ranges may just touch. Only a real gap between the soldier's span and the
    // cover's span refuses.
    if (z > g->m_pos->z + g->m_size->z || g->m_pos->z > z + mc->m_size->z) return false;
    if (mc->GetDistanceTo2(g) > kDashSearchRange2) return false;
    const float c = mc->m_cameraYaw;
    // The two outer corners lie further off than 400 units so that the far edge of the triangle is
    // 400 units straight ahead: 400 / cos 30 is about 461.9, and 461.9 * cos 30 gives 400 again.
    const float edge = kDashReach / Math::Cos(kDashHalfWedge);
    C3DVector tri[3];
    tri[0] = *mc->m_pos;
    tri[1].Set(mc->m_pos->x + edge * Math::Cos(c - kDashHalfWedge),
               mc->m_pos->y + edge * Math::Sin(c - kDashHalfWedge), z);
    tri[2].Set(mc->m_pos->x + edge * Math::Cos(c + kDashHalfWedge), mc->m_pos->y + edge * Math::Sin(c + kDashHalfWedge),
               z);
    C3DVector quad[4];
    for (int i = 0; i < 4; ++i) quad[i] = *g->m_corners[i];
    if (!TriangleRectangleIntersecting2D(tri, quad)) return false;
    C3DVector start = *mc->m_pos;
    C3DVector end(start.x + kDashReach * Math::Cos(c), start.y + kDashReach * Math::Sin(c), start.z);
    C3DVector point;
    int face = -1;
    // The face index stays negative when the segment misses, so crossing2 has a meaning only when
    // true is returned.
    crossing2 = g->SegmentCollidingClosestPoint(start, end, point, face, false);
    return face >= 0;
}

// Gathers covers in view, sorts them by distance to the crossing point and returns the level index
// of the nearest one with a usable face, or -1. The target point is written to out only when a
// cover is found.
int MC::DashSearchClosestCover(C3DVector* out, int leaveOut) {
    if (m_game == nullptr || m_game->m_pathManager == nullptr) return -1;
    PathManager* paths = m_game->m_pathManager;
    CollisionGeometry* found[kDashMaxCandidates];
    float keys[kDashMaxCandidates];
    int count = 0;
    // Collecting stops at eight covers in view. They are the first eight in list order, not the
    // nearest eight, so list order matters in a crowded spot.
    for (int i = 0; i < paths->m_collidableCount && count < kDashMaxCandidates; ++i) {
        CollisionGeometry* g = paths->m_collidables[i];
        if (g == nullptr || g->m_levelIndex == leaveOut) continue;
        const int kind = g->m_geometryKind;
        if (kind != CollisionGeometry::KIND_LOW_COVER && kind != CollisionGeometry::KIND_LOW_COVER2 &&
            kind != CollisionGeometry::KIND_HIGH_COVER) {
            continue;
        }
        float crossing2 = 0.0f;
        if (!DashGeometryInView(this, g, crossing2)) continue;
        // Kept in single precision on purpose: crossings less than a float step apart near
        // the bias compare equal and keep the collidable-list order.
        const float key = crossing2 - kDashKeyBias;
        found[count] = g;
        keys[count] = key;
        ++count;
    }
    for (int pass = 0; pass < count - 1; ++pass) {
        for (int k = 0; k + 1 < count - pass; ++k) {
            // The strict comparison keeps equal keys in the order they were collected.
            if (keys[k + 1] < keys[k]) {
                std::swap(keys[k], keys[k + 1]);
                std::swap(found[k], found[k + 1]);
            }
        }
    }
    for (int k = 0; k < count; ++k) {
        // The face test needs terrain, collision and sight queries, so it runs nearest first and
        // ends at the first success.
        if (DashCanUseCover(found[k], out, found[k]->m_geometryKind != CollisionGeometry::KIND_HIGH_COVER)) {
            return found[k]->m_levelIndex;
        }
    }
    return -1;
}

// Repeats only the view tests of the search. Kind, faces, standing room and sight line are not
// checked again while he runs.
bool MC::CheckValidDashCover(int cover) {
    if (cover < 0) return false;
    float crossing2 = 0.0f;
    return DashGeometryInView(this, dynamic_cast<CollisionGeometry*>(m_game->EntityAt(cover)), crossing2);
}

// Finds which faces of the box the soldier sees by sorting its corners by angle across his view,
// then tries those faces. Seen head-on, the outermost corners share one face. Seen from a corner,
// two faces meet at a nearer corner between them.
bool MC::DashCanUseCover(Entity* cover, C3DVector* out, bool lowCover) {
    if (cover == nullptr || cover->m_corners == nullptr || cover->m_cornerCount < 4) return false;
    // The reference direction is the body yaw minus 90 degrees. A corner straight ahead thus gets
    // 90, and the sorted angles sweep the view from one side to the other.
    const float rx = Math::Sin(m_yaw), ry = -Math::Cos(m_yaw);
    float angle[4], dist2[4];
    int order[4] = {0, 1, 2, 3};
    for (int i = 0; i < 4; ++i) {
        const float dx = cover->m_corners[i]->x - m_pos->x, dy = cover->m_corners[i]->y - m_pos->y;
        dist2[i] = dx * dx + dy * dy;
        const float len = std::sqrt(dist2[i]);
        const float dot = len > 0.0f ? (dx * rx + dy * ry) / len : 0.0f;
        // Rounding can push the quotient slightly past 1 or -1, outside the domain of the arc
        // cosine. A corner exactly at his position has no direction and was given 0, which yields
        // 90 degrees.
        angle[i] = Math::Acos(Clamp(dot, -1.0f, 1.0f));
    }
    for (int pass = 0; pass < 3; ++pass) {
        for (int k = 0; k + 1 < 4 - pass; ++k) {
            // Only the order array is swapped, so angle and dist2 can still be looked up by corner
            // number.
            if (angle[order[k + 1]] < angle[order[k]]) std::swap(order[k], order[k + 1]);
        }
    }
    const int s0 = order[0], s3 = order[3];
    // Corners 3 and 0 are neighbours too, so a gap of 3 means one face as well. From the origin at
    // yaw 0, corners (100,-50), (200,-50), (200,50), (100,50) sort as 0, 1, 2, 3, and the face
    // tried is 0 to 3, the near side at x = 100.
    const int gap = std::abs(s0 - s3);
    if (gap == 1 || gap == 3) return DashCanUseCoverFace(cover, s0, s3, out, lowCover);
    // The outer corners are diagonal, so both visible faces share one of the two inner corners.
    // The nearer one is the visible one; the other lies on the far side of the box.
    const int middle = dist2[order[2]] < dist2[order[1]] ? order[2] : order[1];
    return DashCanUseCoverFace(cover, s0, middle, out, lowCover) ||
           DashCanUseCoverFace(cover, middle, s3, out, lowCover);
}

// Tests one face as a place to stand and, if it passes, writes the point to out. The point is
// where the camera's line meets the face, moved outward by the soldier's size and set on the
// ground.
bool MC::DashCanUseCoverFace(Entity* cover, int cornerA, int cornerB, C3DVector* out, bool lowCover) {
    if (cover == nullptr || cover->m_corners == nullptr || cover->m_cornerCount < 4 || out == nullptr) return false;
    if (cornerA < 0 || cornerA > 3 || cornerB < 0 || cornerB > 3) return false;
    int first, second;
    // The corners are put back into their order around the box, whichever way they were passed,
    // because the outward direction below depends on it. For corners 0 and 3 this gives first = 3
    // and second = 0.
    if (cornerB == ((cornerA + 1) & 3)) {
        first = cornerA;
        second = cornerB;
    } else if (cornerA == ((cornerB + 1) & 3)) {
        first = cornerB;
        second = cornerA;
    } else {
        return false;  // a diagonal is no face
    }
    float ax = cover->m_corners[first]->x, ay = cover->m_corners[first]->y;
    float bx = cover->m_corners[second]->x, by = cover->m_corners[second]->y;
    const float length2 = Math::GetDistance2(ax, ay, bx, by);
    if (length2 < kFaceMinLength2) return false;
    const float face = Math::Atan2(bx - ax, by - ay);
    // A value of 90 means looking squarely at the face. The limits of 40 and 140 refuse faces seen
    // more than 50 degrees off square.
    const float across = std::fabs(Math::SubAngle(m_cameraYaw, face));
    if (across < kFaceMinAngle || across > kFaceMaxAngle) return false;
    const float length = std::sqrt(length2);
    const float ux = (bx - ax) / length, uy = (by - ay) / length;
    ax += kFaceCut * ux;
    ay += kFaceCut * uy;
    bx -= kFaceCut * ux;
    by -= kFaceCut * uy;
    if (length - 2.0f * kFaceCut < (lowCover ? kFaceRestLow : kFaceRestHigh)) return false;
    const float lx = m_pos->x + kFaceAimLine * Math::Cos(m_cameraYaw);
    const float ly = m_pos->y + kFaceAimLine * Math::Sin(m_cameraYaw);
    float px = 0.0f, py = 0.0f;
    // A result of -2 refuses the face, -1 stands for the first end and 1 for the second. With
    // other results px and py already hold the crossing point.
    const int where = Math::GetLineSegIntersectingPoint(ax, ay, bx, by, m_pos->x, m_pos->y, lx, ly, px, py);
    if (where == -2) return false;
    if (where == -1 || where == 1) {
        px = where == -1 ? ax : bx;
        py = where == -1 ? ay : by;
        // An end point within 80 units is accepted in any direction. A farther one must lie within
        // 20 degrees of the camera yaw, or he would run off to a place the player is not looking
        // at.
        if (Math::GetDistance2(m_pos->x, m_pos->y, px, py) > kFaceEndNear2) {
            const float toEnd = Math::Atan2(px - m_pos->x, py - m_pos->y);
            if (std::fabs(Math::SubAngle(toEnd, m_cameraYaw)) > kFaceEndCone) return false;
        }
    }
    // With corners running counterclockwise, the face direction minus 90 degrees points away from
    // the box. A face from (100,50) to (100,-50) has direction -90, so outward is 180, towards
    // smaller x.
    const float outward = Math::SubAngle(face, 90.0f);
    const C3DVector size = m_actorData != nullptr ? m_actorData->m_size : *m_size;
    px += size.x * Math::Cos(outward);
    py += size.y * Math::Sin(outward);
    // The height query at the trial point may change the cached terrain cell. Both values are put
    // back so that they still belong to where he really stands.
    const int patch = m_cachedPatch, cell = m_cachedFace;
    float h = GetTerrainHeight(px, py, m_pos->z, true, false);
    m_cachedPatch = patch;
    m_cachedFace = cell;
    if (h == kNoGround) h = cover->m_pos->z;
    // The climb limit holds both up and down, and ground higher than the top of the cover is
    // refused as well.
    if (std::fabs(h - m_pos->z) > kFaceMaxClimb || h > cover->m_pos->z + cover->m_size->z) return false;
    // The collision test works on m_pos, so he is moved to the trial point for that one call. The
    // position must be restored before any return.
    const C3DVector here = *m_pos;
    m_pos->Set(px, py, h);
    const int other = IsCollidingGeometry(kCollideGeometryOnly, -1);
    *m_pos = here;
    // Touching the chosen cover itself is fine. Another geometry is accepted only if it is cover
    // of the same height class, which allows for covers standing side by side.
    if (other >= 0 && other != cover->m_levelIndex) {
        CollisionGeometry* g = dynamic_cast<CollisionGeometry*>(m_game->EntityAt(other));
        if (lowCover && (g == nullptr || !g->IsLowCover())) return false;
        if (!lowCover && (g == nullptr || !g->IsHighCover())) return false;
    }
    if (m_game != nullptr) {
        C3DVector from(m_pos->x, m_pos->y, m_pos->z + kSightHeight);
        C3DVector to(px, py, h + kSightHeight);
        // The cover is switched off during the sight test so that it cannot block the line to its
        // own face. The earlier value is restored, not simply true.
        const bool wasEnabled = cover->m_enabled;
        cover->m_enabled = false;
        const int blocker = m_game->isSegmentColliding(from, to, kSightFlags, m_visBoxId, cover->m_visBoxId, kSightMinSize);
        cover->m_enabled = wasEnabled;
        if (blocker != -1) return false;
    }
    out->Set(px, py, h);
    return true;
}

// ---- grenades ----

bool MC::CanThrowGrenade(bool needBullets) {
    if (IsInThrowGrenade(-1)) return false;
    Weapon* w = CurrentWeapon();
    // TryEnterThrowGrenade passes false, so an empty gun does not stop a throw.
    if (needBullets && (w == nullptr || !w->HasBullets())) return false;
    if (IsInMGMode(-1) || IsInFlakMode(-1) || IsChangingWeapon(-1) || IsInMeleeNoReact()) return false;
    if (IsOnTankMG() || IsOnJeepMG()) return false;
    ActorState* row = Row(-1);
    return row == nullptr || (row->m_type != ActorState::TYPE_PATH && row->m_kind != ActorState::KIND_DYING);
}

// Prepares a throw: finds the step out of high cover if he is in one, takes the grenade or flare
// in hand, sets the target and starts the throw state. The refusals all come before the weapon
// changes, so a failed call leaves the gun in his hands.
bool MC::TryEnterThrowGrenade(bool throwBack) {
    if (!CanThrowGrenade(false)) return false;
    const int slot = m_flareEnabled ? m_flareSlot : m_grenadeSlot;
    // No grenade (or flare) slot: nothing to throw.
    if (m_weapons == nullptr || slot < 0 || slot >= m_weaponCount || m_weapons[slot] == nullptr) return false;
    Weapon* held = CurrentWeapon();
    // The lock belongs to the weapon held now, so it must be read before SetCurrentWeapon makes
    // the grenade the current one.
    const bool locked = held != nullptr && held->m_targetState == Weapon::TARGETING_LOCKED;
    *m_savedCoverPos = *m_pos;
    const bool highCover = IsInHighCover(-1);
    if (highCover) {
        ActorState* current = Row(-1);
        int lean;
        if (current != nullptr && current->m_type == ActorState::TYPE_ATTACK) {
            lean = m_state;
        } else {
            int from = m_state;
            // A reload is only passing, so the lean-out is looked up from the state the reload
            // leads to.
            if (current != nullptr && current->m_kind == ActorState::KIND_RELOAD) from = current->m_nextState;
            lean = GetActionForStateTrigger(from, 0, kLeanOutEvent);
        }
        if (lean < 0) return false;
        ActorState* row = Row(lean);
        if (row == nullptr) return false;
        if (row->m_type != ActorState::TYPE_ATTACK) {
            if (!CheckShootFromHighCover(lean)) return false;
            // The step is taken at once, before the lean animation. A row without displacements
            // gives a speed of 0 and so no movement.
            const float speed = row->m_displacementCount > 0 && row->m_displacements != nullptr ? row->m_displacements[0] : 0.0f;
            const float distance = speed * m_displacementFactor * m_animSpeed * 0.9f;
            const float direction = Math::AddAngle(m_coverYaw, row->m_dirOffset);
            if (m_coverPath != nullptr) {
                C3DVector stepped = *m_pos;
                // The cover path limits the step, and only x and y are taken from the result; his
                // height stays.
                m_coverPath->MoveWithConstraint(*m_pos, direction, distance, stepped, false);
                m_pos->x = stepped.x;
                m_pos->y = stepped.y;
            }
        }
    }
    m_throwingBack = throwBack;
    SetCurrentWeapon(slot, false, false);
    Weapon* grenade = m_weapons[slot];
    if (!locked) {
        const float range = static_cast<float>(WeaponTypeValue(kGrenadeRangeType, WCOL_RANGE));
        // Pitch maps linearly to distance: -26 gives the full range and 38 gives 150. With a range
        // of 2000, a pitch of 6 gives 32 * (150 - 2000) / 64 + 2000 = 1075. Pitches below -26 go
        // past the range, up to 2400.
        float distance = (m_cameraPitch + 26.0f) * (kGrenadeMinRange - range) / 64.0f + range;
        if (distance <= kGrenadeMinRange) distance = kGrenadeMinRange;
        if (distance >= kGrenadeMaxRange) distance = kGrenadeMaxRange;
        m_grenadeRange = distance;
        C3DVector target(m_pos->x + distance * Math::Cos(m_cameraYaw), m_pos->y + distance * Math::Sin(m_cameraYaw),
                         m_pos->z);
        const float ground = GetNearestTerrainHeight(target.x, target.y, target.z, true, false, false);
        // Without ground below the point, the target keeps the soldier's own height.
        if (ground != kNoGround) target.z = ground;
        grenade->m_targetPos = target;
    }
    if (highCover) {
        m_yaw = Math::Atan2(grenade->m_targetPos.x - m_pos->x, grenade->m_targetPos.y - m_pos->y);
    }
    // Any value but -1 marks a throw as pending, which is what lets UpdateGrenade act.
    m_pendingGrenade = 0;
    ExitZoom(false);
    if (!m_inZoom) {
        // Only the row's side column counts here, whatever state group the row is in.
        ActorState* row = Row(-1);
        const int side = row != nullptr ? row->m_side : -1;
        m_coverSide = 0;
        if (side == 0) m_coverSide = -1;
        if (side == 1) m_coverSide = 1;
    }
    SetState(SOLDIER_GRENADE_THROW, m_yaw);
    return true;
}

// Waits for the moment of release, fires the grenade once and ends the throw.
void MC::UpdateGrenade() {
    if (m_pendingGrenade == -1) return;
    const int slot = m_flareEnabled ? m_flareSlot : m_grenadeSlot;
    // If another weapon has come into his hands during the preparation, the throwing slot is
    // selected again, since the release fires whatever is current.
    if (IsPrepareGrenadeState(-1) && m_currentWeapon != slot && slot >= 0 && slot < m_weaponCount) {
        SetCurrentWeapon(slot, false, false);
    }
    GLObjAnimation3D* anim = ModelPartOf(m_modelVariant);
    // The throw state releases at once. A holding animation releases when it reaches 160 msec.
    const bool release = IsThrowGrenadeState(-1) ||
                         (IsPrepareGrenadeState(-1) && anim != nullptr && anim->IsEqualTime(kGrenadeReleaseTime));
    if (!release) return;
    Weapon* w = CurrentWeapon();
    if (w != nullptr) {
        // A grenade thrown back is not from his own stock, so a round is added to the clip just
        // before the shot.
        if (m_throwingBack) ++w->m_bulletsInClip;
        if (InFirstPersonView() && anim != nullptr && anim->m_pRenderObject != nullptr) {
            C3DVector hand;
            anim->m_pRenderObject->GetPivotPositionWithUpdate(kFirstPersonHandPivot, hand);
            // The pivot is relative to the soldier, so his position is added to get the muzzle in
            // the world.
            w->m_muzzlePos = *m_pos + hand;
        }
        w->FireNewBullet();
        w->ReloadWeapon();
    }
    // This clears the pending mark, so later updates of the same throw do not fire again.
    ResetThrowGrenade();
}

void MC::ResetThrowGrenade() {
    if (m_pendingGrenade == -1) return;
    m_pendingGrenade = -1;
    m_throwingBack = false;
    const int previous = m_previousWeapon;
    if (previous < 0 || previous >= m_weaponCount || m_currentWeapon < 0) return;
    Weapon* current = CurrentWeapon();
    Weapon* before = m_weapons[previous];
    // The former weapon returns only if a grenade is still in hand and the former one was not a
    // grenade. A weapon chosen in the meantime is kept.
    if (current != nullptr && before != nullptr && current->IsGrenade() && !before->IsGrenade()) {
        SetCurrentWeapon(previous, false, true);
    }
}

void MC::ExitThrowGrenade(bool keep) {
    // Outside states 243 and 244 there is no throw to break off here, and nothing is touched.
    if (keep || (m_state != 243 && m_state != 244)) return;
    m_pendingGrenade = -1;
    const bool throwSlot = m_currentWeapon >= 0 && (m_currentWeapon == m_grenadeSlot || m_currentWeapon == m_flareSlot);
    if (throwSlot && m_previousWeapon >= 0 && m_previousWeapon < m_weaponCount) SetCurrentWeapon(m_previousWeapon, false, true);
}

// ---- melee and tank melee ----

void MC::SetMelee(int attacker) {
    ExitDash(false);
    ExitZoom(false);
    ExitFromCover(false);
    if (m_game != nullptr && m_game->m_cameraController != nullptr) m_game->m_cameraController->ResetCameraShake();
    // From this point IsInMelee is true, so CanDash and CanEnterMelee's callers see him as engaged
    // once the dash, zoom and cover have been left.
    m_meleeTarget = attacker;
    SetState(STATE_IDLE, m_yaw);
    StartMelee();
}

// Until this is set, UpdateMelee turns him towards the attacker but does not advance the phases.
// ExitMelee clears it.
void MC::SetCanReactToMelee(bool canReact) { m_meleeCanReact = canReact; }

// Starts the build-up at phase 0. UpdateMelee also uses it to open a second round, and then
// overwrites the time and phase set here.
void MC::StartMelee() {
    m_meleeTime = kMeleeBuildUp;
    m_meleePhase = 0;
    if (m_game == nullptr) return;
    m_game->PlaySFX(kSoundMeleeLoop, 0, true, false, -1, 8000);
    m_game->Vibrate();
    m_game->ChangeFrequency(3700, 400);
}

void MC::ExitMelee() {
    m_meleeTarget = -1;
    m_meleeCanReact = false;
    ResetSlowMotion();
    if (m_game == nullptr) return;
    m_game->ResetSoundEffects();
    m_game->StopSFX(kSoundMeleeLoop, 0, 0);
}

// Runs the struggle by phase: 0 slows time, 2 waits for a shake of the phone, 5 answers a shake
// with his strike, 4 is a missed window, 6 brings time back to speed, and -1 waits while his
// strike plays.
void MC::UpdateMelee() {
    if (m_game == nullptr) return;
    Actor* a = dynamic_cast<Actor*>(m_game->EntityAt(m_meleeTarget));
    if (a == nullptr || a->m_life < 1) {
        ExitMelee();
        return;
    }
    Soldier* soldier = dynamic_cast<Soldier*>(a);
    NPC* npc = dynamic_cast<NPC*>(a);
    // Phase times count real frame time. Game time is slowed by these same phases and would
    // stretch the window.
    const int realMs = m_game->m_clampedFrameTime;
    if (m_meleePhase != 4 && m_meleePhase != 5 && m_meleePhase != 6) {
        m_cameraYaw = Math::InterpolateAngle(m_cameraYaw, Math::Atan2(a->m_pos->x - m_pos->x, a->m_pos->y - m_pos->y), 25);
        m_yaw = m_cameraYaw;
        // A level attacker gives 90 - 90 = 0. One as far above as it is away gives 45 - 90 = -45,
        // so looking up is a negative pitch.
        const float toward = Math::SubAngle(Math::Atan2(a->m_pos->z - m_pos->z, GetDistanceTo(a)), 90.0f);
        m_cameraPitch = Math::InterpolateAngle(m_cameraPitch, toward, 25);
    }
    if (m_state == SOLDIER_MELEE) {
        GLObjAnimation3D* anim = ModelPartOf(m_modelVariant);
        if (anim != nullptr && anim->IsAfterTime(kMeleeStrikeTime)) {
            if (soldier != nullptr) soldier->ExitMelee();
            // The damage is twice the remaining life, so a life of 80 takes -160. ExitMelee then
            // clears the target, which keeps the blow from landing twice.
            a->UpdateLife(-2 * a->m_life, m_levelIndex, NPC_PLAYER_MELEE_DEATH, true);
            ExitMelee();
            m_game->UpdateAchievementValue(kAchievementMeleeKills, 1);
        }
        return;
    }
    if (!m_meleeCanReact) return;
    switch (m_meleePhase) {
        case 0: {
            const bool throwing = IsInThrowGrenade(-1);
            const float slowest = throwing ? kMeleeSlowestThrowing : kMeleeSlowest;
            // The scale falls from 1.0 at 500 msec through 0.6 at 250 to 0.2 at 0. During a throw
            // it stops at 0.5, and the phase holds there until the throw is over.
            m_game->m_timeScale =
                Clamp(kMeleeSlowest + 0.8f * static_cast<float>(m_meleeTime) / kMeleeBuildUp, slowest, 1.0f);
            m_meleeTime -= realMs;
            if (m_meleeTime < 0 && !throwing) {
                const float speed = a->m_actorData != nullptr ? a->m_actorData->m_moveSpeed : 0.0f;
                // An attacker that cannot move gives no window at all.
                const float window = speed > 0.0f ? GetDistanceTo(a) * 1000.0f / speed : 0.0f;
                m_meleeTime = static_cast<int>(Clamp(window, 0.0f, 3600000.0f));
                m_meleePhase = 2;
                m_game->PlaySFX(kSoundMeleeWindow, 0, false, false, -1, 8000);
            }
            break;
        }
        case 2:
            if (!IsChargeState(a->m_state)) {
                if (npc != nullptr) npc->SetState(NPC_MELEE_STRIKE);
                if (soldier != nullptr && a->IsInfantry()) soldier->m_bCanGiveMeleeDamage = false;
            }
            EnterSlowMotion(kMeleeSlowest);
            if (m_game->IsPhoneShaked()) m_meleePhase = 5;
            m_meleeTime -= realMs;
            if (m_meleeTime < 0) m_meleePhase = 4;  // late, even with a shake this frame
            break;
        case 4:
            // The window was missed, so a soldier attacker is now allowed to do damage, which
            // phase 2 may have withheld.
            if (soldier != nullptr) {
                soldier->m_meleeStep = 4;
                soldier->m_bCanGiveMeleeDamage = true;
            }
            m_meleeTime = kMeleeBuildUp;
            m_meleePhase = 6;
            break;
        case 5:
            ResetSlowMotion();
            SetState(SOLDIER_MELEE, m_yaw);
            if (soldier != nullptr) soldier->m_bCanGiveMeleeDamage = false;
            m_meleeTime = kMeleeBuildUp;
            // No case handles -1, so nothing more happens here until the strike branch above ends
            // the melee.
            m_meleePhase = -1;
            m_game->PlaySFX(kSoundMeleeStrike, 0, false, false, -1, -1);
            break;
        case 6:
            // The reverse of the build-up: 0.2 at 500 msec left, 0.6 at 250, and the clamp holds
            // 1.0 after the time runs out.
            m_game->m_timeScale = Clamp(
                kMeleeSlowest + 0.8f * static_cast<float>(kMeleeBuildUp - m_meleeTime) / kMeleeBuildUp, kMeleeSlowest, 1.0f);
            m_meleeTime -= realMs;
            if (m_invulnerable && (IsAnimEnding() || m_state != SOLDIER_MELEE)) {
                // An invulnerable soldier outlives the blow and gets another window of 1500 msec.
                // StartMelee must come first, since it resets the time and phase that the next
                // lines set.
                StartMelee();
                m_meleeTime = kMeleeSecondWindow;
                m_meleePhase = 2;
                m_game->m_timeScale = kMeleeSlowest;
                if (npc != nullptr) npc->SetState(NPC_MELEE_STRIKE, m_yaw);
            }
            break;
        default:
            break;
    }
}

bool MC::IsInMelee() { return m_meleeTarget >= 0; }

bool MC::IsInMeleeNoReact() { return IsInMelee() || IsInTankMelee(); }

bool MC::CanEnterMelee() {
    if (m_life < 1) return false;
    if (m_game != nullptr && m_game->m_cinematicMgr != nullptr && m_game->m_cinematicMgr->m_running) return false;
    if (!IsMCOnFoot() || IsOnTankMG() || IsOnJeepMG()) return false;
    ActorState* row = Row(-1);
    if (row != nullptr && row->m_type == ActorState::TYPE_PATH) return false;
    // The whole dash word must be zero, so even a held button without a running dash refuses.
    return !IsInFlakMode(-1) && !IsInThrowGrenade(-1) && m_dashFlags == 0;
}

bool MC::CanHitMeleeCurrentTarget() {
    Weapon* w = CurrentWeapon();
    if (w == nullptr) return false;
    const int t = m_meleeTarget != -1 ? m_meleeTarget : w->m_targetIdx;
    if (w->m_targetState != Weapon::TARGETING_LOCKED || t < 0) return false;
    NPC* a = dynamic_cast<NPC*>(m_game->EntityAt(w->m_targetIdx));
    if (a == nullptr || !a->IsActive() || !a->IsInfantry()) return false;
    if ((a->m_flags & kMeleeRefusedFlags) != 0 || a->m_life < 1) return false;
    // The reach is 200 units, compared as a square, with a height difference under 60 tested
    // apart.
    return GetDistanceTo2(a) < kMeleeReach2 && std::fabs(a->m_pos->z - m_pos->z) < kMeleeMaxRise;
}

bool MC::CanShowMeleeHint() {
    if (!IsInMelee()) return false;
    Actor* a = dynamic_cast<Actor*>(m_game->EntityAt(m_meleeTarget));
    return a != nullptr && a->IsInfantry();
}

// Besides answering, this stores the tank and the side for SetTankMelee. It takes the first tank
// in pool order with a side pivot in reach, not the nearest.
bool MC::CanClimbTank() {
    if (IsInTankMelee() || m_game == nullptr || m_game->m_npcPool == nullptr) return false;
    for (int i = 0; i < m_game->m_npcPoolSize; ++i) {
        NPC* t = m_game->m_npcPool[i];
        if (t == nullptr || !t->IsActive() || !t->IsTank()) continue;
        if ((t->m_flags & (NPC::FLAG_PLAYER_SIDE | NPC::FLAG_NO_MELEE)) != 0) continue;
        if (GetDistanceTo2(t) > kClimbSearch2) continue;
        TankNPC* tank = dynamic_cast<TankNPC*>(t);
        // A timer of 0 or more means a charge is already set on this tank.
        if (tank != nullptr && tank->m_explodeTimer >= 0) continue;
        const int pivots[2] = {kPivotSideA, kPivotSideB};
        for (int k = 0; k < 2; ++k) {
            C3DVector p;
            t->GetPivotPosition(p, pivots[k]);
            p += *t->m_pos;
            if (GetDistanceTo2(p.x, p.y) < kClimbReach2) {
                // The side decides which way he faces on the deck and at which pivot he gets down.
                m_climbTankSide = k == 0;
                m_climbTankIdx = t->m_levelIndex;
                return true;
            }
        }
    }
    return false;
}

void MC::SetTankMelee() {
    // Needs a tank stored by CanClimbTank; without one the call does nothing.
    if (m_climbTankIdx < 0) return;
    Actor* tank = dynamic_cast<Actor*>(m_game->EntityAt(m_climbTankIdx));
    if (tank == nullptr) return;
    m_tankMeleePhase = 1;
    m_yaw = tank->m_yaw;
    C3DVector deck;
    tank->GetPivotPosition(deck, kPivotDeck);
    *m_pos = *tank->m_pos + deck;
    SetState(SOLDIER_TANK_BOARD, m_yaw);
}

// Keeps him on the deck of a tank that may be moving, so position and yaw are worked out anew each
// update. Phases 1, 2 and 3 are boarding, setting the charge and jumping off.
void MC::UpdateTankMelee() {
    Actor* tank = dynamic_cast<Actor*>(m_game->EntityAt(m_climbTankIdx));
    if (tank == nullptr) {
        m_tankMeleePhase = 0;
        m_climbTankIdx = -1;
        return;
    }
    C3DVector p;
    tank->GetPivotPosition(p, kPivotDeck);
    float yaw = tank->m_yaw;
    if (m_climbTankSide) {
        // Climbing at the first side pivot turns him half round and mirrors the deck offset
        // through the tank's origin: (20, 5) becomes (-20, -5).
        yaw = Math::AddAngle(yaw, 180.0f);
        p.x = -p.x;
        p.y = -p.y;
    }
    m_yaw = yaw;
    m_cameraYaw = Math::AddAngle(yaw, 90.0f);
    p += *tank->m_pos;
    switch (m_tankMeleePhase) {
        case 1:
            // The boarding state ends by itself, and having left it is the signal to go on.
            if (m_state != SOLDIER_TANK_BOARD) {
                SetState(SOLDIER_ON_TANK, m_yaw);
                m_tankMeleePhase = 2;
            }
            *m_pos = p;
            break;
        case 2:
            if (IsAnimEnding()) {
                SetState(SOLDIER_TANK_JUMP_OFF, m_yaw);
                m_tankMeleePhase = 3;
                TankNPC* charged = dynamic_cast<TankNPC*>(tank);
                // The charge starts its 4000 msec as the jump begins, so the jump itself uses up
                // part of that time.
                if (charged != nullptr) charged->SetExplodeTimer(kTankChargeTime);
            }
            *m_pos = p;
            break;
        case 3:
            // During the jump he no longer follows the deck. Afterwards he is set down at the same
            // side pivot he climbed from, and the stored tank is cleared.
            if (m_state != SOLDIER_TANK_JUMP_OFF) {
                C3DVector side;
                tank->GetPivotPosition(side, m_climbTankSide ? kPivotSideA : kPivotSideB);
                *m_pos = *tank->m_pos + side;
                m_yaw = m_cameraYaw;
                m_climbTankIdx = -1;
                m_tankMeleePhase = 0;
            }
            break;
        default:
            break;
    }
}

// The phase decides, not m_climbTankIdx, which CanClimbTank sets before any climb begins.
bool MC::IsInTankMelee() { return m_tankMeleePhase > 0; }
