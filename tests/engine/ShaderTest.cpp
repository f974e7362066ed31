/*
 * Feeds shader tables to the manager and judges it by the GL calls that come out. Definitions are
 * turned into file bytes, loaded from memory and applied by number, while a recorder lists the
 * calls for counting. Repeated state can be held back twice, by the manager's current number and
 * by the GL wrapper's cache, so tests that expect a call must first put both in a known state.
 * Clearing the recorder just before the step under test keeps earlier calls out of the counts.
 */
#include <gtest/gtest.h>

#include "engine/GLDispatch.h"
#include "engine/GameLink.h"
#include "engine/OGLWrapper.h"
#include "engine/Shader.h"
#include "engine/ShaderMgr.h"
#include "support/GLFixture.h"
#include "support/GLRecorder.h"
#include "support/TempDir.h"
#include "tools/datakit/formats/GfxWriters.h"

namespace {

// One stage in GL_COMBINE mode with the given functions; its sources and operands keep the
// defaults of the definition.
datakit::ShaderDef CombineShader(int combineRGB, int combineAlpha) {
    datakit::ShaderDef d;
    datakit::ShaderStageDef s;
    s.mode = GL_COMBINE;
    s.combineRGB = combineRGB;
    s.combineAlpha = combineAlpha;
    d.stages.push_back(s);
    return d;
}

// Googletest builds a new fixture for each test, so the manager starts with an empty table every
// time.
class Shaders : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        // State cached by an earlier test could otherwise swallow calls that this one counts.
        OGLInvalidateCache();
        g_gameLink = GameLink{};
        rec.Clear();
    }
    // Returns the loader's own result, 0 on success. The bytes are kept in a member, so they
    // outlive the call until the next Load replaces them.
    int Load(std::vector<datakit::ShaderDef> const& defs) {
        bytes = datakit::ShaderData(defs);
        return mgr.LoadShadersFromMemory(bytes.data(), (int)bytes.size());
    }
    GLRecorder rec;
    ShaderMgr mgr;
    datakit::Bytes bytes;
};

}

TEST_F(Shaders, InitLoadsTheFileAndAMissingFileAnswersMinusOne) {
    TempProgramDir dir;
    // The directory is still empty here; the failed attempt must not stop the same manager from
    // loading the file later.
    EXPECT_EQ(-1, mgr.InitShaders());
    EXPECT_EQ(0, mgr.GetShaderCount());
    dir.WriteBin("shader_data", datakit::ShaderData(datakit::StandardShaders()));
    EXPECT_EQ(0, mgr.InitShaders());
    EXPECT_EQ(40, mgr.GetShaderCount());
    ASSERT_NE(nullptr, mgr.GetShader(24));
    EXPECT_EQ(0, mgr.GetShader(24)->m_stageCount);
    EXPECT_EQ(1, mgr.GetShader(32)->m_stages[0].m_hasConstColor);
}

TEST_F(Shaders, SetShaderAppliesOnlyOnAChangeOfNumber) {
    datakit::ShaderDef blended;
    blended.blendType = 1;
    blended.blendSrc = GL_SRC_ALPHA;
    blended.blendDst = GL_ONE_MINUS_SRC_ALPHA;
    blended.stages.push_back(datakit::ShaderStageDef());
    // Six equal shaders take numbers 0 to 5, making 5 the last valid number and 6 the first one
    // past the table.
    ASSERT_EQ(0, Load(std::vector<datakit::ShaderDef>(6, blended)));
    rec.Clear();
    mgr.SetShader(5);
    size_t first = rec.Calls().size();
    EXPECT_GT(first, 0u);
    EXPECT_EQ(1, rec.Count("BlendFunc"));
    mgr.SetShader(5);
    EXPECT_EQ(first, rec.Calls().size());
    // Makes the manager forget that 5 is current, so asking for 5 again is a change. The recorder
    // is not cleared, hence a total of 2 below.
    mgr.Reset();
    OGLInvalidateCache();  // so that the second application reaches GL again
    mgr.SetShader(5);
    EXPECT_EQ(2, rec.Count("BlendFunc"));
    EXPECT_EQ(5, mgr.GetShaderIdx());

    // Numbers outside the table are ignored.
    rec.Clear();
    mgr.SetShader(6);
    mgr.SetShader(-2);
    EXPECT_TRUE(rec.Calls().empty());
    EXPECT_EQ(nullptr, mgr.GetShader(6));
    EXPECT_EQ(5, mgr.GetShaderIdx());
}

TEST_F(Shaders, StageWithTextureMap255LeavesItsUnitAlone) {
    datakit::ShaderDef two;
    two.stages.push_back(datakit::ShaderStageDef());
    two.stages.push_back(datakit::ShaderStageDef());
    // A texture map of 255 marks the stage as unused: neither its unit is selected nor its mode
    // set.
    two.stages[1].texMap = 255;
    two.stages[1].mode = GL_ADD;
    ASSERT_EQ(0, Load({two}));
    rec.Clear();
    mgr.SetShader(0);
    EXPECT_EQ(0, rec.Count("ActiveTexture 1")) << rec.Dump();
    EXPECT_EQ(0, rec.Count("TexEnvi 0x2200 0x104"));  // GL_ADD never set
    // Stage 0 still sets its default mode, GL_MODULATE (0x2100).
    EXPECT_EQ(1, rec.Count("TexEnvi 0x2200 0x2100"));
}

