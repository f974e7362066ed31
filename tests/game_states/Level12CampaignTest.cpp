// Sample level 12 through the real loop: on a profile whose campaign has reached it, chosen
// from its campaign page (menu row 7), it loads, plays its start, its final checkpoint wins
// it, the statistics follow and the level after it in the campaign (level 10) opens.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/Main.h"
#include "game/SaveFileFormat.h"
#include "game/gui/GuiScreens.h"
#include "platform/ProgramEntry.h"
#include "tests/support/CampaignRun.h"
#include "tests/support/SampleDataRun.h"
#include "tools/datakit/SaveFileWriter.h"
#include "tools/datakit/ScriptWorld.h"

namespace {

class Level12Campaign : public SampleDataRun {
protected:
    void SetUp() override {
        SampleDataRun::SetUp();
        datakit::Profile profile;
        for (int slot = 0; slot <= 10; ++slot) profile.levelUnlocked[slot] = true;  // up to level 12
        datakit::Bytes file = datakit::SaveFile(datakit::ProfileChunk(profile), {}, {});
        ASSERT_TRUE(datakit::WriteFile(std::string(g_saveDirPath) + SaveFileFormat::kMainFileName, file));
    }
};

TEST_F(Level12Campaign, ChosenFromItsCampaignPageItsFinalCheckpointWinsItAndOpensLevelTen) {
    setenv("LANG", "en_US.UTF-8", 1);
    static bool level10Open;
    level10Open = false;
    CampaignRun run;
    run.levelId = datakit::sample::kSampleLevel12;
    run.atStatistics = [](Main& game) { level10Open = game.IsLevelUnlocked(game.GetLevelIndex(10)); };
    ASSERT_EQ(0, run.Run());

    std::string states;
    for (int st : run.states) states += std::to_string(st) + " ";
    SCOPED_TRACE("states " + states);
    // Menu row 7: the third campaign's page.
    EXPECT_EQ(SCREEN_CAMPAIGN_FIRST + 2, run.campaignPage);
    EXPECT_TRUE(run.rowOpen);
    ASSERT_EQ(12, run.levelPlayed);
    EXPECT_TRUE(run.finalCheckpointFound);
    EXPECT_TRUE(run.sawStatistics);
    EXPECT_TRUE(level10Open) << "winning level 12 opens level 10";
    const std::vector<int> tail = {GS_PLAY, GS_LEVEL_WON, GS_STATISTICS};
    bool found = false;
    for (size_t k = 0; k + tail.size() <= run.states.size(); ++k)
        found = found || std::vector<int>(run.states.begin() + k, run.states.begin() + k + tail.size()) == tail;
    EXPECT_TRUE(found) << "play, the level won, the statistics";
}

}  // namespace
