/*
 * Renders models into a real GL target and checks both the recorded calls and the resulting
 * pixels. The fixture makes one-colour textures directly in GL and exposes them through the game
 * link, so a pixel's colour tells which texture was drawn. Matrices start as identity, so vertex
 * positions are clip-space coordinates unless a test sets a projection. Raw GL calls bypass the
 * wrapper's cache, which is therefore invalidated after them.
 */
#include <gtest/gtest.h>

#include <GLES/gl.h>
#include <memory>

#include "engine/C3DMatrixStack44.h"
#include "engine/C3DRenderObject.h"
#include "engine/GLDispatch.h"
#include "engine/GLObjAnimMgr.h"
#include "engine/GLObjAnimation3D.h"
#include "engine/GLObjModelMgr.h"
#include "engine/GameLink.h"
#include "engine/OGLWrapper.h"
#include "engine/Texture.h"
#include "engine/TextureMgr.h"
#include "support/GLFixture.h"
#include "support/GLRecorder.h"
#include "tests/engine_c3d/C3DFixtures.h"
#include "tests/support/TempDir.h"
#include "tools/datakit/SampleModels.h"

using namespace c3dtest;

namespace {
// The game link is given plain functions, which cannot carry the fixture along, so Textures finds
// the current test's manager through this pointer. It is valid only between SetUp and TearDown.
TextureMgr* s_textures = nullptr;
TextureMgr* Textures() { return s_textures; }
// Milliseconds per frame as reported to the engine. SetUp leaves it alone, so a test that depends
// on it must set it.
int s_frameTime = 0;
int FrameTime() { return s_frameTime; }

// Textures 1 (opaque, red), 2 (alpha and graded alpha), 3 (alpha only), 5 (opaque, green),
// made straight in GL: 2 x 2 texels of one colour.
class Draw : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        OGLInvalidateCache();
        g_gameLink = GameLink{};
        s_textures = &textures;
        g_gameLink.textureMgr = Textures;
        g_gameLink.frameTime = FrameTime;
        Make(1, 255, 0, 0, false, false);
        Make(2, 0, 0, 255, true, true);
        Make(3, 0, 255, 255, true, false);
        Make(5, 0, 255, 0, false, false);
        // GetTexture finds nothing until this has run, so it has to follow the last Make.
        textures.FillIndexBuffer();
        g_gl.MatrixMode(GL_PROJECTION);
        g_gl.LoadIdentity();
        g_gl.MatrixMode(GL_MODELVIEW);
        g_gl.LoadIdentity();
        glViewport(0, 0, 320, 480);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        glDisable(GL_ALPHA_TEST);
        glDisable(GL_CULL_FACE);
        glDisable(GL_FOG);
        // The plain glDisable calls above went past the wrapper. Without this it could take a
        // needed call for a repeat and drop it.
        OGLInvalidateCache();
        EnableTexture2D(true);  // what the materials' shaders do in the game
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        // The engine's own matrix stack is separate from GL's and has to be reset as well.
        g_ModelViewMatrixStack.CurrentMatrix()->SetIdentity();
    }
    void TearDown() override {
        for (GLuint n : names) glDeleteTextures(1, &n);
        textures.ReleaseTextures();
        g_gameLink = GameLink{};
        s_textures = nullptr;
        // This switch is static and would otherwise carry over into the next test.
        C3DRenderMesh::s_renderAllMaterials = false;
        // GL may hand out a deleted name again; a cached binding to the old texture would then
        // suppress the bind of the new one.
        OGLInvalidateCache();
    }
    // The texels are opaque for every id. The alpha and graded flags are set by hand at the end,
    // and it is by them that the render passes sort materials.
    void Make(int id, int r, int g, int b, bool alpha, bool graded) {
        Texture* t = textures.RequestTextureId(id);
        GLuint name = 0;
        glGenTextures(1, &name);
        glBindTexture(GL_TEXTURE_2D, name);
        unsigned char texels[16];
        for (int i = 0; i < 4; ++i) {
            texels[4 * i] = static_cast<unsigned char>(r);
            texels[4 * i + 1] = static_cast<unsigned char>(g);
            texels[4 * i + 2] = static_cast<unsigned char>(b);
            texels[4 * i + 3] = 255;
        }
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
        // The picture has a single level. GL's default minification filter expects mipmaps, and
        // without them the texture would not be usable.
        glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glBindTexture(GL_TEXTURE_2D, 0);
        OGLInvalidateCache();
        t->m_glName = name;
        t->m_hasAlpha = alpha;
        t->m_gradedAlpha = graded;
        names.push_back(name);
    }
    static int ModelViewDepth() {
        GLint d = 0;
        glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &d);
        return d;
    }
    // Allows each channel to be off by up to 7, which leaves room for rounding in the target's
    // colour format.
    static bool Near(Rgba p, int r, int g, int b) { return std::abs(p.r - r) < 8 && std::abs(p.g - g) < 8 && std::abs(p.b - b) < 8; }
    TextureMgr textures;
    std::vector<GLuint> names;
};

