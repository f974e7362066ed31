// Enemy planes, gliders and boats on their waypoints, and targetable scenery: turning and
// banking, the planes' firing cone, the boat's drawn heading and record, the targets' life,
// destruction script, spawn boxes and checkpoint record.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/Math.h"
#include "game/entities/GliderNPC.h"
#include "game/entities/PlaneNPC.h"
#include "game/entities/TargetableObject.h"
#include "game/entities/WaterTransporterNPC.h"
#include "game/scene/SceneMgr.h"
#include "game/scene/SceneObject.h"
#include "game/weapons/Weapon.h"
#include "game_scripting/ScriptedEntitiesFixture.h"
#include "platform/BufferStream.h"

namespace {

using datakit::sample::LevelBuilder;
using datakit::sample::WaypointParams;
using datakit::sample::WaypointSpec;

// Packs an entity index into bits 8 to 23 and a slot into the low 8 bits: Ref(4, 0) is 0x400. The
// masks keep a negative or large slot from spilling into the entity part.
int Ref(int entity, int slot) { return ((entity << 8) | (slot & 0xFF)) & 0xFFFFFF; }

// Saves the entity and trims the buffer to the bytes written, so two records can be compared with
// == and their sizes checked. 4096 bytes is the upper limit for a record here.
std::vector<unsigned char> Record(Entity* e) {
    std::vector<unsigned char> block(4096);
    BufferStream out(2, static_cast<int>(block.size()), block.data());
    e->SaveState(&out);
    block.resize(out.Tell());
    return block;
}

void Restore(Entity* e, std::vector<unsigned char>& bytes) {
    BufferStream in(1, static_cast<int>(bytes.size()), bytes.data());
    e->LoadState(&in);
}

// A plane armed with its three guns (weapon classes 15, 16, 17 of the planes' variant 15).
std::unique_ptr<PlaneNPC> ArmedPlane(int levelIndex) {
    // The weapons keep the plane's address as their owner. Returning the unique_ptr hands over
    // ownership without moving the plane, so that address stays valid.
    std::unique_ptr<PlaneNPC> plane(new PlaneNPC(15, levelIndex));
    plane->m_weaponCount = 3;
    plane->m_weapons = new Weapon*[3];
    for (int slot = 0; slot < 3; ++slot)
        plane->m_weapons[slot] = new Weapon(plane.get(), Weapon::GetWeaponIndex(15 + slot, 15), Weapon::OWNER_NPC, slot);
    return plane;
}

// Waypoints A0..A3 (entities 0..3, plane modes 0..3) lead each to their own B (entities
// 4..7, at kLegEnds); C (entity 8, plane mode 7) leads nowhere.
const std::array<float, 3> kLegEnds[4] = {{{1000, 0, 0}}, {{0, 1000, 0}}, {{0, -1000, 0}}, {{1000, 0, 1000}}};
// Entity indexes follow the order in which SetUp adds the records: four A, four B, then C. Adding
// a record in between would shift this number and every Ref in the tests.
enum { kC = 8 };

class AircraftTest : public ScriptedLevel {
protected:
    void SetUp() override {
        ScriptedLevel::SetUp();
        LevelBuilder level(1);
        for (int k = 0; k < 4; ++k) {
            WaypointSpec a;
            a.kind = 18;
            a.planeMode = k;
            // Waypoint k leads to link group k. The groups are added in the same order further
            // down, and group k holds entity 4 + k, which is the matching B.
            a.linkGroup = k;
            level.AddRecord(6, WaypointParams(a));
        }
        for (auto const& end : kLegEnds) {
            WaypointSpec b;
            // The B waypoints and C get no link group, so nothing follows them.
            b.kind = 18;
            b.pos = end;
            level.AddRecord(6, WaypointParams(b));
        }
        WaypointSpec c;
        c.kind = 18;
        c.planeMode = 7;
        level.AddRecord(6, WaypointParams(c));
        for (int k = 0; k < 4; ++k) level.AddGroup({static_cast<uint16_t>(4 + k)});
        // Loading comes last, once the level holds all its waypoints and groups.
        Load(level);
    }
};

TEST_F(AircraftTest, PlaneSnapsToTheNextLegAndBanksThenLevelsOut) {
    struct Case {
        // The expected angles follow from a plane at the origin flying to the leg's end. (0, 1000,
        // 0) gives a yaw of 90, and (1000, 0, 1000) climbs at 45 degrees, written as -45 because
        // nose up is negative. The roll is 75 towards the side of the turn.
        float yaw, pitch, roll;
    } const cases[4] = {
        {0, 0, -75},     // no turn counts as a left turn
        {90, 0, 75},
        {-90, 0, -75},
        {0, -45, -75},   // a climb noses up at once
    };
    for (int k = 0; k < 4; ++k) {
        Case const& c = cases[k];
        std::unique_ptr<PlaneNPC> plane = ArmedPlane(50);
        // Setting the waypoint aims the plane at the one that follows it, and the new heading is
        // taken at once, before UpdateRotation has run.
        plane->SetCurrentWaypoint(Ref(k, 0));
        EXPECT_FLOAT_EQ(c.yaw, plane->m_yaw) << k;
        EXPECT_FLOAT_EQ(c.pitch, plane->m_pitch) << k;
        EXPECT_FLOAT_EQ(c.roll, plane->m_roll) << k;
        EXPECT_FALSE(plane->m_snapTurn);
        // The turn is done: the wings come back 10 % a frame.
        plane->UpdateRotation();
        // One frame takes 75 down to 67.5 while the yaw stays put.
        EXPECT_FLOAT_EQ(c.roll * 0.9f, plane->m_roll) << k;
        EXPECT_FLOAT_EQ(c.yaw, plane->m_yaw) << k;
        // At 10 % a frame the roll needs 41 frames to drop from 75 to below 1, so 60 leaves room
        // to spare. The limit also ends the loop if the plane should fail to stop rotating.
        for (int frame = 0; frame < 60 && plane->m_rotating; ++frame) plane->UpdateRotation();
        EXPECT_FALSE(plane->m_rotating);
        EXPECT_LE(std::fabs(plane->m_roll), 1.0f);
    }
}

// Waypoint C has no successor, so there is no new point to aim at. The plane keeps flying to the
// end of the first leg, while its current waypoint does move on to C.
TEST_F(AircraftTest, PlaneWithoutAFollowingWaypointKeepsItsObjective) {
    std::unique_ptr<PlaneNPC> plane = ArmedPlane(50);
    plane->SetCurrentWaypoint(Ref(0, 0));
    plane->SetCurrentWaypoint(Ref(kC, 0));
    EXPECT_EQ(C3DVector(1000, 0, 0), *plane->m_objectivePos);
    EXPECT_EQ(Ref(kC, 0), plane->m_currentWaypoint);
}

TEST_F(AircraftTest, PlaneModesSetMoveStateAndGuns) {
    struct Case {
        // The last three numbers are weapon slots, not weapon classes, and -1 means that no gun is
        // chosen. Mode 2 uses the gun in slot 2 by itself, and mode 3 uses all three.
        int mode, moveState, first, second, third;
    } const cases[] = {{0, 8, -1, -1, -1}, {1, 23, 0, 1, -1}, {2, 24, 2, -1, -1}, {3, 25, 0, 1, 2}};
    for (auto const& c : cases) {
        std::unique_ptr<PlaneNPC> plane = ArmedPlane(50);
        // -1 is none of the expected states, so the state must have been written by the call.
        plane->m_moveState = -1;
        plane->ApplyCurrentWaypoint(Ref(c.mode, 0));
        EXPECT_EQ(c.moveState, plane->m_moveState) << c.mode;
        EXPECT_EQ(c.first, plane->m_currentWeapon) << c.mode;
        EXPECT_EQ(c.second, plane->m_secondWeapon) << c.mode;
        EXPECT_EQ(c.third, plane->m_thirdWeapon) << c.mode;
    }
    // A mode outside the table changes nothing.
    std::unique_ptr<PlaneNPC> plane = ArmedPlane(50);
    // Waypoint C has mode 7 while the table covers 0 to 3. 77 and 1 are arbitrary marks that must
    // survive the call.
    plane->m_moveState = 77;
    plane->m_currentWeapon = 1;
    plane->ApplyCurrentWaypoint(Ref(kC, 0));
    EXPECT_EQ(77, plane->m_moveState);
    EXPECT_EQ(1, plane->m_currentWeapon);
}

TEST_F(AircraftTest, PlaneTargetsOnlyTheGliderInItsFiringCone) {
    std::unique_ptr<PlaneNPC> plane = ArmedPlane(50);
    ASSERT_GE(plane->m_weapons[0]->m_type, 0);
    // The range is read from the weapon table, so the distances below follow the data if a gun's
    // range is changed.
    const float range = static_cast<float>(WEAPON_TYPE[plane->m_weapons[0]->m_type][8]);
    // Keeps range - 10 a sensible distance, since the cases are placed that far from the plane.
    ASSERT_GT(range, 100.0f);
    table.push_back(player.get());  // taken out again below: the fixture owns the soldier
    // Targets are stored as level indexes, so the soldier's index has to match its place in the
    // entity table.
    player->m_levelIndex = static_cast<int>(table.size()) - 1;
    // push_back may move the table to new memory, so the game's pointer has to be taken again
    // after it.
    game->m_entities = table.data();
    game->m_entityTableSize = static_cast<int>(table.size());
    const float d = range - 10.0f;
    // Places the player on a circle of radius d around the origin, where the plane stands facing
    // +x, and then shifts it by dz. A dz of -0.8 d puts it about 38.7 degrees below the nose.
    auto at = [&](float degrees, float dz) {
        player->m_pos->Set(d * Math::Cos(degrees), d * Math::Sin(degrees), dz);
    };
    struct Case {
        const char* what;
        // The states are those set by the plane modes: 23 and 25 are the legs of modes 1 and 3, on
        // which the plane picks a target. Mode 2 (24) has a gun as well, but picks none.
        int state, glider;
        float degrees, dz;
        uint32_t flags;
        bool targeted;
    } const cases[] = {
        {"mode 1 leg, ahead", 23, 1, 0, 0, 0, true},
        {"mode 3 leg, 30 degrees off", 25, 1, 30, 0, 0, true},
        {"31 degrees off", 23, 1, 31, 0, 0, false},
        {"mode 0 leg", 8, 1, 0, 0, 0, false},
        {"mode 2 leg", 24, 1, 0, 0, 0, false},
        {"on foot", 23, 0, 0, 0, 0, false},
        {"well below the nose", 23, 1, 0, -d * 0.8f, 0, false},
        {"an ally", 23, 1, 0, 0, NPC::FLAG_PLAYER_SIDE, false},
    };
    for (auto const& c : cases) {
        // Template 30 makes the player a glider and 34 a soldier on foot. Position and range are
        // the same in both cases, so the template alone decides.
        player->m_templateId = c.glider ? 30 : 34;
        at(c.degrees, c.dz);
        plane->m_state = c.state;
        plane->m_currentWeapon = 0;
        plane->m_flags = c.flags;
        // Target 7 and a cleared aim point are wrong for both outcomes: a hit must store the
        // player's index, and a refusal must write -1 instead of keeping the old target.
        plane->m_target = 7;
        plane->m_hasAimPoint = false;
        plane->UpdateTarget();
        EXPECT_EQ(c.targeted ? player->m_levelIndex : -1, plane->m_target) << c.what;
        EXPECT_EQ(c.targeted, plane->m_hasAimPoint) << c.what;
        if (c.targeted) {
            EXPECT_EQ(*player->m_pos, *plane->m_aimPoint);
        }
    }
    // Beyond the current weapon's range.
    player->m_templateId = 30;
    player->m_pos->Set(range + 10.0f, 0.0f, 0.0f);
    plane->m_state = 23;
    plane->UpdateTarget();
    EXPECT_EQ(-1, plane->m_target);
    table.pop_back();
}

TEST_F(AircraftTest, GliderClimbingStraightUpChangesOnlyItsPitch) {
    GliderNPC glider(14, 50);
    // Equal x and y give a yaw of 45, which is neither 0 nor a right angle, so a yaw reset by the
    // climb below would be noticed.
    C3DVector ahead(1000, 1000, 0);
    glider.SetObjectivePos(&ahead);
    for (int frame = 0; frame < 100 && glider.m_rotating; ++frame) glider.UpdateRotation();
    ASSERT_FLOAT_EQ(45.0f, glider.m_yaw);
    // A point straight above has no horizontal direction, so no yaw can be worked out from it. The
    // glider has to keep its 45 degrees and turn the pitch alone.
    C3DVector above(0, 0, 800);
    glider.SetObjectivePos(&above);
    EXPECT_FLOAT_EQ(-90.0f, glider.m_targetPitch);
    glider.UpdateRotation();
    EXPECT_FLOAT_EQ(45.0f, glider.m_yaw);
    // The first frame covers a tenth of the way from 0 to -90.
    EXPECT_FLOAT_EQ(-9.0f, glider.m_pitch);
    for (int frame = 0; frame < 100 && glider.m_rotating; ++frame) glider.UpdateRotation();
    EXPECT_FLOAT_EQ(45.0f, glider.m_yaw);
    EXPECT_FLOAT_EQ(-90.0f, glider.m_pitch);
}

// The first waypoint copies the boat's yaw into the drawn yaw and sets a flag, and the flag stops
// later waypoints from copying again. It has to be saved, or a loaded boat would take its drawn
// yaw a second time.
TEST_F(AircraftTest, BoatTakesItsDrawnYawOnceAndKeepsTheFlagInItsRecord) {
    WaterTransporterNPC boat(13, 50);
    boat.Init();
    boat.m_yaw = 30.0f;
    boat.SetNextWaypoint(Ref(0, 0));
    EXPECT_FLOAT_EQ(30.0f, boat.m_renderYaw);
    boat.m_yaw = 60.0f;
    boat.SetNextWaypoint(Ref(4, 0));
    EXPECT_FLOAT_EQ(30.0f, boat.m_renderYaw) << "set once only";

    std::vector<unsigned char> record = Record(&boat);
    NPC plain(50);
    // Comparing with a plain NPC's record keeps the check valid when the shared part changes its
    // size.
    ASSERT_EQ(Record(&plain).size() + 1, record.size()) << "the NPC record, then one byte";
    EXPECT_EQ(1, record.back());
    WaterTransporterNPC restored(13, 51);
    // Init clears the flag, so it has to run before Restore. The second Init at the end of the
    // test shows the clearing.
    restored.Init();
    Restore(&restored, record);
    EXPECT_TRUE(restored.m_drawnYawSet);
    restored.Init();
    EXPECT_FALSE(restored.m_drawnYawSet);
}

TEST_F(AircraftTest, AircraftAreNeverCulledAndLoadingStopsTheirTurn) {
    std::unique_ptr<PlaneNPC> plane = ArmedPlane(50);
    GliderNPC glider(14, 51);
    plane->m_visible = glider.m_visible = false;
    // IsVisible does more than answer: it also sets m_visible, which the line after the two calls
    // relies on.
    EXPECT_TRUE(plane->IsVisible());
    EXPECT_TRUE(glider.IsVisible());
    EXPECT_TRUE(plane->m_visible && glider.m_visible);
    // The plane's record is taken before the turn flag is set and the glider's while it is set.
    // Loading must clear the flag either way.
    std::vector<unsigned char> record = Record(plane.get());
    plane->m_rotating = glider.m_rotating = true;
    Restore(plane.get(), record);
    std::vector<unsigned char> gliderRecord = Record(&glider);
    Restore(&glider, gliderRecord);
    EXPECT_FALSE(plane->m_rotating);
    EXPECT_FALSE(glider.m_rotating);
}

// ---- targetable objects

const ScriptCommand kDestroyed[] = {{SCRIPT_CMD_Delay, 1, {{200, 0.0f, false}}}};
// The body holds a single delay of 200, which decides how many frames a destroyed object stays
// dead in the tests below.
const ScriptBody kDestruction = {kDestroyed, 1, 0, 0, "destruction"};

// Replaces the game's scene with three known objects and installs the destruction script in
// trigger slot 4, so a target spawned with slot 4 has a script to run.
class TargetTest : public ScriptedLevel {
protected:
    void SetUp() override {
        ScriptedLevel::SetUp();
        previousScene = game->m_sceneMgr;
        scene.reset(new SceneMgr());
        game->m_sceneMgr = scene.get();
        // Three scene objects: 0 and 2 placed by level entity 7, 1 by entity 8.
        const int placers[] = {7, 8, 7};
        for (int i = 0; i < 3; ++i) {
            // The objects stand 1000 apart on the x axis, and each has bounds of 200 x 100 x 400
            // and its own visibility box, 3 to 5. The position or the box is therefore enough to
            // tell which one a target was built on.
            SceneObject* o = new SceneObject();
            o->m_staticEntityIndex = placers[i];
            o->m_objPos = C3DVector(1000.0f * i, 0, 0);
            o->m_boxMin = C3DVector(-100, -50, 0);
            o->m_boxMax = C3DVector(100, 50, 400);
            o->m_boxCenter = C3DVector(0, 0, 200);
            o->m_sceneVisBoxId = 3 + i;
            scene->m_objects[i] = o;
        }
        scene->m_numObjects = 3;
        UseScript(SCRIPT_TABLE_TRIGGER, 4, &kDestruction);
    }
    void TearDown() override {
        // The game gets its former scene back before this one is destroyed, so it does not keep a
        // pointer to freed memory.
        game->m_sceneMgr = previousScene;
        scene.reset();
        ScriptedLevel::TearDown();
    }
    std::unique_ptr<SceneMgr> scene;
    SceneMgr* previousScene = nullptr;
};

TEST_F(TargetTest, SpawnStandsInTheObjectsBox) {
    struct Case {
        bool sceneForm;
        // In the scene-object form this is an index into the scene's objects. In the other form it
        // is the placing level entity: 7 placed objects 0 and 2, and the later one wins, hence x =
        // 2000 and box 5.
        int ref;
        C3DVector pos, size;
        int visBox;
    } const cases[] = {
        {true, 1, {1000, 0, 100}, {100, 50, 200}, 4},    // scene-object form: half the bounds
        {false, 7, {2000, 0, 0}, {200, 100, 400}, 5},    // the last object entity 7 placed
        {false, 8, {1000, 0, 0}, {200, 100, 400}, 4},
    };
    for (auto const& c : cases) {
        TargetableObject t(17, 60);
        // Set beforehand so that the zero flags expected after Spawn show that it clears them.
        t.m_flags = NPC::FLAG_NEVER_TARGET;
        // The arguments after the reference are the script slot (-1 for none), the life and the
        // weapon immunity.
        t.Spawn(c.sceneForm, c.ref, -1, 50, 0x20);
        EXPECT_EQ(0, t.m_state);
        EXPECT_EQ(C3DVector(c.pos), *t.m_pos) << c.ref;
        EXPECT_EQ(C3DVector(c.size), *t.m_size) << c.ref;
        EXPECT_EQ(c.visBox, t.m_visBoxId);
        EXPECT_EQ(0u, t.m_flags) << "a retired object becomes targetable again";
        EXPECT_EQ(50, t.m_life);
        EXPECT_EQ(50, t.GetMaxLife());
        EXPECT_EQ(0x20u, t.m_weaponImmunity);
        EXPECT_EQ(Entity::COLLISION_BOX, t.m_collisionType);
        // The collision box is centred on the position in x and y but rises from it in z. In the
        // first case corner 0 is (950, -25, 100) and corner 6 is (1050, 25, 300).
        const C3DVector half(c.size.x / 2, c.size.y / 2, 0);
        EXPECT_EQ(C3DVector(c.pos.x - half.x, c.pos.y - half.y, c.pos.z), *t.m_corners[0]);
        EXPECT_EQ(C3DVector(c.pos.x + half.x, c.pos.y + half.y, c.pos.z + c.size.z), *t.m_corners[6]);
        C3DVector inside(c.pos.x + half.x - 1, c.pos.y, c.pos.z + 1);
        EXPECT_TRUE(t.IsColliding(&inside));
    }
    // No scene object for the reference: it stays in the pool.
    for (auto const& ref : {std::make_pair(true, 3), std::make_pair(true, -1), std::make_pair(false, 9)}) {
        TargetableObject t(17, 60);
        t.Spawn(ref.first, ref.second, -1, 50, 0);
        EXPECT_EQ(Actor::STATE_UNSPAWNED, t.m_state) << ref.second;
    }
}

TEST_F(TargetTest, LifeRunsOutAtZeroAndHealingAlwaysApplies) {
    struct Case {
        int change;
        bool invulnerable, applied;
        int life, state;
    } const cases[] = {
        {-10, false, true, 0, Actor::STATE_DEAD},
        {-9, false, true, 1, 0},
        {-5, true, false, 10, 0},
        {5, true, true, 15, 0},
    };
    for (auto const& c : cases) {
        TargetableObject t(17, 60);
        t.Spawn(true, 0, -1, 10, 0);
        t.m_invulnerable = c.invulnerable;
        EXPECT_EQ(c.applied, t.UpdateLife(c.change, -1, -1, false)) << c.change;
        EXPECT_EQ(c.life, t.m_life) << c.change;
        EXPECT_EQ(c.state, t.m_state) << c.change;
        // Dying sets both bits of 0xC. A change that leaves the object alive does not touch the
        // flags.
        EXPECT_EQ(c.state == Actor::STATE_DEAD ? 0xCu : 0u, t.m_flags) << c.change;
    }
}

TEST_F(TargetTest, DestroyedObjectRunsItsScriptThenReturnsToThePool) {
    TargetableObject without(17, 60), with(17, 61);
    // Slot -1 gives this object no script, while the other one gets slot 4. Both are then killed
    // in the same way, so the script is what makes them differ.
    without.Spawn(true, 0, -1, 10, 0);
    with.Spawn(true, 1, 4, 10, 0);
    without.UpdateLife(-10, -1, -1, false);
    with.UpdateLife(-10, -1, -1, false);
    with.m_flags |= NPC::FLAG_DEATH_COUNTED;

    without.Update();
    EXPECT_EQ(Actor::STATE_UNSPAWNED, without.m_state) << "no script: gone the same frame";

    int frames = 0;
    // The limit of 100 frames lets the test fail instead of hang if the script should not finish.
    while (with.m_state == Actor::STATE_DEAD && frames < 100) {
        with.Update();
        ++frames;
        if (frames == 1) {
            // Death left 0xC, and the counted flag was added by the test. Clearing 0x18 in the
            // first frame leaves just 0x4.
            EXPECT_EQ(NPC::FLAG_DEAD, with.m_flags) << "a counted death clears 0x18";
        }
    }
    EXPECT_EQ(Actor::STATE_UNSPAWNED, with.m_state);
    // 200 / 40 makes five frames of waiting, and the object leaves the dead state in the one after
    // them.
    EXPECT_EQ(6, frames) << "a 200 ms script at 40 ms frames";
    EXPECT_EQ(ScriptState::STATE_IDLE, with.m_scriptState->m_state);
    // An unspawned object does nothing.
    with.m_flags = NPC::FLAG_DEATH_COUNTED;
    with.Update();
    EXPECT_EQ(NPC::FLAG_DEATH_COUNTED, with.m_flags);
}

TEST_F(TargetTest, RecordIsWrittenAndReadByteForByte) {
    TargetableObject t(17, 60);
    t.Spawn(true, 1, 4, 70, 0);
    t.UpdateLife(-20, -1, -1, false);
    t.m_flags = 0x10;
    t.m_scriptState->m_cursor = 120;
    std::vector<unsigned char> r = Record(&t);
    // 11 bytes of the base record, 24 for position and size, 20 for five ints (state, flags, life,
    // maximum life, script slot), then the script state. The parts therefore begin at 0, 11, 35
    // and 55.
    ASSERT_EQ(11u + 24u + 20u + ScriptState::kRecordSize, r.size());
    // The fields start at odd offsets such as 11, so they are copied out with memcpy rather than
    // read through a misaligned pointer.
    auto f32 = [&](size_t at) { float v; std::memcpy(&v, &r[at], 4); return v; };
    auto i32 = [&](size_t at) { int32_t v; std::memcpy(&v, &r[at], 4); return v; };
    EXPECT_FLOAT_EQ(1000.0f, f32(11));
    EXPECT_FLOAT_EQ(100.0f, f32(19));
    EXPECT_FLOAT_EQ(100.0f, f32(23));
    EXPECT_FLOAT_EQ(200.0f, f32(31));
    EXPECT_EQ(0, i32(35));
    EXPECT_EQ(0x10, i32(39));
    // The life is 70 less the 20 points of damage, while the maximum stays at 70, so swapping the
    // two fields would be noticed.
    EXPECT_EQ(50, i32(43));
    EXPECT_EQ(70, i32(47));
    EXPECT_EQ(4, i32(51));
    EXPECT_EQ(120, i32(55));

    TargetableObject back(17, 61);
    Restore(&back, r);
    EXPECT_EQ(r, Record(&back));
    EXPECT_EQ(C3DVector(1000, 0, 100), *back.m_pos);
    // The corners are not part of the record. Loading has to rebuild them from position and size:
    // 1000 + 50, 0 + 25 and 100 + 200.
    EXPECT_EQ(C3DVector(1000 + 50, 25, 300), *back.m_corners[6]);

    // A state or script slot the object cannot have refuses the record.
    struct Bad {
        size_t at;
        int32_t value;
    } const bad[] = {{35, 7}, {51, -2}, {51, Trigger::kTriggerScripts}};
    for (auto const& b : bad) {
        // Each case damages a fresh copy, so exactly one field is wrong at a time.
        std::vector<unsigned char> broken = r;
        std::memcpy(&broken[b.at], &b.value, 4);
        TargetableObject refused(17, 62);
        Restore(&refused, broken);
        // A refused record leaves the object unspawned and without a script, as if it were still
        // waiting in the pool.
        EXPECT_EQ(Actor::STATE_UNSPAWNED, refused.m_state) << b.at;
        EXPECT_EQ(-1, refused.m_scriptSlot) << b.at;
    }
}

}  // namespace
