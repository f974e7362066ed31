// The sample data's multiplayer map, level 17, loaded by the game through every load step:
// its ambience script runs on its own world, and the map holds what a match asks of it.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "game/entities/ActorData.h"
#include "game/entities/ControlPoint.h"
#include "game/entities/NPC.h"
#include "game/gui/CinematicMgr.h"
#include "game/net/NetworkGame.h"
#include "game/net/NetworkPlayer.h"
#include "game/net/NetworkUserData.h"
#include "game/scene/ParticleSystem.h"
#include "game/scripting/Trigger.h"
#include "game/scripting/Waypoint.h"
#include "game/weapons/Bullet.h"
#include "platform/Clock.h"
#include "platform/GameState.h"
#include "tests/game_scene/SampleLevelFrame.h"
#include "tools/datakit/SampleLevel17.h"

namespace {

using namespace datakit::sample;

// Loads the multiplayer map once per test and then checks it from three sides: frames played
// through the main loop, the static waypoint and control point queries, and a network player slot
// driven by hand. SetUp leaves a loaded level with a cinematic manager and a fixed random seed.
// Play must be called before a test expects scripts to have run, while the other tests query the
// level as loaded. WaypointOf turns the indices that the queries return into waypoints that can be
// inspected.
class Level17Map : public SampleLevelFrame {
protected:
    void SetUp() override {
        SampleLevelFrame::SetUp();
        ParticleSystem::AllocArray();
        LoadSampleLevel(true, true, kSampleLevel17);
        // A failed ASSERT inside LoadSampleLevel returns only from that function, so without this
        // check SetUp would go on with a level that did not load.
        if (HasFatalFailure()) return;
        game->m_cinematicMgr = new CinematicMgr();
        game->m_cinematicMgr->m_game = game;
        game->SRand(17);
    }
    void TearDown() override {
        // The level scripts are chosen through static calls and not through the game object, so
        // they are set back to level 0 here, before the base class takes the level down.
        Trigger::InitLevelScripts(0);
        Waypoint::InitLevelScripts(0);
        SampleLevelFrame::TearDown();
    }
    // Puts the game in the update step of the level-ready state and lets UpdateSkipLoading take it
    // into play, without waiting for input. Each frame then moves the clock on by 100 ms before
    // run, so Play(3) covers 300 ms.
    void Play(int frames) {
        game->m_state = GS_LEVEL_READY;
        game->m_stateStep = Main::STEP_UPDATE;
        game->UpdateSkipLoading(true);
        ASSERT_EQ(GS_PLAY, game->m_state);
        for (int k = 0; k < frames; ++k) {
            Clock::Advance(100);
            game->run();
        }
    }
    // The cast is unchecked, so the index and the template range are tested before it. Anything
    // else, a negative index included, gives null, which the callers assert against.
    Waypoint* WaypointOf(int index) {
        if (index < 0 || index >= game->m_entityTableSize) return nullptr;
        Entity* e = game->m_entities[index];
        return e != nullptr && e->m_templateId >= TPL_FIRST_WAYPOINT && e->m_templateId <= TPL_LAST_WAYPOINT
                   ? static_cast<Waypoint*>(e)
                   : nullptr;
    }
};

TEST_F(Level17Map, TheAmbienceScriptPlaysTheYardsMusicRange) {
    ASSERT_NE(nullptr, game->m_player);
    Play(3);
    EXPECT_EQ(1, game->m_musicMode) << "ambient mode";
    EXPECT_EQ(71, game->m_musicFirst);
    EXPECT_EQ(81, game->m_musicLast);
    EXPECT_EQ(2000, game->m_ambientMinDelay);
    EXPECT_EQ(5000, game->m_ambientMaxDelay);
    EXPECT_FALSE(game->m_missionCompleted);
}

TEST_F(Level17Map, EachSideHasHelperPointsForEveryPowerUpAndSoldiersToFillThem) {
    // Power-up 0, 1, 2 stand on flag bits 23, 25, 24; the unit class follows the bit.
    struct Case {
        int powerUp, bit, unitClass;
    } const cases[] = {{0, 23, 0}, {1, 25, 2}, {2, 24, 1}};
    for (int faction : {10, 0}) {
        for (const Case& c : cases) {
            SCOPED_TRACE("faction " + std::to_string(faction) + ", power-up " + std::to_string(c.powerUp));
            const int w = Waypoint::GetMPStartWaypoint(faction, c.powerUp);
            Waypoint* point = WaypointOf(w);
            ASSERT_NE(nullptr, point);
            EXPECT_EQ(faction == 10 ? TPL_WAYPOINT_ALLIED : TPL_WAYPOINT_AXIS, point->m_templateId);
            EXPECT_NE(0, point->m_flags & (1 << c.bit));
            const int unitType = Waypoint::GetMPUnitTypeFromWaypoint(faction, w);
            // The Allies' unit types are the class plus 10: power-up 1 stands on bit 25, class 2,
            // so the type is 12 for faction 10 and 2 for faction 0.
            EXPECT_EQ(c.unitClass + (faction == 10 ? 10 : 0), unitType);
            NPC* helper = game->SpawnAINPC(w, unitType);
            ASSERT_NE(nullptr, helper) << "a pool soldier for unit type " << unitType;
            EXPECT_EQ(faction == 10 ? 4 : 3, helper->m_definition);
        }
    }
    // A full match: every player and helper of one side has a soldier of its own.
    for (int category : {0, 10}) {
        // The end position counts as one past the last soldier, so the plain difference is the
        // size of the side's pool.
        EXPECT_EQ(kL17PoolPerSide, game->GetEnemyTypeEndPos(category) - game->GetEnemyTypeStartPos(category));
    }
    // The states a remote soldier is put into exist in both definitions' tables.
    for (int category : {0, 10}) {
        // The helpers spawned above are not given back, so a free soldier must be left on each
        // side even after them.
        NPC* soldier = game->FindFreePoolActor(category);
        ASSERT_NE(nullptr, soldier);
        ASSERT_NE(nullptr, soldier->m_actorData);
        for (int state : {0, 20, 21, 22, 187, 188, 189, 190, 191})
            EXPECT_NE(nullptr, soldier->m_actorData->GetState(state)) << "definition " << soldier->m_definition
                                                                        << ", state " << state;
    }
}

TEST_F(Level17Map, RespawnPointsAreTheSidesOwnAndFitInOneByte) {
    for (int faction : {10, 0, -1}) {
        std::set<int> seen;
        // The set keeps each drawn index once, so the checks below run per point and not per draw.
        for (int k = 0; k < 200; ++k) seen.insert(Waypoint::GetMPRespawnWaypoint(faction));
        SCOPED_TRACE("faction " + std::to_string(faction));
        bool deathmatchOnly = false;
        for (int w : seen) {
            Waypoint* point = WaypointOf(w);
            ASSERT_NE(nullptr, point) << w;
            EXPECT_LT(w, 256) << "the host names a respawn point in one byte";
            EXPECT_EQ(0, point->m_flags & Waypoint::FLAG_HELPER_BITS);
            if (faction >= 0) {
                EXPECT_EQ(faction == 10 ? TPL_WAYPOINT_ALLIED : TPL_WAYPOINT_AXIS, point->m_templateId);
            }
            // Notes whether at least one drawn point carries FLAG_RESPAWN. For faction -1 the 200
            // draws must include such a point, and for 10 and 0 a single one fails the test.
            deathmatchOnly = deathmatchOnly || (point->m_flags & Waypoint::FLAG_RESPAWN) != 0;
        }
        EXPECT_EQ(faction == -1, deathmatchOnly) << "points in the open yard only for a classic deathmatch";
        EXPECT_GE(seen.size(), 2u) << "even with the player in the Allies' depot, more than one point to draw";
    }
}

TEST_F(Level17Map, ThreeControlPointsTheCentreOneCountedAlikeByBothSides) {
    C3DVector* centre = ControlPoint::GetMapCenterPos();
    ASSERT_NE(nullptr, centre);
    EXPECT_FLOAT_EQ(0.0f, centre->x);
    EXPECT_FLOAT_EQ(0.0f, centre->y);
    std::set<int> allies, axis;
    for (int k = 0; k < kL17ControlPoints; ++k) {
        const int index = kL17FirstControlPoint + k;
        // The sets show that each side uses the ids 1, 2 and 3; they do not compare which point
        // gets which id.
        allies.insert(ControlPoint::GetCPId(index, 10));
        axis.insert(ControlPoint::GetCPId(index, 0));
        EXPECT_EQ(-1, ControlPoint::GetOwnerFaction(index));
    }
    EXPECT_EQ((std::set<int>{1, 2, 3}), allies);
    EXPECT_EQ((std::set<int>{1, 2, 3}), axis);
    // The first position is about 141 units from the map centre and must be in range; the second
    // is 1,500 units away and must not be.
    EXPECT_TRUE(ControlPoint::IsInRange(kL17FirstControlPoint + 1, 100.0f, -100.0f));
    EXPECT_FALSE(ControlPoint::IsInRange(kL17FirstControlPoint + 1, 1500.0f, 0.0f));

    // Positions go out as 16-bit offsets from the centre: every record lies within them.
    for (int k = 0; k < game->m_fileEntityCount; ++k) {
        Entity* e = game->m_entities[k];
        if (e == nullptr || e->m_pos == nullptr) continue;
        // A signed 16-bit value runs from -32,768 to 32,767, so the smaller limit is used for both
        // directions.
        EXPECT_LE(std::fabs(e->m_pos->x - centre->x), 32767.0f) << "record " << k;
        EXPECT_LE(std::fabs(e->m_pos->y - centre->y), 32767.0f) << "record " << k;
    }
}

// A remote player's soldier on the map throws each grenade his station announces, from where
// and to where it says, once; an unsound record or a dead soldier throws nothing.
TEST_F(Level17Map, ARemotePlayersSoldierThrowsTheGrenadeHisStationAnnouncedOnce) {
    NetworkGame* net = game->m_networkGame;
    ASSERT_NE(nullptr, net);
    game->m_multiplayerMode = 2;
    net->Init();
    ASSERT_TRUE(net->AddAiPlayer(kL17FirstWaypoint + kL17StartsPerSide, 0, -1, nullptr));
    // The player just added is the last one counted, hence the count minus one.
    NetworkPlayer* slot = net->GetSlot(net->m_playerCount - 1);
    // A destructor does this because a failed ASSERT leaves the test at once, and the slot must
    // still drop its soldier before TearDown.
    struct Release {  // the level's entities go before the session: the slot lets go of its soldier first
        NetworkPlayer* slot;
        Main* game;
        ~Release() {
            slot->character = nullptr;
            game->m_multiplayerMode = 0;
        }
    } release{slot, game};
    slot->isAI = false;  // a human on another station, in the game
    slot->inGame = true;
    // Set before SpawnNPC, since the soldier's body variant is checked against it below.
    slot->skin = 5;
    slot->SpawnNPC();
    NPC* soldier = dynamic_cast<NPC*>(slot->character);
    ASSERT_NE(nullptr, soldier);
    ASSERT_EQ(slot, net->RemotePlayerOf(soldier));
    EXPECT_EQ(7, soldier->m_bodyVariant) << "skin 5 wears body and face variant 7";
    EXPECT_EQ(0, soldier->m_modelVariant) << "a pool soldier has one row of models";
    Bullet::ResetBulletPool();
    // Collects the live grenades in the pool that this soldier owns, so other bullets do not
    // count.
    auto thrown = [&] {
        std::vector<Bullet*> out;
        for (Bullet& b : Bullet::m_bulletPool)
            if (b.m_alive && b.m_owner == soldier && b.IsGrenade()) out.push_back(&b);
        return out;
    };
    // The grenade record is reused for a throw: velocity carries the target position, fuseTime the
    // speed and weaponType the target entity.
    auto announce = [&](float speed) {
        NetworkUserData::GrenadeInfo record;
        record.id = slot->playerId;
        record.start.Set(1500.0f, 150.0f, 120.0f);
        record.velocity.Set(900.0f, 300.0f, 0.0f);  // the target
        record.fuseTime = speed;
        record.weaponType = -1;                      // no target entity
        // The record is a local of this lambda, so the slot gets a clone. The pointer is simply
        // overwritten, which is why each test step first checks that Update has cleared the last
        // one.
        slot->grenade = static_cast<NetworkUserData::GrenadeInfo*>(NetworkUserData::DatabaseGameData()->Clone(&record));
    };

    announce(600.0f);
    slot->Update();
    EXPECT_EQ(nullptr, slot->grenade);
    std::vector<Bullet*> now = thrown();
    ASSERT_EQ(1u, now.size());
    EXPECT_FLOAT_EQ(1500.0f, now[0]->m_startPos.x);
    EXPECT_FLOAT_EQ(150.0f, now[0]->m_startPos.y);
    EXPECT_FLOAT_EQ(900.0f, now[0]->m_targetPos.x);
    EXPECT_FLOAT_EQ(300.0f, now[0]->m_targetPos.y);
    EXPECT_FLOAT_EQ(600.0f, now[0]->m_speed);
    // The slot has no record now, so the first grenade must still be the only one; a count of 2
    // would mean it was thrown again.
    slot->Update();
    EXPECT_EQ(1u, thrown().size()) << "one record, one grenade";

    // Empties the pool of the first grenade, so that an empty list below means nothing new was
    // thrown.
    Bullet::ResetBulletPool();
    // Only the speed differs from the record that worked, so it alone makes this one unsound.
    announce(-1.0f);
    slot->Update();
    EXPECT_EQ(nullptr, slot->grenade) << "an unsound record is dropped";
    EXPECT_TRUE(thrown().empty());

    soldier->KillNow();
    // The same record that threw a grenade at first, so only the soldier's death can stop it.
    announce(600.0f);
    slot->Update();
    EXPECT_EQ(nullptr, slot->grenade);
    EXPECT_TRUE(thrown().empty()) << "the dead throw nothing";
}

}  // namespace
