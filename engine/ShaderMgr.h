#pragma once

class BoundedReader;
class Shader;

// The shader table, loaded once at boot from "shader_data" (a member of the game object).
// Every draw selects its fixed-function state by number through SetShader, which applies
// only on a change of number. Numbers outside the loaded table are ignored.
class ShaderMgr {
public:
    ShaderMgr();
    ~ShaderMgr();

    // 0, or -1 when "shader_data" cannot be loaded.
    int InitShaders();
    // 0 success; -3 the file cannot be opened; -1 the table cannot be allocated (or the
    // count is impossible); -2 a record is cut short or malformed. A refused file leaves
    // the manager empty.
    int LoadShaders(char const* name);
    // Loads from bytes already in memory (the same layout), with the results above.
    int LoadShadersFromMemory(unsigned char const* data, int size);
    int PrepareShaders() { return 0; }

    void SetShader(int n);
    Shader* GetShader(int n);
    void ClearShader(bool force);
    void Reset();
    int GetShaderIdx() const { return m_currentIndex; }
    int GetShaderCount() const { return m_count; }
    int ValidateShader(int id) const { return id >= 0 && id < m_count ? id : 1; }
    void SetTexGens() {}
    void ClearTexGens() {}

private:
    int Parse(BoundedReader& in);
    void Free();

    Shader* m_shaders;
    int m_count;
    int m_currentIndex;
    Shader* m_current;
};
