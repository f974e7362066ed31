// Entity collision volumes: set-up, corners following the position and yaw, and the tests.
#include <algorithm>

#include "engine/Geometry2D.h"
#include "engine/Math.h"
#include "game/entities/Entity.h"

namespace {

// Gives an entity a collision volume, cylinder or box, and answers overlap tests against it.
// InitCollisionData sets it up, and RefreshCollisionData later rebuilds the corners once the
// position or yaw has changed. A box keeps its base ring in corners 0 to 3 and its top ring in 4
// to 7. Corner 4 stands over corner 0, so edge loops can close the ring by running edge 3 from
// corner 3 to corner 4. Of the tests, only entity against entity refreshes the corners itself; the
// others use them as last computed.
float Dist2XY(float ax, float ay, float bx, float by) {
    float dx = ax - bx;
    float dy = ay - by;
    return dx * dx + dy * dy;
}

}  // namespace

bool Entity::IsInBaseRing(C3DVector** c, float x, float y) {
    if (c == nullptr) return false;
    return PointInRectangle(x, y, c[0]->x, c[0]->y, c[1]->x, c[1]->y, c[2]->x, c[2]->y, c[3]->x, c[3]->y);
}

// The order matters: the kind allocates the corner array, and ComputeCorners reads the size and
// centre set before it. The last line records the yaw for kinds that have no corners too.
void Entity::InitCollisionData(int kind, C3DVector* center, C3DVector* size, float yaw) {
    SetCollisionType((signed char)kind);
    SetSize(size);
    SetCenterPoint(center);
    if (kind == COLLISION_FLAT_BOX || kind == COLLISION_BOX) ComputeCorners(yaw);
    m_collisionYaw = yaw;
}

void Entity::RefreshCollisionData() {
    // Only position and yaw are compared, so a change of size alone does not rebuild the corners.
    if (*m_pos == *m_center && m_yaw == m_collisionYaw) return;
    m_center->Set(*m_pos);
    ComputeCorners(m_yaw);
}

void Entity::ComputeCorners(float yaw) {
    m_collisionYaw = yaw;
    if ((m_collisionType != COLLISION_FLAT_BOX && m_collisionType != COLLISION_BOX) || m_corners == nullptr) return;
    float s, c;
    Math::SinCos(yaw, s, c);
    float sx = m_size->x, sy = m_size->y;
    float X = m_center->x, Y = m_center->y, Z = m_center->z;
    // With size 4 by 2, yaw 0 and centre (0, 0), the loops write (-2, -1), (2, -1), (-2, 1), (2,
    // 1). The swap of 2 and 3 below turns that into a walk round the rectangle, which the ring and
    // edge tests depend on.
    for (int i = 0; i < 2; ++i) {
        for (int j = 0; j < 2; ++j) {
            float lx = j * sx - sx / 2.0f;
            float ly = i * sy - sy / 2.0f;
            m_corners[2 * i + j]->Set(c * lx + X - s * ly, s * lx + Y + c * ly, Z);
        }
    }
    if (m_collisionType == COLLISION_BOX) {
        for (int k = 0; k < 4; ++k) m_corners[k + 4]->Set(m_corners[k]->x, m_corners[k]->y, Z + m_size->z);
    }
    // Row order (0, 1, 3, 2) becomes ring order.
    std::swap(*m_corners[2], *m_corners[3]);
    // The top ring was copied from the base before the swap, so it needs the same exchange to keep
    // corner k + 4 above corner k.
    if (m_collisionType == COLLISION_BOX) std::swap(*m_corners[6], *m_corners[7]);
}

void Entity::SetCollisionType(signed char kind) {
    m_collisionType = kind;
    if (kind == COLLISION_FLAT_BOX) m_cornerCount = 4;
    if (kind == COLLISION_BOX) m_cornerCount = 8;
    // Other kinds leave the count as it was, and an array once made is kept through later changes
    // of kind.
    if (m_corners == nullptr && m_cornerCount >= 1) {
        m_corners = new C3DVector*[kCornerSlots];
        for (int i = 0; i < kCornerSlots; ++i) m_corners[i] = new C3DVector();
    }
}

void Entity::SetSize(C3DVector* size) {
    m_size->Set(*size);
    ComputeRadiuses();
}

void Entity::ComputeRadiuses() {
    // Uses the full size, not half of it: 3 by 4 gives 25 and a radius of 5. For a box that is
    // twice the half diagonal, so the distance checks are a loose first filter, while for a
    // cylinder it is the actual radius.
    m_radius2 = m_size->x * m_size->x + m_size->y * m_size->y;
    m_radius = Math::Sqrt(m_radius2);
}

