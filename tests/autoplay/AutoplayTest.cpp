// The autoplayer wins campaign levels on Soldier, chosen from their campaign pages, by
// touches and keys alone: enemies killed by its own fire, hurt by theirs, the checkpoints he
// crosses taken once each in the level's order (a route may pass one by), the statistics, the
// next mission opened (after the campaign's last level, its closing page); within 15 minutes of game time. CI plays the cases marked for it;
// CORVANE_AUTOPLAY_ALL=1 plays every case. Each prints its deaths, game time, kills and CPU
// seconds. Levels 2 and 3 are opened from the campaigns page with the hidden sequence, as a
// player who knows it does. A level run is the same game every time from the same input (the
// repeat case below), so one run tells how the level fares.
#include <gtest/gtest.h>

#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <type_traits>

#include "game/PlayerView.h"
#include "tests/autoplay/AutoPlayer.h"
#include "tests/autoplay/InProcessPlay.h"

namespace {

// The game's own trace is what the runs are judged and compared by.
int s_traceOn = setenv("CORVANE_TRACE", "1", 0);

// The player only reads the view, and only answers with hands.
static_assert(std::is_same<decltype(&SeenByPlayer), PlayerView const& (*)()>::value, "the view is read-only");
static_assert(std::is_same<decltype(&AutoPlayer::Decide),
                           void (AutoPlayer::*)(PlayerView const&, std::vector<HandInput>&)>::value,
              "the player decides from the view alone");

struct LevelCase {
    int levelId;
    AutoPlayer::Goal goal;
    bool inCi;
    bool lastOfCampaign = false;
};

const unsigned kGameTimeCapMs = 15 * 60 * 1000;
const int kFrameCap = 15 * 60 * 25 + 6000;  // 15 minutes at 40 ms a frame, and the pages round it

class AutoplayLevel : public ::testing::TestWithParam<LevelCase> {};

TEST_P(AutoplayLevel, WinsOnSoldierByInputAlone) {
    LevelCase const& c = GetParam();
    char const* all = getenv("CORVANE_AUTOPLAY_ALL");
    if (!c.inCi && !(all != nullptr && all[0] == '1')) return;  // the longer runs go behind the option
    char const* frames = getenv("CORVANE_AUTOPLAY_FRAMES");  // a shorter look at the start, by hand
    AutoPlayer::Goal goal = c.goal;
    char const* onePointer = getenv("CORVANE_AUTOPLAY_ONE_POINTER");  // as the X-driven player plays, by hand
    goal.onePointer = onePointer != nullptr && onePointer[0] == '1';
    char const* late = getenv("CORVANE_AUTOPLAY_LATE");  // the player's hands later by so many frames, by hand
    goal.lateFrames = late != nullptr ? atoi(late) : 0;
    char const* lateInPlay = getenv("CORVANE_AUTOPLAY_LATE_IN_PLAY");  // idle so many frames once in control, by hand
    goal.lateInPlay = lateInPlay != nullptr ? atoi(lateInPlay) : 0;
    PlayRecord const r = PlayLevel(CORVANE_BUILD_DIR, c.levelId, goal, frames != nullptr ? atoi(frames) : kFrameCap,
                                   getenv("CORVANE_AUTOPLAY_VERBOSE") != nullptr);
    printf("autoplay level %d: %s, deaths %d, game time %.1f min, kills %d, hits taken %d, checkpoints %zu, frames %d, "
           "CPU %.1f s\n",
           c.levelId, r.won ? "won" : "not won", r.deaths, r.playMs / 60000.0, r.kills, r.hurtByEnemy, r.checkpoints.size(),
           r.frames, r.cpuSeconds);
    EXPECT_TRUE(r.won);
    EXPECT_GE(r.kills, 5);
    EXPECT_GE(r.hurtByEnemy, 1);
    EXPECT_LE(r.playMs, kGameTimeCapMs);
    ASSERT_FALSE(r.checkpoints.empty());
    // Each checkpoint he crosses is crossed once, in the order the level lays them out.
    for (size_t i = 1; i < r.checkpoints.size(); ++i) EXPECT_LT(r.checkpoints[i - 1], r.checkpoints[i]);
    // The next mission opened; after the campaign's last level, its closing page instead.
    if (c.lastOfCampaign) {
        EXPECT_TRUE(r.campaignEnded);
        EXPECT_FALSE(r.nextOpened);
    } else {
        EXPECT_TRUE(r.nextOpened);
        EXPECT_NE(r.nextLevelId, c.levelId);
    }
    // The trace holds the player's input and nothing else of his.
    for (std::string const& line : r.trace) {
        if (line.compare(0, 15, "TRACE autoplay ") == 0) {
            EXPECT_NE(line.find(" did="), std::string::npos) << line;
        }
    }
}

// The referee counts a hit on the player as the enemy's only where the enemy fired it: a round
// of a soldier of his own side (the trace's "npc" line of him says ally=1) is none, nor his own,
// nor a blast of no one's, nor life given back. (Counted as the enemy's, an ally's stray rocket
// was the only "hurt by the enemy" of some level 11 runs.)
TEST(AutoplayReferee, OnlyTheEnemysRoundsHurtHim) {
    std::set<int> const mine = {2647};
    std::set<int> allies;
    for (char const* npc : {"TRACE npc id=2720 definition=4 pos=0,0,0 life=140 state=1 ally=1 screen=- ms=1000",
                            "TRACE npc id=2694 definition=3 pos=0,0,0 life=100 state=1 ally=0 screen=- ms=1000"})
        ReadSides(npc, &allies);
    EXPECT_TRUE(HitByEnemy("TRACE player-damage entity=2647 by=2694 change=-50 life=130 ms=1040", mine, allies));
    EXPECT_FALSE(HitByEnemy("TRACE player-damage entity=2647 by=2720 change=-300 life=0 ms=1040", mine, allies));
    EXPECT_FALSE(HitByEnemy("TRACE player-damage entity=2647 by=2647 change=-20 life=160 ms=1040", mine, allies));
    EXPECT_FALSE(HitByEnemy("TRACE player-damage entity=2647 by=-1 change=-60 life=120 ms=1040", mine, allies));
    EXPECT_FALSE(HitByEnemy("TRACE player-damage entity=2647 by=2694 change=10 life=180 ms=1040", mine, allies));
    // A pooled soldier's entity taken by the other side: the latest line of him tells.
    ReadSides("TRACE npc id=2720 definition=3 pos=0,0,0 life=100 state=1 ally=0 screen=- ms=2000", &allies);
    EXPECT_TRUE(HitByEnemy("TRACE player-damage entity=2647 by=2720 change=-50 life=130 ms=2040", mine, allies));
}

// The same input plays the same game however fast the machine runs it: level 3's opening
// frames twice, the second time with real time let pass before every frame (which the sound
// device and any other thread see, and the game's clock does not). The traces are the same
// line for line: the random draws, the music, every soldier and every shot.
TEST(AutoplayRepeat, TheSameInputPlaysTheSameGameAtAnyPaceOfTheMachine) {
    const int kFrames = 1500;
    AutoPlayer::Goal const goal{35, 46, 237, true};
    PlayRecord const brisk = PlayLevel(CORVANE_BUILD_DIR, 3, goal, kFrames, false);
    PlayRecord const slow = PlayLevel(CORVANE_BUILD_DIR, 3, goal, kFrames, false, 3);
    ASSERT_EQ(kFrames, brisk.frames);
    ASSERT_EQ(kFrames, slow.frames);
    // The loop's once-a-second count of turns runs on across the two loops of this process.
    auto game = [](std::vector<std::string> const& trace) {
        std::vector<std::string> kept;
        for (std::string const& line : trace)
            if (line.compare(0, 13, "TRACE frames ") != 0) kept.push_back(line);
        return kept;
    };
    std::vector<std::string> const a = game(brisk.trace), b = game(slow.trace);
    ASSERT_GT(a.size(), static_cast<size_t>(kFrames));
    size_t const common = std::min(a.size(), b.size());
    for (size_t i = 0; i < common; ++i) {
        ASSERT_EQ(a[i], b[i]) << "the runs part at trace line " << i;
    }
    EXPECT_EQ(a.size(), b.size());
}

// The whole campaign from a new game (the campaigns page's first level on Soldier), each
// level as the campaign brings it, to its end page; each level gets the level cases' cap.
// Behind CORVANE_AUTOPLAY_CAMPAIGN=1 (hours of game time, many minutes of CPU). Prints each
// level's outcome and where the run stopped.
TEST(AutoplayCampaign, FromANewGameToTheCampaignsEndByInputAlone) {
    char const* on = getenv("CORVANE_AUTOPLAY_CAMPAIGN");
    if (on == nullptr || on[0] != '1') return;
    static const int kOrder[] = {1, 8, 9, 2, 3, 4, 5, 6, 7, 11, 12, 10, 13};
    const int kLevels = static_cast<int>(sizeof(kOrder) / sizeof(kOrder[0]));
    PlayRecord const r = PlayCampaign(CORVANE_BUILD_DIR, AutoPlayer::Goal{44, -1, 237, false}, kFrameCap, kLevels * kFrameCap);
    for (PlayRecord::Level const& l : r.levels) {
        printf("autoplay campaign level %d: %s, deaths %d, game time %.1f min, kills %d, hits taken %d, checkpoints %d\n",
               l.levelId, l.won ? "won" : "not won", l.deaths, l.playMs / 60000.0, l.kills, l.hurtByEnemy, l.checkpoints);
    }
    printf("autoplay campaign: %s after %zu levels, frames %d, CPU %.1f s\n",
           r.campaignEnded ? "the end page came" : "stopped", r.levels.size(), r.frames, r.cpuSeconds);
    EXPECT_TRUE(r.campaignEnded);
    ASSERT_LE(r.levels.size(), static_cast<size_t>(kLevels));
    for (size_t i = 0; i < r.levels.size(); ++i) {
        EXPECT_EQ(kOrder[i], r.levels[i].levelId) << "level " << i + 1 << " of the campaign";
        EXPECT_TRUE(r.levels[i].won) << "level " << r.levels[i].levelId;
    }
}

INSTANTIATE_TEST_SUITE_P(Campaign, AutoplayLevel,
                         ::testing::Values(LevelCase{1, {44, -1, 237, false}, true}, LevelCase{2, {34, 46, 237, true}, true},
                                           LevelCase{3, {35, 46, 237, true}, true},
                                           LevelCase{4, {36, 46, 237, true}, true}, LevelCase{5, {37, 47, 237, true}, true},
                                           LevelCase{6, {38, 47, 237, true}, true}, LevelCase{7, {39, 47, 237, true}, true},
                                           LevelCase{8, {32, 45, 237, true}, true}, LevelCase{9, {33, 45, 237, true}, true},
                                           LevelCase{10, {42, 48, 237, true}, true}, LevelCase{11, {40, 47, 237, true}, true},
                                           LevelCase{12, {41, 47, 237, true}, true}, LevelCase{13, {43, 48, 237, true}, true, true}),
                         [](::testing::TestParamInfo<LevelCase> const& info) {
                             return "Level" + std::to_string(info.param.levelId);
                         });

}  // namespace
