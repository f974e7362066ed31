/*
 * Turns a stored description of fixed-function state into OpenGL calls. Set pushes depth,
 * blending, alpha test, colour and culling, then lets the texture stages program their units;
 * ClearOGLWrapper puts a neutral state in place instead. The constant colour of stage 0 can be
 * changed afterwards and sent alone, without applying the whole shader again.
 */
#include "engine/Shader.h"

#include "engine/GLDispatch.h"
#include "engine/OGLWrapper.h"

// These match OpenGL's own initial texture environment values. They stay in place for a stage
// whose record has no combine block.
TexEnvCombine::TexEnvCombine()
    : m_mode(GL_MODULATE), m_combineRGB(GL_MODULATE), m_combineAlpha(GL_MODULATE),
      m_srcRGB{GL_TEXTURE, GL_PREVIOUS, GL_CONSTANT},
      m_srcAlpha{GL_TEXTURE, GL_PREVIOUS, GL_CONSTANT},
      m_operandRGB{GL_SRC_COLOR, GL_SRC_COLOR, GL_SRC_ALPHA},
      m_operandAlpha{GL_SRC_ALPHA, GL_SRC_ALPHA, GL_SRC_ALPHA},
      m_scaleRGB(1.0f), m_scaleAlpha(1.0f), m_hasConstColor(false), m_texMap(0), m_texCoord(0) {}

// Only records the values; they reach OpenGL when Apply runs with m_mode at GL_COMBINE.
void TexEnvCombine::ColorOp(int func, int src0, int op0, int src1, int op1, int src2, int op2, float scale) {
    m_combineRGB = func;
    m_srcRGB[0] = src0; m_operandRGB[0] = op0;
    m_srcRGB[1] = src1; m_operandRGB[1] = op1;
    m_srcRGB[2] = src2; m_operandRGB[2] = op2;
    m_scaleRGB = scale;
}

void TexEnvCombine::AlphaOp(int func, int src0, int op0, int src1, int op1, int src2, int op2, float scale) {
    m_combineAlpha = func;
    m_srcAlpha[0] = src0; m_operandAlpha[0] = op0;
    m_srcAlpha[1] = src1; m_operandAlpha[1] = op1;
    m_srcAlpha[2] = src2; m_operandAlpha[2] = op2;
    m_scaleAlpha = scale;
}

void TexEnvCombine::Apply(int unit) {
    // A skipped stage returns before selecting its unit, so that unit keeps whatever state it had.
    if (m_texMap == 255) {
        return;
    }
    // Texture environment calls act on the active unit, so the unit has to be selected before any
    // of them.
    SetActiveTextureSlot(unit, unit == 1);
    SetTexEnvMode(unit, m_mode, false);
    if (m_mode == GL_COMBINE) {
        g_gl.TexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, m_combineRGB);
        g_gl.TexEnvi(GL_TEXTURE_ENV, GL_SRC0_RGB, m_srcRGB[0]);
        g_gl.TexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_RGB, m_operandRGB[0]);
        // The argument count follows the function: GL_REPLACE reads source 0, GL_INTERPOLATE reads
        // all three, and the others handled here get two. Unused sources are not sent.
        if (m_combineRGB != GL_REPLACE) {
            g_gl.TexEnvi(GL_TEXTURE_ENV, GL_SRC1_RGB, m_srcRGB[1]);
            g_gl.TexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_RGB, m_operandRGB[1]);
        }
        if (m_combineRGB == GL_INTERPOLATE) {
            g_gl.TexEnvi(GL_TEXTURE_ENV, GL_SRC2_RGB, m_srcRGB[2]);
            g_gl.TexEnvi(GL_TEXTURE_ENV, GL_OPERAND2_RGB, m_operandRGB[2]);
        }
        // GL_DOT3_RGBA writes its result to alpha as well, so OpenGL ignores the alpha combiner
        // and its setup is left out.
        if (m_combineRGB != GL_DOT3_RGBA) {
            g_gl.TexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, m_combineAlpha);
            g_gl.TexEnvi(GL_TEXTURE_ENV, GL_SRC0_ALPHA, m_srcAlpha[0]);
            g_gl.TexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_ALPHA, m_operandAlpha[0]);
            if (m_combineAlpha != GL_REPLACE) {
                g_gl.TexEnvi(GL_TEXTURE_ENV, GL_SRC1_ALPHA, m_srcAlpha[1]);
                g_gl.TexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_ALPHA, m_operandAlpha[1]);
            }
            if (m_combineAlpha == GL_INTERPOLATE) {
                g_gl.TexEnvi(GL_TEXTURE_ENV, GL_SRC2_ALPHA, m_srcAlpha[2]);
                g_gl.TexEnvi(GL_TEXTURE_ENV, GL_OPERAND2_ALPHA, m_operandAlpha[2]);
            }
        }
    }
    // Stands outside the combine test because other modes, such as GL_BLEND, read this colour too.
    if (m_hasConstColor) {
        g_gl.TexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, m_constColor.ptr());
    }
}

