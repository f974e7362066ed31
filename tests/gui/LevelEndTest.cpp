// The level's statistics and the pages after it: the count-up, the scores, the page order
// (statistics, new achievements, new campaign) and the rewards at a campaign chain's end.
#include <gtest/gtest.h>

#include <string>

#include "tests/gui/GuiFixture.h"

using datakit::GraphItem;
using datakit::TextBox;
using datakit::TouchArea;

namespace {

class LevelEnd : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        MakeFonts();
        std::vector<datakit::GuiItem> loading(7, GraphItem(0, 0, 0, 0));
        // Area 2 covers the whole 480 by 320 screen, so the tap at (240, 160) used by Frame lands
        // on it.
        loading[2] = TouchArea(0, 0, 480, 320);
        loading[4] = TextBox(20, 270, 440, 30);
        SetLayout(SCREEN_LOADING, loading);
        // Progress is cleared so that only what a test sets itself can count as newly earned.
        for (int& v : game->m_achievements) v = 0;
        game->m_newAchievements = 0;
        game->m_levelId = LevelWithNext(false);
    }
    // Finds a level that has no successor (true) or has one (false). Levels with index 0 or below
    // are passed over, and -1 comes back if none fits, which the chain-end test checks before
    // going on.
    int LevelWithNext(bool lastLevel) {
        for (int slot = 0; slot < SaveFileFormat::kLevelFlags; ++slot) {
            int const id = Main::levelMapping[slot];
            if (game->GetLevelIndex(id) > 0 && (game->GetNextLevelId(id) < 0) == lastLevel) return id;
        }
        return -1;
    }
    // A frame in which the finger lifts on the page (or, without a tap, nothing is touched).
    template <typename F>
    void Frame(bool tap, F f) {
        // Press and release are both queued before the frame begins, so one call of f sees the
        // complete tap.
        if (tap) {
            Press(0, 240, 160);
            Release(0, 240, 160);
        }
        Begin();
        f();
        End();
    }
    // Runs only the update, without drawing. The count-up advances in RenderStatistics, so a tap
    // does not move it by a frame.
    void Tap() {
        Frame(true, [&] { game->UpdateStatistics(); });
    }
    // Reading also clears the drawn text, so each call returns only what was drawn since the last
    // one. A test with several checks on one frame has to keep the string.
    std::string Drawn() {
        std::string s = Text(1) + "|" + Text(0);
        ClearDrawn();
        return s;
    }
};

TEST_F(LevelEnd, ScoresOfTheTimeLeftOfAnHour) {
    // The time goes in as milliseconds and comes out as whole seconds left of an hour: 3600000 -
    // 1234500 = 2365500, so 2365. Each second gives 5 points (11825) and the second statistic 100
    // each (3 gives 300), which makes 12125, added to the total of 1000.
    game->m_levelStats[0] = 20 * 60000 + 34500;
    game->m_levelStats[1] = 3;
    game->m_totalScore = 1000;
    game->ComputeEndLevelScores();
    EXPECT_EQ(2365, game->m_levelStats[0]);
    EXPECT_EQ(11825 + 300, game->m_levelScore);
    EXPECT_EQ(1000 + 11825 + 300, game->m_totalScore);

    // Exactly an hour, just over it and two hours: the time left stops at 0, so a slow level
    // cannot take points away.
    for (int hour : {3600000, 3600001, 7200000}) {
        game->m_levelStats[0] = hour;
        game->m_levelStats[1] = 0;
        game->ComputeEndLevelScores();
        EXPECT_EQ(0, game->m_levelStats[0]);
        EXPECT_EQ(0, game->m_levelScore);
    }
    // The time row of such a level shows "<label> ><time>".
    game->m_statsPage = 10;
    game->m_statsRow = 0;
    game->RenderStatistics();
    EXPECT_NE(std::string::npos, Drawn().find("T1439>"));
}

TEST_F(LevelEnd, RowsCountUpOneAfterTheOtherAndATapShowsTheTotals) {
    game->InitStatistics();
    int const counters[6] = {100, 2, 0, 1, 0, 1};
    // Written after InitStatistics, so the count-up works on these numbers whatever that call left
    // in the fields.
    for (int k = 0; k < 6; ++k) game->m_levelStats[k] = counters[k];
    game->m_levelScore = 10850;
    // The time row grows by 30 a frame and is done on the frame its count reaches 100.
    for (int expected : {30, 60, 90, 120}) {
        // The first counter is 100, so three steps give 90 and the fourth passes it at 120. The
        // row index is still 0 then, and the frame after moves to row 1 and restarts the count.
        Frame(false, [&] { game->RenderStatistics(); });
        EXPECT_EQ(0, game->m_statsRow);
        EXPECT_EQ(expected, game->m_statsCount);
    }
    // Drops the text of the four frames so far, so the search below sees only the frame in which
    // the row changes.
    ClearDrawn();
    Frame(false, [&] { game->RenderStatistics(); });
    EXPECT_EQ(1, game->m_statsRow);
    EXPECT_EQ(0, game->m_statsCount);
    EXPECT_EQ(std::string::npos, Drawn().find("T1440")) << "nothing more on the frame a row is done";
    // The other rows grow by one a frame.
    Frame(false, [&] { game->RenderStatistics(); });
    EXPECT_EQ(1, game->m_statsCount);
    std::string const shown = Drawn();
    EXPECT_NE(std::string::npos, shown.find("T1440T1441")) << shown;
    EXPECT_EQ(std::string::npos, shown.find("T1442")) << "nothing after the row being counted";

    // Rows are numbered 0 to 5, so 6 means that all are done. The tap jumps there at once and
    // plays one sound.
    Tap();
    EXPECT_EQ(6, game->m_statsRow);
    EXPECT_EQ(1, SoundStarts());
    Frame(false, [&] { game->RenderStatistics(); });
    std::string const all = Drawn();
    EXPECT_NE(std::string::npos, all.find("T1445")) << all;
    EXPECT_NE(std::string::npos, all.find("T1446")) << all;
    EXPECT_NE(std::string::npos, all.find("T1447")) << all;
}