// One quad (-1..0 x 0..1 in clip space: the top-left quarter of the target) per material.
dk::Geometry ThreeKinds() {
    dk::Geometry g = OneQuad(1);
    dk::Material a, b;
    a.textureId = 2;
    b.textureId = 3;
    g.materials.push_back(a);
    g.materials.push_back(b);
    dk::Primitive p = g.meshes[0].primitives[0];
    g.meshes[0].primitives.clear();
    // The three primitives cover the same quad and differ only in material, so with depth test and
    // blending off the last one drawn decides the colour.
    for (int m = 0; m < 3; ++m) {
        p.material = m;
        g.meshes[0].primitives.push_back(p);
    }
    g.meshes[0].positions = {-1, 0, 0, 0, 0, 0, 0, 1, 0, -1, 1, 0};
    return g;
}
}

TEST_F(Draw, EachPassDrawsTheGroupsOfItsTextureFormat) {
    std::unique_ptr<C3DResGeom> geom(LoadGeom(dk::GeometryBlock(ThreeKinds())));
    C3DRenderObject ro;
    ro.Init(geom.get(), nullptr);
    GLRecorder rec;
    struct Case {
        bool alpha, graded;
        int bound;  // texture id whose GL name the one draw binds
    } cases[] = {{false, false, 1}, {true, true, 2}, {true, false, 3}};
    for (Case const& c : cases) {
        rec.Clear();
        ro.Render(c.alpha, c.graded);
        EXPECT_EQ(1, rec.Count("DrawElements")) << rec.Dump();
        // With a single draw per pass, the name left on unit 0 is the one that draw used.
        EXPECT_EQ(static_cast<int>(textures.GetTexture(c.bound)->m_glName), g_pTexMapGLID[0]);
    }
    rec.Clear();
    // No texture is graded without having alpha, so this pass has nothing to draw.
    ro.Render(false, true);
    EXPECT_EQ(0, rec.Count("DrawElements"));
    C3DRenderMesh::s_renderAllMaterials = true;
    ro.Render(false, false);
    EXPECT_EQ(3, rec.Count("DrawElements"));
    // The target is 320 x 480 and y counts down from the top, so (80, 120) is the middle of the
    // top-left quarter.
    EXPECT_TRUE(Near(TargetPixel(80, 120), 0, 255, 255));  // the last group drawn: texture 3
}

TEST_F(Draw, AHiddenMeshMakesNoCallAndTheStacksComeBack) {
    std::unique_ptr<C3DResGeom> geom(LoadGeom(dk::GeometryBlock(ThreeKinds())));
    C3DRenderObject ro;
    ro.Init(geom.get(), nullptr);
    int glDepth = ModelViewDepth();
    int ownDepth = g_ModelViewMatrixStack.GetIndex();
    GLRecorder rec;
    ro.HideMesh(0);
    ro.Render(false, false);
    // Not even a matrix call may be recorded, as a hidden mesh is skipped before any state is
    // touched.
    EXPECT_TRUE(rec.Calls().empty()) << rec.Dump();
    EXPECT_TRUE(Near(TargetPixel(80, 120), 0, 0, 0));
    ro.ShowMesh(0);
    // The shift cannot be seen in a one-colour texture. It is there so that the render has a
    // texture matrix to undo.
    ro.SetUVTranslation(0, 0, 0.5f, 0.25f);
    ro.Render(false, false);
    EXPECT_TRUE(Near(TargetPixel(80, 120), 255, 0, 0));
    // glGetFloatv reads the matrix of the active unit, so unit 0 is selected first, forced past
    // the cache.
    SetActiveTextureSlot(0, true);
    GLfloat tm[16];
    glGetFloatv(GL_TEXTURE_MATRIX, tm);
    // In a 4 x 4 matrix stored as 16 values, indices 0, 5, 10 and 15 are the diagonal, so this
    // expects identity.
    for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ((i % 5 == 0) ? 1.0f : 0.0f, tm[i]) << i;
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(GL_MODELVIEW, mode);
    EXPECT_EQ(glDepth, ModelViewDepth());
    EXPECT_EQ(ownDepth, g_ModelViewMatrixStack.GetIndex());
}

