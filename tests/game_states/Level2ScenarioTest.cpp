// Sample level 2 through the real event loop: on a profile whose campaign has reached it
// (slots 0 to 3 open), the campaigns page opens the second campaign, whose page offers the
// village open and the level after it locked; chosen there, it loads and plays: the start
// script lights the sun's flare and sends out its riflemen, the soldier stands on the
// village's ground and the presented frame shows the village. Its last checkpoint wins it,
// the statistics follow and the next level of the campaign is unlocked.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/Main.h"
#include "game/SaveFileFormat.h"
#include "game/entities/CheckPoint.h"
#include "game/entities/MCActor.h"
#include "game/entities/NPC.h"
#include "game/gui/GuiScreens.h"
#include "game/menus/MenuIds.h"
#include "platform/ProgramEntry.h"
#include "platform/display/DisplayEGL.h"
#include "tests/support/LoopRunner.h"
#include "tests/support/LoopTaps.h"
#include "tests/support/SampleDataRun.h"
#include "tools/datakit/SampleLevel2.h"
#include "tools/datakit/SaveFileWriter.h"

namespace {

using namespace datakit::sample;

class Level2Scenario : public SampleDataRun {
protected:
    void SetUp() override {
        SampleDataRun::SetUp();
        datakit::Profile profile;
        for (int slot = 0; slot <= 3; ++slot) profile.levelUnlocked[slot] = true;  // levels 1, 8, 9 and 2
        datakit::Bytes file = datakit::SaveFile(datakit::ProfileChunk(profile), {}, {});
        ASSERT_TRUE(datakit::WriteFile(std::string(g_saveDirPath) + SaveFileFormat::kMainFileName, file));
    }
};

CheckPoint* FinalCheckpoint(Main& game) {
    for (int i = 0; game.m_entities != nullptr && i < game.m_fileEntityCount; ++i) {
        Entity* e = game.m_entities[i];
        if (e != nullptr && e->m_templateId == 24 && static_cast<CheckPoint*>(e)->m_checkpointType == CheckPoint::TYPE_FINAL)
            return static_cast<CheckPoint*>(e);
    }
    return nullptr;
}

struct Seen {
    std::vector<int> states, screens;
    bool level2Open = false, level3Locked = false;
    int levelPlayed = -1;
    bool flare = false;
    int spawned = 0, spawnedOfDefinition4 = 0;
    float aboveGround = 1e9f;
    int black = -1, whitewash = -1, warmGround = -1;
    bool level3Unlocked = false;
    bool done = false;
};
Seen seen;
int turn;

// Pixels of the presented frame (every 4th) that are cleared black, whitewash, and warm
// dusty ground in the lower third.
void CountPixels() {
    seen.black = seen.whitewash = seen.warmGround = 0;
    for (int y = 0; y < 320; y += 4) {
        for (int x = 0; x < 480; x += 4) {
            uint8_t p[4] = {0, 0, 0, 0};
            if (!DisplayEGL::ReadPresentedPixel(x, y, p)) continue;
            if (p[0] < 8 && p[1] < 8 && p[2] < 8) ++seen.black;
            if (p[0] > 170 && p[1] > 160 && p[2] > 130 && p[0] - p[2] < 60) ++seen.whitewash;
            if (y > 213 && p[0] > p[2] + 20 && p[1] > p[2]) ++seen.warmGround;
        }
    }
}

void OnTurn(Main& game) {
    switch (game.m_state) {
    case GS_TITLE:
        Tap(turn - 5);
        break;
    case GS_MENUS: {
        if (seen.screens.empty() || seen.screens.back() != game.m_guiScreen) {
            seen.screens.push_back(game.m_guiScreen);
            turn = 1;
        }
        if (seen.levelPlayed >= 0) {
            seen.done = true;
            PushQuit();
            break;
        }
        if (game.m_listFading) break;
        int area = game.m_firstRowArea;
        if (game.m_guiScreen == SCREEN_MAIN_MENU) area += 1;        // the campaigns
        if (game.m_guiScreen == SCREEN_CAMPAIGNS) area += 2;        // the second campaign
        if (game.m_guiScreen == SCREEN_CAMPAIGN_FIRST + 1) {        // its first level
            seen.level2Open = (Main::MENU_ITEMS[MENU_ID_CAMPAIGN_FIRST + 1][0] & Main::MENU_DISABLED) == 0;
            seen.level3Locked = (Main::MENU_ITEMS[MENU_ID_CAMPAIGN_FIRST + 1][1] & Main::MENU_DISABLED) != 0;
        }
        TapArea(game, game.m_guiScreen, area, turn - 20);
        break;
    }
    case GS_BRIEFING:
    case GS_LEVEL_READY:
        TapArea(game, SCREEN_LOADING, 2, turn - 10);
        break;
    case GS_PLAY: {
        MCActor* player = game.m_player;
        if (player == nullptr) break;
        // The campaign goes on to the next level where its data is there: the run ends there.
        if (turn == 1 && seen.levelPlayed >= 0 && game.m_levelId != seen.levelPlayed) {
            seen.done = true;
            PushQuit();
            break;
        }
        if (turn == 1) seen.levelPlayed = game.m_levelId;
        if (turn == 3) player->m_invulnerable = true;
        if (turn == 60) {
            seen.flare = game.m_lensFlareEnabled;
            for (int i = 0; game.m_npcPool != nullptr && i < game.m_npcPoolSize; ++i) {
                NPC* npc = game.m_npcPool[i];
                if (npc == nullptr || !npc->IsActive()) continue;
                ++seen.spawned;
                if (npc->m_definition == 4) ++seen.spawnedOfDefinition4;
            }
            seen.aboveGround = player->m_pos->z - Level2Height(player->m_pos->x, player->m_pos->y);
            CountPixels();
        }
        if (turn == 70) {
            if (CheckPoint* exit = FinalCheckpoint(game)) {
                player->m_pos->x = exit->m_pos->x;
                player->m_pos->y = exit->m_pos->y;
                player->m_pos->z = exit->m_pos->z + 20.0f;
            }
        }
        if (turn > 1500) {
            seen.done = true;
            PushQuit();
        }
        break;
    }
    case GS_STATISTICS:
        seen.level3Unlocked = game.IsLevelUnlocked(game.GetLevelIndex(3));
        TapArea(game, SCREEN_LOADING, 2, turn % 20 - 10);
        break;
    default:
        break;
    }
}

}  // namespace

