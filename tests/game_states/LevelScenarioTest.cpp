// The first level played on the sample data set through the real event loop: from the main
// menu into the level and the pause on a lost focus; a checkpoint saved, continued in a second
// start, the level restarted and finished through its last checkpoint back to the menus.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "game/Main.h"
#include "game/SaveFileFormat.h"
#include "game/entities/CollisionGeometry.h"
#include "game/entities/CheckPoint.h"
#include "game/entities/MCActor.h"
#include "game/gui/GUILevel.h"
#include "game/gui/GuiScreens.h"
#include "platform/ProgramEntry.h"
#include "tests/support/LoopRunner.h"
#include "tests/support/LoopTaps.h"
#include "tests/support/SampleDataRun.h"

namespace {

class LevelScenarioTest : public SampleDataRun {};

// The level's checkpoint of a type (CheckPoint::TYPE_FINAL or not); null when none.
CheckPoint* FindCheckpoint(Main& game, bool final) {
    for (int i = 0; game.m_entities != nullptr && i < game.m_fileEntityCount; ++i) {
        Entity* e = game.m_entities[i];
        if (e == nullptr || e->m_templateId != 24) continue;
        CheckPoint* c = static_cast<CheckPoint*>(e);
        if ((c->m_checkpointType == CheckPoint::TYPE_FINAL) == final) return c;
    }
    return nullptr;
}

// Puts the player in the middle of a checkpoint's box.
void MoveInto(Main& game, CheckPoint* c) {
    if (game.m_player == nullptr || c == nullptr) return;
    game.m_player->m_pos->x = c->m_pos->x;
    game.m_player->m_pos->y = c->m_pos->y;
    game.m_player->m_pos->z = c->m_pos->z + 20.0f;
}

// The level's destroyable cover; null when none.
CollisionGeometry* FindDestroyableCover(Main& game) {
    for (int i = 0; game.m_entities != nullptr && i < game.m_fileEntityCount; ++i) {
        CollisionGeometry* c = dynamic_cast<CollisionGeometry*>(game.m_entities[i]);
        if (c != nullptr && c->IsDetroyableCover()) return c;
    }
    return nullptr;
}

// The size the main save file gives its checkpoint chunk; -1 without a file.
int CheckpointChunkSize() {
    std::string path = std::string(g_saveDirPath) + SaveFileFormat::kMainFileName;
    FILE* f = fopen(path.c_str(), "rb");
    if (f == nullptr) return -1;
    unsigned char header[SaveFileFormat::kHeaderSize] = {};
    size_t got = fread(header, 1, sizeof header, f);
    fclose(f);
    if (got != sizeof header) return -1;
    int const at = 16 + 4 * SaveFileFormat::kChunkCheckpoint;
    return header[at] | header[at + 1] << 8 | header[at + 2] << 16 | header[at + 3] << 24;
}

}  // namespace

