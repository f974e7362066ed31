// NPC turning and movement step.
#include "game/entities/NPC.h"

#include "engine/C3DRenderObject.h"
#include "engine/GLObjAnimation3D.h"
#include "engine/Math.h"
#include "game/Main.h"
#include "game/entities/ActorData.h"

namespace {

// Compared for exact equality, so UpdateMovement adds the height offset only after the test: with
// 5 added first, the value would be -999994 and pass for a real height.
const float kNoGround = -999999.0f;
const float kStepLimit = 60.0f;
const float kDetourArrival2 = 625.0f;

// The current state's record, null without a state table.
ActorState* StateOf(Actor* a) { return a->m_actorData != nullptr ? a->m_actorData->GetState(a->m_state) : nullptr; }

int TypeOf(ActorState* s) { return s != nullptr ? s->m_type : -1; }

// The turning methods subtract this offset and UpdateMovement adds it back: for an objective at
// 120 degrees and an offset of 90 the yaw becomes 30, yet the step still heads for 120.
float DirOffsetOf(ActorState* s, int variant) {
    if (s == nullptr) return 0.0f;
    return variant == 0 ? s->m_dirOffset : s->m_dirOffsetAlt;
}

// Part 0 of the current model variant, null while the models are not built.
GLObjAnimation3D* CurrentModel(Actor* a) {
    if (a->m_models == nullptr || a->m_modelVariant < 0 || a->m_models[a->m_modelVariant] == nullptr) return nullptr;
    return a->m_models[a->m_modelVariant][0];
}

}  // namespace

// SetObjectivePos calls this on each change of objective, so a new goal turns the NPC at once; an
// early return leaves yaw and pitch as they were.
void NPC::UpdateRotation() {
    if (IsInHighCoverRotateTransition(-1) || IsShootingFromHighCover(-1)) return;
    if ((m_flags & (FLAG_NO_TURN | FLAG_MP_SOLDIER)) != 0) return;
    ActorState* s = StateOf(this);
    if (TypeOf(s) == ActorState::TYPE_PATH) return;
    float ox = m_pos->x, oy = m_pos->y;
    GLObjAnimation3D* model = CurrentModel(this);
    if (m_rootMotion && model != nullptr && model->m_pAnimPos != nullptr) {
        ox = model->m_pAnimPos->x;
        oy = model->m_pAnimPos->y;
    }
    // An objective exactly at the origin gives no direction, so the old yaw stays.
    if (m_objectivePos->x != ox || m_objectivePos->y != oy) {
        m_yaw = Math::SubAngle(Math::Atan2(m_objectivePos->x - ox, m_objectivePos->y - oy),
                               DirOffsetOf(s, m_modelVariant));
    }
    if ((m_flags & FLAG_AIRBORNE) != 0 && (m_flags & FLAG_PARACHUTE_FALLING) == 0 && *m_objectivePos != *m_pos) {
        float h = Math::GetDistance(m_pos->x, m_pos->y, m_objectivePos->x, m_objectivePos->y);
        // Positive pitch points down: an objective 100 away and 100 higher gives -45, and
        // UpdateMovement, which subtracts Sin(pitch) * step from z, then climbs.
        m_pitch = -Math::Atan2(h, m_objectivePos->z - m_pos->z);
    }
}

void NPC::OrientToTarget() {
    if (IsInHighCover(-1)) return;
    if ((m_flags & (FLAG_NO_TURN | FLAG_RIDING | FLAG_MP_SOLDIER)) != 0) return;
    ActorState* s = StateOf(this);
    if (TypeOf(s) == ActorState::TYPE_PATH) return;
    if (m_aimPoint->x != m_pos->x || m_aimPoint->y != m_pos->y) {
        m_yaw = Math::SubAngle(Math::Atan2(m_aimPoint->x - m_pos->x, m_aimPoint->y - m_pos->y),
                               DirOffsetOf(s, m_modelVariant));
    }
    if ((m_flags & FLAG_AIRBORNE) != 0 && *m_aimPoint != *m_pos) {
        float h = Math::GetDistance(m_pos->x, m_pos->y, m_aimPoint->x, m_aimPoint->y);
        m_pitch = -Math::Atan2(h, m_aimPoint->z - m_pos->z);
    }
}

