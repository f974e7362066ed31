#include "tools/datakit/SampleSoldierSkills.h"

#include "tools/datakit/SampleActors.h"

namespace datakit {

using namespace sampleactors;

void AddSoldierSkillRows(std::vector<StateRecord>& t) {
    const int kStand = 0, kCrouchRow = 146, kZoomRow = 257, kChangeOut = 205, kChangeIn = 206, kReloadRow = 23,
              kHurtRow = 24;
    StateRecord& stand = t[kStand];
    stand.crouch = kCrouchRow;
    stand.zoom = kZoomRow;
    stand.weaponChange = kChangeOut;

    StateRecord& crouch = t[kCrouchRow];
    crouch.crouch = kStand;
    crouch.reload = kReloadRow;
    crouch.hurt = kHurtRow;

    StateRecord& zoom = t[kZoomRow];
    zoom.anims = {kIdle};
    zoom.fpAnims = {kArmsIdle};
    zoom.reload = kReloadRow;
    zoom.hurt = kHurtRow;
    zoom.weaponChange = kChangeOut;

    for (int id : {kChangeOut, kChangeIn}) {
        StateRecord& change = t[id];
        change.anims = {kReload};
        change.hurt = kHurtRow;
    }
    t[kChangeOut].next = kChangeIn;
    t[kChangeIn].next = kStand;
}

}  // namespace datakit
