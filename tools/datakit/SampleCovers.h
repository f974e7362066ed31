#pragma once

#include <vector>

namespace datakit {

struct StateRecord;
namespace sample {
class LevelBuilder;
}

// The rows of the player soldier's state table that his covers read: the high-cover entry
// and leaving turns with their follow-up rows, the changes of height class along a cover
// path, the low-cover entries and the backward vault.
void AddCoverRows(std::vector<StateRecord>& table);


// Where the course lies, north-east of the start and east of the clear way north from the
// start to the road (x from kPlayerStartX - 120 to + 130): the low cover's centre, the length
// and depth of every cover (the high one is 50 deeper), and the kind-6 cover's centre and yaw
// (it runs north to south west of that way).
enum {
    kCourseLowX = -550, kCourseY = -500, kCourseLength = 240, kCourseDepth = 120,
    kCourseKind6X = -980, kCourseKind6Y = -600, kCourseKind6Yaw = 90
};

}  // namespace datakit
