#pragma once
// The data kit's sample level set, made once a process. Making it walks every level's way,
// lays out its fights and builds its worlds on their scripts: seconds under the sanitizers,
// which case after case would otherwise repeat for the same bytes. The whole set is the set
// before the scripts with levels 1 and 2 then put on theirs, so a process that asks for both
// lays the levels out once.
#include "tools/datakit/SampleLevel.h"

// The set before the world builder adds the records its scripts need.
inline const datakit::sample::SampleLevelSet& MadeSampleLevelsBeforeScripts() {
    static const datakit::sample::SampleLevelSet s_made = datakit::sample::SampleLevelsBeforeScripts();
    return s_made;
}

inline const datakit::sample::SampleLevelSet& MadeSampleLevels() {
    static const datakit::sample::SampleLevelSet s_made = [] {
        datakit::sample::SampleLevelSet set = MadeSampleLevelsBeforeScripts();
        datakit::sample::BuildSampleLevelsOnScripts(set);
        return set;
    }();
    return s_made;
}
