#include "tools/datakit/SampleCovers.h"

#include <cmath>

#include "tools/datakit/SampleActors.h"
#include "tools/datakit/SampleLevel.h"
#include "tools/datakit/formats/SceneWriter.h"
#include "tools/datakit/formats/StateTableWriter.h"
#include "tools/datakit/levels/Level01.h"

namespace datakit {

using namespace sampleactors;
using namespace sample;

namespace {

const int kKindLowCoverNoVault = 6;

StateRecord Row(int16_t anim, int16_t side, int16_t next) {
    StateRecord s;
    s.anims = {anim};
    s.side = side;
    s.next = next;
    s.death = 19;
    return s;
}

BoxSpec CoverBox(float x, float y, float length, float depth, float height, float yaw) {
    BoxSpec b;
    b.pos = {{x, y, Level1Height(x, y)}};
    b.yaw = yaw;
    b.extent = {{length, depth, height}};
    return b;
}

// The length, depth and height of the scene models the course is drawn with.
struct Look {
    int model;
    float length, depth, height;
};
const Look kSandbagLook = {kObjSandbags, 200.0f, 60.0f, 70.0f};
const Look kConcreteLook = {kObjBarrier, 250.0f, 40.0f, 200.0f};

}  // namespace

void AddCoverRows(std::vector<StateRecord>& t) {
    if (t.size() <= 184) return;
    // Low cover: entered on the left (39) or right (40), then held in 29 or 30.
    t[29] = Row(kLowCover, 0, -1);
    t[30] = Row(kLowCover, 1, -1);
    t[39] = Row(kLowCover, 0, 29);
    t[40] = Row(kLowCover, 1, 30);
    // Leaving it (the stick pulled back, or along past its end): up again and free (without
    // a row of its own he stayed bent behind the sandbags for good).
    t[99] = Row(kLowCover, 0, 0);
    // Firing from the low cover: the fire key raises him over it into the shot (45 left, 46
    // right), which goes on while the key is held; releasing it takes him down again. (Without
    // them the fire key did nothing behind the sandbags: a soldier there could not shoot back.)
    const int16_t fireDown = 19, fireUp = 3 * 256 + 19;
    const std::vector<int16_t> shotSounds = t[45].weaponSounds;
    t[45] = Row(kIdle, 0, 29);
    t[46] = Row(kIdle, 1, 30);
    for (int side = 0; side < 2; ++side) {
        StateRecord& shot = t[45 + side];
        shot.type = 1;
        shot.weaponSounds = shotSounds;
        shot.events = {{fireDown, 0, 0, -1}, {fireUp, 0, 0, static_cast<int16_t>(29 + side)}};
        t[29 + side].events = {{fireDown, 0, 0, static_cast<int16_t>(45 + side)}};
    }
    // High cover: the entry turns (102 left, 103 right) hand over to 104 and 105 once the
    // display has turned from facing away (180) to facing the wall (0).
    t[104] = Row(kHighCover, 0, -1);
    t[105] = Row(kHighCover, 1, -1);
    t[102] = Row(kHighCover, 0, 104);
    t[103] = Row(kHighCover, 1, 105);
    t[102].displayYawOffset = t[103].displayYawOffset = 180;
    // Firing from the high cover: the fire key steps him out past its side (110 left, 111
    // right) into the shot (114, 115); releasing it takes him back. A grenade thrown from high
    // cover steps out the same way.
    t[110] = Row(kHighCover, 0, 114);
    t[111] = Row(kHighCover, 1, 115);
    t[110].dirOffset = 90;
    t[111].dirOffset = -90;
    t[110].displacements = t[111].displacements = {100, 100, 100};
    t[114].side = 0;
    t[115].side = 1;
    t[114].events = {{fireUp, 0, 0, 104}};
    t[115].events = {{fireUp, 0, 0, 105}};
    t[104].events = {{fireDown, 0, 0, 110}};
    t[105].events = {{fireDown, 0, 0, 111}};
    // Leaving high cover: he steps away while the display turns toward the camera.
    t[144] = Row(kHighCover, 0, 0);
    t[145] = Row(kHighCover, 1, 0);
    t[144].displacements = t[145].displacements = {100, 100, 100};
    // Along a cover path: up from low into high cover and down again.
    t[55] = Row(kHighCover, 0, 104);
    t[56] = Row(kHighCover, 1, 105);
    t[118] = Row(kLowCover, 0, 29);
    t[119] = Row(kLowCover, 1, 30);
    // The backward vault over the low cover behind him: carried against his yaw.
    t[184] = Row(kVault, 0, 0);
    t[184].type = 3;
    t[184].dirOffset = 180;
}

void AddLevel1Covers(LevelBuilder& level) {
    // Each cover is drawn: a scene model stretched to its box (sandbags for the low covers,
    // concrete for the high one), so what blocks the soldier is what he sees.
    const int16_t plain = ScenePackedFlags(15, 0, false, 0);
    auto cover = [&](float x, float y, float yaw, float height, int kind, float depth, Look const& look) {
        CollisionSpec c;
        c.box = CoverBox(x, y, kCourseLength, depth, height, yaw);
        c.kind = kind;
        level.AddSceneObject(look.model, {{x, y, std::round(c.box.pos[2])}}, yaw, plain,
                             {{kCourseLength / look.length, depth / look.depth, height / look.height}});
        return level.AddCollision(c);
    };
    // The low cover and, end to end on its east, the high cover. The high cover stands 25
    // proud of the low one on both sides: a soldier moving on from low cover (held 70 off
    // its face) to high cover (held 50 off) is then set 5 back, never ahead of where he was.
    cover(kCourseLowX, kCourseY, 0, 70, kKindLowCover, kCourseDepth, kSandbagLook);
    cover(kCourseLowX + kCourseLength, kCourseY, 0, 200, kKindHighCover, kCourseDepth + 50, kConcreteLook);
    // West of the way north, a low cover that cannot be vaulted, running north to south.
    cover(kCourseKind6X, kCourseKind6Y, kCourseKind6Yaw, 70, kKindLowCoverNoVault, kCourseDepth, kSandbagLook);
}

}  // namespace datakit
