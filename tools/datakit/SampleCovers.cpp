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

StateRecord Row(int16_t anim, int16_t side, int16_t next) {
    StateRecord s;
    s.anims = {anim};
    s.side = side;
    s.next = next;
    s.death = 19;
    return s;
}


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


}  // namespace datakit
