/*
 * Ties a moving position to a straight ground segment: the point is projected in x-y onto the
 * segment's direction, and the distance along it drives both snapping and the end tests. Set comes
 * first, since it fixes the direction and the reference ends. Later trimming or stretching moves
 * the working ends along that direction and refreshes the length.
 */
#include "engine/SegmentConstraint.h"

#include "engine/Math.h"

namespace {

inline C3DVector Direction(float degrees) {
    C3DVector u;
    u.SetAngle2D(degrees);
    return u;
}

inline float GroundDot(C3DVector const& a, C3DVector const& b) { return a.x * b.x + a.y * b.y; }

}

void SegmentConstraint::Set(C3DVector const& start, C3DVector const& end, float side) {
    m_start = start;
    m_refStart = start;
    m_end = end;
    m_refEnd = end;
    m_angle = Math::Atan2(end.x - start.x, end.y - start.y);
    UpdateLength();
    m_sideOffset = side;
}

void SegmentConstraint::UpdateLength() {
    m_length = Math::GetDistance(m_start.x, m_start.y, m_end.x, m_end.y);
}

void SegmentConstraint::SnapToConstraint(C3DVector const& pos, C3DVector& out) {
    C3DVector u = Direction(m_angle);
    float t = GroundDot(pos - m_start, u);
    // With length 10, a projection of 14 becomes 10, the end point. The side offset is added after
    // the clamp, so it never shifts the place along the segment.
    if (t > m_length) t = m_length;
    if (t < 0.0f) t = 0.0f;
    out = m_start + u * t;
    out += Direction(m_angle - 90.0f) * m_sideOffset;
}

int SegmentConstraint::MoveWithConstraint(C3DVector const& pos, float angle, float speed, C3DVector& out,
                                          bool stopAtEnds) {
    out = pos;
    C3DVector u = Direction(m_angle);
    float t = GroundDot(pos - m_start, u);
    float step = GroundDot(Direction(angle), u) * speed;
    int result = 0;
    // The sign of step matters: a position already past an end may walk back in without being
    // reported. Length 10, t 12 and step -1 give 0, and the move is made.
    if (step < 0.0f && t + step < 0.0f) {
        result = -1;
    } else if (step > 0.0f && t + step > m_length) {
        result = 1;
    }
    // A refused move is dropped whole, not shortened to reach the end: at t 9.5 with step 1 and
    // length 10, out stays at pos.
    if (result == 0 || !stopAtEnds) {
        out += u * step;
    }
    return result;
}

void SegmentConstraint::ResetExpand() {
    m_start = m_refStart;
    m_end = m_refEnd;
    UpdateLength();
}

// Distances are taken from the reference ends, so repeated calls on one end do not add up. For a
// segment 0..10 and p 3 from the start, Cut puts the start at 3 (length 7) and Expand at -3
// (length 13). A tie picks the start.
void SegmentConstraint::MoveNearerEnd(C3DVector const& p, bool inwards) {
    C3DVector u = Direction(m_angle);
    float toStart = Math::GetDistance(p.x, p.y, m_refStart.x, m_refStart.y);
    float toEnd = Math::GetDistance(p.x, p.y, m_refEnd.x, m_refEnd.y);
    if (toStart <= toEnd) {
        float by = inwards ? toStart : -toStart;
        float room = GroundDot(m_end - m_refStart, u);  // where the other end lies
        if (inwards && by > room) by = room;
        m_start = m_refStart + u * by;
    } else {
        float by = inwards ? toEnd : -toEnd;
        float room = GroundDot(m_refEnd - m_start, u);
        if (inwards && by > room) by = room;
        m_end = m_refEnd - u * by;
    }
    UpdateLength();
}

void SegmentConstraint::Cut(C3DVector& p) { MoveNearerEnd(p, true); }

void SegmentConstraint::Expand(C3DVector& p) { MoveNearerEnd(p, false); }
