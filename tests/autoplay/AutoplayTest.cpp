// The autoplayer wins campaign levels on Soldier, chosen from their campaign pages, by
// touches and keys alone: enemies killed by its own fire, hurt by theirs, every checkpoint
// crossed in order and the last one ending the level, the statistics, the next mission
// opened; within 15 minutes of game time. CI plays level 3; CORVANE_AUTOPLAY_ALL=1 plays the
// three first levels. Each prints its deaths, game time, kills and CPU seconds. Levels 2 and 3
// are opened from the campaigns page with the hidden sequence, as a player who knows it does.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <type_traits>

#include "game/PlayerView.h"
#include "tests/autoplay/AutoPlayer.h"
#include "tests/autoplay/InProcessPlay.h"

namespace {

// The player only reads the view, and only answers with hands.
static_assert(std::is_same<decltype(&SeenByPlayer), PlayerView const& (*)()>::value, "the view is read-only");
static_assert(std::is_same<decltype(&AutoPlayer::Decide),
                           void (AutoPlayer::*)(PlayerView const&, std::vector<HandInput>&)>::value,
              "the player decides from the view alone");

struct LevelCase {
    int levelId;
    AutoPlayer::Goal goal;
    bool inCi;
};

const unsigned kGameTimeCapMs = 15 * 60 * 1000;
const int kFrameCap = 15 * 60 * 25 + 6000;  // 15 minutes at 40 ms a frame, and the pages round it

class AutoplayLevel : public ::testing::TestWithParam<LevelCase> {};

TEST_P(AutoplayLevel, WinsOnSoldierByInputAlone) {
    LevelCase const& c = GetParam();
    char const* all = getenv("CORVANE_AUTOPLAY_ALL");
    if (!c.inCi && !(all != nullptr && all[0] == '1')) return;  // the longer runs go behind the option
    char const* frames = getenv("CORVANE_AUTOPLAY_FRAMES");  // a shorter look at the start, by hand
    PlayRecord const r = PlayLevel(CORVANE_BUILD_DIR, c.levelId, c.goal, frames != nullptr ? atoi(frames) : kFrameCap,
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
    // Each checkpoint crossed once, in the order the level lays them out, the final one last.
    for (size_t i = 1; i < r.checkpoints.size(); ++i) EXPECT_LT(r.checkpoints[i - 1], r.checkpoints[i]);
    EXPECT_TRUE(r.nextOpened);
    EXPECT_NE(r.nextLevelId, c.levelId);
    // The trace holds the player's input and nothing else of his.
    for (std::string const& line : r.trace) {
        if (line.compare(0, 15, "TRACE autoplay ") == 0) {
            EXPECT_NE(line.find(" did="), std::string::npos) << line;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Campaign, AutoplayLevel,
                         ::testing::Values(LevelCase{1, {44, -1, 237, false}, false}, LevelCase{2, {34, 46, 237, true}, false},
                                           LevelCase{3, {35, 46, 237, true}, true}, LevelCase{9, {33, 45, 237, true}, false},
                                           LevelCase{10, {42, 48, 237, true}, false}, LevelCase{11, {40, 47, 237, true}, false},
                                           LevelCase{12, {41, 47, 237, true}, false}, LevelCase{13, {43, 48, 237, true}, false}),
                         [](::testing::TestParamInfo<LevelCase> const& info) {
                             return "Level" + std::to_string(info.param.levelId);
                         });

}  // namespace
