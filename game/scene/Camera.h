#pragma once

#include "engine/C3DVector.h"

// MINIMAL FORM — a camera as far as the sound code reads it: the position of its scene
// node (when it has one) and its camera matrix (column-major, 16 floats). The issue that
// builds the cameras replaces this file.
class Camera {
public:
    Camera() : m_hasNode(false), m_nodePos(), m_matrix() {}

    bool m_hasNode;
    C3DVector m_nodePos;
    float m_matrix[16];
    bool m_frameFlag = false;  // set after each update, cleared after each drawn frame
};
