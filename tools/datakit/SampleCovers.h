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

// Level 1's cover course near the start: a vaultable low cover meeting a high cover end to
// end, and a low cover that cannot be vaulted (kind 6); every face at least 120 long.
void AddLevel1Covers(sample::LevelBuilder& level);

// Where the course lies, south-east of the start and off the diagonal the soldier faces: the
// low cover's centre, the length and depth of every cover (the high one is 50 deeper), and
// the kind-6 cover's centre.
enum {
    kCourseLowX = -650, kCourseY = -500, kCourseLength = 240, kCourseDepth = 120,
    kCourseKind6X = -950, kCourseKind6Y = -600
};

}  // namespace datakit