// GL_REPLACE reads only argument 0, whereas GL_INTERPOLATE computes Arg0 * Arg2 + Arg1 * (1 -
// Arg2) and so needs all three sources and operands.
TEST_F(Shaders, ReplaceSetsOneSourceAndInterpolateAllThree) {
    ASSERT_EQ(0, Load({CombineShader(GL_REPLACE, GL_REPLACE), CombineShader(GL_INTERPOLATE, GL_INTERPOLATE)}));
    rec.Clear();
    mgr.SetShader(0);
    EXPECT_EQ(1, rec.Count("TexEnvi 0x8580"));  // SRC0_RGB
    EXPECT_EQ(0, rec.Count("TexEnvi 0x8581"));  // SRC1_RGB
    EXPECT_EQ(0, rec.Count("TexEnvi 0x8582"));  // SRC2_RGB
    EXPECT_EQ(0, rec.Count("TexEnvi 0x8589"));  // SRC1_ALPHA
    rec.Clear();
    mgr.SetShader(1);
    EXPECT_EQ(1, rec.Count("TexEnvi 0x8581"));
    EXPECT_EQ(1, rec.Count("TexEnvi 0x8582"));
    EXPECT_EQ(1, rec.Count("TexEnvi 0x8592"));  // OPERAND2_RGB
    EXPECT_EQ(1, rec.Count("TexEnvi 0x858a"));  // SRC2_ALPHA
    EXPECT_EQ(1, rec.Count("TexEnvi 0x859a"));  // OPERAND2_ALPHA
    // Reads the value back from GL itself, showing that the recorded calls also took effect.
    GLint combine = 0;
    glGetTexEnviv(GL_TEXTURE_ENV, GL_COMBINE_RGB, &combine);
    EXPECT_EQ(GL_INTERPOLATE, combine);
}

TEST_F(Shaders, ShaderWithoutStagesTurnsTexturingOff) {
    ASSERT_EQ(0, Load({datakit::ShaderDef()}));
    // Texturing must be on beforehand, or there would be no change for the wrapper to pass on as a
    // Disable.
    EnableTexture2D(true);
    rec.Clear();
    mgr.SetShader(0);
    EXPECT_TRUE(rec.Has("Disable 0xde1")) << rec.Dump();
    EXPECT_FALSE(g_bTextureEnabled);
}

// A result of -1 means that the count itself was refused, -2 that the count passed but a shader
// record did not.
TEST_F(Shaders, MalformedFilesAreRefusedAndLeaveTheTableEmpty) {
    datakit::Bytes good = datakit::ShaderData({datakit::ShaderDef(), CombineShader(GL_MODULATE, GL_MODULATE)});
    struct Case {
        char const* name;
        datakit::Bytes bytes;
        int result;
    };
    // The count still says two shaders, but the last record is three bytes short.
    datakit::Bytes truncated(good.begin(), good.end() - 3);
    datakit::Bytes hugeCount = good;
    // The count is a little-endian 32-bit number at the start, so byte 3 is its highest: 2 becomes
    // 0x10000002, and 0x80 there sets the sign bit.
    hugeCount[3] = 0x10;  // count 0x10000002
    datakit::Bytes negative = good;
    negative[3] = 0x80;
    datakit::ShaderDef three;
    three.stages.resize(3);
    datakit::Bytes tooManyStages = datakit::ShaderData({three});
    Case cases[] = {
        {"truncated", truncated, -2},
        {"count beyond the data", hugeCount, -1},
        {"negative count", negative, -1},
        {"three stages", tooManyStages, -2},
        {"empty", datakit::Bytes(), -1},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        // Loads two good shaders first, so an empty table afterwards proves that the refused load
        // cleared it.
        ASSERT_EQ(0, mgr.LoadShadersFromMemory(good.data(), (int)good.size()));
        EXPECT_EQ(c.result, mgr.LoadShadersFromMemory(c.bytes.data(), (int)c.bytes.size()));
        EXPECT_EQ(0, mgr.GetShaderCount());
        EXPECT_EQ(nullptr, mgr.GetShader(0));
    }
}

TEST_F(Shaders, ConstantColourOnlyWhereStageZeroHasOne) {
    datakit::ShaderDef tinted = CombineShader(GL_MODULATE, GL_MODULATE);
    tinted.stages[0].hasConst = true;
    ASSERT_EQ(0, Load({tinted, CombineShader(GL_MODULATE, GL_MODULATE)}));
    rec.Clear();
    // Colour is set and sent on the shader object directly, with no SetShader; without a constant
    // colour in stage 0 the same two calls reach GL with nothing.
    mgr.GetShader(0)->SetConstantColor(1, 0, 0, 1);
    mgr.GetShader(0)->ApplyConstantColor();
    EXPECT_TRUE(rec.Has("TexEnvfv 0x2201 1.000 0.000 0.000 1.000"));
    rec.Clear();
    mgr.GetShader(1)->SetConstantColor(1, 0, 0, 1);
    mgr.GetShader(1)->ApplyConstantColor();
    EXPECT_TRUE(rec.Calls().empty());
}