TEST_F(Draw, CleanedGeometryStillDrawsAndDefaultShadersFollowTextures) {
    TempProgramDir dir;
    dk::Geometry g = ThreeKinds();
    // An explicit shader (12) is kept, while 0 and -1 both count as unset and are chosen from the
    // texture: 17 for the two with alpha, 7 for the opaque one.
    g.materials[0].shader = 12;
    g.materials[1].shader = 0;
    g.materials[2].shader = -1;
    dk::Geometry opaque = OneQuad(5);
    opaque.materials[0].shader = 0;
    // Moves the quad to 0..1 x -1..0, the bottom-right quarter, away from where the first model
    // would draw.
    opaque.meshes[0].positions = {0, -1, 0, 1, -1, 0, 1, 0, 0, 0, 0, 0};
    dir.WriteBin("models", dk::ModelsArchive({{1, dk::GeometryBlock(g)}, {2, dk::GeometryBlock(opaque)}}));
    GLObjModelMgr models(4);
    models.RequestModel(1);
    models.RequestModel(2);
    models.LoadAll("models", false);
    models.AutoDetectShadersFromTextures();
    EXPECT_EQ(12, models.GetGeometry(1)->m_pMaterials[0].m_shaderId);
    EXPECT_EQ(17, models.GetGeometry(1)->m_pMaterials[1].m_shaderId);
    EXPECT_EQ(17, models.GetGeometry(1)->m_pMaterials[2].m_shaderId);
    EXPECT_EQ(7, models.GetGeometry(2)->m_pMaterials[0].m_shaderId);
    GLObjAnimation3D a(&models, nullptr);
    a.Load(2, true);
    // Runs after Load and before Render, so the draw below shows that the object does not need
    // what the clean-up releases.
    models.CleanDuplicateGeom();
    a.m_ownTransform = false;
    int depth = g_ModelViewMatrixStack.GetIndex();
    EXPECT_EQ(1, a.Render(false, false, nullptr, false));
    EXPECT_EQ(depth, g_ModelViewMatrixStack.GetIndex());
    EXPECT_TRUE(Near(TargetPixel(240, 360), 0, 255, 0));  // bottom-right quarter
}

TEST_F(Draw, ASampleModelShowsInPlaceAndMovesWithItsAnimation) {
    using namespace datakit::sample;
    TempProgramDir dir;
    dir.WriteBin("models", ModelsArchive());
    dir.WriteBin("modelsanims", ModelAnimsArchive());
    GLObjModelMgr models(8);
    GLObjAnimMgr anims;
    models.RequestModel(kCrateModel);
    anims.RequestAnim(kCrateSlideAnim, kCrateModel);
    // Models come first, because loading the animations is given the model manager to work with.
    models.LoadAll("models", false);
    anims.LoadAll("modelsanims", &models);
    models.AutoDetectShadersFromTextures();
    GLObjAnimation3D crate(&models, &anims);
    crate.Load(kCrateModel, true);
    ASSERT_EQ(1, crate.m_numAnims);
    models.CleanDuplicateGeom();
    // The crate's own texture id is not among those the fixture makes, so it is swapped for one
    // that is.
    EXPECT_TRUE(crate.m_pRenderObject->ReplaceTextureId(kCrateTexture, 1, -1));  // red, opaque
    C3DVector where(0, 0, 0);
    crate.m_pAnimPos = &where;
    // One unit per pixel, looking down on the xy plane, origin at the target's centre.
    g_gl.MatrixMode(GL_PROJECTION);
    glOrthof(-160, 160, -240, 240, -1000, 1000);
    g_gl.MatrixMode(GL_MODELVIEW);
    crate.SetAnim(kCrateSlideAnim, 0);
    crate.Render(false, false, nullptr, false);
    EXPECT_GT(TargetPixel(160, 240).r, 100) << "the crate at the origin";
    EXPECT_EQ(0, TargetPixel(240, 240).r);  // 80 units to the right: empty
    // Update learns the time step through the game link's frameTime, so this must be set before
    // the loop.
    s_frameTime = 50;
    for (int i = 0; i < 10; ++i) crate.Update(1.0f, true);  // 500 ms: slid 50 units
    // Without clearing, the crate's first picture would remain and the check left of the origin
    // would see it.
    glClear(GL_COLOR_BUFFER_BIT);
    crate.Render(false, false, nullptr, false);
    // x = 240 is 80 units right of the centre, empty in the first picture and covered once the
    // crate has slid.
    EXPECT_GT(TargetPixel(240, 240).r, 100);
    EXPECT_EQ(0, TargetPixel(115, 240).r);  // 45 units left of the origin: empty now
    g_gl.MatrixMode(GL_PROJECTION);
    g_gl.LoadIdentity();
    g_gl.MatrixMode(GL_MODELVIEW);
}
