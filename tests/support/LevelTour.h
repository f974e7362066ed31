#pragma once
// The level tour: a sample level built by the world builder, loaded through every load step,
// put into play and run in 100 ms frames of the game's own frame (clock, Main::run, the whole
// in-play update). Every trigger script runs through its runner in the world (its trigger,
// or the skip, countdown, destruction or tutorial path), every waypoint script through a
// soldier at its waypoint (or given it as an actor script), each to its end (a script with
// no end step: ten passes). After each: no record missing, no cinematic left running unless
// the row allows it; the scripts that end the mission are the row's, and the level is
// restarted after each; the final checkpoint ends the level.
//
// A level adds its row in a file of its own (tests/game_levels/TourLevelNN.cpp):
//
//   #include "tests/support/LevelTour.h"
//   LEVEL_TOUR_ROW(Level12, {12, datakit::sample::SampleLevel12, {/* ending slots */}, {/* cinematics kept */}});
//
// CI tours a fixed sample of each level's scripts (LevelTourRow::sample); CORVANE_FULL_TOUR=1
// in the environment tours them all.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "tests/game_scene/SampleLevelFrame.h"
#include "tools/datakit/layout/ScriptWorld.h"
#include "tools/datakit/levels/Levels.h"

struct LevelTourRow {
    int level;                                                                       // the sample level
    datakit::sample::LevelBuilder (*world)(datakit::sample::ScriptWorldMap* map);    // its builder
    std::set<int> ending;          // trigger slots whose script ends the mission (won or lost)
    std::set<int> cinematicKept;   // trigger slots that may leave a cinematic running
    int sample = 24;              // scripts of each table toured in CI (the ending slots always)
    std::set<int> endingWaypoints = {};  // waypoint slots whose script ends the mission (always toured)
};

class LevelTour : public SampleLevelFrame, public ::testing::WithParamInterface<LevelTourRow> {
protected:
    void SetUp() override;
    void TearDown() override;

    // One 100 ms frame of the game as the program runs it.
    void Frame();
    // The trigger slots and waypoint slots toured: all of them with CORVANE_FULL_TOUR, else
    // the row's sample, evenly over each table, with every ending slot.
    std::vector<int> Toured(int count, int sample, const std::set<int>& always) const;
    // Runs one trigger script through its runner; false (with a failure) if it has none.
    bool TourTriggerSlot(int slot, bool noEnd, int* frames);
    // Runs one waypoint script with a soldier; false (with a failure) if none could run it.
    bool TourWaypointSlot(int slot, bool noEnd, int* frames);
    // Whether the mission ended (won or lost) since the level (re)started.
    bool MissionEnded() const;
    // The level back at its start, in play.
    void Restart();
    // Skips a cut-scene the start trigger plays, and lets the start script end.
    void SkipOpening();

    datakit::sample::ScriptWorldMap map;
    bool full = false;
};

void PrintTo(const LevelTourRow& row, std::ostream* os);
std::string LevelTourName(const ::testing::TestParamInfo<LevelTourRow>& info);

#define LEVEL_TOUR_ROW(name, ...) \
    INSTANTIATE_TEST_SUITE_P(name, LevelTour, ::testing::Values(LevelTourRow __VA_ARGS__), LevelTourName)