void Entity::ExpandCollision(C3DVector* delta) {
    // A box's size also shapes its corners, which are not recomputed here.
    if (m_collisionType != COLLISION_CYLINDER) return;
    *m_size += *delta;
    ComputeRadiuses();
}

void Entity::SetCenterPoint(C3DVector* center) { m_center->Set(*center); }

// Writes x and y only, already in ring order, and leaves each z as the caller had it.
void Entity::SetCorners(C3DVector* out, C3DVector* center, C3DVector* size, float yaw) {
    float s, c;
    Math::SinCos(yaw, s, c);
    float hx = size->x / 2.0f, hy = size->y / 2.0f;
    static const float kSigns[4][2] = {{-1.0f, -1.0f}, {1.0f, -1.0f}, {1.0f, 1.0f}, {-1.0f, 1.0f}};
    for (int i = 0; i < 4; ++i) {
        float lx = kSigns[i][0] * hx;
        float ly = kSigns[i][1] * hy;
        out[i].x = c * lx + center->x - s * ly;
        out[i].y = s * lx + center->y + c * ly;
    }
}

bool Entity::IsColliding(Entity* other, bool withHeight) {
    if (m_collisionType == COLLISION_NONE || other->m_collisionType == COLLISION_NONE) return false;
    // The square of the summed radii, written out: radii 5 and 3 give 25 + 9 + 30 = 64, which is 8
    // squared.
    float reach2 = m_radius2 + other->m_radius2 + 2.0f * m_radius * other->m_radius;
    if (Dist2XY(m_pos->x, m_pos->y, other->m_pos->x, other->m_pos->y) > reach2) return false;
    // Done after the distance check, so distant pairs do not pay for new corners.
    RefreshCollisionData();
    other->RefreshCollisionData();
    m_hitDist2 = 0.0f;
    m_hitEdge = -1;
    int a = m_collisionType, b = other->m_collisionType;
    if (a == COLLISION_CYLINDER && b == COLLISION_CYLINDER) {
        if (!withHeight) return true;
        // Strict comparisons: cylinders that merely touch top to bottom do not collide, whereas
        // the box height tests count touching as contact.
        return m_pos->z < other->m_pos->z + other->m_size->z && other->m_pos->z < m_pos->z + m_size->z;
    }
    if (a == COLLISION_CYLINDER && b == COLLISION_BOX) return CheckCylinderAgainstCorners(other->m_corners, withHeight);
    // The cylinder always runs the test, so the hit edge, point and distance are stored in the
    // other entity here.
    if (a == COLLISION_BOX && b == COLLISION_CYLINDER) return other->CheckCylinderAgainstCorners(m_corners, withHeight);
    if (a == COLLISION_BOX && b == COLLISION_BOX) return CheckCornersAgainstCorners(other->m_corners, withHeight);
    return false;
}

bool Entity::CheckCornersAgainstCorners(C3DVector** other, bool withHeight) {
    if (m_corners == nullptr || other == nullptr) return false;
    // A flat box has no computed top ring, so its height cannot be compared.
    if (withHeight && m_collisionType != COLLISION_FLAT_BOX) {
        if (other[4]->z < m_corners[0]->z || m_corners[4]->z < other[0]->z) return false;
    }
    for (int i = 0; i < 4; ++i) {
        if (IsInBaseRing(m_corners, other[i]->x, other[i]->y)) {
            // Here the value is a corner number, of the other box in this loop and of this one in
            // the next.
            m_hitEdge = i;
            return true;
        }
    }
    for (int i = 0; i < 4; ++i) {
        if (IsInBaseRing(other, m_corners[i]->x, m_corners[i]->y)) {
            m_hitEdge = i;
            return true;
        }
    }
    return false;
}

bool Entity::CheckCylinderAgainstCorners(C3DVector** box, bool withHeight) {
    if (box == nullptr) return false;
    float x = m_pos->x, y = m_pos->y;
    if (withHeight) {
        if (box[4]->z < m_pos->z || m_pos->z + m_size->z < box[0]->z) return false;
    }
    int count = 0;
    int mask = 0;
    m_hitDist2 = 9999800320.0f;
    for (int i = 3; i >= 0; --i) {
        float px, py;
        // t is the place of the foot along the edge's line, 0 at corner i and 1 at corner i + 1.
        // Feet more than three edge lengths past either end are dropped.
        float t = Math::GetProjectedPointOnLine(box[i]->x, box[i]->y, box[i + 1]->x, box[i + 1]->y, x, y, &px, &py);
        if (t < -3.0f || t > 4.0f) continue;
        bool onEdge = t >= -0.009f && t <= 1.009f;
        float d2 = Dist2XY(px, py, x, y);
        if (d2 > m_radius2) continue;
        ++count;
        bool hit = onEdge;
        // Near a box corner the foot can miss both edges. It then counts as a hit if the line of a
        // neighbouring edge was also within the radius: for edge 0 the neighbours are bits 1 and
        // 3, for edge 2 only bit 3 has been visited so far.
        if (!onEdge && count > 1 && (mask & ((1 << (i + 1)) | (1 << (i + 3)))) != 0) hit = true;
        mask |= 1 << i;
        // Keeps the nearest edge among those visited; an early return leaves the remaining edges
        // unexamined.
        if (d2 < m_hitDist2) {
            m_hitPointX = px;
            m_hitPointY = py;
            m_hitDist2 = d2;
            m_hitEdge = i;
        }
        if (hit) return true;
    }
    // Catches a centre deep inside a box whose edges are all farther away than the radius.
    return IsInBaseRing(box, x, y);
}

