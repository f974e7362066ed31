// The player camera's wall avoidance: pulls the camera in front of the collidable
// geometry and the ground between it and its target point.
#include "game/scene/ManualCamera.h"

#include "engine/Math.h"
#include "game/Main.h"
#include "game/entities/EntityTemplates.h"
#include "game/entities/CollisionGeometry.h"
#include "game/scene/CameraController.h"
#include "game/scene/SceneMgr.h"
#include "game/scene/Terrain.h"
#include "game/scripting/PathManager.h"

// Moves the camera to the cut nearest the target on the line between them, then backs off a wall
// by a margin. A first pass over the collidables shortens the line on a copy of the position, p,
// and flags the geometry near it. If nothing cut the line, the flagged geometry is tested for
// overlap with the camera, and after that the terrain. m_pos is written only just before a return
// of true, so a false result leaves the camera where it was.
C3DVector ManualCamera::s_segStart;
C3DVector ManualCamera::s_segEnd;

namespace {

float Dist2XY(C3DVector const& a, C3DVector const& b) {
    float const dx = a.x - b.x, dy = a.y - b.y;
    return dx * dx + dy * dy;
}

// Only box volumes carry the corners the edge tests read.
bool HasCorners(CollisionGeometry const* g) {
    return g->m_corners != nullptr && g->m_collisionType == Entity::COLLISION_BOX;
}
}

