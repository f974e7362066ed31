// Covers of the soldier: entry, the low- and high-cover frames, leaving, the cover queries,
// moving along the faces and vaulting.
#include <cmath>

#include "engine/C3DAniPlayer.h"
#include "engine/C3DRenderObject.h"
#include "engine/GLObjAnimation3D.h"
#include "engine/Math.h"
#include "engine/SegmentConstraint.h"
#include "engine/SegmentPathConstraint.h"
#include "game/Main.h"
#include "game/entities/ActorData.h"
#include "game/entities/CollisionGeometry.h"
#include "game/entities/MC.h"
#include "game/entities/EntityTemplates.h"

SegmentConstraint MC::s_coverSegmentConstraint;

namespace {

const float kNoGround = -999999.0f;
const int kCoverSound = 113;
const int kBlendTime = 3000;          // msec of the camera- and body-yaw blends
const int kKeyHoldTime = 499;         // a leave or vault key counts once held longer
const float kFaceCut = 30.0f;         // taken off both ends of a face
const float kMinFace2 = 6400.0f;      // squared: faces shorter than 80 are no cover
const float kMaxStep = 100.0f;        // height a sideways or leaving step may climb or drop
const int kKeyForward = 0x1000, kKeyBack = 0x8000, kKeyLeft = 0x2000, kKeyRight = 0x4000;

// The face of the cover being examined, both ends at the soldier's height.
C3DVector s_c1, s_c2;

bool IsLowKind(int kind) {
    return kind == CollisionGeometry::KIND_LOW_COVER || kind == CollisionGeometry::KIND_LOW_COVER2;
}

}  // namespace

// The cover geometry at a level index: null outside the entity table or for any other class.
static CollisionGeometry* CoverGeometry(Main* game, int index) {
    CollisionGeometry* g = game != nullptr ? dynamic_cast<CollisionGeometry*>(game->EntityAt(index)) : nullptr;
    if (g == nullptr || g->m_templateId != TPL_GEOMETRY || g->m_corners == nullptr || g->m_cornerCount < 8) return nullptr;
    return g;
}

// Fills s_c1, s_c2 with a face at height z, each end cut by 30 toward the other; returns the
// squared length before the cut and the cover yaw.
static float LoadFace(CollisionGeometry* g, int face, float z, float& coverYaw) {
    s_c1.Set(g->m_corners[face]->x, g->m_corners[face]->y, z);
    s_c2.Set(g->m_corners[face + 1]->x, g->m_corners[face + 1]->y, z);
    const float ex = s_c2.x - s_c1.x, ey = s_c2.y - s_c1.y;
    const float len2 = ex * ex + ey * ey;
    coverYaw = Math::Atan2(ex, ey) + 90.0f;
    if (len2 > 0.0f) {
        const float len = std::sqrt(len2);
        const float ux = ex / len * kFaceCut, uy = ey / len * kFaceCut;
        s_c1.x += ux;
        s_c1.y += uy;
        s_c2.x -= ux;
        s_c2.y -= uy;
    }
    return len2;
}

// Along-face position of (x, y) from s_c1 toward s_c2.
static float AlongFace(float x, float y) {
    const float ex = s_c2.x - s_c1.x, ey = s_c2.y - s_c1.y;
    const float len = std::sqrt(ex * ex + ey * ey);
    if (len <= 0.0f) return 0.0f;
    return ((x - s_c1.x) * ex + (y - s_c1.y) * ey) / len;
}

static bool KeyHeld(const MC* mc, int bit) {
    return mc->m_game != nullptr && ((mc->m_input.keysHeld | mc->m_input.keysLong) & bit) != 0;
}

// ---- covers ----

