/*
 * Keeps an ordered, fixed-size run of segments in one array and forwards movement, snapping and
 * trimming to the current one. Adding and removing shift the array and adjust the current index
 * with it. Running past an end is only reported through the move's result; the caller changes
 * segment with NextSegment.
 */
#include "engine/SegmentPathConstraint.h"

SegmentPathConstraint::SegmentPathConstraint(int capacity)
    : m_segments(nullptr), m_capacity(capacity > 0 ? capacity : 0), m_count(0), m_current(0) {
    if (m_capacity > 0) {
        m_segments = new SegmentConstraint[m_capacity];
    }
}

SegmentPathConstraint::~SegmentPathConstraint() { delete[] m_segments; }

void SegmentPathConstraint::Reset() {
    m_count = 0;
    m_current = 0;
}

// The segment is copied in, reference ends included, so a later Cut, Expand or ResetExpand on the
// path leaves the caller's object alone.
void SegmentPathConstraint::AddSegment(SegmentConstraint& seg, int dir) {
    if (m_capacity <= 0) {
        return;
    }
    if (m_count >= m_capacity) {
        if (dir > 0) {
            // The negated direction selects the side to drop. With capacity 3 and current 2,
            // dropping the first lowers current to 1 and the append below raises it to 2 again,
            // the new segment.
            RemoveSegment(0, -dir);
        } else {
            RemoveSegment(m_count - 1, -dir);  // dir < 0 drops the last; dir = 0 empties
        }
    }
    if (dir < 1) {
        // Runs from the top down so that no segment is overwritten before it has been copied. Slot
        // m_count exists because a full path has just lost at least one segment.
        for (int i = m_count; i > 0; --i) m_segments[i] = m_segments[i - 1];
        m_segments[0] = seg;
        ++m_count;
    } else {
        m_segments[m_count] = seg;
        ++m_count;
        if (m_count > 1) ++m_current;
    }
}

void SegmentPathConstraint::RemoveSegment(int index, int dir) {
    // Dropping from the front renumbers what is left, so current moves down by the same amount:
    // with 5 segments and current 3, index 1 removes two and current becomes 1, still the same
    // segment. If the current one was itself dropped, the first remaining takes over.
    if (dir < 1) {
        if (index < 0 || index >= m_count) return;
        int removed = index + 1;
        for (int i = removed; i < m_count; ++i) m_segments[i - removed] = m_segments[i];
        m_count -= removed;
        m_current -= removed;
        if (m_current < 0) m_current = 0;
    } else {
        // Here index is the new count, so index equal to m_count is valid and keeps everything,
        // while 0 empties the path.
        if (index < 0 || index > m_count) return;
        m_count = index;
        if (m_current >= m_count) m_current = m_count > 0 ? m_count - 1 : 0;
    }
}

bool SegmentPathConstraint::HasSegment(int dir) {
    // On an empty path this compares 0 with -1 and gives false, so NextSegment leaves the index at
    // 0.
    if (dir >= 1) return m_current < m_count - 1;
    if (dir < 0) return m_current > 0;
    return false;
}

void SegmentPathConstraint::NextSegment(int dir) {
    if (dir > 0 && HasSegment(dir)) {
        ++m_current;
    } else if (dir < 0 && HasSegment(dir)) {
        --m_current;
    }
}

int SegmentPathConstraint::MoveWithConstraint(C3DVector const& pos, float angle, float speed,
                                              C3DVector& out, bool stopAtEnds) {
    SegmentConstraint* seg = Current();
    if (seg == nullptr) {
        out = pos;
        return 0;
    }
    return seg->MoveWithConstraint(pos, angle, speed, out, stopAtEnds);
}

void SegmentPathConstraint::SnapToConstraint(C3DVector const& pos, C3DVector& out) {
    SegmentConstraint* seg = Current();
    if (seg == nullptr) {
        out = pos;
        return;
    }
    seg->SnapToConstraint(pos, out);
}

float SegmentPathConstraint::GetSegmentAngle() {
    SegmentConstraint* seg = Current();
    return seg != nullptr ? seg->m_angle : 0.0f;
}

float SegmentPathConstraint::GetSementLength() {
    SegmentConstraint* seg = Current();
    return seg != nullptr ? seg->m_length : 0.0f;
}

int SegmentPathConstraint::GetAttachedEntityIdx() {
    SegmentConstraint* seg = Current();
    return seg != nullptr ? seg->m_entityIdx : -1;
}

void SegmentPathConstraint::ResetExpand() {
    if (SegmentConstraint* seg = Current()) seg->ResetExpand();
}

void SegmentPathConstraint::Cut(C3DVector& p) {
    if (SegmentConstraint* seg = Current()) seg->Cut(p);
}

void SegmentPathConstraint::Expand(C3DVector& p) {
    if (SegmentConstraint* seg = Current()) seg->Expand(p);
}
