#pragma once
// The data kit's sample level set, made once a process. Making it walks every level's way,
// lays out its fights and builds its worlds on their scripts: seconds under the sanitizers,
// which case after case would otherwise repeat for the same bytes.
#include "tools/datakit/SampleLevel.h"

inline const datakit::sample::SampleLevelSet& MadeSampleLevels() {
    static const datakit::sample::SampleLevelSet s_made = datakit::sample::SampleLevels();
    return s_made;
}

// The set before the world builder adds the records its scripts need.
inline const datakit::sample::SampleLevelSet& MadeSampleLevelsBeforeScripts() {
    static const datakit::sample::SampleLevelSet s_made = datakit::sample::SampleLevelsBeforeScripts();
    return s_made;
}