TEST_F(Level2Scenario, ChosenFromItsCampaignPageItLoadsPlaysAndItsExitWinsIt) {
    setenv("LANG", "en_US.UTF-8", 1);
    seen = Seen();
    turn = 0;
    LoopRun loop;
    loop.turns = 6000;
    loop.beforePoll = [](int) {
        Main* game = GetGame();
        if (game == nullptr || seen.done) return;
        if (seen.states.empty() || seen.states.back() != game->m_state) {
            seen.states.push_back(game->m_state);
            turn = 0;
        }
        ++turn;
        OnTurn(*game);
    };
    ASSERT_EQ(0, RunLoop(loop));

    EXPECT_TRUE(seen.level2Open) << "the campaign page offers the village";
    EXPECT_TRUE(seen.level3Locked) << "and not the level after it";
    ASSERT_EQ(kSampleLevel2, seen.levelPlayed);
    EXPECT_TRUE(seen.flare) << "the start script switches the sun's lens flare on";
    EXPECT_EQ(3, seen.spawned) << "two riflemen on the north road and one in cover by the well";
    EXPECT_EQ(3, seen.spawnedOfDefinition4);
    EXPECT_NEAR(0.0f, seen.aboveGround, 5.0f) << "the soldier stands on the village's ground";
    EXPECT_LT(seen.black, 200) << "a drawn frame, not a cleared one";
    EXPECT_GT(seen.whitewash, 40) << "the village's whitewashed houses";
    EXPECT_GT(seen.warmGround, 300) << "dust and dry scrub underfoot";
    EXPECT_TRUE(seen.level3Unlocked) << "winning the village opens the next level of the campaign";
    // Level 3 is in the sample data: after the statistics the campaign loads it and goes on to play it.
    std::vector<int> const tail = {GS_PLAY, GS_LEVEL_WON, GS_STATISTICS, GS_NEXT_LEVEL, GS_LEVEL_LOADING,
                                   GS_LEVEL_READY, GS_PLAY};
    ASSERT_GE(seen.states.size(), tail.size());
    EXPECT_EQ(tail, std::vector<int>(seen.states.end() - tail.size(), seen.states.end()));
}
