// Actor drawing: extra transforms, ground brightness, posing and drawing the parts, part
// orientation, and the first-person weapon models.
#include <gtest/gtest.h>

#include <GLES/gl.h>
#include <map>
#include <memory>
#include <vector>

#include "engine/C3DMatrixStack44.h"
#include "engine/C3DRenderObject.h"
#include "engine/C3DResource.h"
#include "engine/GLObjAnimMgr.h"
#include "engine/GLObjAnimation3D.h"
#include "engine/GLObjModelMgr.h"
#include "engine/GameLink.h"
#include "engine/OGLWrapper.h"
#include "engine/Texture.h"
#include "engine/TextureMgr.h"
#include "game/entities/Actor.h"
#include "game/entities/ActorData.h"
#include "game/entities/ActorWeapon.h"
#include "game/scene/Mesh.h"
#include "game/scene/SceneMgr.h"
#include "game/scene/Terrain.h"
#include "tests/engine_c3d/C3DFixtures.h"
#include "tests/support/GLRecorder.h"
#include "tests/support/MainFixture.h"

using namespace c3dtest;

namespace {
const int kBody = 1;    // root pivot at (10, 0, 0), one quad of texture 5, animation 1
const int kWeapon = 2;  // one quad of texture 5
const int kSkin = 5;
const int kOtherSkin = 6;

// The game link takes a plain function for the texture manager, and a plain function cannot reach
// a fixture member, so this pointer carries it across. SetUp points it at the fixture's manager
// and TearDown clears it again.
TextureMgr* s_textures = nullptr;
TextureMgr* Textures() { return s_textures; }

// The pivot carries the same 100 that SetUp gives the animation's root, which is how the key track
// and the geometry come to speak of one pivot. The quad is shifted to span x from -1 to 0 and y
// from 0 to 1.
dk::Geometry Body() {
    dk::Geometry g = OneQuad(kSkin);
    g.pivots[0] = PivotAt(-1, 10.0f, 0.0f, 0.0f, 100);
    g.meshes[0].positions = {-1, 0, 0, 0, 0, 0, 0, 1, 0, -1, 1, 0};
    return g;
}

// A game object with a model manager holding the body and the weapon, textures 5 and 6 in
// GL, and a one-part actor of a one-variant definition.
class ActorDraw : public MainTest {
protected:
    // The order matters: the archives must be on disk and the models requested before LoadAll, and
    // the animation is loaded against the finished model manager because it is bound to kBody.
    void SetUp() override {
        MainTest::SetUp();
        m_dir.WriteBin("models", dk::ModelsArchive({{kBody, dk::GeometryBlock(Body())},
                                                    {kWeapon, dk::GeometryBlock(OneQuad(kSkin))}}));
        dk::Animation a;
        dk::AniPivot root;
        root.id = 100;
        root.flags = 1;
        // Constant keys at (10, 0, 0) hold the root where the geometry already has it, so posing
        // does not shift it and the tests can work out positions from (10, 0, 0) alone.
        root.position = {dk::Constant(10), dk::Constant(0), dk::Constant(0)};
        a.pivots = {root};
        m_dir.WriteBin("modelsanims", dk::AnimationsArchive({{1, dk::AnimationBlock(a)}}));
        models.RequestModel(kBody);
        models.RequestModel(kWeapon);
        models.LoadAll("models", false);
        anims.RequestAnim(1, kBody);
        anims.LoadAll("modelsanims", &models);

        game.reset(new RecordingMain());
        game->m_modelMgr = &models;
        game->m_animMgr = &anims;
        game->m_state = 20;
        // The link is a global that outlives the test, so its old content is kept and put back in
        // TearDown.
        savedLink = g_gameLink;
        s_textures = &textures;
        g_gameLink.textureMgr = Textures;
        MakeTexture(kSkin);
        MakeTexture(kOtherSkin);
        textures.FillIndexBuffer();
        // The GL state cache and the model-view stack are global too. Both are put into a known
        // state here so that bindings or matrices from an earlier test cannot change the result.
        OGLInvalidateCache();
        g_ModelViewMatrixStack.CurrentMatrix()->SetIdentity();

        data.m_templateId = ActorData::TEMPLATE_NPC;
        data.m_variantCount = 1;
        data.m_partCount = 1;
        actor.reset(new Actor());
        actor->m_actorData = &data;
        actor->m_alpha = 1.0f;
        // The number of rows has to agree with m_variantCount; a test that changes one must
        // rebuild the other.
        BuildRows(*actor, 1);
        Actor::ResetExtraTransforms();
    }
    // The part rows go first, while the managers they point to are still alive, and FreeRows
    // leaves a null pointer in the actor before it is destroyed.
    void TearDown() override {
        FreeRows(*actor);
        actor.reset();
        for (GLuint n : names) glDeleteTextures(1, &n);
        textures.ReleaseTextures();
        g_gameLink = savedLink;
        s_textures = nullptr;
        // Both managers are members of the fixture and not heap objects, so the game lets go of
        // them before it is destroyed.
        game->m_modelMgr = nullptr;
        game->m_animMgr = nullptr;
        // A test may hang a scene on the game; where none was made, deleting null does nothing.
        delete game->m_sceneMgr;
        game->m_sceneMgr = nullptr;
        game.reset();
        Actor::ResetExtraTransforms();
        MainTest::TearDown();
    }
    // Registers the id with the manager and gives it a real GL texture of 2 x 2 RGBA texels, 16
    // bytes in all. The GL name is also kept in names, from which TearDown deletes it.
    void MakeTexture(int id) {
        Texture* t = textures.RequestTextureId(id);
        GLuint name = 0;
        glGenTextures(1, &name);
        glBindTexture(GL_TEXTURE_2D, name);
        unsigned char texels[16] = {};
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
        glBindTexture(GL_TEXTURE_2D, 0);
        t->m_glName = name;
        names.push_back(name);
    }
    int GLName(int id) { return static_cast<int>(textures.GetTexture(id)->m_glName); }
    // One row of body parts per variant, as the actor's own set-up makes them.
    void BuildRows(Actor& a, int rows) {
        a.m_models = new GLObjAnimation3D**[rows];
        for (int r = 0; r < rows; ++r) {
            a.m_models[r] = new GLObjAnimation3D*[1];
            a.m_models[r][0] = new GLObjAnimation3D(&models, &anims);
            a.m_models[r][0]->Load(kBody, false);
        }
        // The row array carries no length of its own, so the count is remembered here for
        // FreeRows. An actor that was not built reads as 0 rows.
        rowCount[&a] = rows;
    }
    void FreeRows(Actor& a) {
        for (int r = 0; r < rowCount[&a]; ++r) {
            delete a.m_models[r][0];
            delete[] a.m_models[r];
        }
        delete[] a.m_models;
        a.m_models = nullptr;
    }
    // Looks the part up on each call, because rebuilding the rows replaces the object.
    GLObjAnimation3D* Part() { return actor->m_models[0][0]; }

