/*
 * Moves the camera along scripted paths over a set time. The public move calls take vectors,
 * entities or table indices, reduce them to points and end in StartMove, which stores the start,
 * goal, look target, offsets, path mode and timing. Update then turns elapsed time into a fraction
 * from 0 to 1, places the camera on the path, blends the look point and reports when the move is
 * done. Goal and look are held as pointers that Update reads afresh, so a move towards an entity
 * follows it while it runs.
 */
#include "game/scene/ScriptedCamera.h"

#include "engine/C3DQuat.h"
#include "engine/Math.h"
#include "game/Main.h"
#include "game/entities/Entity.h"
#include "game/entities/MCActor.h"
#include "game/entities/NPC.h"
#include "game/scene/CameraController.h"
#include "game/scene/ManualCamera.h"
#include "game/scripting/Waypoint.h"

ScriptedCamera::ScriptedCamera(CameraController* controller) { InitPose(controller); }

ScriptedCamera::~ScriptedCamera() {}

// Clears only the timing. Goal, look and path mode stay, and with a zero duration the next Update
// takes the fraction as 1, goes to the end of the path and finishes.
void ScriptedCamera::Reset() {
    m_finished = false;
    m_moveDuration = 0;
    m_moveTime = 0;
}

void ScriptedCamera::SetTarget() {
    Reset();
    Main* game = GetGame();
    MCActor* actor = game != nullptr ? game->m_player : nullptr;
    bool const soldier = actor != nullptr && actor->IsMCOnFoot();
    // Row 0 serves a player on foot; row 30 serves the other cases, including no game or no
    // player.
    m_scriptFov = ManualCamera::CAMERA_PARAMS[soldier ? 0 : 30][4];
}

void ScriptedCamera::MakeCurrentCamera() {
    if (m_controller == nullptr || m_controller->m_currentCamera == this) return;
    // Starts from the outgoing camera's place, so this has to happen before the switch, while the
    // controller still points to that camera.
    if (m_controller->m_currentCamera != nullptr) SetPos(&m_controller->m_currentCamera->m_pos);
    m_controller->SetScriptedCamera(0, 0, 0);
}

// Once a move has finished this returns at once, so the camera no longer follows its goal, and
// shake and field of view aren't updated here until StartMove or Reset clears the flag.
bool ScriptedCamera::Update(int dt) {
    if (m_finished) return true;
    m_moveTime += dt;
    if (m_shakeActive) UpdateCameraShake();
    if (m_recoilActive) UpdateCameraRecoilShake();
    SetCameraFov(static_cast<int>(m_scriptFov));
    // A move of no length (after Reset) is at its end.
    float t = 1.0f;
    if (m_moveDuration != 0) t = static_cast<float>(m_moveTime) / static_cast<float>(m_moveDuration);
    if (t <= 0.0f) t = 0.0f;
    if (t >= 1.0f) t = 1.0f;
    // Without a goal the camera holds its place.
    C3DVector goal = m_pGoal != nullptr ? *m_pGoal + m_goalOffset : m_pos;
    // The control points shift by the same offset as the goal, while the start point doesn't.
    C3DVector c1 = m_control1 + m_goalOffset;
    C3DVector c2 = m_control2 + m_goalOffset;
    C3DVector look = (m_pLook != nullptr ? *m_pLook : C3DVector()) + m_lookOffset;
    C3DVector pos;
    float start[3] = {m_startPos.x, m_startPos.y, m_startPos.z};
    float g[3] = {goal.x, goal.y, goal.z};
    float p1[3] = {c1.x, c1.y, c1.z};
    float p2[3] = {c2.x, c2.y, c2.z};
    float out[3] = {0.0f, 0.0f, 0.0f};
    switch (m_pathMode) {
    case PATH_QUADRATIC:
        Math::BezierQuadratic(start, p1, g, out, t);
        pos.Set(out[0], out[1], out[2]);
        break;
    case PATH_CUBIC:
        Math::BezierCubic(start, p1, p2, g, out, t);
        pos.Set(out[0], out[1], out[2]);
        break;
    case PATH_FOLLOW:
        // The fraction has no part in the position here; it still drives the look blend below and
        // the end of the move.
        pos = goal;
        break;
    // Circles the look point in the horizontal plane, with angle, radius and height each going
    // linearly from start to goal. Angles are in degrees: from 10 to 100 the sweep is 90, or 90 -
    // 360 = -270 when backward. With radii 4 and 8, the radius halfway is 6.
    case PATH_ORBIT: {
        float const sx = m_startPos.x - look.x, sy = m_startPos.y - look.y;
        float const gx = goal.x - look.x, gy = goal.y - look.y;
        float const a0 = Math::Atan2(sx, sy);
        float da = Math::Atan2(gx, gy) - a0;  // plain difference: the way round is chosen
        if (m_orbitBackward == 1) da -= 360.0f;
        float const r0 = Math::Sqrt(sx * sx + sy * sy);
        float const r1 = Math::Sqrt(gx * gx + gy * gy);
        float const r = r0 + t * (r1 - r0);
        float const a = a0 + t * da;
        pos.Set(look.x + r * Math::Cos(a), look.y + r * Math::Sin(a), m_startPos.z + (goal.z - m_startPos.z) * t);
        break;
    }
    default:
        Math::BezierLinear(start, g, out, t);
        pos.Set(out[0], out[1], out[2]);
        break;
    }
    float from[3] = {m_lookFrom.x, m_lookFrom.y, m_lookFrom.z};
    float to[3] = {look.x, look.y, look.z};
    Math::InterpolateVect(from, to, out, t);
    m_lookPoint.Set(out[0], out[1], out[2]);
    SetPos(&pos);
    LookAtTarget(&m_lookPoint);
    // Tested after the camera is placed, so the last step is still drawn with the fraction at 1.
    m_finished = static_cast<unsigned int>(m_moveTime) >= m_moveDuration;
    return m_finished;
}

