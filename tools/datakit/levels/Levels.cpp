// The campaign levels on the world builder, by number.
#include "tools/datakit/levels/Levels.h"

#include <stdexcept>
#include <string>

#include "tools/datakit/layout/RouteWorld.h"

namespace datakit {
namespace sample {

// Picks a campaign level's layout by number in one of two switches, one for 4 to 7 and one for 8
// to 10, and hands it to BuildRouteWorld; the layout can also be had alone, without building.
ScriptWorldLayout SampleScriptLevelLayout(int level) {
    switch (level) {
    case 4: return SampleLevel4Layout();
    case 5: return SampleLevel5Layout();
    case 6: return SampleLevel6Layout();
    case 7: return SampleLevel7Layout();
    default: throw std::logic_error("no sample world for level " + std::to_string(level));
    }
}

LevelBuilder SampleScriptLevel(int level, ScriptWorldMap* map) {
    // The layout is made before the builder runs, so an unknown number throws with `map`
    // untouched.
    return BuildRouteWorld(level, SampleScriptLevelLayout(level), map);
}

// Level 7 throws here, though the first switch takes it; a new case must keep in step with
// kLastLateLevel.
ScriptWorldLayout SampleLateLevelLayout(int level) {
    switch (level) {
    case 8: return SampleLevel8Layout();
    case 9: return SampleLevel9Layout();
    case 10: return SampleLevel10Layout();
    default: throw std::logic_error("no sample world for level " + std::to_string(level));
    }
}

LevelBuilder SampleLateLevel(int level, ScriptWorldMap* map) {
    return BuildRouteWorld(level, SampleLateLevelLayout(level), map);
}

}  // namespace sample
}  // namespace datakit
