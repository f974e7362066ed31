// The lens flare (level rows, fade in and out, hidden behind walls) and which actors cast
// a blob shadow.
#include <cmath>
#include <cstring>
#include <memory>

#include <gtest/gtest.h>

#include "engine/OGL2D.h"
#include "engine/TextureMgr.h"
#include "game/entities/ActorData.h"
#include "game/entities/CollisionGeometry.h"
#include "game/entities/MCActor.h"
#include "game/entities/NPC.h"
#include "game/scene/CameraController.h"
#include "game/scene/EffectsMgr.h"
#include "game/scene/LensFlare.h"
#include "game/scene/ScriptedCamera.h"
#include "game/scene/Shadow.h"
#include "game/scripting/PathManager.h"
#include "support/MainFixture.h"

namespace {

// Feeds a lens flare chosen sun positions and follows its intensity from one Update to the next,
// then checks which actors qualify for a blob shadow and what quad is drawn for one. The fixture
// lends its own player, camera and path manager to the game, which holds plain pointers to them. A
// test hides the sun either by shifting a frustum plane or by putting a wall among the path
// manager's collidables. The shadow tests reuse the same scene.
class TestPlayer : public MCActor {
public:
    TestPlayer() : MCActor(KIND_SOLDIER, 0) {}
    void RenderCrossHair(bool) override {}
};

// The player at the origin looking along +x, the camera at (0, 0, 100) seeing everything,
// a path manager for walls.
class FlareTest : public MainTest {
protected:
    void SetUp() override {
        MainTest::SetUp();
        game.reset(new RecordingMain());
        game->LinkEngine();
        game->m_player = &player;
        game->m_textureMgr = new TextureMgr();
        controller.reset(new CameraController());
        camera.m_pos = C3DVector(0.0f, 0.0f, 100.0f);
        controller->m_currentCamera = &camera;
        game->m_cameraController = controller.get();
        game->m_pathManager = &paths;
    }
    // The lent objects are members of the fixture and outlive the game, so every link to them is
    // cut before the game is destroyed.
    void TearDown() override {
        game->m_pathManager = nullptr;
        controller->m_currentCamera = nullptr;
        game->m_cameraController = nullptr;
        game->m_player = nullptr;
        paths.m_collidableCountAll = paths.m_collidableCount = 0;
        paths.m_collidables[0] = nullptr;
        controller.reset();
        game.reset();
        MainTest::TearDown();
    }
    // Hides every point from the view frustum (or shows it again).
    void SunInFrustum(bool in) { controller->m_frustum[0][3] = in ? 0.0f : -1.0e6f; }