bool MC::CheckEnterCover(int cover, bool forced, int side, int face) {
    // Not on a gun, nor in the rows that take no cover.
    if (IsInMGMode(-1) || IsInFlakMode(-1)) return false;
    if (m_state == SOLDIER_NO_COVER_ENTRY_HIGH || m_state == SOLDIER_NO_COVER_ENTRY_HIGH2 ||
        m_state == SOLDIER_NO_COVER_ENTRY_LOW || m_state == SOLDIER_NO_COVER_ENTRY_LOW2)
        return false;
    // An enabled, standing cover within the soldier's height.
    CollisionGeometry* g = CoverGeometry(m_game, cover);
    if (g == nullptr || m_coverPath == nullptr) return false;
    const int kind = g->m_geometryKind;
    if (kind != CollisionGeometry::KIND_HIGH_COVER && !IsLowKind(kind)) return false;
    if (g->IsCoverDestroyed() || !g->m_enabled) return false;
    if (g->m_corners[0]->z > m_pos->z + m_size->z || m_pos->z + 20.0f > g->m_corners[4]->z) return false;
    // The face.
    if (face < 0 || face > 3) {
        C3DVector centre = g->m_center != nullptr ? *g->m_center : *g->m_pos;
        C3DVector point;
        int found = -1;
        g->SegmentCollidingClosestPoint(*m_pos, centre, point, found, true);
        if (found < 0 || found > 3) return false;
        face = found;
    }
    // Its ends, cut by 30.
    float coverYaw = 0.0f;
    if (LoadFace(g, face, m_pos->z, coverYaw) < kMinFace2) return false;
    // Facing and the snap distance of the height class.
    const bool low = IsLowKind(kind);
    const float d = forced ? 0.0f : Math::SubAngleDistance(coverYaw, m_yaw);
    if (std::fabs(d) >= (low ? 60.0f : 45.0f)) return false;
    s_coverSegmentConstraint.Set(s_c1, s_c2, low ? 70.0f : 50.0f);
    const float length = s_coverSegmentConstraint.m_length;
    if (length < (low ? 30.0f : 10.0f)) return false;
    // Within the face.
    const float t = AlongFace(m_pos->x, m_pos->y);
    if (!forced && (t < 0.0f || t >= length)) return false;
    // Onto the path, snapped to the face.
    const int pathSide = IsInCoverLeftSide(-1) ? -1 : 1;
    s_coverSegmentConstraint.AttachToEntity(cover);
    m_coverPath->AddSegment(s_coverSegmentConstraint, pathSide);
    const C3DVector kept = *m_pos;
    C3DVector snapped;
    m_coverPath->SnapToConstraint(*m_pos, snapped);
    m_pos->x = snapped.x;
    m_pos->y = snapped.y;
    // A snap ahead of a sideways step, or into a blocker of the other height class.
    bool refused = !CheckEnterCoverSafePosition();
    if (!refused) {
        const int blocker = IsCollidingGeometry(17, cover);
        if (blocker >= 0) {
            CollisionGeometry* b = CoverGeometry(m_game, blocker);
            const bool sameClass = b != nullptr && (low ? b->IsLowCover() : b->IsHighCover());
            refused = !sameClass;
        }
    }
    if (refused) {
        *m_pos = kept;
        m_coverPath->RemoveSegment(m_coverPath->m_current, pathSide);
        return false;
    }
    // In cover. The face is kept only now, so a refused entry leaves the current cover's.
    m_coverFaceIdx = face;
    m_coverYaw = coverYaw;
    m_coverEntityIdx = cover;
    m_coverKeyTime = 0;
    m_coverLocation = 0;
    int entrySide = side;
    if (entrySide == 0) {
        const float a = Math::SubAngle(m_yaw, m_coverYaw);
        if (a < -30.0f) {
            entrySide = 1;
        } else if (a > 30.0f) {
            entrySide = -1;
        } else {
            entrySide = t >= std::fmin(0.4f * length, 100.0f) ? 1 : -1;
        }
    }
    if (low) {
        // Low cover: already in it, only the camera follows; else enter it from the chosen end.
        if (IsInLowCover(-1)) {
            m_cameraFollowTime = kBlendTime;
        } else {
            SetState(entrySide == -1 ? SOLDIER_ENTER_LOW_COVER_LEFT : SOLDIER_ENTER_LOW_COVER_RIGHT, m_yaw);
            m_bodyFollowTime = kBlendTime;
        }
    } else {
        // High cover: the same, and he faces the cover.
        if (forced && m_dashFlags == 0) m_cameraFollowTime = kBlendTime;
        if (IsInHighCover(-1)) {
            m_cameraFollowTime = kBlendTime;
        } else {
            SetState(entrySide == -1 ? SOLDIER_ENTER_HIGH_COVER_LEFT : SOLDIER_ENTER_HIGH_COVER_RIGHT, m_yaw);
            if (m_cameraFollowTime <= 0) m_bodyFollowTime = kBlendTime;
        }
        m_yaw = m_coverYaw;
    }
    if (m_game != nullptr) m_game->PlaySFX(kCoverSound, 0, false, true, -1, -1);
    return true;
}

