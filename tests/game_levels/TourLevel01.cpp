// Level 1's tour row, on the sample level under every record its scripts name: the opening
// (slot 0, its skip script slot 1) starts the scripts' road; the ending (203) and the
// failures (215, 309) end the mission.
#include <stdexcept>
#include <string>

#include "tests/support/LevelTour.h"
#include "tools/datakit/levels/LevelsOnScripts.h"
#include "tools/datakit/levels/Level01.h"
#include "tests/support/MadeSampleLevels.h"

namespace {

datakit::sample::LevelBuilder Level01TourWorld(datakit::sample::ScriptWorldMap* map) {
    using namespace datakit::sample;
    const SampleLevelSet& s_made = MadeSampleLevelsBeforeScripts();
    LevelBuilder level(kSampleLevel);
    std::string error;
    for (const LevelBuilder& own : s_made.levels) {
        if (own.LevelId() == kSampleLevel && !BuildSampleLevelOnScripts(own, &level, map, &error))
            throw std::logic_error(error);
    }
    return level;
}

}  // namespace

LEVEL_TOUR_ROW(Level01, {1, Level01TourWorld, {203, 215, 309}, {}});
