// The cut-scene manager: start and stop around the player and the cameras, fades, the
// overlay and the letterbox bars in the 2D batch, the checkpoint state, and skipping.
#include <memory>

#include <gtest/gtest.h>

#include "engine/Math.h"
#include "engine/OGL2D.h"
#include "game/entities/MCActor.h"
#include "game/gui/CMessage.h"
#include "game/gui/CMessageSystem.h"
#include "game/gui/CinematicMgr.h"
#include "game/scene/CameraController.h"
#include "game/scene/ScriptedCamera.h"
#include "platform/BufferStream.h"
#include "support/MainFixture.h"
#include "tools/datakit/formats/MissionRecords.h"

namespace {

// A player whose crosshair draws nothing and whose ResetAfterCinematic just counts, so a test can
// tell that Stop reached the player and did so once.
class Player : public MCActor {
public:
    explicit Player(int index) : MCActor(index) {}
    void RenderCrossHair(bool) override {}
    void ResetAfterCinematic() override { ++resets; }
    int resets = 0;
};

// Wires one manager, one player and one camera controller into a game object by hand. The manager
// and the player are members of the fixture, so the game only borrows them, while the controller
// comes from new and is left in the game at the end.
class CutScene : public MainTest {
protected:
    void SetUp() override {
        MainTest::SetUp();
        OGL2DAlloc();
        OGL2DReset();
        game.reset(new RecordingMain());
        cine.m_game = game.get();
        game->m_cinematicMgr = &cine;
        game->m_cameraController = new CameraController();
        game->m_cameraController->m_game = game.get();
        game->m_player = &player;
    }
    void TearDown() override {
        // Both pointers lead to fixture members, so they are cleared before the game is destroyed;
        // after that, nothing in its destruction can reach them.
        game->m_cinematicMgr = nullptr;
        game->m_player = nullptr;
        game.reset();
        OGL2DReset();
        MainTest::TearDown();
    }
    // Counts the quads Render adds to the batch. The count is taken as a difference inside an open
    // batch, so quads that were already there do not matter.
    int QuadsDrawn() {
        OGL2DBeginDraw();
        int const before = OGL2DGetQuadCount();
        cine.Render();
        int const quads = OGL2DGetQuadCount() - before;
        OGL2DEndDraw();
        return quads;
    }
    std::unique_ptr<RecordingMain> game;
    CinematicMgr cine;
    Player player{0};
};

TEST_F(CutScene, StartLocksThePlayerAndLooksAheadStopHandsBack) {
    CameraController* cameras = game->m_cameraController;
    cameras->m_currentCamera->m_pos.Set(100.0f, 200.0f, 300.0f);
    player.m_cameraYaw = 90.0f;
    player.m_cameraPitch = 30.0f;
    player.m_pitch = 0.0f;
    // A binding left over from before, planted so that the -1 below can only come from Start.
    cine.m_cameraBindEntity = 5;
    cine.Start(-2, nullptr);
    EXPECT_TRUE(cine.m_running);
    EXPECT_FALSE(cine.m_stepping);
    EXPECT_EQ(-2, cine.m_skipScript);
    EXPECT_EQ(-1, cine.m_cameraBindEntity);
    EXPECT_EQ(99999999, player.m_inputBlockTime);
    EXPECT_EQ(CameraController::CAMERA_SCRIPTED, cameras->m_cameraType);
    EXPECT_EQ(25, cameras->m_letterbox);
    ScriptedCamera* scripted = cameras->m_scriptedCamera;
    scripted->Update(0);
    // 1000 units along the view: yaw 90 turns it to +y, pitch 30 lowers it by 500.
    EXPECT_NEAR(100.0f, scripted->m_lookPoint.x, 0.5f);
    // 200 + 1000 = 1200: the forward step keeps its full length whatever the pitch. Scaled by the
    // cosine of 30 degrees it would be about 866, and y would end near 1066. The height is 300 -
    // 500 = -200.
    EXPECT_NEAR(1200.0f, scripted->m_lookPoint.y, 0.5f);
    EXPECT_NEAR(-200.0f, scripted->m_lookPoint.z, 0.5f);

    // Both marks are zeroed so that the 3 and the 1 after Stop cannot be left over from Start.
    game->m_paintSkip = 0;
    game->m_objectiveArrowSnap = 0;
    cine.Stop();
    EXPECT_FALSE(cine.m_running);
    EXPECT_EQ(3, game->m_paintSkip);
    EXPECT_EQ(1, game->m_objectiveArrowSnap);
    EXPECT_EQ(0, player.m_inputBlockTime);
    EXPECT_EQ(1, player.resets);
    EXPECT_EQ(CameraController::CAMERA_MANUAL, cameras->m_cameraType);
}

TEST_F(CutScene, FadesReachTheirEndAndStay) {
    cine.FadeInOut(true, 1000);
    // 30 updates of 33 make 990, just short of the 1000 asked for; the next one makes 1023 and
    // must land on exactly 1, not beyond it.
    for (int frame = 1; frame <= 30; ++frame) cine.Update(33);
    EXPECT_LT(cine.m_fadeLevel, 1.0f);
    cine.Update(33);
    EXPECT_FLOAT_EQ(1.0f, cine.m_fadeLevel);
    // Another 1650 of time after the end: the level has to hold at 1 and neither overshoot nor
    // start again.
    for (int frame = 0; frame < 50; ++frame) cine.Update(33);
    EXPECT_FLOAT_EQ(1.0f, cine.m_fadeLevel);

    cine.FadeInOut(false, 0);  // no time: black at once, and it stays
    cine.Update(33);
    EXPECT_FLOAT_EQ(1.0f, cine.m_fadeLevel);
    // With a time given, false runs from 1 down to 0. Ten updates make 330, well past the 100, so
    // this also checks that the level stops at 0.
    cine.FadeInOut(false, 100);
    for (int frame = 0; frame < 10; ++frame) cine.Update(33);
    EXPECT_FLOAT_EQ(0.0f, cine.m_fadeLevel);
    cine.Reset();
    EXPECT_EQ(0, cine.m_fadeTime);
}

TEST_F(CutScene, OverlayAndBarsInThe2DBatch) {
    // The overlay is one quad and depends on the fade level alone, so it is drawn even with no
    // cut-scene on. The bars are two quads and need both a running cut-scene and a letterbox
    // height, which gives 1 + 2 = 3 in the fourth row and 0 in the last.
    struct Case {
        float fade;
        bool on;
        int letterbox, quads;
    } const cases[] = {{0.0f, false, 25, 0}, {0.5f, false, 25, 1}, {0.0f, true, 25, 2}, {1.0f, true, 25, 3},
                       {0.0f, true, 0, 0}};
    for (Case const& c : cases) {
        cine.m_fadeLevel = c.fade;
        cine.m_running = c.on;
        game->m_cameraController->m_letterbox = c.letterbox;
        EXPECT_EQ(c.quads, QuadsDrawn()) << c.fade << " " << c.on << " " << c.letterbox;
    }
}

TEST_F(CutScene, CheckpointKeepsOnAndBindingNotTheFade) {
    cine.m_running = true;
    cine.m_cameraBindFlag = true;
    cine.m_cameraBindEntity = 12;
    // The buffer is larger than the record; Tell gives the length really written, and the
    // comparison covers just those bytes.
    unsigned char bytes[16] = {};
    BufferStream out(1, sizeof bytes, bytes);
    cine.SaveState(&out);
    ASSERT_EQ(datakit::CinematicRecord(true, true, 12), datakit::Bytes(bytes, bytes + out.Tell()));

    CinematicMgr loaded;
    // A level that a load could not produce by clearing or completing the fade, so finding it
    // again shows LoadState leaves the fade alone.
    loaded.m_fadeLevel = 0.25f;
    BufferStream in(0, 6, bytes);
    loaded.LoadState(&in);
    EXPECT_TRUE(loaded.m_running);
    EXPECT_TRUE(loaded.m_cameraBindFlag);
    EXPECT_EQ(12, loaded.m_cameraBindEntity);
    EXPECT_FLOAT_EQ(0.25f, loaded.m_fadeLevel);
}

TEST_F(CutScene, SkipOnlyWhileOn) {
    CMessageSystem* box = new CMessageSystem();
    box->m_game = game.get();
    game->m_messageSystem = box;
    game->m_state = GS_PLAY;
    // A visible message is the probe: it survives a Skip that is ignored and is gone after one
    // that acts.
    box->PushMessage(500, 0, -1, 3, false);

    cine.m_running = false;
    cine.Skip();
    EXPECT_TRUE(box->IsVisible());

    cine.m_running = true;
    cine.m_skipScript = -1;  // the cut-scene's own script: none here, so it ends at once
    cine.Skip();
    EXPECT_FALSE(cine.m_running);
    EXPECT_FALSE(cine.m_skipping);
    EXPECT_FALSE(box->IsVisible());
}

}  // namespace
