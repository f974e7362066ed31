#pragma once
#include <array>

#include "tools/datakit/DataKit.h"

// The tutorial tasks' checkpoint record (layout in game/gui/TutorialRecord.h), field by
// field as given: the writer checks nothing, so tests can write refused records too.
namespace datakit {

struct TutorialTaskDef {
    int free = 1;
    int wanted = 0;
    int done = 0;
    int script = -1;
    float referenceAngle = 0.0f;
    float threshold = 0.0f;
};

struct TutorialRecordDef {
    int count = 0;
    int waitingScript = -1;
    // The waiting script's timeline: cursor, time, previous time, state byte, flags.
    int cursor = 0, time = 0, prevTime = -1;
    int state = 0;
    int flags = 0;
    std::array<TutorialTaskDef, 4> tasks{};
};

Bytes TutorialRecord(TutorialRecordDef const& def);

}  // namespace datakit