    // Declared ahead of the game and the actor, and so destroyed after them, since both hold
    // pointers to these managers.
    GLObjModelMgr models{8};
    GLObjAnimMgr anims;
    TextureMgr textures;
    std::vector<GLuint> names;
    GameLink savedLink;
    std::unique_ptr<RecordingMain> game;
    ActorData data;
    std::unique_ptr<Actor> actor;
    std::map<Actor*, int> rowCount;
};
}  // namespace

TEST_F(ActorDraw, ANinthExtraTransformIsDroppedAndResetEmptiesTheTable) {
    Actor::ResetExtraTransforms();
    C3DMatrix44 m;
    for (int i = 0; i < 9; ++i) {
        m.SetTranslate(static_cast<float>(i), 0.0f, 0.0f);
        Actor::PushExtraTransform(i + 40, m);
    }
    ASSERT_EQ(8, Actor::s_extraTransformsCount);
    // Push i stores pivot 40 + i and x = i, so the last slot must hold 47 and 7. If the ninth push
    // had overwritten it, it would read 48 and 8.
    EXPECT_EQ(47, Actor::s_extraTransforms[7].pivot);
    C3DVector t;
    C3DMatrix44 identity;
    identity.SetIdentity();
    // Multiplying by the identity leaves the stored matrix as it is, which makes this a plain way
    // to read its translation.
    C3DMatrix44::Mul_GetTranslation(identity, Actor::s_extraTransforms[7].matrix, t);
    EXPECT_FLOAT_EQ(7.0f, t.x);

    // The engine's pose pass sees the same table.
    game->LinkEngine();
    int count = 0;
    ASSERT_NE(nullptr, g_gameLink.extraTransforms);
    // The pointers themselves are compared: the engine gets the actor's own table and its live
    // count, not a copy.
    EXPECT_EQ(Actor::s_extraTransforms, g_gameLink.extraTransforms(&count));
    EXPECT_EQ(8, count);
    Actor::ResetExtraTransforms();
    EXPECT_EQ(0, Actor::s_extraTransformsCount);
}

