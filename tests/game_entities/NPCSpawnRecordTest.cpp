// Computer-controlled actors entering play: spawning as named persons and by category,
// the multiplayer respawn, the parachute sequence and the visibility box; and the NPC's
// checkpoint record with the fix-ups a reload makes.
#include <cstring>
#include <vector>

#include "game/entities/Soldier.h"
#include "game/scene/SceneMgr.h"
#include "game/scene/SceneObject.h"
#include "game/scripting/ScriptState.h"
#include "game/scripting/VisibilityBox.h"
#include "platform/BufferStream.h"
#include "tests/game_entities/NPCArenaFixture.h"

namespace {

using namespace arena;

class NPCSpawn : public Arena {};

TEST_F(NPCSpawn, NamedPersonsAndCategories) {
    struct Case {
        int category, person;
        int name, body, head;
        uint32_t flags;  // of 0x1, 0x2, 0x40
    };
    Case const cases[] = {
        {0, 7, -1, 0, 24, 0},  // person 7 has no name but a fixed head
        {0, 3, 331, 1, 9, 0},
        // Not a person: a random body (-2: not checked), no name; the riflemen's definitions
        // (categories 0 and 10) draw a head of their own (-2: one was drawn).
        {0, 16, -1, -2, -2, 0},
        {9, -1, -1, -2, -1, NPC::FLAG_NEVER_TARGET | NPC::FLAG_AIRBORNE},
        {10, -1, -1, -2, -2, NPC::FLAG_PLAYER_SIDE},
        {14, -1, -1, -2, -1, NPC::FLAG_PLAYER_SIDE | NPC::FLAG_NEVER_TARGET | NPC::FLAG_AIRBORNE},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(::testing::Message() << "category " << c.category << ", person " << c.person);
        Waypoint* wp = Point(100.0f, 200.0f, 45.0f);
        wp->m_pos->z = 500.0f;
        wp->m_slots[0]->m_position->z = 500.0f;
        Npc* npc = Spawned(0.0f, 0.0f);
        npc->m_state = kUnspawned;
        npc->Spawn(c.category, wp->m_levelIndex, 0, c.person, -1);
        EXPECT_EQ(npc->m_nameTextId, c.name);
        if (c.body != -2) {
            EXPECT_EQ(npc->m_bodyVariant, c.body);
        }
        if (c.head != -2) {
            EXPECT_EQ(npc->m_headVariant, c.head);
        } else {
            EXPECT_GE(npc->m_headVariant, 0);
        }
        EXPECT_EQ(npc->m_person, c.person >= 0 && c.person < 16 ? c.person : -1);
        EXPECT_EQ(npc->m_flags & (NPC::FLAG_PLAYER_SIDE | NPC::FLAG_NEVER_TARGET | NPC::FLAG_AIRBORNE), c.flags);
        EXPECT_EQ(npc->categories, std::vector<int>{c.category});
        EXPECT_EQ(npc->m_yaw, 45.0f);
        EXPECT_EQ(npc->m_state, kIdle);  // through the spawning state
        EXPECT_EQ(npc->m_startWaypoint, wp->m_levelIndex << 8);
        if (c.flags & NPC::FLAG_AIRBORNE) {
            EXPECT_EQ(npc->m_pos->z, 500.0f);  // at the waypoint's height
        }
        if (c.flags & NPC::FLAG_NEVER_TARGET) {
            npc->m_category = c.category;
            npc->m_visible = true;
            EXPECT_NE(NPC::GetTargetableActorOfCategory(c.category, -1, false), npc);
        }
    }
}

// An NPC that really turns toward his aim point.
class Turning : public Npc {
public:
    using Npc::Npc;
    void OrientToTarget() override { NPC::OrientToTarget(); }
};

// A soldier spawned with nobody to shoot at keeps facing along his waypoint: a fresh one does not
// turn to the origin on his first frame, nor one from the pool to where he aimed in his last
// life. Once he has the player as a target he turns to him.
TEST_F(NPCSpawn, ANewSoldierFacesAlongHisWaypointUntilHeHasATarget) {
    struct Case {
        char const* what;
        bool fromThePool;
        float playerX;  // the rifle reaches 1000 units or more
    };
    Case const cases[] = {
        {"fresh, nobody in reach", false, 50000.0f},
        {"from the pool, nobody in reach", true, 50000.0f},
        {"fresh, the player in reach", false, 480.0f},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        player->m_pos->Set(c.playerX, 250.0f, 0.0f);
        Waypoint* wp = Point(180.0f, 250.0f, 90.0f);
        Turning* npc = Add(new Turning(data.get(), static_cast<int>(table.size())));
        npc->Init();
        if (npc->m_weapons != nullptr) npc->m_weapons[0]->SetType(RowOfClass(1));
        pool.push_back(npc);
        game->m_npcPool = pool.data();
        game->m_npcPoolSize = static_cast<int>(pool.size());
        if (c.fromThePool) {
            // His last life ended at (-600, 900), aiming at his own spot.
            npc->m_pos->Set(-600.0f, 900.0f, 0.0f);
            *npc->m_aimPoint = *npc->m_pos;
            npc->m_state = kUnspawned;
        }
        npc->Spawn(0, wp->m_levelIndex, 0, -1, -1);
        ASSERT_EQ(npc->m_state, kIdle);
        for (int frame = 0; frame < 3; ++frame) npc->Update();
        EXPECT_FLOAT_EQ(npc->m_yaw, c.playerX < 1000.0f ? 0.0f : 90.0f);
    }
}

TEST_F(NPCSpawn, SpawnAndRespawnRefuseEntitiesTheLevelLacks) {
    Npc* npc = Spawned(0.0f, 0.0f);
    npc->m_state = kUnspawned;
    npc->Spawn(1, 999, 0, -1, -1);
    EXPECT_EQ(npc->m_state, kUnspawned);
    npc->Respawn(999);
    npc->Respawn(-3);
    Entity* notAWaypoint = Area(0.0f, 0.0f, 10.0f, 10.0f);
    notAWaypoint->m_templateId = 22;
    npc->Respawn(notAWaypoint->m_levelIndex);
    EXPECT_EQ(npc->m_state, kUnspawned);
}

TEST_F(NPCSpawn, RespawnBringsTheDeadBack) {
    Waypoint* wp = Point(300.0f, 400.0f, 90.0f);
    Npc* npc = Spawned(0.0f, 0.0f);
    npc->m_life = 55;
    npc->Kill(kDying);
    npc->m_state = kDead;
    npc->m_alpha = 0.25f;
    npc->m_corpseTime = 750;
    ASSERT_NE(npc->m_flags & NPC::FLAG_DEAD, 0u);
    npc->Respawn(wp->m_levelIndex);
    EXPECT_EQ(npc->m_state, kIdle);
    EXPECT_EQ(npc->m_flags & (NPC::FLAG_DEAD | NPC::FLAG_DEATH_UNCOUNTED), 0u);
    EXPECT_EQ(npc->m_alpha, 1.0f);
    EXPECT_EQ(npc->m_corpseTime, 0);
    EXPECT_EQ(npc->m_yaw, 90.0f);
    EXPECT_EQ(npc->m_pos->x, 300.0f);
    EXPECT_EQ(npc->m_startWaypoint, wp->m_levelIndex << 8);
    EXPECT_TRUE(npc->IsActive());
}

TEST_F(NPCSpawn, ParachuteFallsLandsSwingsAndSinks) {
    SceneMgr scene;
    game->m_sceneMgr = &scene;
    scene.m_objects[0] = new SceneObject();
    scene.m_objects[0]->m_rawModelId = -42;
    scene.m_numObjects = 1;
    Waypoint* wp = Point(0.0f, 0.0f);
    wp->m_slots[0]->m_position->z = 1000.0f;
    Npc* npc = Spawned(0.0f, 0.0f);
    npc->m_currentWaypoint = wp->m_levelIndex << 8;
    npc->SetAsParachutist(42);
    EXPECT_EQ(npc->m_parachuteObject, 0);
    EXPECT_EQ(npc->m_state, kParachute);
    EXPECT_EQ(npc->m_pos->z, 1000.0f);
    game->m_frameTime = 100;
    npc->UpdateParashutist();
    EXPECT_EQ(scene.m_objects[0]->m_objPos.z, 1000.0f);  // follows the falling NPC

    npc->m_pos->z = -5.0f;
    npc->UpdateMoveParachutted();
    EXPECT_EQ(npc->m_pos->z, 0.0f);
    EXPECT_EQ(npc->m_flags & (NPC::FLAG_PARACHUTE_FALLING | NPC::FLAG_PARACHUTE_LANDED),
              static_cast<uint32_t>(NPC::FLAG_PARACHUTE_LANDED));

    // 50 units down and 10 degrees round a frame, until 500 below the ground.
    int frames = 0;
    while ((npc->m_flags & NPC::FLAG_AIRBORNE) && frames < 100) {
        npc->UpdateParashutist();
        ++frames;
        if (frames == 2) {
            EXPECT_FLOAT_EQ(npc->m_parachuteSwing, 20.0f);
        }
    }
    // 1000 down to 500 below the ground at 50 a frame (the last step may land on the limit)
    EXPECT_GE(frames, 30);
    EXPECT_LE(frames, 31);
    EXPECT_EQ(npc->m_parachuteObject, -1);
    EXPECT_EQ(npc->m_flags & (NPC::FLAG_PARACHUTE_LANDED | NPC::FLAG_AIRBORNE), 0u);
    EXPECT_NE(scene.m_objects[0]->m_objFlags & SceneObject::kFlagHidden, 0);  // hidden again
    game->m_sceneMgr = nullptr;

    // No such scene object: a parachutist without a parachute.
    Npc* plain = Spawned(0.0f, 0.0f);
    plain->SetAsParachutist(43);
    EXPECT_EQ(plain->m_parachuteObject, -1);
    plain->UpdateParashutist();
}

TEST_F(NPCSpawn, VisibilityBoxIsKeptThenSwitchedToANeighbour) {
    // Boxes 0 and 1 touch; box 2 lies apart and lists nothing.
    std::vector<VisibilityBox*> boxes;
    float const xs[] = {0.0f, 200.0f, 1000.0f};
    for (int i = 0; i < 3; ++i) {
        VisibilityBox* box = Add(new VisibilityBox(nullptr, static_cast<int>(table.size())));
        box->m_templateId = 22;
        box->m_enabled = true;
        box->m_pos->Set(xs[i], 0.0f, 0.0f);
        C3DVector size(200.0f, 200.0f, 400.0f);
        box->InitCollisionData(Entity::COLLISION_BOX, box->m_pos, &size, 0.0f);
        boxes.push_back(box);
    }
    boxes[0]->m_visibleCount = 1;
    boxes[0]->m_visibleBoxes = new int[1]{1};
    paths.reset(new PathManager());
    paths->m_game = game.get();
    game->m_pathManager = paths.get();
    paths->Init(nullptr, table.data());
    ASSERT_EQ(paths->m_visBoxCount, 3);
    for (int i = 0; i < 3; ++i) paths->m_visBoxes[i]->m_index = i;

    Npc* npc = Spawned(10.0f, 0.0f);
    npc->m_visBoxId = 0;
    *npc->m_frameStartPos = *npc->m_pos;
    npc->m_pos->x = 9999.0f;  // standing still: not even tested
    npc->m_frameStartPos->x = 9999.0f;
    npc->UpdateBoxId();
    EXPECT_EQ(npc->m_visBoxId, 0);

    npc->m_frameStartPos->x = 10.0f;
    npc->m_pos->x = 190.0f;  // into the neighbour
    npc->RefreshCollisionData();
    npc->UpdateBoxId();
    EXPECT_EQ(npc->m_visBoxId, 1);

    npc->m_pos->x = 1000.0f;  // box 2 found by the full search
    npc->RefreshCollisionData();
    npc->UpdateBoxId();
    EXPECT_EQ(npc->m_visBoxId, 2);

    npc->m_pos->x = 5000.0f;  // in no box
    npc->RefreshCollisionData();
    npc->UpdateBoxId();
    EXPECT_EQ(npc->m_visBoxId, -2);
}

// ---- the checkpoint record ----

class NPCRecord : public Arena {
protected:
    std::vector<unsigned char> Save(NPC* npc, int* actorPart) {
        std::vector<unsigned char> actor(4096), whole(4096);
        BufferStream a(1, static_cast<int>(actor.size()), actor.data());
        npc->Actor::SaveState(&a);
        *actorPart = a.Tell();
        BufferStream w(1, static_cast<int>(whole.size()), whole.data());
        npc->SaveState(&w);
        whole.resize(w.Tell());
        return whole;
    }
    int Load(NPC* npc, std::vector<unsigned char>& bytes) {
        BufferStream in(0, static_cast<int>(bytes.size()), bytes.data());
        npc->LoadState(&in);
        return in.Tell();
    }
    template <typename T>
    static T At(std::vector<unsigned char> const& b, int offset) {
        T v;
        memcpy(&v, b.data() + offset, sizeof v);
        return v;
    }
};

TEST_F(NPCRecord, GoldenLayout) {
    Waypoint* station = Point(0.0f, 0.0f);
    Npc* npc = Spawned(0.0f, 0.0f);
    npc->m_aiEnabled = true;
    npc->m_aiCategory = 3;
    npc->m_definitionWord = 0x11223344;
    npc->m_category = 12;
    npc->m_flags = 0x100080;
    npc->m_alpha = 0.5f;
    npc->m_corpseTime = 250;
    npc->m_currentWaypoint = station->m_levelIndex << 8;
    npc->m_target = 0;
    npc->m_moveMode = 2;
    npc->m_aimPoint->Set(1.0f, 2.0f, 3.0f);
    npc->m_deathPos->Set(7.0f, 8.0f, 9.0f);
    npc->m_visBoxId = -2;
    npc->m_nameTextId = 331;
    npc->m_person = 3;
    npc->m_headVariant = 9;
    npc->m_fireEnabled = false;
    npc->m_stationWaypoint = station;
    npc->m_attachedCollision = -1;
    npc->m_aiScriptState->m_cursor = 1234;
    npc->m_aiScriptState->m_state = ScriptState::STATE_RUNNING;
    int base = 0;
    std::vector<unsigned char> b = Save(npc, &base);
    ASSERT_EQ(static_cast<int>(b.size()) - base, NPC::kRecordSize);
    EXPECT_EQ(b[base + 0], 1);
    EXPECT_EQ(At<int>(b, base + 1), 3);
    EXPECT_EQ(At<int>(b, base + 5), 0x11223344);
    EXPECT_EQ(At<int>(b, base + 9), 12);
    EXPECT_EQ(At<uint32_t>(b, base + 13), 0x100080u);
    EXPECT_EQ(At<float>(b, base + 18), 0.5f);
    EXPECT_EQ(At<int>(b, base + 22), 250);
    EXPECT_EQ(At<int>(b, base + 26), station->m_levelIndex << 8);
    EXPECT_EQ(At<int>(b, base + 54), 0);
    EXPECT_EQ(b[base + 62], 2);
    EXPECT_EQ(At<float>(b, base + 63), 1.0f);
    EXPECT_EQ(At<float>(b, base + 71), 3.0f);
    EXPECT_EQ(At<float>(b, base + 99), 7.0f);
    EXPECT_EQ(At<int>(b, base + 111), -2);
    EXPECT_EQ(At<int>(b, base + 131), 331);
    EXPECT_EQ(At<int>(b, base + 139), 3);
    EXPECT_EQ(At<int>(b, base + 143), 9);
    EXPECT_EQ(b[base + 147], 0);
    EXPECT_EQ(At<int>(b, base + 153), 0);  // no melee step outside a soldier
    EXPECT_EQ(At<int>(b, base + 157), station->m_levelIndex);
    EXPECT_EQ(At<int>(b, base + 161), -1);
    EXPECT_EQ(At<int>(b, base + 165), 1234);
    EXPECT_EQ(b[base + 177], ScriptState::STATE_RUNNING);

    Npc* copy = Spawned(0.0f, 0.0f);
    EXPECT_EQ(Load(copy, b), static_cast<int>(b.size()));
    EXPECT_EQ(copy->m_aiCategory, 3);
    EXPECT_EQ(copy->m_category, 12);
    EXPECT_EQ(copy->categories, std::vector<int>{12});  // not a station: the category is set again
    EXPECT_EQ(copy->m_currentWaypoint, station->m_levelIndex << 8);
    EXPECT_EQ(copy->m_stationWaypoint, station);
    EXPECT_EQ(copy->m_aimPoint->z, 3.0f);
    EXPECT_EQ(copy->m_person, 3);
    EXPECT_FALSE(copy->m_fireEnabled);
    EXPECT_EQ(copy->m_aiScriptState->m_cursor, 1234);
    EXPECT_EQ(copy->m_lastState, -1);
    EXPECT_EQ(copy->m_forcedYaw, -1000.0f);
}

TEST_F(NPCRecord, ReloadFixUps) {
    struct Case {
        char const* what;
        int aiCategory, state;
        uint32_t flags;
        int loadedState;
        bool categorySetAgain;
    };
    Case const cases[] = {
        {"machine-gun station", 2, kAttack, 0, kAttack, false},
        {"flak station", 6, kIdle, 0, kIdle, false},
        {"dying", 0, kDying, NPC::FLAG_DEAD, kUnspawned, true},
        {"unspawned", 0, kUnspawned, 0, kUnspawned, true},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        Npc* npc = Spawned(0.0f, 0.0f);
        npc->m_category = 1;
        npc->m_aiCategory = c.aiCategory;
        npc->m_state = c.state;
        npc->m_flags |= c.flags;
        int base = 0;
        std::vector<unsigned char> b = Save(npc, &base);
        Npc* copy = Spawned(0.0f, 0.0f);
        Load(copy, b);
        EXPECT_EQ(copy->m_aiCategory, c.aiCategory);
        EXPECT_EQ(copy->m_state, c.loadedState);
        EXPECT_EQ(copy->categories.size(), c.categorySetAgain ? 1u : 0u);
    }
}

// A pool soldier still waiting at the checkpoint (no category yet) and spawned after it
// waits again after the reload, with no category.
TEST_F(NPCRecord, ASoldierNeverSpawnedAtTheCheckpointLoadsWithoutCategory) {
    Npc* npc = Spawned(0.0f, 0.0f);
    npc->m_category = -1;
    npc->m_state = kUnspawned;
    int base = 0;
    std::vector<unsigned char> b = Save(npc, &base);
    Npc* copy = Spawned(0.0f, 0.0f);
    copy->m_category = 4;
    Load(copy, b);
    EXPECT_EQ(copy->m_category, -1);
    EXPECT_TRUE(copy->categories.empty());
    EXPECT_EQ(copy->m_state, kUnspawned);
}

TEST_F(NPCRecord, IndicesTheLevelLacksAreDropped) {
    Npc* npc = Spawned(0.0f, 0.0f);
    Waypoint* station = Point(0.0f, 0.0f);
    int base = 0;
    std::vector<unsigned char> b = Save(npc, &base);
    auto put = [&](int offset, int value) { memcpy(b.data() + base + offset, &value, 4); };
    put(1, 77);           // AI category
    put(9, -5);           // category
    put(26, 0x7FFF00);    // current waypoint
    put(30, 5);           // previous waypoint: entity 0 (the player) is no waypoint
    put(46, 100000);      // actor script
    put(50, 500);         // AI script
    put(54, 999);         // target
    put(58, -9);          // static target
    put(111, 40);         // visibility box
    put(127, 12345);      // melee partner
    put(135, 99);         // body
    put(139, 16);         // person
    put(143, 26);         // head
    put(148, 3);          // parachute object
    put(157, 999);        // station
    put(161, 4444);       // attached collision
    Npc* copy = Spawned(0.0f, 0.0f);
    copy->m_stationWaypoint = station;
    const int aiCategory = copy->m_aiCategory, category = copy->m_category;
    EXPECT_EQ(Load(copy, b), static_cast<int>(b.size()));  // the same bytes are read
    EXPECT_EQ(copy->m_aiCategory, aiCategory);
    EXPECT_EQ(copy->m_category, category);
    EXPECT_EQ(copy->m_currentWaypoint, -1);
    EXPECT_EQ(copy->m_previousWaypoint, -1);
    EXPECT_EQ(copy->m_actorScriptSlot, -1);
    EXPECT_EQ(copy->m_aiScript, -1);
    EXPECT_EQ(copy->m_target, -1);
    EXPECT_EQ(copy->m_staticTarget, -1);
    EXPECT_EQ(copy->m_visBoxId, -2);
    EXPECT_EQ(copy->m_meleePartner, -1);
    EXPECT_EQ(copy->m_bodyVariant, 0);
    EXPECT_EQ(copy->m_person, -1);
    EXPECT_EQ(copy->m_headVariant, -1);
    EXPECT_EQ(copy->m_parachuteObject, -1);
    EXPECT_EQ(copy->m_stationWaypoint, station);  // kept
    EXPECT_EQ(copy->m_attachedCollision, -1);
}

TEST_F(NPCRecord, SoldierSavedInMeleeGoesBackToMeleeStepTwo) {
    Soldier saved(0, 50);
    saved.m_actorData = data.get();
    saved.Init();
    saved.m_state = kIdle;
    saved.m_meleePartner = 0;  // the player
    saved.m_meleeStep = 5;
    int base = 0;
    std::vector<unsigned char> b = Save(&saved, &base);
    EXPECT_EQ(static_cast<int>(b.size()) - base, NPC::kRecordSize);
    EXPECT_EQ(At<int>(b, base + 153), 5);

    Soldier::m_nMeleeType = 0;
    Soldier loaded(0, 51);
    loaded.m_actorData = data.get();
    loaded.Init();
    loaded.m_bCanGiveMeleeDamage = false;
    Load(&loaded, b);
    EXPECT_EQ(loaded.m_meleeStep, 2);
    EXPECT_EQ(loaded.m_state, kMove);
    EXPECT_TRUE(loaded.m_bCanGiveMeleeDamage);

    Soldier::m_nMeleeType = 1;  // tank melee: the step is kept
    Soldier tank(0, 52);
    tank.m_actorData = data.get();
    tank.Init();
    Load(&tank, b);
    EXPECT_EQ(tank.m_meleeStep, 5);
    Soldier::m_nMeleeType = 0;
}

}  // namespace