// The state's displacement for this frame (units).
static float FrameDistance(MC* mc, GLObjAnimation3D* first) {
    if (mc->m_game == nullptr) return 0.0f;
    const float playback = first != nullptr && first->m_totalTime > 0 ? first->m_invTotalTime : 0.0f;
    return mc->m_displacement * mc->m_displacementFactor * static_cast<float>(mc->m_game->m_frameTime) *
           mc->m_animSpeed * playback;
}

void MC::UpdateLowCoverTopView() {
    // Leaving the cover: the free movement takes over.
    if (IsInExitCover(-1)) {
        UpdateDefaultTopView();
        return;
    }
    // Turning away from the cover or back to it changes the posture.
    const float d = Math::SubAngleDistance(m_coverYaw, m_yaw);
    int remap = -1;
    if (std::fabs(d) > 90.0f) {
        switch (m_state) {
        case SOLDIER_LOW_COVER_LEFT: remap = SOLDIER_LOW_COVER_AWAY_LEFT; break;
        case SOLDIER_LOW_COVER_RIGHT: remap = SOLDIER_LOW_COVER_AWAY_RIGHT; break;
        case SOLDIER_LOW_COVER_SHOOT_LEFT: remap = SOLDIER_LOW_COVER_SHOOT_AWAY_LEFT; break;
        case SOLDIER_LOW_COVER_SHOOT_RIGHT: remap = SOLDIER_LOW_COVER_SHOOT_AWAY_RIGHT; break;
        case SOLDIER_LOW_COVER_AIM_LEFT: remap = SOLDIER_LOW_COVER_AIM_AWAY_LEFT; break;
        case SOLDIER_LOW_COVER_AIM_RIGHT: remap = SOLDIER_LOW_COVER_AIM_AWAY_RIGHT; break;
        default: break;
        }
    } else {
        switch (m_state) {
        case SOLDIER_LOW_COVER_AIM_AWAY_LEFT: remap = SOLDIER_LOW_COVER_AIM_BACK_LEFT; break;
        case SOLDIER_LOW_COVER_AIM_AWAY_RIGHT: remap = SOLDIER_LOW_COVER_AIM_BACK_RIGHT; break;
        case SOLDIER_LOW_COVER_SHOOT_AWAY_LEFT: remap = SOLDIER_LOW_COVER_SHOOT_LEFT; break;
        case SOLDIER_LOW_COVER_SHOOT_AWAY_RIGHT: remap = SOLDIER_LOW_COVER_SHOOT_RIGHT; break;
        default: break;
        }
    }
    if (remap >= 0) SetState(remap, m_yaw);
    // The sideways step along the face.
    m_push.x = m_push.y = 0.0f;
    const float distance = FrameDistance(this, ModelPartOf(m_modelVariant));
    if (distance != 0.0f) {
        const float dir = m_moveDirOffset + m_stickYawOffset + m_coverYaw;
        C3DVector moved = *m_pos;
        if (m_coverPath != nullptr && m_coverPath->m_count > 0) {
            SetCoverLocation(m_coverPath->MoveWithConstraint(*m_pos, dir, distance, moved, true));
        }
        UpdateCoverMovement(moved.x - m_pos->x, moved.y - m_pos->y, true);
    }
    UpdateLowCoverState();
}