    std::unique_ptr<RecordingMain> game;
    std::unique_ptr<CameraController> controller;
    ScriptedCamera camera{nullptr};
    TestPlayer player;
    PathManager paths;
    LensFlare flare;
};

TEST_F(FlareTest, LevelRowsChooseTypeAndElementsAndRequestTheAtlas) {
    game->m_levelId = 7;
    flare.LoadLensFlare();
    EXPECT_EQ(1, flare.m_flareType);
    EXPECT_EQ(3, flare.m_elementCount);
    EXPECT_GE(game->m_textureMgr->GetTextureIndex(999), 0);

    // An empty texture manager replaces the one that already holds level 7's request, so a count
    // of 0 shows that the levels below request nothing.
    TextureMgr* fresh = new TextureMgr();
    delete game->m_textureMgr;
    game->m_textureMgr = fresh;
    for (int level : {1, 0, 21}) {  // no flare, and ids outside the table
        SCOPED_TRACE(level);
        game->m_levelId = level;
        flare.LoadLensFlare();
        EXPECT_EQ(0, flare.m_elementCount);
        EXPECT_EQ(0, fresh->GetTextureCount());
    }
}

TEST_F(FlareTest, FlareFadesInAtHalfAndOutByFifteen) {
    game->m_levelId = 2;
    flare.LoadLensFlare();
    C3DVector sun(5000.0f, 0.0f, 2000.0f);
    flare.Update(sun);
    EXPECT_TRUE(flare.m_visible);
    // A flare at 0 jumps to 148 in its first visible frame and then gains 20 a frame: five more
    // give 248, and the next stops at 255 instead of 268.
    EXPECT_EQ(148, flare.m_intensity);
    for (int i = 0; i < 5; ++i) flare.Update(sun);
    EXPECT_EQ(248, flare.m_intensity);
    flare.Update(sun);
    EXPECT_EQ(255, flare.m_intensity);

    SunInFrustum(false);
    flare.Update(sun);
    EXPECT_FALSE(flare.m_visible);
    // Each hidden frame takes off 15. Twenty more would take 300 from 240, so the value has to
    // stop at 0.
    EXPECT_EQ(240, flare.m_intensity);
    for (int i = 0; i < 20; ++i) flare.Update(sun);
    EXPECT_EQ(0, flare.m_intensity);

    // Elements lie on the axis from the sun at their distances.
    SunInFrustum(true);
    flare.Update(sun);
    // Having faded out completely, the flare starts with the jump to 148 again rather than with a
    // step of 20.
    EXPECT_EQ(148, flare.m_intensity);
    for (int i = 0; i < 3; ++i) {
        float d = LensFlare::LENS_FLARE_PARAMS[0][i][0];
        // Only x and y are compared, because the distances in the table are measured on the screen
        // plane; the tolerance is one percent plus a hundredth.
        C3DVector off = flare.m_elements[i] - sun;
        EXPECT_NEAR(d, std::sqrt(off.x * off.x + off.y * off.y), d * 0.01f + 0.01f);
    }
}

TEST_F(FlareTest, SunBehindAWallFades) {
    game->m_levelId = 2;
    flare.LoadLensFlare();
    C3DVector sun(2000.0f, 0.0f, 100.0f);
    flare.Update(sun);
    flare.Update(sun);
    // 148 in the first frame plus 20 in the second; the wall then takes off 15, which gives the
    // 153 below.
    ASSERT_EQ(168, flare.m_intensity);
    CollisionGeometry wall(nullptr, 0);
    wall.m_templateId = 2;
    wall.m_enabled = true;
    // Stands halfway between the camera at x = 0 and the sun at x = 2000. Both are at y = 0 and
    // height 100, so the box, 400 wide and 1000 high, cuts the line between them.
    wall.m_pos->Set(1000.0f, 0.0f, 0.0f);
    C3DVector size(50.0f, 400.0f, 1000.0f);
    wall.InitCollisionData(Entity::COLLISION_BOX, wall.m_pos, &size, 0.0f);
    paths.m_collidables[0] = &wall;
    paths.m_collidableCountAll = paths.m_collidableCount = 1;
    flare.Update(sun);
    EXPECT_FALSE(flare.m_visible);
    EXPECT_EQ(153, flare.m_intensity);
    // The wall is a local, so it leaves the collidable list before it is destroyed.
    paths.m_collidables[0] = nullptr;
    paths.m_collidableCountAll = paths.m_collidableCount = 0;
}

TEST_F(FlareTest, SunSearchNeedsTheSwitchAndAControlledActorForTheUpdate) {
    EffectsMgr fx;
    game->m_effectsMgr = &fx;
    fx.UpdateEffects();
    EXPECT_FALSE(fx.m_sunFound);  // switch off
    game->m_lensFlareEnabled = true;
    fx.UpdateEffects();
    EXPECT_FALSE(fx.m_sunFound);  // no scene
    // The manager is a local too, so the game's pointer to it is cleared before it goes.
    game->m_effectsMgr = nullptr;
}

class ShadowTest : public FlareTest {};

TEST_F(ShadowTest, OnlyGroundedLiveVisibleSoldiersCastShadows) {
    ActorData data;
    NPC npc(1);
    npc.m_actorData = &data;
    npc.m_visible = true;
    npc.m_state = 0;
    npc.m_definition = 3;
    data.m_recordIndex = 3;
    npc.m_flags = 0;
    // Shows that the starting values do cast a shadow. Each case below changes one thing from the
    // same values, so that change alone explains the refusal.
    ASSERT_TRUE(EffectsMgr::CastsShadow(&npc));

    struct Case {
        char const* what;
        void (*change)(NPC&, ActorData&);
    } const cases[] = {
        {"dead", [](NPC& n, ActorData&) { n.m_flags |= 0x4; }},
        {"on its parachute", [](NPC& n, ActorData&) { n.m_flags |= 0x20000; }},
        {"above the ground", [](NPC& n, ActorData&) { n.m_defHeightOffset = 5.0f; }},
        {"unspawned", [](NPC& n, ActorData&) { n.m_state = 21; }},
        {"hidden", [](NPC& n, ActorData&) { n.m_visible = false; }},
        {"targetable object", [](NPC& n, ActorData&) { n.m_definition = 17; }},
        {"water transporter", [](NPC&, ActorData& d) { d.m_recordIndex = 13; }},
        {"glider", [](NPC&, ActorData& d) { d.m_recordIndex = 14; }},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        // A new actor and new data for each case, so that no change carries over into the next.
        NPC n(2);
        ActorData d;
        n.m_actorData = &d;
        n.m_visible = true;
        n.m_state = 0;
        n.m_definition = 3;
        n.m_flags = 0;
        d.m_recordIndex = 3;
        c.change(n, d);
        EXPECT_FALSE(EffectsMgr::CastsShadow(&n));
    }
}

TEST_F(ShadowTest, OneQuadSizedByTheActorsScaleUnlessActorsAreHidden) {
    Shadow shadow;
    player.m_pos->Set(0.0f, 0.0f, 0.0f);
    player.m_size->Set(20.0f, 10.0f, 100.0f);
    player.m_shadowScaleX = player.m_shadowScaleY = 5.0f;
    // The quad batch has to be allocated and emptied first, so that the count of 1 below is the
    // shadow's own quad.
    OGL2DAlloc();
    OGL2DReset();
    shadow.RenderShadow(&player);
    ASSERT_EQ(1, OGL2DGetQuadCount());
    EXPECT_EQ(18, OGL2DGetShader());
    float corner[3];
    // The first three floats of the batch are the first corner's position. The signs of x and y
    // are dropped below, so the test does not depend on which corner comes first.
    std::memcpy(corner, OGL2DGetBatchBuffer(), sizeof corner);
    EXPECT_FLOAT_EQ(10.0f, corner[2]);  // raised off the ground
    EXPECT_FLOAT_EQ(50.0f, std::fabs(corner[0]));   // half of 20 x 5
    EXPECT_FLOAT_EQ(25.0f, std::fabs(corner[1]));   // half of 10 x 5
    // This switch hides the actors, so the second call must add nothing and the count stays at 1.
    game->m_debugSwitches[0] = true;
    shadow.RenderShadow(&player);
    EXPECT_EQ(1, OGL2DGetQuadCount());
    OGL2DFlush();
    OGL2DDealloc();
}

}  // namespace