bool Entity::IsColliding(C3DVector* p) {
    if (m_collisionType == COLLISION_NONE) return false;
    if (GetDistanceTo2(p->x, p->y) > m_radius2) return false;
    // The height limits are exclusive for a cylinder but inclusive for the box below.
    if (m_collisionType == COLLISION_CYLINDER) return m_pos->z < p->z && p->z < m_pos->z + m_size->z;
    if (m_collisionType == COLLISION_BOX && m_corners != nullptr) {
        if (p->z < m_corners[0]->z || p->z > m_corners[4]->z) return false;
        return IsInBaseRing(m_corners, p->x, p->y);
    }
    return false;
}

bool Entity::IsColliding(C3DVector* c, float r) {
    if (m_collisionType != COLLISION_BOX || m_corners == nullptr) return false;
    // Only the centre's height is tested; r does not widen the range.
    if (c->z < m_corners[0]->z || c->z > m_corners[4]->z) return false;
    if (IsInBaseRing(m_corners, c->x, c->y)) return true;
    // Bits mark the edges still worth testing. A foot on edge 3 rules out its neighbours 2 and 0,
    // turning 1111 into 1010; a foot that misses edge 3 also misses the parallel edge 1, so that
    // one is dropped instead.
    int mask = 0xF;
    for (int i = 3; i >= 0; --i) {
        if ((mask & (1 << i)) == 0) continue;
        float px = 0.0f, py = 0.0f;
        float t = Math::GetProjectedPointOnSegment(m_corners[i]->x, m_corners[i]->y, m_corners[i + 1]->x,
                                                   m_corners[i + 1]->y, c->x, c->y, &px, &py, false);
        if (t >= 0.0f) {
            if (i > 0) mask &= ~(1 << (i - 1));
            if (i > 2) mask &= ~(1 << (i - 3));
            if (Dist2XY(px, py, c->x, c->y) <= r * r) return true;
        } else if (i > 1) {
            mask &= ~(1 << (i - 2));
        }
    }
    return false;
}

bool Entity::IsColliding(C3DVector* a, C3DVector* b, int) {
    if (m_collisionType == COLLISION_NONE || m_corners == nullptr) return false;
    // The four corners of the upright rectangle spanned by a and b, then its middle: (0, 0) and
    // (4, 2) also give (0, 2), (4, 0) and (2, 1). Height is ignored.
    float xs[4] = {a->x, a->x, b->x, b->x};
    float ys[4] = {a->y, b->y, a->y, b->y};
    for (int i = 0; i < 4; ++i) {
        if (IsInBaseRing(m_corners, xs[i], ys[i])) return true;
    }
    return IsInBaseRing(m_corners, (a->x + b->x) / 2.0f, (a->y + b->y) / 2.0f);
}

bool Entity::IsPointInsideXY(float x, float y) {
    if (m_collisionType == COLLISION_NONE) return false;
    if (GetDistanceTo2(x, y) > m_radius2) return false;
    if (m_collisionType == COLLISION_CYLINDER) return true;
    if (m_collisionType == COLLISION_BOX) return IsInBaseRing(m_corners, x, y);
    return false;
}

// Tests this entity's position only; its own size plays no part.
bool Entity::IsInsideCollisionBox(Entity* box) {
    // A volume without a ring (kind 3 or none) passes on the height test alone.
    if (m_pos->z < box->m_pos->z || m_pos->z > box->m_pos->z + box->m_size->z) return false;
    if (box->m_collisionType == COLLISION_CYLINDER) return box->GetDistanceTo2(m_pos->x, m_pos->y) <= box->m_radius2;
    if (box->m_collisionType == COLLISION_BOX) return IsInBaseRing(box->m_corners, m_pos->x, m_pos->y);
    return true;
}

