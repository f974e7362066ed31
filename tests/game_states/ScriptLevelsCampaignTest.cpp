// Sample levels 4 to 13 through the real loop: on a profile whose campaign has reached the
// level, chosen from its campaign page, it loads through its briefing, an opening cut-scene is
// skipped, its final checkpoint wins it, the statistics follow and the next level of the
// campaign opens (the campaign's last level ends on the game's end page instead). A few pixels
// of play show the level's own ground and sky.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "game/Main.h"
#include "game/SaveFileFormat.h"
#include "game/gui/GuiScreens.h"
#include "platform/ProgramEntry.h"
#include "tests/support/CampaignRun.h"
#include "tests/support/PresentedFrame.h"
#include "tests/support/SampleDataRun.h"
#include "tools/datakit/SaveFileWriter.h"

namespace {

struct Case {
    int level;
    int campaignPage;  // GUI screen of the campaign page that holds its row
    int next;          // the level the win opens, -1 for none
    bool cutSceneOpening;  // its opening is a cut-scene the player skips
    // The colours the level's ground and sky are drawn in, near enough.
    bool (*ground)(Px);
    bool (*sky)(Px);
};

bool Greenish(Px p) { return p.g > p.b + 10 && p.g >= p.r - 10; }
bool Bluish(Px p) { return p.b > p.r + 10; }
bool Sandy(Px p) { return p.r > p.b + 20 && p.g > p.b; }
// Pale stone: grey, no colour far ahead of the others.
bool Stony(Px p) { return p.Sum() > 360 && std::abs(p.r - p.b) < 50 && std::abs(p.r - p.g) < 40; }
// Sky seen through a warm haze: bright, no channel far below the others.
bool Hazy(Px p) { return p.Sum() > 450 && p.r + 40 > p.b; }
// Dry scrub: olive, blue well below red and green.
bool Scrub(Px p) { return p.r > p.b + 40 && p.g > p.b + 40; }
// Grass: green well ahead of red and blue.
bool Grassy(Px p) { return p.g > p.r + 20 && p.g > p.b + 20; }

int s_level = 0;

class ScriptLevelsCampaign : public SampleDataRun, public ::testing::WithParamInterface<Case> {
protected:
    void SetUp() override {
        SampleDataRun::SetUp();
        datakit::Profile profile;
        const int slot = CampaignRun::LevelSlot(GetParam().level);
        for (int k = 0; k <= slot; ++k) profile.levelUnlocked[k] = true;
        datakit::Bytes file = datakit::SaveFile(datakit::ProfileChunk(profile), {}, {});
        ASSERT_TRUE(datakit::WriteFile(std::string(g_saveDirPath) + SaveFileFormat::kMainFileName, file));
    }
};

TEST_P(ScriptLevelsCampaign, ChosenFromItsPageItsFinalCheckpointWinsItAndOpensTheNext) {
    const Case c = GetParam();
    setenv("LANG", "en_US.UTF-8", 1);
    static bool nextOpen;
    static int nextLevel;
    static Px ground, sky;
    nextOpen = c.next < 0;
    s_level = c.level;
    nextLevel = c.next;
    CampaignRun run;
    run.levelId = c.level;
    run.atStatistics = [](Main& game) {
        nextOpen = nextLevel < 0 || game.IsLevelUnlocked(game.GetLevelIndex(nextLevel));
    };
    // In play, once the opening is skipped and before the soldier is moved: right of the
    // soldier, clear of the HUD, the lower part of the frame is ground, the upper part sky.
    run.inPlay = [](Main&, int turn) {
        if (turn != 60) return;
        ground = Read(300, 260);
        sky = Read(330, 130);
        Shot(("script-level" + std::to_string(s_level)).c_str());
    };
    ASSERT_EQ(0, run.Run());

    std::string states;
    for (int st : run.states) states += std::to_string(st) + " ";
    SCOPED_TRACE("states " + states);
    EXPECT_EQ(c.campaignPage, run.campaignPage);
    EXPECT_TRUE(run.rowOpen);
    ASSERT_EQ(c.level, run.levelPlayed);
    EXPECT_EQ(c.cutSceneOpening, run.skippedOpening);
    EXPECT_TRUE(run.finalCheckpointFound);
    EXPECT_EQ(c.next >= 0, run.sawStatistics);
    EXPECT_TRUE(nextOpen) << "winning level " << c.level << " opens level " << c.next;
    const std::vector<int> tail = {GS_PLAY, GS_LEVEL_WON, c.next >= 0 ? GS_STATISTICS : GS_END_SCREEN};
    bool found = false;
    for (size_t k = 0; k + tail.size() <= run.states.size(); ++k)
        found = found || std::vector<int>(run.states.begin() + k, run.states.begin() + k + tail.size()) == tail;
    EXPECT_TRUE(found) << "play, the level won, the statistics or the end page";
    EXPECT_TRUE(c.ground(ground)) << "ground " << ground.r << "," << ground.g << "," << ground.b;
    EXPECT_TRUE(c.sky(sky)) << "sky " << sky.r << "," << sky.g << "," << sky.b;
}

INSTANTIATE_TEST_SUITE_P(Levels, ScriptLevelsCampaign,
                         ::testing::Values(Case{4, SCREEN_CAMPAIGN_FIRST + 1, 5, true, Greenish, Bluish},
                                           Case{5, SCREEN_CAMPAIGN_FIRST + 2, 6, true, Sandy, Hazy},
                                           Case{6, SCREEN_CAMPAIGN_FIRST + 2, 7, false, Stony, Bluish},
                                           Case{7, SCREEN_CAMPAIGN_FIRST + 2, 11, false, Stony, Bluish}),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return "Level" + std::to_string(info.param.level);
                         });

}  // namespace

namespace {

// Levels 8 and 9 from campaign page 5 (level 9 opens with no cut-scene, the soldier on a jeep's
// gun, from which he steps down), level 10 from page 8.
INSTANTIATE_TEST_SUITE_P(LateLevels, ScriptLevelsCampaign,
                         ::testing::Values(Case{8, SCREEN_CAMPAIGN_FIRST + 0, 9, true, Sandy, Hazy},
                                           Case{9, SCREEN_CAMPAIGN_FIRST + 0, 2, false, Sandy, Hazy},
                                           Case{10, SCREEN_CAMPAIGN_FIRST + 3, 13, true, Stony, Hazy}),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return "Level" + std::to_string(info.param.level);
                         });

// Levels 11 and 12 from campaign page 7, level 13, the campaign's last, from page 8.
INSTANTIATE_TEST_SUITE_P(LastLevels, ScriptLevelsCampaign,
                         ::testing::Values(Case{11, SCREEN_CAMPAIGN_FIRST + 2, 12, true, Stony, Bluish},
                                           Case{12, SCREEN_CAMPAIGN_FIRST + 2, 10, true, Grassy, Bluish},
                                           Case{13, SCREEN_CAMPAIGN_FIRST + 3, -1, true, Scrub, Bluish}),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return "Level" + std::to_string(info.param.level);
                         });

}  // namespace