// Moves first and tests afterwards: the new place is kept, corrected by a detour, or given up for
// startX and startY.
void NPC::UpdateMovement() {
    if ((m_flags & (FLAG_RIDING | FLAG_MANNED_BY_PLAYER)) != 0) return;
    const float startX = m_pos->x, startY = m_pos->y;
    float dx = 0.0f, dy = 0.0f, dz = 0.0f, step = 0.0f;
    const float frameMs = m_game != nullptr ? static_cast<float>(m_game->m_frameTime) : 0.0f;

    const float decay = 150.0f / 256.0f * (frameMs * 0.001f);
    m_push.x *= decay;
    m_push.y *= decay;

    const bool contact = CheckCollisionWithMC();

    const float savedYaw = m_yaw;
    // The value -1000 means no forced yaw. A forced one steers this step only, since savedYaw is
    // written back at the end; a return added in between would leave it in place.
    if (m_forcedYaw != -1000.0f) m_yaw = m_forcedYaw;

    ActorState* s = StateOf(this);
    GLObjAnimation3D* model = CurrentModel(this);
    bool animEnding = false;
    if (!contact && model != nullptr && model->m_totalTime > 0) {
        if (!m_rootMotion) {
            if (m_displacement != 0.0f) {
                float heading = Math::AddAngle(m_yaw, DirOffsetOf(s, m_modelVariant));
                // A displacement of 120, a 50 ms frame, speed 1 and an m_invTotalTime of 0.001
                // give a step of 6.
                step = m_displacement * frameMs * m_animSpeed * model->m_invTotalTime;
                m_travelled += step;
                dx += Math::Cos(heading) * step;
                dy += Math::Sin(heading) * step;
            }
        } else {
            const float y0 = m_yaw;
            model->Update(m_animSpeed, true);
            m_updatedAnimId = model->m_curAnimId;
            animEnding = IsAnimEnding();
            if (animEnding) {
                m_animOffset->Set(0.0f, 0.0f, 0.0f);
            } else {
                // Takes last frame's offset off m_pos again to find the anchor: y0 - 90 is half a
                // turn from the y0 + 90 used below, which reverses the sign. Because the current
                // yaw is used, a turn swings the anchor round the NPC and not the NPC round the
                // anchor.
                if (m_animOffset->x != 0.0f || m_animOffset->y != 0.0f) {
                    C3DVector turned = *m_animOffset;
                    turned.Rotate2D(Math::SubAngle(y0, 90.0f));
                    m_anchor->x = m_pos->x + turned.x;
                    m_anchor->y = m_pos->y + turned.y;
                    m_animOffset->Set(0.0f, 0.0f, 0.0f);
                }
                *m_pos = *m_anchor;
                // The offset is measured from the start of the clip, not from the last frame,
                // which is why m_pos went back to the anchor first. Offsets of 10 and then 14 must
                // end at 14, not at 24.
                C3DVector d;
                if (model->m_pRenderObject != nullptr) {
                    C3DAniChannel const& ch = model->m_pRenderObject->m_player.m_channel;
                    C3DVector now, start;
                    ch.UpdatePosition(1, now);
                    ch.UpdatePosition(1, 0.0f, start);
                    d = now - start;
                }
                step = d.Length();
                *m_animOffset = d;
                if (step != 0.0f) {
                    d.Rotate2D(Math::AddAngle(y0, 90.0f));
                    dx += d.x;
                    dy += d.y;
                }
            }
        }
        if (step != 0.0f) {
            dz = Math::Sin(m_pitch) * step;
            if (IsFreeMove()) CheckCollisionAhead(200.0f, step, true);
        }
    }

    // The push is added outside the contact test, so it still moves an NPC whose animation step
    // was cancelled.
    dx += m_push.x;
    dy += m_push.y;
    m_pos->x += dx;
    m_pos->y += dy;

    m_heightOffset = Math::InterpolateFloat(m_heightOffset, m_targetHeightOffset, 10);
    float ground = GetTerrainHeight(m_pos->x, m_pos->y, m_pos->z, true, true);
    if (ground != kNoGround) ground += m_heightOffset;

    // The state may have changed in the probe; the step test uses the state now current.
    if (IsFreeMove() && TypeOf(StateOf(this)) != ActorState::TYPE_PATH) {
        if (ground - m_pos->z > kStepLimit || ground - m_pos->z < -kStepLimit) ground = kNoGround;
        if (dx != 0.0f || dy != 0.0f) {
            int hit = -1;
            if (ground != kNoGround) {
                // The geometry test needs the NPC at its new height; z is only borrowed, as an
                // airborne or height-keeping NPC does not take the ground's.
                float z = m_pos->z;
                m_pos->z = ground;
                hit = IsCollidingGeometry(17, -1);
                m_pos->z = z;
            }
            if (hit >= 0 || ground == kNoGround) {
                // Under root motion each correction of m_pos is repeated on m_anchor, so the gap
                // between them, which holds the animation offset, stays the same.
                const bool anchored = m_rootMotion && !animEnding;
                float cx = dx, cy = dy;
                if (hit >= 0 && (m_pos->x != m_objectivePos->x || m_pos->y != m_objectivePos->y) &&
                    TryAvoidingCollision(cx, cy, hit)) {
                    m_pos->x += cx;
                    m_pos->y += cy;
                    if (anchored) {
                        m_anchor->x += cx;
                        m_anchor->y += cy;
                    }
                } else {
                    if (anchored) {
                        m_anchor->x += startX - m_pos->x;
                        m_anchor->y += startY - m_pos->y;
                    }
                    m_pos->x = startX;
                    m_pos->y = startY;
                    // Giving up the step also keeps the old height, and the objective moves to the
                    // NPC's own place so that it stops pressing against the obstacle.
                    ground = m_pos->z;
                    m_objectivePos->x = m_pos->x;
                    m_objectivePos->y = m_pos->y;
                    m_avoiding = false;
                    m_moveBlocked = true;
                }
            }
        }
    }

    if ((m_flags & FLAG_KEEP_HEIGHT) == 0) {
        if ((m_flags & FLAG_AIRBORNE) != 0) {
            m_pos->z -= dz;
        } else if (m_state != 17 && ground != kNoGround) {
            m_pos->z = ground;
            // The anchor follows in height, or the next copy of it into m_pos would bring back the
            // old z.
            m_anchor->z = ground;
        }
    }

    if (m_avoiding && GetDistanceTo2(m_objectivePos->x, m_objectivePos->y) < kDetourArrival2) m_avoiding = false;
    m_yaw = savedYaw;
}
