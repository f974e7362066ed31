/*
 * Owns the shader table and remembers which entry is applied, so selecting the same number again
 * costs no state calls. Code that changes this state by other means must call Reset or
 * ClearShader, or the next SetShader with that number is skipped.
 */
#include "engine/ShaderMgr.h"

#include "engine/Shader.h"

ShaderMgr::ShaderMgr() : m_shaders(nullptr), m_count(0), m_currentIndex(-1), m_current(nullptr) {}

ShaderMgr::~ShaderMgr() { Free(); }

void ShaderMgr::Free() {
    delete[] m_shaders;
    m_shaders = nullptr;
    m_count = 0;
    m_currentIndex = -1;
    m_current = nullptr;
}

int ShaderMgr::InitShaders() {
    return LoadShaders("shader_data") < 0 ? -1 : 0;
}

void ShaderMgr::SetShader(int n) {
    if (n == m_currentIndex) {
        return;
    }
    if (n < 0 || n >= m_count) {
        return;  // not in the loaded table
    }
    m_currentIndex = n;
    m_current = &m_shaders[n];
    m_current->m_index = n;
    m_current->Set();
}

Shader* ShaderMgr::GetShader(int n) {
    if (n < 0 || n >= m_count) {
        return nullptr;
    }
    return &m_shaders[n];
}

// Forgets the selection as well, so the next valid SetShader applies in full.
void ShaderMgr::ClearShader(bool force) {
    m_currentIndex = -1;
    m_current = nullptr;
    Shader neutral;
    neutral.ClearOGLWrapper(force);
}

void ShaderMgr::Reset() {
    m_currentIndex = -1;
    m_current = nullptr;
}
