#pragma once

#include "engine/SegmentConstraint.h"

// A chain of cover segments the soldier can move through, with one current segment.
// Capacity fixed at construction (one array allocated then, freed by the destructor);
// adding to a full path first drops a segment from the far side of the direction of
// travel (dir > 0 the first, dir < 0 the last, dir = 0 all of them). Not copyable.
// Directions: dir >= 1 towards the end of the chain, dir < 1 (adding) or dir < 0
// (stepping) towards its front.
class SegmentPathConstraint {
public:
    explicit SegmentPathConstraint(int capacity);
    ~SegmentPathConstraint();
    SegmentPathConstraint(SegmentPathConstraint const&) = delete;
    SegmentPathConstraint& operator=(SegmentPathConstraint const&) = delete;

    void Reset();
    // dir >= 1 appends seg (and the current index moves up once the path holds two or
    // more); dir < 1 puts it in front, the current index unchanged. Nothing with no capacity.
    void AddSegment(SegmentConstraint& seg, int dir);
    // dir < 1 drops segments 0..index from the front; dir >= 1 keeps only 0..index-1.
    // An index outside the path does nothing.
    void RemoveSegment(int index, int dir);
    bool HasSegment(int dir);
    void NextSegment(int dir);

    // On the current segment; an empty path leaves the position as it is (result 0).
    int MoveWithConstraint(C3DVector const& pos, float angle, float speed, C3DVector& out,
                           bool stopAtEnds);
    void SnapToConstraint(C3DVector const& pos, C3DVector& out);

    // Of the current segment; 0, 0 and -1 on an empty path.
    float GetSegmentAngle();
    float GetSementLength();
    int GetAttachedEntityIdx();
    void ResetExpand();
    void Cut(C3DVector& p);
    void Expand(C3DVector& p);

    SegmentConstraint* m_segments;  // m_capacity of them
    int m_capacity;
    int m_count;    // in use, 0..m_capacity
    int m_current;  // 0..m_count - 1, 0 when empty

private:
    SegmentConstraint* Current() { return m_count > 0 ? &m_segments[m_current] : nullptr; }
};
