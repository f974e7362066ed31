#include "tools/datakit/SampleSkills.h"

#include <array>
#include <cmath>

#include "tools/datakit/SampleActors.h"
#include "tools/datakit/levels/Level01.h"

namespace datakit {
namespace sample {

using namespace sampleactors;

namespace {

const int16_t kMoveKeysReleased = 3 * 256 + 22;  // key kind 3 (released), code 22: any movement key

StateRecord Row(int16_t anim, int16_t next) {
    StateRecord s;
    s.anims = {anim};
    s.next = next;
    s.death = 19;
    return s;
}

}  // namespace

void AddSkillStates(std::vector<StateRecord>& t) {
    if (t.size() < 362) return;
    // The dash run: a fast walk; the stop settles back to standing.
    t[181] = Row(kWalk, -1);
    t[181].kind = 1;
    t[181].type = 2;
    t[181].displacements = {400, 400, 360};
    // Once the dash is over (the button let go, the target reached or lost) and no movement
    // key is down, the run settles (182) and he stands.
    t[181].events = {{kMoveKeysReleased, 0, 0, 182}};
    t[182] = Row(kIdle, 0);
    t[182].kind = 1;
    t[182].type = 2;
    t[182].displacements = {100, 100, 100};
    // Backward vault into the remembered cover.
    t[184] = Row(kVault, 0);
    t[184].type = 3;
    // Tank climb: up (once), the action on the deck (until its animation ends), down.
    t[218] = Row(kVault, 0);
    t[219] = Row(kMountedGun, -1);
    t[220] = Row(kMountedGun, -1);
    t[221] = Row(kVault, 0);
    // Grenades: take (241, 245-248), hold (243, 249-252), throw (244, 253-256), then stand.
    t[241].next = 243;
    t[243].next = 244;
    t[244].next = 0;
    for (int k = 0; k < 4; ++k) {
        t[245 + k].next = static_cast<int16_t>(249 + k);
        t[249 + k].next = static_cast<int16_t>(253 + k);
        t[253 + k].next = 0;
    }
    // The soldier's own melee strike.
    t[300] = Row(kMelee, 0);
}


}  // namespace sample
}  // namespace datakit