bool ManualCamera::MoveOutCollision(C3DVector* target, bool notInCover) {
    Main* game = GetGame();
    PathManager* paths = game != nullptr ? game->m_pathManager : nullptr;
    C3DVector p = m_pos;
    C3DVector const t = *target;
    C3DVector const mid((p.x + t.x) * 0.5f, (p.y + t.y) * 0.5f, 0.0f);
    float const half = Math::Sqrt(Dist2XY(mid, p));
    float best = Dist2XY(t, p);
    int bestEdge = -1;
    CollisionGeometry* hit = nullptr;
    bool roofMove = false;
    int count = 0;
    if (paths != nullptr) {
        count = notInCover ? paths->m_collidableCountAll : paths->m_collidableCount;
        if (count > PathManager::kMaxCollidables) count = PathManager::kMaxCollidables;
        if (count < 0) count = 0;
    }

    for (int i = count - 1; i >= 0; --i) {
        CollisionGeometry* g = paths->m_collidables[i];
        if (g == nullptr) continue;
        bool candidate = g->m_enabled && g->m_templateId == TPL_GEOMETRY && HasCorners(g);
        if (candidate) {
            // Its bounding circle overlaps the circle of radius half around the midpoint.
            C3DVector const centre(g->m_pos->x, g->m_pos->y, 0.0f);
            // This is half plus radius, squared and written out, so no root is needed: half 5 and
            // radius 2 reach 25 + 20 + 4 = 49, a centre up to 7 away.
            candidate = half * half + 2.0f * half * g->m_radius + g->m_radius2 >= Dist2XY(centre, mid);
        }
        // Written for rejected geometry too, because the overlap pass further down reads it and
        // must not see a flag from an earlier call.
        g->m_cameraCandidate = candidate;
        if (!candidate) continue;
        float const base = g->m_corners[0]->z;
        float const top = g->m_corners[4]->z;
        bool underRoof = false;
        int edge = -1;
        float x = 0.0f, y = 0.0f;
        if (g->GetCloserPolySegIntersectedWithSeg(t, p, edge, x, y)) {
            if (base <= t.z && t.z <= top) {
                float const d2 = (t.x - x) * (t.x - x) + (t.y - y) * (t.y - y);
                if (d2 < best) {
                    best = d2;
                    bestEdge = edge;
                    float const dx = t.x - p.x, dy = t.y - p.y, dz = t.z - p.z;
                    if (dx != 0.0f) {
                        // Height follows the line and must be worked out before p.x and p.y
                        // change: from p (0, 0, 4) to t (10, 0, 2), a cut at x = 5 gives z = 4 + 5
                        // * -2 / 10 = 3.
                        p.z += (x - p.x) * dz / dx;
                    } else if (dy != 0.0f) {
                        p.z += (y - p.y) * dz / dy;
                    }
                    p.x = x;
                    p.y = y;
                    hit = g;
                    roofMove = false;
                }
            } else if (t.z < base && base <= p.z) {
                underRoof = true;
            }
        } else if (g->IsPointInsideXY(p.x, p.y) && g->IsPointInsideXY(t.x, t.y) && t.z < base && base <= p.z) {
            underRoof = true;
        }
        if (underRoof) {
            float const dx = t.x - p.x, dy = t.y - p.y, dz = t.z - p.z;
            // Within the 0.1 dead band the line is too flat to reach the roof plane.
            if (dz < -0.1f || dz > 0.1f) {
                // Slides p along the line to the plane of the base: camera height 5, target height
                // 1 and base 3 give (3 - 5) / -4, half the way. p.z is set last because both steps
                // use it.
                p.x += (base - p.z) * dx / dz;
                p.y += (base - p.z) * dy / dz;
                p.z = base;
                best = Dist2XY(t, p);
                roofMove = true;
                hit = nullptr;
            }
        }
    }
    if (roofMove) {
        m_pos = p;
        return true;
    }

    float margin = m_controller != nullptr ? m_controller->m_collisionMargin : 0.0f;
    bool penetrating = false;
    // Here p still equals m_pos, as no wall or roof moved it, but the camera may stand within the
    // margin of a volume that its line does not cross.
    if (hit == nullptr) {
        for (int i = count - 1; i >= 0; --i) {
            CollisionGeometry* g = paths->m_collidables[i];
            if (g != nullptr && g->m_cameraCandidate && g->IsColliding(&p, margin)) {
                hit = g;
                penetrating = true;
                break;
            }
        }
    }
    if (hit == nullptr) {
        Terrain* terrain = game != nullptr && game->m_sceneMgr != nullptr ? game->m_sceneMgr->m_terrain : nullptr;
        C3DVector ground;
        C3DVector t2 = t;
        if (terrain != nullptr && terrain->GetCloserPointIntersectingWithSegment(&m_pos, &t2, &ground)) {
            m_pos = ground;
            return true;
        }
        return false;
    }

    if (penetrating) {
        C3DVector centre = *hit->m_pos;
        C3DVector point;
        if (!hit->GetSegmentIntersectionPoint(&p, &centre, point, bestEdge)) return false;
    }
    if (bestEdge < 0 || bestEdge > 3) return false;
    C3DVector const q = p;
    s_segStart.Set(hit->m_corners[bestEdge]->x, hit->m_corners[bestEdge]->y, 0.0f);
    // Edge 3 ends at corner 4, the one whose z served as the top.
    s_segEnd.Set(hit->m_corners[bestEdge + 1]->x, hit->m_corners[bestEdge + 1]->y, 0.0f);
    float const aEdge = Math::Atan2(s_segEnd.x - s_segStart.x, s_segEnd.y - s_segStart.y);
    float const aView = Math::Atan2(t.x - p.x, t.y - p.y);
    C3DVector u, v;
    u.SetAngle2D(aEdge);
    v.SetAngle2D(aView);
    if (penetrating) {
        C3DVector const rel(p.x - s_segStart.x, p.y - s_segStart.y, 0.0f);
        float const along = rel * u;
        C3DVector const foot(s_segStart.x + u.x * along, s_segStart.y + u.y * along, 0.0f);
        // The distance between camera and edge line is taken off the margin: 10 with the camera 4
        // away leaves 6.
        margin -= Math::Sqrt(Dist2XY(foot, p));
        // Deeper in the geometry than the margin: the camera stays.
        if (margin < 0.0f) return false;
    }
    float const a = Math::SubAngle(aEdge, aView);
    float const sinA = Math::Sin(a < 0.0f ? -a : a);
    // A step along the view line gains sinA times its length in distance from the edge, so margin
    // 10 at 30 degrees takes a step of 20. A parallel line gains nothing and p stays.
    if (sinA != 0.0f) p = q + v * (margin / sinA);
    m_pos = p;
    return true;
}
