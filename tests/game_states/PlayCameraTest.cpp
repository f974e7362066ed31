// The cameras in the first level of the sample data set, through the real event loop: the
// player camera placed behind the controlled soldier, looking over the level's ground with
// the soldier in view, brought back to him when he is moved and the camera reset, and the
// sample's fly-over on the animated camera.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/GLObjCameraAnim3D.h"
#include "game/Main.h"
#include "game/entities/MCActor.h"
#include "game/gui/GUILevel.h"
#include "game/gui/GuiScreens.h"
#include "game/scene/CameraController.h"
#include "game/scene/ManualCamera.h"
#include "game/scene/MaxCamera.h"
#include "platform/display/DisplayEGL.h"
#include "tests/support/LoopRunner.h"
#include "tests/support/LoopTaps.h"
#include "tests/support/PlayLoop.h"
#include "tests/support/SampleDataRun.h"

namespace {

class PlayCameraTest : public SampleDataRun {};

float HorizontalDistance(C3DVector const& a, C3DVector const& b) {
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y));
}

struct Seen {
    bool inPlay = false;
    bool manualCurrent = false;
    C3DVector actor, camera, movedActor, movedCamera;
    int blackBelowHorizon = 0, groundBelowHorizon = 0, uniformLeft = 0;
    bool flyOverLoaded = false, flyOverHasFov = true, flyOverEnded = false;
    float flyOverFov = 0.0f;
    C3DVector flyOverStart;
    bool done = false;
};

}  // namespace