TEST_F(ActorDraw, GroundColourEasesTowardTheFaceUnderTheActor) {
    game->m_sceneMgr = new SceneMgr();
    Terrain* terrain = new Terrain();
    game->m_sceneMgr->m_terrain = terrain;
    Mesh* patch = new Mesh();
    patch->m_numFaces = 2;
    // Face 0 is 10 above the starting brightness of 100 and face 1 only 1 above it, which
    // separates the proportional step from the minimum step.
    patch->m_faceBrightness = new unsigned char[2]{110, 101};
    terrain->m_patches = new Mesh*[1]{patch};
    terrain->m_numPatches = 1;

    struct Case {
        int start, patch, face;
        int brightness;  // after the call
        // The factor is (brightness + 40) / 255, limited to 1. From 100 toward 110 the step is 20
        // % of 10, so 102 and 142 / 255; from 100 toward 101 that share is below one, so a full
        // step of 1 is taken. For 250 the sum is 290 and the cap applies.
        float factor;
    } cases[] = {
        {100, 0, 0, 102, 142.0f / 255.0f},  // 20 % of the way
        {100, 0, 1, 101, 141.0f / 255.0f},  // at least one step
        {0, -1, -1, 0, 40.0f / 255.0f},     // no cached cell: kept
        {0, 0, 2, 0, 40.0f / 255.0f},       // a face the patch does not have: kept
        {7, 1, 0, 7, 47.0f / 255.0f},       // a patch the terrain does not have: kept
        {250, -1, -1, 250, 1.0f},           // capped at 255
    };
    for (Case const& c : cases) {
        actor->m_groundBrightness = static_cast<uint8_t>(c.start);
        actor->m_cachedPatch = c.patch;
        actor->m_cachedFace = c.face;
        EXPECT_FLOAT_EQ(c.factor, actor->GetGroundColor()) << c.start << " " << c.face;
        EXPECT_EQ(c.brightness, actor->m_groundBrightness) << c.start << " " << c.face;
    }
}

TEST_F(ActorDraw, PartsArePosedAlwaysAndDrawnOnlyWhenOpaque) {
    GLRecorder rec;
    struct Case {
        float alpha;
        bool hidden;  // the debug switch that hides actors
        bool posed;
        int draws;
    } cases[] = {{1.0f, false, true, 1}, {0.0f, false, true, 0}, {1.0f, true, false, 0}};
    // A transparent actor must still be posed because its pivot positions are read even when
    // nothing is drawn; only the debug switch skips the pose as well.
    for (Case const& c : cases) {
        rec.Clear();
        // Cleared for each case, so a true value afterwards can only come from this Render call.
        Part()->m_poseApplied = false;
        actor->m_alpha = c.alpha;
        game->m_debugSwitches[0] = c.hidden;
        actor->Render(false, false, nullptr);
        EXPECT_EQ(c.posed, Part()->m_poseApplied) << c.alpha << c.hidden;
        EXPECT_EQ(c.draws, rec.Count("DrawElements")) << c.alpha << c.hidden;
    }
}

TEST_F(ActorDraw, AFrozenPartIsStillPosed) {
    Part()->m_hold = true;
    Part()->m_poseApplied = false;
    // With alpha 0 nothing is drawn, which leaves the pose step as the only part of Render under
    // test.
    actor->m_alpha = 0.0f;
    actor->Render(false, false, nullptr);
    EXPECT_TRUE(Part()->m_poseApplied);
}

TEST_F(ActorDraw, PartsFaceTheYawTurnedAQuarterAndScaled) {
    struct Case {
        float yaw;
        C3DVector root;  // the root pivot (10, 0, 0) scaled by 2 and turned by yaw + 90
    } cases[] = {{270.0f, C3DVector(20.0f, 0.0f, 0.0f)}, {0.0f, C3DVector(0.0f, 20.0f, 0.0f)},
                 {90.0f, C3DVector(-20.0f, 0.0f, 0.0f)}};
    actor->m_scale->Set(2.0f, 2.0f, 2.0f);
    // Scaling the root gives (20, 0, 0). Yaw 270 adds up to 360 degrees and leaves it there, yaw 0
    // turns it by 90 to (0, 20, 0), and yaw 90 turns it by 180 to (-20, 0, 0).
    for (Case const& c : cases) {
        actor->m_yaw = c.yaw;
        actor->m_alpha = 0.0f;
        // GetPivotPosition reads what the last pose left behind, so the actor has to be rendered
        // after each change of yaw.
        actor->Render(false, false, nullptr);
        C3DVector at;
        actor->GetPivotPosition(at, 0);
        EXPECT_NEAR(c.root.x, at.x, 1e-3f) << c.yaw;
        EXPECT_NEAR(c.root.y, at.y, 1e-3f) << c.yaw;
        EXPECT_NEAR(c.root.z, at.z, 1e-3f) << c.yaw;
    }
}

