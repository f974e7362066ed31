// The host's own start point at a multiplayer level start: one of its side's start points,
// either side's in a classic deathmatch.
#include <gtest/gtest.h>

#include <set>

#include "game/net/NetworkGame.h"
#include "game/scripting/Waypoint.h"
#include "support/MainFixture.h"

namespace {

// Builds a three-entry entity table by hand, with entry 0 empty and one start waypoint for each
// side in entries 1 and 2, and lends the game a session whose only player is the host. Each test
// sets the host's faction, runs InitLevelMultiplayer and reads back the table index left in the
// player's waypoint. The draw is random, so both tests repeat it.
class HostRespawnSideTest : public MainTest {
protected:
    void SetUp() override {
        MainTest::SetUp();
        game = new RecordingMain();
        Entity::m_game = game;
        game->SRand(7);
        for (int i = 0; i < 2; ++i) {
            points[i] = new Waypoint(nullptr, i + 1);
            points[i]->m_templateId = i == 0 ? 4 : 5;  // Allies, Axis
            points[i]->m_pos->Set(5000.0f * i, 0.0f, 0.0f);
            table[i + 1] = points[i];
        }
        game->m_entities = table;
        game->m_entityTableSize = 3;
        session.m_isHost = true;
        session.Init();
        session.AddPlayer(nullptr, nullptr);   // the host's own player
        // Kept so that TearDown can put it back before the game is deleted; the session lent to
        // the game is a member of the fixture.
        own = game->m_networkGame;
        game->m_networkGame = &session;
        game->m_multiplayerMode = 1;
    }
    void TearDown() override {
        game->m_networkGame = own;
        game->m_multiplayerMode = 0;
        // The table is an array inside the fixture and its waypoints are deleted next, so the game
        // lets go of it first.
        game->m_entities = nullptr;
        game->m_entityTableSize = 0;
        for (Waypoint* w : points) delete w;
        Entity::m_game = nullptr;
        delete game;
        MainTest::TearDown();
    }

    RecordingMain* game = nullptr;
    NetworkGame session;
    NetworkGame* own = nullptr;
    Waypoint* points[2] = {};
    Entity* table[3] = {};
};

TEST_F(HostRespawnSideTest, TheHostStartsAtAStartPointOfItsOwnSide) {
    struct Case { int faction; int slot; } const cases[] = {{10, 1}, {0, 2}};
    for (auto const& c : cases) {
        SCOPED_TRACE(c.faction);
        session.SetPlayerFaction(c.faction, true);
        for (int i = 0; i < 10; ++i) {  // the pick among candidates is random
            // Cleared each round, so an index left by the round before cannot pass the check.
            session.GetThisPlayer()->waypoint = -1;
            ASSERT_TRUE(game->InitLevelMultiplayer());
            EXPECT_EQ(c.slot, session.GetThisPlayer()->waypoint);
        }
    }
}

TEST_F(HostRespawnSideTest, AClassicDeathmatchHostStartsAtEitherSidesPoints) {
    // The faction is still 10, so index 2 can turn up only because of the session type.
    session.SetPlayerFaction(10, true);
    session.SetType((true) ? 2 : 0);
    std::set<int> seen;
    for (int i = 0; i < 40; ++i) {
        ASSERT_TRUE(game->InitLevelMultiplayer());
        seen.insert(session.GetThisPlayer()->waypoint);
    }
    EXPECT_EQ((std::set<int>{1, 2}), seen);
}

}  // namespace