// Shared start of every move. A null goal keeps the earlier goal and its offset, and the given
// goal offset is then ignored; a null look drops the look target.
void ScriptedCamera::StartMove(MoveKind kind, Point goal, C3DVector* control1, C3DVector* control2, Point look,
                               int durationMs, int direction, C3DVector* goalOffset, C3DVector* lookOffset) {
    if (goal.p == nullptr && m_pGoal == nullptr) return;  // no goal now nor kept from before
    // Must come before m_pos is read as the start, because it may take over the previous camera's
    // position.
    MakeCurrentCamera();
    if (kind == MOVE_TO) m_startPos = m_pos;
    C3DVector const given = goalOffset != nullptr ? *goalOffset : C3DVector();
    if (goal.p != nullptr) {
        C3DVector* target = goal.p;
        // A plain vector is copied, since Update reads the goal long after the caller's variable
        // may be gone. An entity's position is pointed to directly, so it must stay valid while it
        // is the goal.
        if (!goal.isEntity) {
            m_goalCopy = *goal.p;
            target = &m_goalCopy;
        }
        if (kind == MOVE_WITH_TARGET) {
            C3DVector const position = m_pos - m_goalOffset;
            // Keeps the camera's present distance from the target. With the camera at x = 10, no
            // old offset, the target at 4 and a given offset of 1, the new offset is 7 and the
            // camera goes to 11.
            m_goalOffset = given + position - *target;
        } else {
            m_goalOffset = given;
            if (kind == MOVE_AROUND) m_startPos = m_pos;
        }
        m_pGoal = target;
        // -1 keeps the running move's timing, also for a new goal.
        if (durationMs != -1) m_moveTime = 0;
    }
    if (look.p != nullptr) {
        // The blend starts from the point looked at now, so a new target doesn't make the view
        // jump.
        m_lookFrom = m_lookPoint;
        if (look.isEntity) {
            m_pLook = look.p;
        } else {
            m_lookCopy = *look.p;
            m_pLook = &m_lookCopy;
        }
        m_lookOffset = lookOffset != nullptr ? *lookOffset : C3DVector();
    } else {
        m_pLook = nullptr;
    }
    if (kind == MOVE_TO) {
        if (control1 != nullptr && control2 != nullptr) {
            m_pathMode = PATH_CUBIC;
            m_control1 = *control1;
            m_control2 = *control2;
        } else if (control1 != nullptr || control2 != nullptr) {
            m_pathMode = PATH_QUADRATIC;
            // The quadratic path reads only the first control point, so whichever one was given
            // goes there.
            m_control1 = control1 != nullptr ? *control1 : *control2;
        } else {
            m_pathMode = PATH_LINEAR;
        }
    } else if (kind == MOVE_WITH_TARGET) {
        m_pathMode = PATH_FOLLOW;
    } else {
        m_pathMode = PATH_ORBIT;
        // Only a negative direction is backward; zero counts as forward.
        m_orbitBackward = direction < 0 ? 1 : 0;
    }
    if (durationMs != -1) {
        m_moveTime = 0;
        m_moveDuration = static_cast<unsigned int>(durationMs);
    }
    m_finished = false;
    // A move of no length is carried out at once: 10 ms against a duration of 1 clamps the
    // fraction to 1. m_finished must already be false, or Update would return without moving the
    // camera.
    if (m_moveDuration == 0) {
        m_moveDuration = 1;
        Update(10);
    }
}

// A null entity gives a null point, which StartMove takes as no new goal or no look target.
ScriptedCamera::Point ScriptedCamera::Ent(Entity* e) { return {e != nullptr ? e->m_pos : nullptr, true}; }