Shader::Shader()
    : m_index(0), m_cullMode(0), m_vertexColors(false), m_hasColor(false), m_depthEnable(0),
      m_depthFunc(0), m_depthWrite(0), m_alphaFunc(0), m_alphaRef(0), m_blendType(0),
      m_blendSrc(0), m_blendDst(0), m_unused(0), m_material(nullptr), m_stageCount(0),
      m_stages(nullptr) {}

// The shader owns both its stages and its material, which is why deleting a partly loaded shader
// releases whatever it had read.
Shader::~Shader() {
    delete[] m_stages;
    delete m_material;
}

void Shader::Set() {
    SetDepthTest(m_depthEnable, m_depthFunc, m_depthWrite, false);
    SetBlending(m_blendType, m_blendSrc, m_blendDst, false);
    SetAlphaTest(m_alphaFunc, (unsigned char)m_alphaRef, false);
    // OpenGL's current colour persists between draws. Without vertex colours or a colour of its
    // own, a shader must therefore reset it to white, or the previous shader's colour would tint
    // it.
    if (!m_vertexColors) {
        OGLSetColorClientState(false, false);
        if (!m_hasColor) {
            OGLSetColor(1.0f, 1.0f, 1.0f, 1.0f, false);
        }
    }
    if (m_hasColor) {
        OGLSetColor(m_color.r, m_color.g, m_color.b, m_color.a, false);
    }
    SetCulling(m_cullMode, false);
    if (m_stageCount > 0 && m_stages != nullptr) {
        for (int i = 0; i < m_stageCount; ++i) {
            m_stages[i].Apply(i);
        }
        // Stage 1 may have left unit 1 active, so unit 0 is selected again for the calls that
        // follow, ApplyConstantColor among them.
        if (m_stageCount >= 2) {
            SetActiveTextureSlot(0, false);
        }
    } else {
        DisableTexMap(0);
    }
}

// Reads no member, so a default-built shader will do. Unit 1 is handled before unit 0 so that unit
// 0 ends up active.
void Shader::ClearOGLWrapper(bool force) {
    SetDepthTest(1, GL_LEQUAL, 1, force);
    SetBlending(0, GL_ONE, GL_ZERO, force);
    SetAlphaTest(GL_ALWAYS, 0, force);
    SetCulling(2, force);
    OGLSetColorClientState(false, force);
    g_gl.Disable(GL_LIGHTING);
    SetActiveTextureSlot(1, false);
    SetTexEnvMode(1, GL_REPLACE, force);
    SetActiveTextureSlot(0, false);
    SetTexEnvMode(0, GL_REPLACE, force);
}

// Stores the colour without sending it, and does not turn m_hasConstColor on. ShaderMgr::SetShader
// does nothing when the number is unchanged, so a new colour for the shader in use needs
// ApplyConstantColor.
void Shader::SetConstantColor(float r, float g, float b, float a) {
    if (m_stageCount == 0 || m_stages == nullptr) {
        return;
    }
    m_stages[0].m_constColor.set(r, g, b, a);
}

void Shader::ApplyConstantColor() {
    if (m_stageCount == 0 || m_stages == nullptr) {
        return;
    }
    if (m_stages[0].m_hasConstColor) {
        g_gl.TexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, m_stages[0].m_constColor.ptr());
    }
}

// An invalid stage or a map number too high falls back to the last of count maps: map 3 with count
// 2 gives 1, and the skip value 255 does the same. With count 0 the result is -1.
int Shader::GetTexMap(int stage, int count) const {
    if (stage < 0 || stage >= m_stageCount || m_stages == nullptr) {
        return count - 1;
    }
    int map = m_stages[stage].m_texMap;
    return map < count ? map : count - 1;
}

// Unlike GetTexMap there is no fallback to the last entry: set 1 with count 1 gives -1.
int Shader::GetTexCoord(int stage, int count) const {
    if (stage < 0 || stage >= m_stageCount || m_stages == nullptr) {
        return -1;
    }
    int set = m_stages[stage].m_texCoord;
    return set < count ? set : -1;
}

// Uses the material passed in, not m_material, and Set does not call it.
void Shader::SetMaterial(Material* material) {
    if (material == nullptr) {
        return;
    }
    GLenum face = (GLenum)material->face;
    g_gl.Materialfv(face, GL_AMBIENT, material->ambient.ptr());
    g_gl.Materialfv(face, GL_DIFFUSE, material->diffuse.ptr());
    g_gl.Materialfv(face, GL_SPECULAR, material->specular.ptr());
    g_gl.Materialfv(face, GL_EMISSION, material->emission.ptr());
    g_gl.Materialf(face, GL_SHININESS, (float)material->shininess);
}