void MC::UpdateHighCoverTopView() {
    if (m_game == nullptr) return;
    // The turns into and out of high cover play on their own.
    m_push.x = m_push.y = 0.0f;
    if (m_state == SOLDIER_ENTER_HIGH_COVER_LEFT || m_state == SOLDIER_ENTER_HIGH_COVER_RIGHT ||
        m_state == SOLDIER_LEAVE_HIGH_COVER_LEFT || m_state == SOLDIER_LEAVE_HIGH_COVER_RIGHT) {
        UpdateHighCoverTransition(-1);
        return;
    }
    // The step along the face, facing the cover outside the first-person view.
    const float keptYaw = m_yaw;
    if (!InFirstPersonView()) m_yaw = m_coverYaw;
    float distance = 0.0f, dx = 0.0f, dy = 0.0f;
    bool handOver = true;
    if (!IsInHighCoverRotateTransition(-1)) {
        distance = FrameDistance(this, ModelPartOf(m_modelVariant));
        if (distance != 0.0f) {
            const float dir = m_moveDirOffset + m_stickYawOffset + m_yaw;
            C3DVector moved = *m_pos;
            if (m_coverPath != nullptr && m_coverPath->m_count > 0) {
                SetCoverLocation(m_coverPath->MoveWithConstraint(*m_pos, dir, distance, moved, true));
            }
            dx = moved.x - m_pos->x;
            dy = moved.y - m_pos->y;
        }
    } else {
        ComputeDisplacement(distance, dx, dy, m_game->m_frameTime);
        handOver = false;
    }
    // The yaw back; the animated position when the animation moves him.
    m_yaw = keptYaw;
    if (m_rootMotion) *m_pos = *m_anchor;
    // The step and the hand-over to the next face, then the leave key.
    if (distance != 0.0f) UpdateCoverMovement(dx, dy, handOver);
    UpdateHighCoverState();
    // The aim from high cover in the first-person view settles.
    if (InFirstPersonView() && (m_state == SOLDIER_HIGH_COVER_AIM_LEFT || m_state == SOLDIER_HIGH_COVER_AIM_RIGHT)) {
        GLObjAnimation3D* first = ModelPartOf(m_modelVariant);
        if (first != nullptr && first->IsAfterTime(500)) {
            SetState(m_state == SOLDIER_HIGH_COVER_AIM_LEFT ? SOLDIER_HIGH_COVER_TURN_LEFT : SOLDIER_HIGH_COVER_TURN_RIGHT,
                     m_yaw);
        }
    }
}

