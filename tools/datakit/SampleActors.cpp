#include "tools/datakit/SampleActors.h"

#include "tools/datakit/SampleCovers.h"
#include "tools/datakit/SampleEnemyVehicles.h"
#include "tools/datakit/SampleSkills.h"
#include "tools/datakit/SampleSoldierSkills.h"
#include "tools/datakit/SampleTank.h"
#include "tools/datakit/SampleVehicles.h"
#include "tools/datakit/formats/StateTableWriter.h"

namespace datakit {

using namespace sampleactors;

namespace {

const int16_t kFootstep = 120, kGunshot = 121, kDeathCry = 122, kReloadClick = 123;
const int16_t kEventKey19 = 19;  // key kind 0, code 19
const int16_t kMoveKeysReleased = 3 * 256 + 22;  // key kind 3 (released), code 22
// Key kind 0, the codes of the forward, back, left and right keys.
const int16_t kForwardKey = 10, kBackKey = 11, kLeftKey = 12, kRightKey = 13;
// The soldier's walks other than forward (8): rows of the moving group (3 to 14).
const int16_t kWalkBack = 11, kWalkLeft = 12, kWalkRight = 13;

StateRecord Looping(int16_t anim) {
    StateRecord s;
    s.anims = {anim};
    s.next = -1;
    s.death = 19;
    return s;
}

void Block(std::vector<StateRecord>& t, int first, int last, int16_t anim, int16_t kind, int16_t type) {
    for (int id = first; id <= last; ++id) {
        t[id] = Looping(anim);
        t[id].kind = kind;
        t[id].type = type;
    }
}

// The states every table of the sample shares: idle, walk, vault, death, dead, unspawned,
// spawn, reload and hurt. Only the zoomed views show the first-person arms
// (SampleSoldierSkills.cpp): on foot the soldier is seen from behind.
std::vector<StateRecord> CommonStates(int count) {
    std::vector<StateRecord> t(count, Looping(kIdle));
    StateRecord& idle = t[0];
    if (count > 24) {
        idle.hurt = 24;
        idle.reload = kReloadState;
    }
    idle.events = {{kEventKey19, 0, 0, 8}};
    StateRecord& walk = t[8];
    walk = Looping(kWalk);
    walk.kind = 1;
    walk.type = 2;
    walk.displacements = {150, 150, 120};
    if (count > 24) walk.hurt = 24;
    walk.events = {{kEventKey19, 0, 0, 0}};
    walk.sounds = {kFootstep};
    // The vault carries him by the jump length the vault test measured (the vault animation
    // moves no root pivot).
    t[16] = Looping(kVault);
    t[16].type = 3;
    t[16].next = 0;
    t[19] = Looping(kDeath);
    t[19].kind = 8;
    t[19].type = 4;
    t[19].next = 20;
    t[19].sounds = {kDeathCry};
    t[20] = Looping(kDead);
    t[20].kind = 9;
    t[20].type = 6;
    t[21] = Looping(kDead);
    t[21].type = 6;
    t[22] = Looping(kIdle);
    t[22].next = 0;  // spawned actors go on from here
    if (count > 24) {
        // The reload has a row of its own: 19 and 23 are the soldier's dying rows (the game
        // slows to half speed as he enters either), 23 the one a blast kills him in.
        t[kReloadState] = Looping(kReload);
        t[kReloadState].kind = 16;
        t[kReloadState].next = 0;
        t[kReloadState].soundTime = 4;
        t[kReloadState].sounds = {kReloadClick};
        t[23] = t[19];
        t[24] = Looping(kHurt);
        t[24].kind = 7;
        t[24].type = 4;
        t[24].next = 0;
    }
    return t;
}

std::vector<StateRecord> SoldierStates(uint32_t levelMask, int16_t coverAnim) {
    std::vector<StateRecord> t = CommonStates(kSoldierStateCount);
    // The player walks while a movement key is down and stands again when it is released:
    // forward (8), back (11), left (12) and right (13), each along its own direction from the
    // soldier's yaw; the move stick's angle within that direction comes on top. Another key
    // changes the walk, letting go of them all stands him again.
    const int16_t walks[4] = {8, kWalkBack, kWalkLeft, kWalkRight};
    const int16_t walkKeys[4] = {kForwardKey, kBackKey, kLeftKey, kRightKey};
    const int16_t walkDirections[4] = {0, 180, 90, -90};
    for (int w = 1; w < 4; ++w) {
        t[walks[w]] = t[8];
        t[walks[w]].dirOffset = walkDirections[w];
    }
    t[0].events.clear();
    for (int w = 0; w < 4; ++w) t[0].events.push_back({walkKeys[w], 0, 0, walks[w]});
    for (int w = 0; w < 4; ++w) {
        std::vector<StateEvent>& events = t[walks[w]].events;
        events.clear();
        for (int other = 0; other < 4; ++other) {
            if (other != w) events.push_back({walkKeys[other], 0, 0, walks[other]});
        }
        events.push_back({kMoveKeysReleased, 0, 0, 0});
    }
    Block(t, 29, 101, coverAnim, 0, 0);
    Block(t, 102, 145, kHighCover, 0, 0);
    for (int id = 29; id <= 145; ++id) t[id].side = (id - 29) % 2;  // left, right in turn
    for (int id : {44, 45, 46, 69, 70, 76, 114, 115}) {
        t[id].type = 1;
        t[id].weaponSounds = {kGunshot, kGunshot, -1};
    }
    Block(t, 146, 179, kCrouch, 0, 0);
    t[183] = t[8];  // plays state 8's sounds in multiplayer
    Block(t, 187, 191, kMountedGun, 0, 1);
    Block(t, 241, 256, kGrenade, 0, 0);
    t[243].soundTime = 2;  // 100 ms into the prepare animation
    t[243].sounds = {kGunshot};
    Block(t, 277, 279, kMountedGun, 0, 1);
    t[296] = Looping(kMelee);
    t[296].type = 7;
    t[296].next = 0;
    Block(t, 329, 330, kMountedGun, 0, 1);
    Block(t, 348, 351, kParachute, 0, 0);
    t[351].next = 0;
    t[0].weaponSounds = {-1};
    t[1] = Looping(kIdle);
    t[1].type = 1;
    t[1].weaponSounds = {kGunshot, kGunshot, kGunshot};
    // He fires standing while the fire key is down: the attack restarts at its end while the
    // key is held and goes back to standing once it is not.
    t[0].events.push_back({kEventKey19, 0, 0, 1});
    t[1].next = 0;
    t[1].events = {{kEventKey19, 0, 0, -1}, {3 * 256 + 19, 0, 0, 0}};
    AddCoverRows(t);
    sample::AddSkillStates(t);
    AddSoldierSkillRows(t);
    sample::AddVehicleSoldierRows(t);
    for (StateRecord& s : t) s.levelMask = levelMask;
    return t;
}

}  // namespace

std::vector<ActorDefinition> SampleActorDefinitions() {
    std::vector<ActorDefinition> defs(kDefinitionCount);
    ActorDefinition& player = defs[0];
    player.templateId = 0;
    player.variantField = 2;
    player.partField = 1;
    player.models = {{kSoldierModel}, {kArmsModel}};
    player.size = {40.0f, 40.0f, 180.0f};
    player.mass = 80;
    player.maxLife = 200;
    player.lifeRegen = 10;
    player.moveSpeed = 300.0f;
    player.stateTable = kSoldierTable;
    // 5, the flame thrower, off until picked up; 8, hand grenades; 11, the machine gun of a tank
    // he mans (the state machine takes it up when he is set at one; without it he fired his
    // rifle from the tank, whose rounds fell short of the rockets that killed him there).
    player.weapons = {1, 2, 3, 5, 8, 11, 0, 0, 0, 0, 0, 0, 0, 0};
    for (int r = 1; r < kDefinitionCount; ++r) {
        ActorDefinition& d = defs[r];
        d.variantField = 1;
        d.partField = 1;
        d.models = {{kStandInModel}};
        d.lodDistances = {0};
        d.size = {60.0f, 60.0f, 120.0f};
        d.size2 = {60.0f, 60.0f, 120.0f};
        d.mass = 100;
        d.maxLife = 100;
        d.moveSpeed = 150.0f;
        d.stateTable = kStandInTable;
        d.weapons = {1, 0, 0, 0, 0, 0, 0, 0};
    }
    for (int r : {3, 4}) {
        ActorDefinition& d = defs[r];
        d.variantField = 3;
        d.models = {{r == 3 ? kEnemyModel : kLevelUniformModel}, {kSoldierMediumModel}, {kSoldierLowModel}};
        d.lodDistances = {0, 2000, 3000};
        d.size = {40.0f, 40.0f, 180.0f};
        d.size2 = {40.0f, 40.0f, 180.0f};
        d.heightOffsets = {0.0f, 0.0f};  // the figures stand on their origin
        d.mass = 80;
        d.maxLife = r == 3 ? 100 : 140;
        d.moveSpeed = 250.0f;
        d.stateTable = kSoldierTable;
        d.weapons = {r == 3 ? 1 : 2, 0, 0, 0, 0, 0, 0, 0};
    }
    defs[8].stateTable = kStandInTable;  // level 1 swaps in table 4
    sample::SetSampleTankDefinition(defs[sample::kTankDefinition]);
    sample::SetSampleJeepDefinition(defs[sample::kJeepDefinition]);
    sample::SetSampleEnemyJeepDefinition(defs[sample::kEnemyJeepDefinition]);
    sample::AddMountedGunWeapon(defs[0]);
    // The player's soldier on the other side of a match (1) and on a Japanese map (2): the
    // player's figure, moves and weapons, in the enemy's uniform.
    for (int r : {1, 2}) {
        defs[r] = defs[0];
        defs[r].models = {{kEnemyModel}, {kArmsModel}};
    }
    return defs;
}

Bytes SampleActorDefinitionsFile() {
    return ActorDefinitionsFile(SampleActorDefinitions());
}

std::vector<Bytes> SampleStateTables() {
    std::vector<Bytes> entries(kTableCount);
    const uint32_t everyLevel = 0xFFFFFFFFu;
    entries[kSoldierTable] = StateTableBytes({SoldierStates(everyLevel, kLowCover), std::nullopt});
    entries[kStandInTable] = StateTableBytes({CommonStates(kStandInStateCount), std::nullopt});
    entries[2] = entries[kStandInTable];
    entries[3] = entries[kStandInTable];
    // Record 8's table on level 1: the soldier's, used there only.
    entries[kLevelOneTable] = StateTableBytes({SoldierStates(1u << 1, kLowCover), std::nullopt});
    sample::AddSampleTankStateTable(entries);
    sample::AddSampleJeepStateTable(entries);
    sample::AddSampleEnemyJeepStateTable(entries, CommonStates(kStandInStateCount));
    return entries;
}

}  // namespace datakit