TEST_F(LevelScenarioTest, FromTheMenusIntoTheFirstLevelAndItsPauseOnALostFocus) {
    setenv("LANG", "en_US.UTF-8", 1);
    struct Run {
        std::vector<int> states;
        int turn = 0;
        std::vector<int> loadSteps;  // the step each turn of the loading state starts at
        bool playerInPlay = false;
        int pausePhase = 0;
        bool checkpointFiredInPause = true;
        bool done = false;
    };
    static Run run;
    run = Run();
    LoopRun loop;
    loop.nullGL = true;
    loop.turns = 4000;
    loop.beforePoll = [](int) {
        Main* game = GetGame();
        if (game == nullptr || run.done) return;
        if (run.states.empty() || run.states.back() != game->m_state) {
            run.states.push_back(game->m_state);
            run.turn = 0;
        }
        int const turn = ++run.turn;
        switch (game->m_state) {
        case GS_TITLE:
            Tap(turn - 5);
            break;
        case GS_MENUS:
            if (run.playerInPlay) {
                // Back in the menus after the level: the run is over.
                run.done = true;
                PushQuit();
                break;
            }
            if (game->m_listFading) break;
            TapArea(*game, game->m_guiScreen, game->m_firstRowArea, turn % 40 - 20);  // play, then the first difficulty
            break;
        case GS_BRIEFING:
        case GS_LEVEL_READY:
            Tap(turn - 10);
            break;
        case GS_LEVEL_LOADING:
            run.loadSteps.push_back(game->m_loadStep);
            break;
        case GS_PLAY:
            run.playerInPlay = run.playerInPlay || (game->m_player != nullptr && game->m_playerIndex >= 0);
            if (turn == 5) PushFocus(false);
            break;
        case GS_PAUSE:
            // The level stands still: the player put into the first checkpoint does not fire it.
            if (turn == 2) MoveInto(*game, FindCheckpoint(*game, false));
            if (turn == 30) {
                CheckPoint* first = FindCheckpoint(*game, false);
                run.checkpointFiredInPause = first == nullptr || !first->m_enabled;
                run.done = true;
                PushQuit();
            }
            break;
        default:
            break;
        }
    };
    EXPECT_EQ(0, RunLoop(loop));

    std::vector<int> const expected = {GS_BOOT,  GS_MOVIE,    GS_TITLE,         GS_MENUS_LOADING, GS_MENUS,
                                       GS_BRIEFING, GS_LEVEL_LOADING, GS_LEVEL_READY, GS_PLAY, GS_PAUSE};
    EXPECT_EQ(expected, run.states);

    // One loading step a turn; the textures end their range at once; the last sound step,
    // the scene, the ground's grids, the scene objects' animations and the render list may
    // take more than one turn (nothing was loaded before: the release of step 0 takes one).
    ASSERT_FALSE(run.loadSteps.empty());
    EXPECT_EQ(0, run.loadSteps.front());
    for (size_t i = 1; i < run.loadSteps.size(); ++i) {
        int step = run.loadSteps[i], before = run.loadSteps[i - 1];
        bool const spread = step == before && (step == 14 || step == 15 || step == 16 || step == 27 || step == 545);
        EXPECT_TRUE(step == before + 1 || spread || (before >= 31 && before <= 544 && step == 545))
            << before << " -> " << step;
    }
    EXPECT_EQ(557, run.loadSteps.back());

    EXPECT_TRUE(run.playerInPlay) << "the start record gives the player its actor";
    EXPECT_FALSE(run.checkpointFiredInPause);
}