void MC::UpdateHighCoverTransition(int state) {
    const int s = state < 0 ? m_state : state;
    ActorState* row = Row(s);
    if (row == nullptr || m_game == nullptr) return;
    // Entering: the display turns toward the follow-up row's, which is entered once close.
    if (s == SOLDIER_ENTER_HIGH_COVER_LEFT || s == SOLDIER_ENTER_HIGH_COVER_RIGHT) {
        const int follow = row->m_nextState;
        if (follow < 0) return;
        ActorState* next = Row(follow);
        if (next == nullptr) return;
        row->m_displayYawOffset = Math::InterpolateAngle(row->m_displayYawOffset, next->m_displayYawOffset, 15);
        if (std::fabs(Math::SubAngleDistance(row->m_displayYawOffset, next->m_displayYawOffset)) < 90.0f) {
            SetState(follow, m_coverYaw);
        }
        return;
    }
    if (s != SOLDIER_LEAVE_HIGH_COVER_LEFT && s != SOLDIER_LEAVE_HIGH_COVER_RIGHT) return;
    // Leaving: the display turns toward the camera as the row's animation plays.
    const float r = Math::SubAngle(m_cameraYaw, m_coverYaw);
    int percent = 100;  // no animation to wait for
    GLObjAnimation3D* first = ModelPartOf(m_modelVariant);
    if (first != nullptr && first->m_pRenderObject != nullptr) {
        C3DAniChannel& channel = first->m_pRenderObject->m_player.m_channel;
        const float length = channel.GetAniLength();
        if (length > 0.0f) percent = static_cast<int>(channel.m_time * 100.0f / length);
    }
    row->m_displayYawOffset = Math::InterpolateAngle(row->m_displayYawOffset, r, percent);
    // The step away from the cover.
    if (m_displacement > 0.0f) {
        float step = 0.0f, dx = 0.0f, dy = 0.0f;
        ComputeDisplacement(step, dx, dy, m_game->m_frameTime);
        if (m_rootMotion) *m_pos = *m_anchor;
        const float startX = m_pos->x, startY = m_pos->y, startZ = m_pos->z;
        m_pos->x += dx;
        m_pos->y += dy;
        if (row->m_type != ActorState::TYPE_PATH) {
            const float h = GetTerrainHeight(m_pos->x, m_pos->y, m_pos->z, true, true);
            bool undo = h == kNoGround || std::fabs(h - startZ) > kMaxStep;
            if (!undo) {
                m_pos->z = h;
                undo = IsCollidingGeometry(17, -1) >= 0;
            }
            if (undo) {
                if (m_rootMotion) {
                    m_anchor->x -= m_pos->x - startX;
                    m_anchor->y -= m_pos->y - startY;
                }
                m_pos->Set(startX, startY, startZ);
            }
        }
    }
    // Turned round: free again.
    if (std::fabs(Math::SubAngleDistance(row->m_displayYawOffset, r)) < 2.0f) {
        m_yaw = m_cameraYaw;
        SetState(STATE_IDLE, m_yaw);
    }
}

void MC::UpdateLowCoverState() {
    // Without a cover: leave the cover rows.
    if (m_coverEntityIdx < 0) {
        if (m_state != SOLDIER_LEAVE_LOW_COVER) {
            SetState(SOLDIER_LEAVE_LOW_COVER, m_yaw);
            ExitFromCover(true);
        }
        return;
    }
    // Rows that read neither key.
    if (m_state == SOLDIER_LOW_COVER_KEYS_OFF || m_state == SOLDIER_LOW_COVER_KEYS_OFF2) return;
    // A cover switched off (or gone) under him.
    CollisionGeometry* g = CoverGeometry(m_game, m_coverEntityIdx);
    if (g == nullptr || !g->m_enabled) {
        ExitLowCover();
        return;
    }
    // The keys.
    const bool vault = KeyHeld(this, kKeyForward);
    const bool leave = !vault && (KeyHeld(this, kKeyBack) || (m_coverLocation == 1 && KeyHeld(this, kKeyLeft)) ||
                                  (m_coverLocation == 2 && KeyHeld(this, kKeyRight)));
    // No key: the count starts again.
    if (!vault && !leave) {
        m_coverKeyTime = 0;
        return;
    }
    m_coverKeyTime += m_game->m_frameTime;
    if (vault && m_game->CheckDashAreaPressedAfterClear()) m_coverKeyTime = 0;
    if (m_coverKeyTime <= kKeyHoldTime) return;
    if (leave) {
        ExitLowCover();
        return;
    }
    const float keptYaw = m_yaw;
    m_yaw = m_coverYaw;
    if (!TryJumpOverLowCover(m_coverEntityIdx, m_coverFaceIdx, m_coverYaw, STATE_VAULT, true)) m_yaw = keptYaw;
}

