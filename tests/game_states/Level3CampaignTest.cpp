// Sample level 3 through the real loop: on a profile whose campaign has reached it, chosen
// from its campaign page, it loads, its opening cut-scene is skipped, its final checkpoint
// wins it, the statistics follow and the next level of the campaign (level 4) opens. On the
// way a frame of play shows the level's ground and sky.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/Main.h"
#include "game/SaveFileFormat.h"
#include "game/gui/GuiScreens.h"
#include "platform/ProgramEntry.h"
#include "tests/support/CampaignRun.h"
#include "tests/support/PresentedFrame.h"
#include "tests/support/SampleDataRun.h"
#include "tools/datakit/SampleLevel3.h"
#include "tools/datakit/SaveFileWriter.h"

namespace {

class Level3Campaign : public SampleDataRun {
protected:
    void SetUp() override {
        SampleDataRun::SetUp();
        datakit::Profile profile;
        for (int slot = 0; slot <= 4; ++slot) profile.levelUnlocked[slot] = true;  // levels 1, 8, 9, 2, 3
        datakit::Bytes file = datakit::SaveFile(datakit::ProfileChunk(profile), {}, {});
        ASSERT_TRUE(datakit::WriteFile(std::string(g_saveDirPath) + SaveFileFormat::kMainFileName, file));
    }
};

TEST_F(Level3Campaign, ChosenFromItsCampaignPageItsFinalCheckpointWinsItAndOpensLevelFour) {
    setenv("LANG", "en_US.UTF-8", 1);
    static bool level4Open;
    static Px sky[3], ground[3];
    level4Open = false;
    CampaignRun run;
    run.levelId = datakit::sample::kSampleLevel3;
    // After the skip, before the soldier is set down at the end: the frame of turn 60.
    run.inPlay = [](Main&, int turn) {
        if (turn != 60) return;
        Shot("level3_play");
        // Clear of the HUD and of the soldier on the left.
        const int skyAt[3][2] = {{330, 20}, {380, 70}, {300, 100}}, groundAt[3][2] = {{200, 290}, {280, 250}, {380, 240}};
        for (int k = 0; k < 3; ++k) {
            sky[k] = Read(skyAt[k][0], skyAt[k][1]);
            ground[k] = Read(groundAt[k][0], groundAt[k][1]);
        }
    };
    run.atStatistics = [](Main& game) { level4Open = game.IsLevelUnlocked(game.GetLevelIndex(4)); };
    ASSERT_EQ(0, run.Run());

    std::string states;
    for (int st : run.states) states += std::to_string(st) + " ";
    SCOPED_TRACE("states " + states);
    EXPECT_EQ(SCREEN_CAMPAIGN_FIRST + 1, run.campaignPage) << "menu row 6: the second campaign's page";
    EXPECT_TRUE(run.rowOpen);
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        EXPECT_GT(sky[k].b, sky[k].r + 10) << "the dome's blue";
        EXPECT_GT(ground[k].g, ground[k].b + 20) << "the fields or the road";
    }
    ASSERT_EQ(3, run.levelPlayed);
    EXPECT_TRUE(run.skippedOpening) << "the convoy's cut-scene was running and skipped";
    EXPECT_TRUE(run.finalCheckpointFound);
    EXPECT_TRUE(run.sawStatistics);
    EXPECT_TRUE(level4Open) << "winning level 3 opens level 4";
    const std::vector<int> tail = {GS_PLAY, GS_LEVEL_WON, GS_STATISTICS};
    bool found = false;
    for (size_t k = 0; k + tail.size() <= run.states.size(); ++k)
        found = found || std::vector<int>(run.states.begin() + k, run.states.begin() + k + tail.size()) == tail;
    EXPECT_TRUE(found) << "play, the level won, the statistics";
}

}  // namespace