TEST_F(LevelScenarioTest, ACheckpointIsContinuedInTheNextStartAndTheLastOneEndsTheLevel) {
    setenv("LANG", "en_US.UTF-8", 1);
    struct Saved {
        int coverStage = -1, coverLife = -1, coverFullLife = -1;
        float fogEnd = 0.0f;
    };
    struct Run {
        std::vector<int> states;
        int turn = 0;
        bool secondStart = false;
        int levelId = -1;  // the level played
        bool played = false;
        bool done = false;
        int chunkBefore = -2, chunkAfter = -2;
        bool firedOnce = false;
        Saved saved, continued, restarted;
        bool checkpointOffAfterContinue = false, checkpointOnAfterRestart = false;
    };
    static Run run;
    run = Run();
    LoopRun loop;
    loop.nullGL = true;
    loop.turns = 6000;
    loop.beforePoll = [](int) {
        Main* game = GetGame();
        if (game == nullptr || run.done) return;
        if (run.states.empty() || run.states.back() != game->m_state) {
            run.states.push_back(game->m_state);
            run.turn = 0;
        }
        int const turn = ++run.turn;
        switch (game->m_state) {
        case GS_TITLE:
            Tap(turn - 5);
            break;
        case GS_MENUS:
            if (run.played) {
                run.done = true;
                PushQuit();
                break;
            }
            if (game->m_listFading) break;
            TapArea(*game, game->m_guiScreen, game->m_firstRowArea, turn % 40 - 20);
            break;
        case GS_BRIEFING:
        case GS_LEVEL_READY:
            Tap(turn - 10);
            break;
        case GS_STATISTICS:
            Tap(turn % 20 - 10);  // one tap shows the totals, the next leaves
            break;
        case GS_PLAY: {
            if (run.played && game->m_levelId != run.levelId) {
                run.done = true;  // the campaign went on into the next level
                PushQuit();
                break;
            }
            run.played = true;
            run.levelId = game->m_levelId;
            CollisionGeometry* cover = FindDestroyableCover(*game);
            if (!run.secondStart) {
                // First start: damage the cover, change the fog, walk into the first checkpoint.
                if (turn == 3) {
                    run.chunkBefore = CheckpointChunkSize();
                    if (cover != nullptr) cover->UpdateLife(-(cover->m_fullLife / 2 + 1));
                    game->SetFogParams(0x405060, 0, 100, 900.0f, 2500.0f, 0, false);
                }
                if (turn == 6) MoveInto(*game, FindCheckpoint(*game, false));
                if (turn == 10) {
                    CheckPoint* first = FindCheckpoint(*game, false);
                    run.firedOnce = first != nullptr && !first->m_enabled;
                    if (cover != nullptr) {
                        run.saved = {cover->m_stage, cover->m_life, cover->m_fullLife, game->m_fogEnd};
                    }
                }
                // The file follows the checkpoint over a few turns.
                if (turn == 16) {
                    run.chunkAfter = CheckpointChunkSize();
                    run.done = true;
                    PushQuit();
                }
            } else {
                // Second start: the level continues from the checkpoint, restarts, then ends.
                if (turn == 3) {
                    CheckPoint* first = FindCheckpoint(*game, false);
                    run.checkpointOffAfterContinue = first != nullptr && !first->m_enabled;
                    if (cover != nullptr) run.continued = {cover->m_stage, cover->m_life, cover->m_fullLife, game->m_fogEnd};
                    game->RestartLevel();
                }
                if (turn == 5) {
                    CheckPoint* first = FindCheckpoint(*game, false);
                    CollisionGeometry* again = FindDestroyableCover(*game);
                    run.checkpointOnAfterRestart = first != nullptr && first->m_enabled;
                    if (again != nullptr) run.restarted = {again->m_stage, again->m_life, again->m_fullLife, game->m_fogEnd};
                    // Level 1 ends through its ending's scene, and none of its scripts switches
                    // its last checkpoint on: the test does so, as a level's script would.
                    CheckPoint* last = FindCheckpoint(*game, true);
                    if (last != nullptr) last->EnableEntity(true);
                    MoveInto(*game, last);
                }
            }
            break;
        }
        default:
            break;
        }
    };
    ASSERT_EQ(0, RunLoop(loop));
    EXPECT_LE(run.chunkBefore, 12) << "no checkpoint before the first one fires (at most the level-start marker)";
    EXPECT_TRUE(run.firedOnce);
    EXPECT_GT(run.chunkAfter, 12) << "the main file holds the checkpoint";
    ASSERT_GT(run.saved.coverFullLife, 0) << "the sample level has a destroyable cover";
    EXPECT_LT(run.saved.coverLife, run.saved.coverFullLife);

    run.states.clear();
    run.secondStart = true;
    run.played = false;
    run.done = false;
    ASSERT_EQ(0, RunLoop(loop));

    // The main menu's first entry continues the saved level; the level's end runs the
    // statistics and goes on into the next level.
    std::vector<int> const expected = {GS_BOOT,       GS_MOVIE,      GS_TITLE,         GS_MENUS_LOADING,
                                       GS_MENUS,      GS_LEVEL_LOADING, GS_LEVEL_READY, GS_PLAY,
                                       GS_LEVEL_WON,  GS_STATISTICS, GS_NEXT_LEVEL,    GS_LEVEL_LOADING,
                                       GS_LEVEL_READY, GS_PLAY};
    EXPECT_EQ(expected, run.states);
    EXPECT_TRUE(run.checkpointOffAfterContinue);
    EXPECT_EQ(run.saved.coverStage, run.continued.coverStage);
    EXPECT_EQ(run.saved.coverLife, run.continued.coverLife);
    EXPECT_FLOAT_EQ(run.saved.fogEnd, run.continued.fogEnd);
    EXPECT_TRUE(run.checkpointOnAfterRestart) << "a restart brings back the level's start";
    EXPECT_EQ(0, run.restarted.coverStage);
    EXPECT_EQ(run.restarted.coverFullLife, run.restarted.coverLife);
}
