#include "tools/datakit/SampleSoldierSkills.h"

#include "tools/datakit/SampleActors.h"

namespace datakit {

using namespace sampleactors;

void AddSoldierSkillRows(std::vector<StateRecord>& t) {
    const int kStand = 0, kCrouchRow = 146, kZoomRow = 257, kZoomFireRow = 258, kChangeOut = 205, kChangeIn = 206, kReloadRow = kReloadState,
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
    // Down the sights he fires as he does standing: the fire key enters the zoomed attack,
    // which restarts while the key is held and goes back to the zoomed stand once it is not.
    const int16_t kFireKey = 19, kFireKeyReleased = 3 * 256 + 19;
    zoom.events.push_back({kFireKey, 0, 0, kZoomFireRow});
    StateRecord& zoomFire = t[kZoomFireRow];
    zoomFire = zoom;
    zoomFire.type = 1;
    zoomFire.fpAnims = {kArmsFire};
    zoomFire.weaponSounds = t[1].weaponSounds;
    zoomFire.next = kZoomRow;
    zoomFire.events = {{kFireKey, 0, 0, -1}, {kFireKeyReleased, 0, 0, kZoomRow}};

    for (int id : {kChangeOut, kChangeIn}) {
        StateRecord& change = t[id];
        change.anims = {kReload};
        change.hurt = kHurtRow;
    }
    t[kChangeOut].next = kChangeIn;
    t[kChangeIn].next = kStand;
}

}  // namespace datakit