TEST_F(LevelEnd, PagesFollowTheStatisticsThenTheNextLevel) {
    // Levels 1 and 2 were done on easy before: this level's finish completes achievement 13.
    game->m_difficulty = 0;
    game->m_levelId = game->GetLevelId(2);
    ASSERT_GE(game->GetNextLevelId(game->m_levelId), 0);
    game->m_achievements[17] = 1 << 1;
    game->UpdateAchievementValue(11, game->GetLevelId(0));
    for (int index = 1; index < 13; ++index) {
        // Index 2 is left out because it is the level being finished, and its credit has to come
        // from InitStatistics.
        if (index != 2) game->UpdateAchievementValue(11, game->GetLevelId(index));
    }
    // The setup calls above may have raised flags of their own. Clearing them leaves only what
    // InitStatistics announces.
    game->m_newAchievements = 0;
    game->InitStatistics();
    EXPECT_EQ(2, Main::m_newCampaign);
    EXPECT_EQ((1 << 13) | (1 << 20), game->m_newAchievements);
    // Skips the count-up. Otherwise the first tap would be spent on showing the totals instead of
    // turning the page.
    game->m_statsRow = 6;

    // The first two page numbers are the bits set in the new-achievement mask, 13 and 20. Page 21
    // is the campaign page, which comes after them.
    int const pages[] = {13, 20, 21};
    for (int page : pages) {
        Tap();
        EXPECT_EQ(page, game->m_statsPage);
        EXPECT_NE(GS_NEXT_LEVEL, game->m_nextState);
    }
    EXPECT_EQ(2, Main::m_newCampaign) << "the campaign page shows";
    game->RenderStatistics();
    EXPECT_NE(std::string::npos, Drawn().find("T1635"));
    Tap();
    // The tap on the last page clears the mask and asks for the next level; until then no page may
    // request it.
    EXPECT_EQ(0, game->m_newAchievements);
    EXPECT_EQ(SCREEN_HUD, game->m_guiScreen);
    EXPECT_EQ(GS_NEXT_LEVEL, game->m_nextState);
}

TEST_F(LevelEnd, WithNothingNewTheFirstTapAfterTheCountUpEndsTheStatistics) {
    game->InitStatistics();
    // The mask is not zero, yet no page opens for bit 5. It is set after InitStatistics so that
    // the call cannot change it.
    game->m_newAchievements = 1 << 5;  // announced in play: never paged
    game->m_statsRow = 6;
    Tap();
    EXPECT_EQ(GS_NEXT_LEVEL, game->m_nextState);
}

TEST_F(LevelEnd, TheEndOfAChainShowsTheBonusWeaponThenTheThirdDifficultyThenCongratulations) {
    game->m_levelId = LevelWithNext(true);
    ASSERT_GE(game->m_levelId, 0);
    // Thirteen bits, 0 to 12. With both unlocks switched off below, finishing this level earns the
    // two of them together.
    game->m_achievements[17] = 0x1FFF;  // every campaign level on easy
    game->m_bonusWeapon1 = false;
    game->m_hardDifficultyUnlocked = false;
    // 21 is the last page, so the next tap leaves the statistics instead of turning to another
    // page.
    game->m_statsPage = 21;
    game->m_statsRow = 6;
    Tap();
    EXPECT_EQ(GS_NEW_UNLOCK, game->m_nextState);
    // Two pending flags give two pages in the same state. The weapon is shown first, a tap clears
    // its flag, the second page follows, and the tap on that one moves on.
    EXPECT_EQ(1, game->m_newBonusWeapon);
    EXPECT_EQ(1, game->m_unlockFirstFinish);
    EXPECT_TRUE(game->m_bonusWeapon1);
    EXPECT_TRUE(game->m_hardDifficultyUnlocked);

    game->RenderNewUnlock();
    EXPECT_NE(std::string::npos, Drawn().find("T1640"));
    Frame(true, [&] { game->UpdateNewUnlock(); });
    EXPECT_EQ(0, game->m_newBonusWeapon);
    game->RenderNewUnlock();
    std::string const first = Drawn();
    EXPECT_NE(std::string::npos, first.find("T238")) << first;
    EXPECT_NE(std::string::npos, first.find("T1638")) << first;
    Frame(true, [&] { game->UpdateNewUnlock(); });
    EXPECT_EQ(GS_CONGRATULATIONS, game->m_nextState);

    // The flag only selects the text, and both values are tried. The update below then runs with
    // it false.
    for (bool seen : {true, false}) {
        game->m_endScreenSeen = seen;
        game->RenderCongratulations();
        EXPECT_NE(std::string::npos, Drawn().find(seen ? "T1636" : "T1637"));
    }
    Frame(true, [&] { game->UpdateCongratulations(); });
    EXPECT_EQ(GS_NEXT_LEVEL, game->m_nextState);

    // Nothing left to unlock: straight to congratulations.
    game->m_statsPage = 21;
    // Both unlocks are already held from the first tap and the row is still 6, so the same tap on
    // page 21 now skips the unlock pages.
    Tap();
    EXPECT_EQ(GS_CONGRATULATIONS, game->m_nextState);
}

}  // namespace