TEST_F(ActorDraw, WeaponEntriesWithoutAModelAreSkipped) {
    ActorWeapon w;
    w.Init(2, 3, actor.get(), 0);
    w.SetWeaponModel(0, 1, kWeapon);
    w.SetWeaponModel(5, 5, kWeapon);  // outside the table: ignored
    w.Load();
    // Each entry of the table has an animation object, but only the one given a model has a render
    // object behind it; drawing depends on the latter.
    ASSERT_NE(nullptr, w.m_models[0][1]->m_pRenderObject);
    EXPECT_EQ(nullptr, w.m_models[0][0]->m_pRenderObject);
    EXPECT_EQ(nullptr, w.m_models[1][1]->m_pRenderObject);
    EXPECT_FALSE(w.m_models[0][1]->m_ownTransform);

    GLRecorder rec;
    w.SetCurrentIndex(0);  // no model
    // The animation id has to be recorded even though the current entry has no model to play it
    // on.
    w.SetAnim(1, true);
    EXPECT_EQ(1, w.m_anim);
    w.Render();
    EXPECT_EQ(0, rec.Count("DrawElements"));
    w.SetCurrentIndex(1);
    w.Render();
    EXPECT_EQ(1, rec.Count("DrawElements"));
    w.SetCurrentIndex(7);  // outside the table: nothing to draw
    w.Render();
    // The recorder is not cleared between the draws, so a count that stays at 1 means the last
    // Render added nothing.
    EXPECT_EQ(1, rec.Count("DrawElements"));
}

TEST_F(ActorDraw, WeaponDrawsWithTheReplacementTextureAndRestoresIt) {
    ActorWeapon w;
    w.Init(1, 1, actor.get(), 0);
    w.SetWeaponModel(0, 0, kWeapon);
    w.Load();
    C3DResGeom* geom = w.m_models[0][0]->m_pRenderObject->m_pGeometry;
    struct Case {
        int from, to, bound;
    } cases[] = {{kSkin, kOtherSkin, kOtherSkin}, {-1, -1, kSkin}};
    for (Case const& c : cases) {
        w.SetTextures(c.from, c.to);
        // Zero matches neither texture, so the name found afterwards was bound by this Render and
        // is not left from the case before.
        g_pTexMapGLID[0] = 0;
        w.Render();
        EXPECT_EQ(GLName(c.bound), g_pTexMapGLID[0]) << c.from;
        // The replacement lasts for one draw only. If the material kept kOtherSkin, the second
        // case, which asks for no replacement, would bind the wrong texture.
        EXPECT_EQ(kSkin, geom->m_pMaterials[0].GetTextureId()) << c.from;
        // Index 0 shows that Render popped each matrix it pushed.
        EXPECT_EQ(0, g_ModelViewMatrixStack.GetIndex());
    }
}

TEST_F(ActorDraw, WeaponHangsFromTheHandOfTheFirstPersonModel) {
    data.m_templateId = ActorData::TEMPLATE_PLAYER;
    actor->m_templateId = ActorData::TEMPLATE_PLAYER;
    data.m_variantCount = 2;
    // The old single row must be freed before rebuilding, because BuildRows overwrites both the
    // array pointer and the remembered row count.
    FreeRows(*actor);
    BuildRows(*actor, 2);
    ASSERT_TRUE(actor->IsMC());
    ActorWeapon w;
    w.Init(1, 1, actor.get(), 0);
    w.SetWeaponModel(0, 0, kWeapon);
    w.Load();
    // The first-person model (row 1) turned by yaw 0 + 90: its root pivot (10, 0, 0)
    // ends at (0, 10, 0); the third-person row stays unturned.
    actor->m_models[1][0]->m_pRenderObject->SetAllAngle(90.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f);
    C3DVector at;
    // Reading the pivot from row 0 instead would give the unturned (10, 0, 0), so both coordinates
    // tell the two rows apart.
    w.GetPivotPositionWithUpdate(0, at);
    EXPECT_NEAR(0.0f, at.x, 1e-3f);
    EXPECT_NEAR(10.0f, at.y, 1e-3f);
}
