#pragma once

#include "engine/C3DMatrix44.h"

// Software model-view stack of eight matrices (index 0-7); a push copies the top. A push
// past the last level or a pop below the first is refused (the current matrix is
// returned unchanged). Lives for the whole program (g_ModelViewMatrixStack); no heap.
class C3DMatrixStack44 {
public:
    C3DMatrixStack44() : m_index(0) {}
    ~C3DMatrixStack44() {}

    enum { kDepth = 8 };

    C3DMatrix44* PushMatrix();
    C3DMatrix44* PopMatrix();
    C3DMatrix44* CurrentMatrix() { return &m_matrices[m_index]; }
    int GetIndex() const { return m_index; }

private:
    C3DMatrix44 m_matrices[kDepth];
    int m_index;
};

// Object transforms relative to GL's own (camera) model-view matrix.
extern C3DMatrixStack44 g_ModelViewMatrixStack;