TEST_F(PlayCameraTest, ThePlayerCameraStandsAtTheSoldierAndTheFlyOverPlays) {
    setenv("LANG", "en_US.UTF-8", 1);
    static Seen seen;
    static int lastState, turn;
    seen = Seen();
    lastState = -1;
    turn = 0;
    LoopRun loop;
    loop.turns = 4000;
    loop.beforePoll = [](int) {
        Main* game = GetGame();
        if (game == nullptr || seen.done) return;
        if (game->m_state != lastState) {
            lastState = game->m_state;
            turn = 0;
        }
        ++turn;
        CameraController* cameras = game->m_cameraController;
        switch (game->m_state) {
        case GS_TITLE:
            Tap(turn - 5);
            break;
        case GS_MENUS:
            // Play, then the first difficulty.
            if (!game->m_listFading) TapArea(*game, game->m_guiScreen, game->m_firstRowArea, turn % 40 - 20);
            break;
        case GS_BRIEFING:
        case GS_LEVEL_READY:
            Tap(turn - 10);
            break;
        case GS_PLAY: {
            MCActor* actor = game->m_player;
            if (actor == nullptr || cameras == nullptr) break;
            ManualCamera* manual = cameras->m_manualCamera;
            if (turn == 10) {
                seen.inPlay = true;
                seen.manualCurrent = cameras->m_currentCamera == manual;
                seen.actor = *actor->m_pos;
                seen.camera = manual->m_pos;
                // The last presented frame: below the horizon the level's ground, not the
                // cleared background.
                for (int y = 230; y < 320; y += 10) {
                    for (int x = 160; x < 480; x += 20) {
                        uint8_t p[4] = {0, 0, 0, 0};
                        DisplayEGL::ReadPresentedPixel(x, y, p);
                        seen.blackBelowHorizon += p[0] == 0 && p[1] == 0 && p[2] == 0;
                        seen.groundBelowHorizon += p[0] + p[1] + p[2] > 120;
                    }
                }
                // The soldier from behind fills the lower left: the olive uniform and pack,
                // not the brighter grass, the road or the walls behind him.
                for (int y = 150; y < 300; y += 10) {
                    for (int x = 0; x < 90; x += 10) {
                        uint8_t p[4] = {0, 0, 0, 0};
                        DisplayEGL::ReadPresentedPixel(x, y, p);
                        seen.uniformLeft += p[1] > p[0] && p[1] < p[0] + 30 && p[1] > p[2] + 20;
                    }
                }
                // The soldier is put elsewhere, as a respawn does, and the cameras reset.
                actor->m_pos->x += 500.0f;
                cameras->Reset();
            } else if (turn == 14) {
                seen.movedActor = *actor->m_pos;
                seen.movedCamera = manual->m_pos;
                int const n = game->m_cameraCount;
                seen.flyOverLoaded = n >= 4 && game->m_cameras != nullptr && game->m_cameras[2] != nullptr;
                if (seen.flyOverLoaded) {
                    game->m_cameras[2]->SetAnim(0, 0);
                    game->m_cameras[2]->Apply();
                    seen.flyOverHasFov = game->m_cameras[2]->GetFov() > 0.0f;
                    cameras->SetMaxCamera(2, 0, 0);
                }
            } else if (turn == 16 && seen.flyOverLoaded) {
                seen.flyOverStart = cameras->m_maxCamera->m_pos;
            } else if (turn > 16 && seen.flyOverLoaded && cameras->m_cameraType == CameraController::CAMERA_MAX) {
                seen.flyOverFov = cameras->m_maxCamera->m_animFov;
                if (cameras->IsFinished()) {
                    seen.flyOverEnded = true;
                    seen.done = true;
                    PushQuit();
                }
            }
            if (turn > 1000) {
                seen.done = true;
                PushQuit();
            }
            break;
        }
        default:
            break;
        }
    };
    EXPECT_EQ(0, RunLoop(loop));

    ASSERT_TRUE(seen.inPlay);
    EXPECT_TRUE(seen.manualCurrent);
    // The standing soldier's third-person preset: 140 behind him, 56 aside, 150 up.
    float const offset = std::sqrt(140.0f * 140.0f + 56.0f * 56.0f);
    EXPECT_NEAR(offset, HorizontalDistance(seen.actor, seen.camera), 2.0f);
    EXPECT_NEAR(seen.actor.z + 150.0f, seen.camera.z, 1.0f);
    // The soldier starts facing the outpost: the camera behind him looks into the level.
    EXPECT_LT(seen.camera.x, seen.actor.x);
    EXPECT_LT(seen.camera.y, seen.actor.y);
    EXPECT_EQ(0, seen.blackBelowHorizon);
    // Of the 144 points a few may fall on the level's objects in front (sandbags, smoke).
    EXPECT_GE(seen.groundBelowHorizon, 130);
    EXPECT_GT(seen.uniformLeft, 100) << "of 135 points";
    // A camera reset goes back to the default preset at the soldier's anchor.
    EXPECT_LT(HorizontalDistance(seen.movedActor, seen.movedCamera), 10.0f);
    EXPECT_NEAR(seen.actor.x + 500.0f, seen.movedCamera.x, 10.0f);

    ASSERT_TRUE(seen.flyOverLoaded) << "the sample's fly-over fills slot 2 of the camera table";
    EXPECT_FALSE(seen.flyOverHasFov);
    EXPECT_TRUE(seen.flyOverEnded);
    EXPECT_EQ(60.0f, seen.flyOverFov);
    EXPECT_NEAR(-800.0f, seen.flyOverStart.x, 50.0f);
    EXPECT_NEAR(600.0f, seen.flyOverStart.z, 1.0f);
}

// "Last checkpoint" puts the camera back behind the soldier at once, not at his eye (the
// first preset of the camera reset) until he next moves.
TEST_F(PlayCameraTest, AfterTheLastCheckpointTheCameraStandsBehindTheSoldier) {
    setenv("LANG", "en_US.UTF-8", 1);
    static float before, after;
    static int presetAfter;
    before = after = -1.0f;
    presetAfter = -1;
    PlayLoop play;
    play.onTurn = [](Main& game, int turn) {
        if (game.m_state != GS_PLAY || game.m_player == nullptr) return turn < 600;
        CameraController* cameras = game.m_cameraController;
        if (cameras == nullptr) return false;
        if (turn == 10) {
            before = HorizontalDistance(*game.m_player->m_pos, cameras->m_manualCamera->m_pos);
            game.ReloadLastCheckpoint();
        }
        if (turn == 30) {
            after = HorizontalDistance(*game.m_player->m_pos, cameras->m_manualCamera->m_pos);
            presetAfter = cameras->m_preset;
            return false;
        }
        return true;
    };
    EXPECT_EQ(0, play.Run());
    ASSERT_GT(before, 100.0f);
    EXPECT_NEAR(before, after, 5.0f) << "preset " << presetAfter;
}
