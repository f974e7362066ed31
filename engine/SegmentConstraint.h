#pragma once

#include "engine/BaseConstraint.h"

// A position held on the ground segment start-end (a piece of cover), pushed a fixed
// side offset to the right of the direction start -> end so it stays against the wall.
// A plain value: copying copies every field, the base part included.
class SegmentConstraint : public BaseConstraint {
public:
    SegmentConstraint() : m_length(0.0f), m_angle(0.0f), m_sideOffset(0.0f) {}

    void Set(C3DVector const& start, C3DVector const& end, float side);

    // Along the segment only: the part of the move that lies along it. Past an end the
    // move is still made unless stopAtEnds is set (see BaseConstraint).
    int MoveWithConstraint(C3DVector const& pos, float angle, float speed, C3DVector& out,
                           bool stopAtEnds) override;
    // Nearest point of the segment (clamped to its ends), plus the side offset; out.z is
    // the start's height.
    void SnapToConstraint(C3DVector const& pos, C3DVector& out) override;

    // Start and end back to the segment given to Set.
    void ResetExpand();
    // Cut moves the end of the Set segment nearer to p inwards by p's distance from that
    // end (never past the other end); Expand moves it outwards by that distance. The
    // direction is kept.
    void Cut(C3DVector& p);
    void Expand(C3DVector& p);

    C3DVector m_start;
    C3DVector m_end;
    C3DVector m_refStart;  // start as passed to Set
    C3DVector m_refEnd;    // end as passed to Set
    float m_length;        // x-y distance start -> end
    float m_angle;         // direction start -> end, degrees
    float m_sideOffset;    // pushed towards m_angle - 90 degrees

private:
    void UpdateLength();
    void MoveNearerEnd(C3DVector const& p, bool inwards);
};
