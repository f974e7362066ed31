// The frame's sorted 3D draw as a recorded order of draws, with the fog state of each.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/C3DVector.h"
#include "engine/OGLWrapper.h"
#include "game/entities/Entity.h"
#include "game/entities/MCActor.h"
#include "game/entities/MCGlider.h"
#include "game/gui/CinematicMgr.h"
#include "game/scene/CameraController.h"
#include "game/scene/SceneMgr.h"
#include "game/scene/SceneRenderList.h"
#include "game/scripting/PathManager.h"
#include "support/MainFixture.h"

namespace {

// Shared by all the logging classes, so the entries are in the order of drawing across entities,
// glider and cross-hair.
std::vector<std::string> s_log;

// The fog state is read at the moment of the draw, which ties it to that entry: "glass+fog" was
// drawn with fog on, "glass" without.
void Log(std::string const& what) { s_log.push_back(what + (IsFogEnabled() ? "+fog" : "")); }

struct LoggedEntity : Entity {
    LoggedEntity(char const* n, int flags, float z) : name(n) {
        m_renderFlags = flags;
        m_visible = true;
        m_enabled = true;
        m_templateId = 40;
        m_pos->Set(0.0f, 0.0f, z);
        // A value no draw would leave here: an entity that is pushed gets 0, so a 7 found
        // afterwards means it was passed over.
        m_hiddenFrames = 7;
    }
    void Render(bool, bool, C3DVector*) override { Log(name); }
    std::string name;
};

struct LoggedGlider : MCGlider {
    void Render(bool, bool, C3DVector*) override { Log("glider"); }
};

struct ControlledActor : MCActor {
    explicit ControlledActor(Kind kind) : MCActor(kind) {}
    void RenderCrossHair(bool) override { Log("crosshair"); }
};

// Runs the scene's sorted draw on a game whose parts are all lent by the fixture. Entities
// register through AddRenderable, Draw runs one frame, and s_log then holds the order.
class SortedDrawTest : public MainTest {
protected:
    void SetUp() override {
        MainTest::SetUp();
        game = new RecordingMain();
        camera.reset(new CameraController());
        // With the identity matrix the view depth of an entity is its z; a test that needs an
        // offset changes m[14].
        camera->m_clip.SetIdentity();
        list.reset(new SceneRenderList());
        list->Init(nullptr, nullptr, 0);
        paths.reset(new PathManager());
        game->m_cameraController = camera.get();
        game->m_renderList = list.get();
        game->m_pathManager = paths.get();
        game->m_cinematicMgr = &cinematics;
        game->m_mcGlider = &glider;
        game->m_player = &player;
        game->m_fogOn = true;
        game->m_fogOnActors = false;
        OGLInvalidateCache();
        SetFogEnabled(1, true);
        s_log.clear();
    }
    void TearDown() override {
        // Every part lent in SetUp is taken back before the game is deleted: they are members or
        // held by smart pointers, and are destroyed with the fixture.
        game->m_cameraController = nullptr;
        game->m_renderList = nullptr;
        game->m_pathManager = nullptr;
        game->m_cinematicMgr = nullptr;
        game->m_mcGlider = nullptr;
        game->m_player = nullptr;
        SetFogEnabled(0, true);
        delete game;
        MainTest::TearDown();
    }
    // The draw walks this list from its end, so the entity added last is pushed first.
    void AddRenderable(Entity* e) { paths->m_renderables[paths->m_renderableCount++] = e; }
    void Draw() {
        s_log.clear();
        scene.RenderSorted(nullptr, 0);
    }
    RecordingMain* game = nullptr;
    std::unique_ptr<CameraController> camera;
    std::unique_ptr<SceneRenderList> list;
    std::unique_ptr<PathManager> paths;
    CinematicMgr cinematics;
    LoggedGlider glider;
    ControlledActor player{MCActor::KIND_SOLDIER};
    SceneMgr scene;
};

using Log_ = std::vector<std::string>;

TEST_F(SortedDrawTest, PlayerActorsGoBeforeTheTranslucentListsOnlyWhileFullyOpaque) {
    LoggedEntity wall("wall", RenderNode::kFlagOpaque, 0.0f);
    LoggedEntity glass("glass", RenderNode::kFlagTranslucentOnly, 0.0f);
    AddRenderable(&wall);
    AddRenderable(&glass);
    struct Case {
        float alpha;
        bool cutScene;
        Log_ expected;
    } const cases[] = {
        {1.0f, false, {"wall", "glider+fog", "glass+fog", "crosshair"}},
        {0.999f, false, {"wall", "glass+fog", "glider", "crosshair"}},
        {1.0f, true, {"wall", "glider+fog", "glass+fog"}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.alpha);
        // The player's alpha decides the place of the glider too: at 1.0 it goes before the glass
        // and is fogged, and at 0.999 it goes after the glass without fog.
        player.m_alpha = c.alpha;
        // A running cut-scene drops the cross-hair, the one difference between the third case and
        // the first.
        cinematics.m_running = c.cutScene;
        Draw();
        EXPECT_EQ(c.expected, s_log);
        EXPECT_TRUE(IsFogEnabled()) << "fog is left on";
    }
}

TEST_F(SortedDrawTest, FogOnActorsMovesOpaqueEntitiesIntoTheFoggedList) {
    LoggedEntity wall("wall", RenderNode::kFlagOpaque, 0.0f);
    AddRenderable(&wall);
    game->m_mcGlider = nullptr;
    // Together with the missing glider this keeps the log to the entities alone.
    cinematics.m_running = true;
    Draw();
    EXPECT_EQ(Log_{"wall"}, s_log) << "list 7: unfogged";
    game->m_fogOnActors = true;
    Draw();
    EXPECT_EQ(Log_{"wall+fog"}, s_log) << "list 6: fogged";

    // Without level fog nothing is fogged.
    game->m_fogOn = false;
    // Clearing m_fogOn does not change the fog state that the fixture switched on, so it is
    // switched off here as well.
    SetFogEnabled(0, true);
    Draw();
    EXPECT_EQ(Log_{"wall"}, s_log);
}

TEST_F(SortedDrawTest, PushesVisibleEnabledEntitiesAndDisabledCollisionGeometryWithTheirDepth) {
    LoggedEntity geometry("geometry", RenderNode::kFlagTranslucent, 4.0f);
    LoggedEntity crate("crate", RenderNode::kFlagTranslucent, 4.0f);
    LoggedEntity near("near", RenderNode::kFlagTranslucent, 1.0f);
    LoggedEntity hidden("hidden", RenderNode::kFlagTranslucent, 9.0f);
    // Template 2 is what lets a disabled entity through; crate differs from it in the template
    // alone and is left out.
    geometry.m_templateId = 2;
    geometry.m_enabled = false;
    crate.m_enabled = false;
    hidden.m_visible = false;
    for (Entity* e : {static_cast<Entity*>(&near), static_cast<Entity*>(&geometry), static_cast<Entity*>(&crate),
                      static_cast<Entity*>(&hidden)}) {
        AddRenderable(e);
    }
    // The depths become 14 for geometry and 11 for near, so geometry is drawn first although near
    // was added before it.
    camera->m_clip.m[14] = 10.0f;  // depth = z + 10
    game->m_mcGlider = nullptr;
    cinematics.m_running = true;
    Draw();
    EXPECT_EQ((Log_{"geometry+fog", "near+fog"}), s_log) << "farthest first";
    EXPECT_FLOAT_EQ(14.0f, geometry.m_viewDepth);
    EXPECT_EQ(0, geometry.m_hiddenFrames);
    EXPECT_EQ(7, crate.m_hiddenFrames) << "a disabled entity is not pushed";
    EXPECT_EQ(7, hidden.m_hiddenFrames);

    // Equal depths keep the push order: the renderable list is walked from its end.
    LoggedEntity twin("twin", RenderNode::kFlagTranslucent, 4.0f);
    // Its depth is 14, the same as geometry's. It is added last and so pushed first, and a stable
    // sort leaves it in front.
    AddRenderable(&twin);
    Draw();
    EXPECT_EQ((Log_{"twin+fog", "geometry+fog", "near+fog"}), s_log);
}

TEST_F(SortedDrawTest, SkyBoxRestoresTheOuterForcedShader) {
    game->ForceShader(9);
    // The sky box draw has to put back the shader number it found, 9, so that a caller's forced
    // shader survives it.
    scene.RenderSkyBox();
    EXPECT_EQ(9, game->m_forcedShader);
}

}