bool Entity::IsAxisColliding(C3DVector* p) {
    if (m_collisionType == COLLISION_NONE || m_corners == nullptr) return false;
    C3DVector** c = m_corners;
    // Takes corner 0 as the lower limits and corners 1 and 2 as the upper x and y limits, which
    // holds for a box at yaw 0.
    return c[0]->x <= p->x && p->x <= c[1]->x && c[1]->y <= p->y && p->y <= c[2]->y && c[0]->z <= p->z &&
           p->z <= c[4]->z;
}

bool Entity::IsCollidingFastCheck(C3DVector* p, float margin2, float) {
    if (m_collisionType == COLLISION_NONE) return false;
    // The squares are added as they are: 25 and a margin2 of 9 reach the root of 34, about 5.8,
    // not 8.
    return Dist2XY(m_center->x, m_center->y, p->x, p->y) <= m_radius2 + margin2;
}

// Treats the volume as an upright cylinder of m_radius whatever its kind, so no corners are
// needed. The out point may have been written even when the result is false.
bool Entity::IsSegmentColliding(C3DVector const& a, C3DVector const& b, C3DVector& out) {
    if (m_collisionType == COLLISION_NONE) return false;
    float H = m_size->z;
    float R = std::max(m_radius, H / 2.0f);
    C3DVector ab = b - a;
    float L = Math::Sqrt(ab * ab) / 2.0f;
    C3DVector mid = (a + b) * 0.5f;
    C3DVector middle(m_pos->x, m_pos->y, m_pos->z + H / 2.0f);
    C3DVector dm = mid - middle;
    // Coarse rejection: the distance between the two middles against (R + L) squared, L being half
    // the segment's length.
    if (dm * dm > R * R + L * L + 2.0f * L * R) return false;
    float top = m_pos->z + H;
    if (std::min(a.z, b.z) > top || std::max(a.z, b.z) < m_pos->z) return false;

    float da2 = Dist2XY(a.x, a.y, m_pos->x, m_pos->y);
    float db2 = Dist2XY(b.x, b.y, m_pos->x, m_pos->y);
    bool aIn = da2 < m_radius2;
    bool bIn = db2 < m_radius2;
    if (aIn && bIn) {
        out = db2 <= da2 ? b : a;
        return true;
    }
    float hlen = Math::Sqrt(ab.x * ab.x + ab.y * ab.y);
    float ta = 0.0f, tb = 0.0f, ux = 0.0f, uy = 0.0f;
    // A vertical segment has no horizontal direction; both factors stay 0 and the endpoint tests
    // decide.
    if (hlen > 0.0f) {
        ux = ab.x / hlen;
        uy = ab.y / hlen;
        ta = (m_pos->x - a.x) * ux + (m_pos->y - a.y) * uy;
        tb = (m_pos->x - b.x) * ux + (m_pos->y - b.y) * uy;
    }
    // Opposite signs put the closest point between the ends. From (0, 0) to (10, 0) with the
    // entity at (4, 3), ta is 4 and tb is -6, so the foot is (4, 0) at squared distance 9.
    if (ta * tb < 0.0f) {
        out.x = a.x + ux * ta;
        out.y = a.y + uy * ta;
        if (Dist2XY(out.x, out.y, m_pos->x, m_pos->y) >= m_radius2) return false;
        float len = Math::Sqrt(ab * ab);
        // Cannot divide by zero, since the sign test passes only for a segment with horizontal
        // length.
        C3DVector d = ab * (1.0f / len);
        out.z = a.z + d.z * ((*m_pos - a) * d);
        return out.z <= top;
    }
    if (!aIn && !bIn) return false;
    C3DVector const& end = aIn ? a : b;
    if (end.z > top) return false;
    out = end;
    return true;
}

bool Entity::GetCloserPolySegIntersectedWithSeg(C3DVector const& a, C3DVector const& b, int& edge, float& x, float& y) {
    edge = -1;
    if (m_collisionType != COLLISION_BOX || m_corners == nullptr) return false;
    // Starting from the squared length of a to b, a crossing exactly at b is not reported. x and y
    // are written only when an edge is found.
    float best = Dist2XY(a.x, a.y, b.x, b.y);
    for (int i = 3; i >= 0; --i) {
        float px, py;
        if (!Math::GetSegsIntersectingPoint(a.x, a.y, b.x, b.y, m_corners[i]->x, m_corners[i]->y,
                                            m_corners[i + 1]->x, m_corners[i + 1]->y, px, py)) {
            continue;
        }
        float d2 = Dist2XY(px, py, a.x, a.y);
        if (d2 < best) {
            edge = i;
            x = px;
            y = py;
            best = d2;
        }
    }
    return edge != -1;
}