void MC::UpdateHighCoverState() {
    if (m_inZoom || m_game == nullptr) return;
    const bool leave = KeyHeld(this, kKeyBack) || (m_coverLocation == 1 && KeyHeld(this, kKeyLeft)) ||
                       (m_coverLocation == 2 && KeyHeld(this, kKeyRight));
    if (!leave) {
        m_coverKeyTime = 0;
        return;
    }
    m_coverKeyTime += m_game->m_frameTime;
    if (m_coverKeyTime > kKeyHoldTime) ExitHighCover();
}

void MC::SetCoverLocation(int end) { m_coverLocation = end < 0 ? 1 : (end > 0 ? 2 : 0); }

bool MC::CheckShootFromHighCover(int state) {
    ActorState* row = Row(state);
    const C3DVector kept = *m_pos;
    const float keptHeight = m_size->z;
    const float dir = m_yaw + (row != nullptr ? row->m_dirOffset : 0.0f) + m_stickYawOffset;
    m_pos->x += 100.0f * Math::Cos(dir) + 100.0f * Math::Cos(m_coverYaw);
    m_pos->y += 100.0f * Math::Sin(dir) + 100.0f * Math::Sin(m_coverYaw);
    m_pos->z += 130.0f;
    m_size->z -= 130.0f;
    const bool free = IsCollidingGeometry(17, -1) < 0;
    *m_pos = kept;
    m_size->z = keptHeight;
    return free;
}

void MC::ExitLowCover() {
    SetState(m_inZoom ? SOLDIER_ZOOM_IDLE : SOLDIER_LEAVE_LOW_COVER, m_yaw);
    ExitFromCover(true);
}

void MC::ExitHighCover() {
    if (m_inZoom) SetState(SOLDIER_ZOOM_IDLE, m_yaw);
    SetState(IsInHighCoverRightSide(-1) ? SOLDIER_LEAVE_HIGH_COVER_RIGHT : SOLDIER_LEAVE_HIGH_COVER_LEFT, m_yaw);
    // A box that travels with a vehicle lies past the level's entities and the actor pool.
    if (m_game != nullptr && m_coverEntityIdx >= m_game->m_fileEntityCount + m_game->m_npcPoolSize) {
        m_displacement = 100.0f;
        m_moveDirOffset = 180.0f;
    }
    ExitFromCover(true);
}

void MC::ExitFromCover(bool withSound) {
    m_coverKeyTime = 0;
    m_coverEntityIdx = -1;
    if (m_coverPath != nullptr) m_coverPath->Reset();
    if (withSound && m_game != nullptr) m_game->PlaySFX(kCoverSound, 0, false, true, -1, -1);
    m_bodyFollowTime = kBlendTime;
}

Entity* MC::GetDestroyableCover() {
    if (!IsInLowCover(-1)) return nullptr;
    CollisionGeometry* g = CoverGeometry(m_game, m_coverEntityIdx);
    return g != nullptr && g->IsDetroyableCover() ? g : nullptr;
}

bool MC::IsBehindDestroyableCover() {
    if (!IsInLowCover(-1)) return false;
    CollisionGeometry* g = CoverGeometry(m_game, m_coverEntityIdx);
    return g == nullptr || g->IsDetroyableCover();
}

// ---- moving along covers and vaulting ----

