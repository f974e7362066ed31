/*
 * Push and pop keep m_index within 0 to kDepth - 1; the tests after the asserts still refuse the
 * move where NDEBUG removes the asserts.
 */
#include "engine/C3DMatrixStack44.h"

#include <cassert>

C3DMatrixStack44 g_ModelViewMatrixStack;

C3DMatrix44* C3DMatrixStack44::PushMatrix() {
    assert(m_index + 1 < kDepth);
    if (m_index + 1 >= kDepth) {
        return &m_matrices[m_index];
    }
    m_matrices[m_index + 1] = m_matrices[m_index];
    ++m_index;
    return &m_matrices[m_index];
}

C3DMatrix44* C3DMatrixStack44::PopMatrix() {
    assert(m_index > 0);
    if (m_index <= 0) {
        return &m_matrices[0];
    }
    --m_index;
    return &m_matrices[m_index];
}
