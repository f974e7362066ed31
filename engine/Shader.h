#pragma once

class DataStream;
class BoundedReader;
class CMatrix;

// Colour of four floats 0..1.
class KColor {
public:
    KColor() : r(0.0f), g(0.0f), b(0.0f), a(0.0f) {}
    void set(float ar, float ag, float ab, float aa) { r = ar; g = ag; b = ab; a = aa; }
    float* ptr() { return &r; }

    float r, g, b, a;
};

// Material colours read with a shader record; kept, not applied by the shader itself.
struct Material {
    int face;  // GL_FRONT, GL_BACK or GL_FRONT_AND_BACK
    KColor ambient, diffuse, specular, emission;
    unsigned char shininess;
};

// One texture stage of a shader; stage i drives texture unit i.
class TexEnvCombine {
public:
    TexEnvCombine();

    void Apply(int unit);
    // Reads one stage record; false when the record is cut short.
    bool Load(BoundedReader& in);
    void ColorOp(int func, int src0, int op0, int src1, int op1, int src2, int op2, float scale);
    void AlphaOp(int func, int src0, int op0, int src1, int op1, int src2, int op2, float scale);

    int m_mode;
    int m_combineRGB, m_combineAlpha;
    int m_srcRGB[3];
    int m_srcAlpha[3];
    int m_operandRGB[3];
    int m_operandAlpha[3];
    float m_scaleRGB, m_scaleAlpha;
    bool m_hasConstColor;
    KColor m_constColor;
    unsigned char m_texMap;  // 255: the stage is skipped
    unsigned char m_texCoord;
};

// A numbered bundle of fixed-function state: depth, blending, alpha test, culling, a
// constant vertex colour and up to two texture stages. Applied through the GL state cache.
class Shader {
public:
    Shader();
    ~Shader();

    enum { kMaxStages = 2 };

    // Reads one record; false (and the shader left without stages) when it is cut short
    // or names more stages than a shader can have.
    bool Load(BoundedReader& in);
    void Set();
    void ClearOGLWrapper(bool force);
    void SetConstantColor(float r, float g, float b, float a);
    void ApplyConstantColor();
    int GetTexMapNum() const { return m_stageCount; }
    int GetTexMap(int stage, int count) const;
    int GetTexCoord(int stage, int count) const;
    void SetPaletteMtx(int, CMatrix*) {}
    void SetMaterial(Material* material);

    int m_index;
    short m_cullMode;
    bool m_vertexColors;
    bool m_hasColor;
    KColor m_color;
    int m_depthEnable, m_depthFunc, m_depthWrite;
    int m_alphaFunc, m_alphaRef;
    int m_blendType, m_blendSrc, m_blendDst;
    int m_unused;
    Material* m_material;
    unsigned char m_stageCount;
    TexEnvCombine* m_stages;
};