void MC::UpdateCoverMovement(float dx, float dy, bool handOver) {
    // The step, on the ground unless vaulting.
    const float startX = m_pos->x, startY = m_pos->y;
    m_pos->x += dx;
    m_pos->y += dy;
    float h = m_pos->z;
    if (m_state != STATE_VAULT) h = GetTerrainHeight(m_pos->x, m_pos->y, m_pos->z, true, true);
    ActorState* row = Row(-1);
    // No ground, or a climb or drop too high: no step.
    if (h == kNoGround || std::fabs(h - m_pos->z) > kMaxStep) {
        m_pos->x = startX;
        m_pos->y = startY;
        h = m_pos->z;
    } else if (row == nullptr || row->m_type != ActorState::TYPE_PATH) {
        // On the ground: a geometry in the way is met (see below).
        const float z = m_pos->z;
        m_pos->z = h;
        const int g = IsCollidingGeometry(17, m_coverEntityIdx);
        m_pos->z = z;
        const float keptYaw = m_yaw;
        SetCoverSafePositionParams(m_pos->x, m_pos->y, m_yaw);
        const bool left = KeyHeld(this, kKeyLeft);
        const int dir = left ? -1 : 1;
        if (g >= 0) {
            const bool moved = handOver && g != m_coverEntityIdx &&
                               (CheckEnterNextCoverSegment(dir) || CheckEnterCover(g, true, 0, -1));
            if (!moved) {
                m_pos->x = startX;
                m_pos->y = startY;
                m_yaw = keptYaw;
                m_coverLocation = left ? 1 : 2;
            }
            h = m_pos->z;
        } else if (handOver && ((m_coverLocation == 1 && dir == -1) || (m_coverLocation == 2 && dir == 1))) {
            bool moved = CheckEnterNextCoverSegment(dir);
            if (!moved) {
                const int current = m_coverEntityIdx;
                C3DVector probe;
                ComputePosForNextCover(&probe, dir, 1);
                int n = IsCollidingPos(&probe);
                if (n < 0 || n == current) {
                    ComputePosForNextCover(&probe, dir, -1);
                    n = IsCollidingPos(&probe);
                }
                moved = n > 0 && n != current && CheckEnterCover(n, true, 0, -1);
            }
            if (!moved) {
                m_pos->x = startX;
                m_pos->y = startY;
            }
            h = m_pos->z;
        }
        ResetCoverSafePositionParams();
    }
    // He stands on the ground he reached.
    if (h != kNoGround) m_pos->z = h;
}

bool MC::CheckEnterNextCoverSegment(int direction) {
    // Not on a gun, and a next segment on that side.
    if (IsInMGMode(-1) || IsInFlakMode(-1) || m_coverPath == nullptr || !m_coverPath->HasSegment(direction)) return false;
    // A geometry gone from the path is dropped with everything beyond it.
    m_coverPath->NextSegment(direction);
    const int index = m_coverPath->GetAttachedEntityIdx();
    CollisionGeometry* g = CoverGeometry(m_game, index);
    if (g == nullptr || !g->m_enabled || g->IsCoverDestroyed()) {
        m_coverPath->RemoveSegment(m_coverPath->m_current, direction);
        return false;
    }
    // The next segment's cover.
    m_coverYaw = m_coverPath->GetSegmentAngle() + 90.0f;
    m_coverEntityIdx = index;
    m_coverKeyTime = 0;
    C3DVector snapped;
    m_coverPath->SnapToConstraint(*m_pos, snapped);
    m_pos->x = snapped.x;
    m_pos->y = snapped.y;
    m_coverLocation = 0;
    // Up or down a height class (a kind-6 face changes none).
    if (g->IsHighCover() && IsInLowCover(-1)) {
        SetState(direction < 1 ? SOLDIER_LOW_TO_HIGH_COVER_LEFT : SOLDIER_LOW_TO_HIGH_COVER_RIGHT, m_yaw);
    } else if (g->m_geometryKind == CollisionGeometry::KIND_LOW_COVER && IsInHighCover(-1)) {
        SetState(direction < 1 ? SOLDIER_HIGH_TO_LOW_COVER_LEFT : SOLDIER_HIGH_TO_LOW_COVER_RIGHT, m_yaw);
    }
    // He faces the new cover.
    m_yaw = m_coverYaw;
    m_cameraFollowTime = kBlendTime;
    return true;
}

