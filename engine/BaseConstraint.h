#pragma once

#include "engine/C3DVector.h"

// A movement constraint that keeps a ground position on some shape; x and y only,
// heights are carried along. Plain value objects, no allocation.
class BaseConstraint {
public:
    BaseConstraint() : m_reserved(0), m_entityIdx(-1) {}
    virtual ~BaseConstraint() {}

    // Moves pos by speed towards angle (degrees) as the constraint allows. Returns -1 when
    // the move would pass the constraint's start, 1 its end, else 0; with stopAtEnds such
    // a move is not made (out = pos).
    virtual int MoveWithConstraint(C3DVector const& pos, float angle, float speed, C3DVector& out,
                                   bool stopAtEnds) = 0;
    // The point of the constraint nearest to pos.
    virtual void SnapToConstraint(C3DVector const& pos, C3DVector& out) = 0;
    // The level entity the constraint belongs to (-1 none).
    virtual void AttachToEntity(int index) { m_entityIdx = index; }

    int m_reserved;   // 0; kept and copied, nothing reads it
    int m_entityIdx;  // level entity index, -1 none
};
