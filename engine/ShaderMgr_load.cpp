/*
 * Builds the shader table from a little-endian byte stream, taken from a file or from memory. Both
 * entry points wrap their source in a bounded reader and hand it to Parse, which loads the records
 * in order; each record loads its own stages. Fields have no tags, so the order of the reads is
 * the format.
 */
#include "engine/GLDispatch.h"
#include "engine/Shader.h"
#include "engine/ShaderFormat.h"
#include "engine/ShaderMgr.h"
#include "platform/BoundedReader.h"
#include "platform/BufferStream.h"
#include "platform/DataStream.h"
#include "platform/FileStream.h"
#include "platform/System.h"

namespace {
// Separate statements fix the byte order, as C++ does not set the order in which call arguments
// are evaluated. Byte 255 gives 1.0 and 51 gives 0.2.
void ReadColour(BoundedReader& in, KColor& c) {
    float r = (float)(in.U8() / 255.0);
    float g = (float)(in.U8() / 255.0);
    float b = (float)(in.U8() / 255.0);
    float a = (float)(in.U8() / 255.0);
    c.set(r, g, b, a);
}
}

bool TexEnvCombine::Load(BoundedReader& in) {
    m_mode = in.S32();
    m_texMap = (unsigned char)in.U8();
    m_texCoord = (unsigned char)in.U8();
    if (m_mode == SHADER_MODE_COMBINE) {
        m_combineRGB = in.S32();
        m_combineAlpha = in.S32();
        for (int& v : m_srcRGB) v = in.S32();
        for (int& v : m_operandRGB) v = in.S32();
        for (int& v : m_srcAlpha) v = in.S32();
        for (int& v : m_operandAlpha) v = in.S32();
    }
    m_scaleRGB = (float)in.U8();
    m_scaleAlpha = (float)in.U8();
    m_hasConstColor = in.U8() != 0;
    if (m_hasConstColor) ReadColour(in, m_constColor);
    // Reads are not checked one by one; the reader's state is tested once at the end.
    return in.Ok();
}

// Expects a newly built shader, as Parse supplies: m_material and m_stages are assigned without
// freeing earlier ones.
bool Shader::Load(BoundedReader& in) {
    m_cullMode = (short)in.U8();
    m_vertexColors = in.U8() != 0;
    m_hasColor = in.U8() != 0;
    if (m_hasColor) ReadColour(in, m_color);
    int stages = in.U8();
    m_depthEnable = in.S32();
    m_depthFunc = in.S32();
    m_depthWrite = in.S32();
    m_alphaFunc = in.S32();
    m_alphaRef = in.S32();
    m_blendType = in.S32();
    m_blendSrc = in.S32();
    m_blendDst = in.S32();
    m_unused = in.U8();
    if (in.U8() != 0) {
        m_material = new Material();
        int face = in.U8();
        // Any face value other than the two named ones becomes GL_FRONT.
        m_material->face = face == SHADER_MATERIAL_BACK ? GL_BACK
                           : face == SHADER_MATERIAL_FRONT_AND_BACK ? GL_FRONT_AND_BACK : GL_FRONT;
        m_material->shininess = (unsigned char)in.U8();
        ReadColour(in, m_material->ambient);
        ReadColour(in, m_material->diffuse);
        ReadColour(in, m_material->specular);
        ReadColour(in, m_material->emission);
    }
    // The stage count is checked before it sizes an array, so a record naming 3 stages is refused
    // here.
    if (!in.Ok() || stages > SHADER_MAX_STAGES) {
        return false;
    }
    if (stages > 0) {
        m_stages = new TexEnvCombine[stages];
        m_stageCount = (unsigned char)stages;
        for (int i = 0; i < stages; ++i) {
            if (!m_stages[i].Load(in)) return false;
        }
    }
    return in.Ok();
}

int ShaderMgr::LoadShaders(char const* name) {
    FileStream file;
    if (!file.Open(name, 1, false)) {
        System::Println("ShaderMgr::LoadShaders: cannot open \"%s\"", name);
        return -3;
    }
    int size = file.Size();
    DataStream ds(file, DataStream::LITTLE_ENDIAN_ORDER);
    BoundedReader in(ds, size);
    int result = Parse(in);
    file.Close();
    return result;
}

int ShaderMgr::LoadShadersFromMemory(unsigned char const* data, int size) {
    static unsigned char s_none = 0;
    // Returns before Parse, so a table loaded earlier stays in place; a failure inside Parse
    // leaves the manager empty.
    if (size < 0 || (data == nullptr && size > 0)) return -3;
    if (data == nullptr) data = &s_none;
    BufferStream bs(1, size, const_cast<unsigned char*>(data));
    DataStream ds(bs, DataStream::LITTLE_ENDIAN_ORDER);
    BoundedReader in(ds, size);
    return Parse(in);
}

int ShaderMgr::Parse(BoundedReader& in) {
    // Frees the old table first, so pointers obtained from GetShader are no longer valid after
    // this.
    Free();
    int count = in.S32();
    // The smallest record is 38 bytes: 4 leading bytes, 8 integers (32) and 2 more bytes. Testing
    // count against that stops a corrupt count from causing a huge allocation.
    if (!in.Ok() || count < 0 || !in.Fits(count, SHADER_MIN_RECORD_SIZE)) {
        System::Println("ShaderMgr::LoadShaders: impossible shader count %d", count);
        return -1;
    }
    Shader* shaders = count > 0 ? new Shader[count] : nullptr;
    for (int i = 0; i < count; ++i) {
        if (!shaders[i].Load(in)) {
            System::Println("ShaderMgr::LoadShaders: shader %d of %d is cut short or malformed", i, count);
            delete[] shaders;
            return -2;
        }
    }
    // The members are set once all records have loaded, so a half-read table is never visible. A
    // count of 0 succeeds with a null table.
    m_shaders = shaders;
    m_count = count;
    return 0;
}