void MC::ComputePosForNextCover(C3DVector* out, int direction, int depth) {
    if (out == nullptr) return;
    const float along = m_coverPath != nullptr ? m_coverPath->GetSegmentAngle() : 0.0f;
    const float in = 50.0f * static_cast<float>(depth) + s_coverSegmentConstraint.m_sideOffset;
    const float ahead = 60.0f * static_cast<float>(direction);
    out->Set(m_pos->x + ahead * Math::Cos(along) + in * Math::Cos(m_coverYaw),
             m_pos->y + ahead * Math::Sin(along) + in * Math::Sin(m_coverYaw), m_pos->z);
}

void MC::SetCoverSafePositionParams(float x, float y, float yaw) {
    m_coverSafePos = true;
    m_coverSafeX = x;
    m_coverSafeY = y;
    m_coverSafeYaw = yaw;
}

void MC::ResetCoverSafePositionParams() { m_coverSafePos = false; }

bool MC::CheckEnterCoverSafePosition() {
    if (!m_coverSafePos) return true;
    const float back = m_coverSafeYaw + 180.0f;
    return (m_pos->x - m_coverSafeX) * Math::Cos(back) + (m_pos->y - m_coverSafeY) * Math::Sin(back) >= 0.0f;
}

bool MC::CheckJumpOverLowCover(int cover, int vaultState, bool commit) {
    // An entity that can be a cover, and he is free to vault.
    if (cover < 1) return false;
    const int frame = m_game != nullptr ? m_game->m_frameTime : 0;
    CollisionGeometry* g = CoverGeometry(m_game, cover);
    if (IsInMGMode(-1) || IsInFlakMode(-1) || g == nullptr || !g->m_enabled ||
        g->m_geometryKind != CollisionGeometry::KIND_LOW_COVER || g->IsCoverDestroyed()) {
        m_coverKeyTime = 0;
        return false;
    }
    // The face ahead (segments only).
    C3DVector centre = g->m_center != nullptr ? *g->m_center : *g->m_pos;
    C3DVector point;
    int face = -1;
    g->SegmentCollidingClosestPoint(*m_pos, centre, point, face, false);
    if (face < 0 || face > 3) {
        m_coverKeyTime = 0;
        return false;
    }
    m_coverFaceIdx = face;
    float coverYaw = 0.0f;
    LoadFace(g, face, m_pos->z, coverYaw);
    const float d = Math::SubAngleDistance(coverYaw, m_yaw);
    const float keptYaw = m_yaw;
    // Back to the cover: the backward vault.
    if (std::fabs(d) > 150.0f) {
        const bool allowed = vaultState < 0 || vaultState == SOLDIER_VAULT_BACK;
        m_yaw = Math::AddAngle(coverYaw, 180.0f);
        if (allowed && m_coverKeyTime > kKeyHoldTime && TryJumpOverLowCover(cover, face, m_yaw, 184, commit)) {
            if (commit) {
                m_coverKeyTime = 0;
                m_coverYaw = m_yaw;
            } else {
                m_yaw = keptYaw;
            }
            return true;
        }
        m_yaw = keptYaw;
        m_coverKeyTime += frame;
        return false;
    }
    // Facing it: the forward vault.
    const bool allowed = vaultState < 0 || vaultState == STATE_VAULT;
    const float ex = s_c2.x - s_c1.x, ey = s_c2.y - s_c1.y;
    const float length = std::sqrt(ex * ex + ey * ey);
    if (!allowed || std::fabs(d) >= 60.0f || length < 30.0f) {
        m_coverKeyTime = 0;
        return false;
    }
    const float t = AlongFace(m_pos->x, m_pos->y);
    if (t == 0.0f || t >= length) return false;
    if (m_coverKeyTime > kKeyHoldTime) {
        m_yaw = coverYaw;
        const bool vaulted = TryJumpOverLowCover(cover, face, coverYaw, STATE_VAULT, commit);
        if (vaulted && commit) {
            m_coverYaw = coverYaw;
        } else {
            m_yaw = keptYaw;
        }
        if (!vaulted) m_coverKeyTime = 0;
        return vaulted;
    }
    m_coverKeyTime += frame;
    return false;
}