Entity* ScriptedCamera::TableEntity(int index) {
    Main* game = GetGame();
    return game != nullptr ? game->EntityAt(index) : nullptr;
}

// An NPC found for the start waypoint wins over the table entity with the same index.
Entity* ScriptedCamera::WaypointOrEntity(int index) {
    if (index < 0) return nullptr;
    if (NPC* npc = GetNpcForStartWaypoint(index)) return npc;
    return TableEntity(index);
}

void ScriptedCamera::MoveTo(C3DVector* goal, C3DVector* control1, C3DVector* control2, C3DVector* look,
                            int durationMs, C3DVector* goalOffset, C3DVector* lookOffset) {
    StartMove(MOVE_TO, Vec(goal), control1, control2, Vec(look), durationMs, 0, goalOffset, lookOffset);
}

void ScriptedCamera::MoveWithTarget(C3DVector* goal, C3DVector* look, int durationMs, C3DVector* goalOffset,
                                    C3DVector* lookOffset) {
    StartMove(MOVE_WITH_TARGET, Vec(goal), nullptr, nullptr, Vec(look), durationMs, 0, goalOffset, lookOffset);
}

void ScriptedCamera::RotateAroundTarget(C3DVector* goal, C3DVector* look, int durationMs, int direction,
                                        C3DVector* goalOffset, C3DVector* lookOffset) {
    StartMove(MOVE_AROUND, Vec(goal), nullptr, nullptr, Vec(look), durationMs, direction, goalOffset, lookOffset);
}

// Control positions are copied when the move starts, so the curve doesn't bend after those
// entities, though its goal end does follow.
void ScriptedCamera::MoveTo(Entity* goal, Entity* control1, Entity* control2, Entity* look, int durationMs,
                            C3DVector* goalOffset, C3DVector* lookOffset) {
    StartMove(MOVE_TO, Ent(goal), control1 != nullptr ? control1->m_pos : nullptr,
              control2 != nullptr ? control2->m_pos : nullptr, Ent(look), durationMs, 0, goalOffset, lookOffset);
}

void ScriptedCamera::MoveWithTarget(Entity* goal, Entity* look, int durationMs, C3DVector* goalOffset,
                                    C3DVector* lookOffset) {
    StartMove(MOVE_WITH_TARGET, Ent(goal), nullptr, nullptr, Ent(look), durationMs, 0, goalOffset, lookOffset);
}

void ScriptedCamera::RotateAroundTarget(Entity* goal, Entity* look, int durationMs, int direction,
                                        C3DVector* goalOffset, C3DVector* lookOffset) {
    StartMove(MOVE_AROUND, Ent(goal), nullptr, nullptr, Ent(look), durationMs, direction, goalOffset, lookOffset);
}

// A control index that yields no entity lowers the path from cubic to quadratic, or to a straight
// line if both are missing.
void ScriptedCamera::MoveTo(int goal, int control1, int control2, int look, int durationMs, C3DVector* goalOffset,
                            C3DVector* lookOffset) {
    MoveTo(TableEntity(goal), TableEntity(control1), TableEntity(control2), TableEntity(look), durationMs,
           goalOffset, lookOffset);
}

void ScriptedCamera::MoveWithTarget(int goal, int look, int durationMs, C3DVector* goalOffset,
                                    C3DVector* lookOffset) {
    MoveWithTarget(TableEntity(goal), TableEntity(look), durationMs, goalOffset, lookOffset);
}

void ScriptedCamera::RotateAroundTarget(int goal, int look, int durationMs, int direction, C3DVector* goalOffset,
                                        C3DVector* lookOffset) {
    RotateAroundTarget(TableEntity(goal), TableEntity(look), durationMs, direction, goalOffset, lookOffset);
}

// Only goal and look may name a waypoint's NPC; control indices go straight to the entity table.
void ScriptedCamera::MoveToEntity(int goal, int control1, int control2, int look, int durationMs,
                                  C3DVector* goalOffset, C3DVector* lookOffset) {
    MoveTo(WaypointOrEntity(goal), TableEntity(control1), TableEntity(control2), WaypointOrEntity(look),
           durationMs, goalOffset, lookOffset);
}

void ScriptedCamera::MoveWithTargetEntity(int goal, int look, int durationMs, C3DVector* goalOffset,
                                          C3DVector* lookOffset) {
    MoveWithTarget(WaypointOrEntity(goal), WaypointOrEntity(look), durationMs, goalOffset, lookOffset);
}

void ScriptedCamera::RotateAroundTargetEntity(int goal, int look, int durationMs, int direction,
                                              C3DVector* goalOffset, C3DVector* lookOffset) {
    RotateAroundTarget(WaypointOrEntity(goal), WaypointOrEntity(look), durationMs, direction, goalOffset,
                       lookOffset);
}
