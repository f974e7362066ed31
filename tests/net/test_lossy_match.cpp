// A team match of a host and two clients over a network that loses, repeats, delays and
// reorders datagrams: scripted deaths run to the score limit, and every station ends with
// the same scores. Three seeds in CI; CORVANE_MATCH_SEEDS=n runs n.
#include <cstdlib>

#include "tests/net/MatchStations.h"

using namespace matchtest;

namespace {

struct Death {
    int victim, killer, weapon;
    bool headShot;
};

}  // namespace

class LossyMatch : public MatchStations, public testing::WithParamInterface<unsigned int> {
protected:
    // The victim's station reports its own death, as the soldier's life code does.
    void Die(MatchStation& victim, MatchStation& killer, int weapon, bool headShot) {
        NetworkGame& g = victim.game;
        int const me = g.m_localPlayerId;
        int const by = killer.game.m_localPlayerId;
        InFrame(victim, [&] {
            g.SetDeathInfo(by, weapon, headShot);
            g.SendPlayerDeadInfo(me, by, headShot ? -(weapon + 1) : weapon + 1);
            g.OnPlayerDead(me);
        });
    }

    // The client ended its match with the host's team scores and every player's counts.
    static void ExpectSameScores(NetworkGame& h, NetworkGame& c) {
        EXPECT_EQ(c.m_matchPhase, 2);
        EXPECT_EQ(c.m_alliesScore, h.m_alliesScore);
        EXPECT_EQ(c.m_axisScore, h.m_axisScore);
        for (int i = 0; i < h.m_playerCount && i < NetworkUserData::SCORE_SLOTS; ++i) {
            NetworkPlayer* hp = h.GetSlot(i);
            NetworkPlayer* cp = c.GetPlayer(hp->playerId);
            ASSERT_NE(cp, nullptr);
            EXPECT_EQ(cp->kills, hp->kills) << "player " << int(hp->playerId);
            EXPECT_EQ(cp->deaths, hp->deaths) << "player " << int(hp->playerId);
            EXPECT_EQ(cp->dogTags, hp->dogTags) << "player " << int(hp->playerId);
            EXPECT_EQ(cp->headShots, hp->headShots) << "player " << int(hp->playerId);
        }
    }
};

TEST_P(LossyMatch, EveryStationEndsWithTheHostsScores) {
    MatchStation& host = AddHost("10.0.0.1", 0, 10);
    MatchStation& ann = AddClient("10.0.0.2", "Ann");   // Axis
    MatchStation& bob = AddClient("10.0.0.3", "Bob");   // Allies
    EnterAll();
    ASSERT_EQ(host.game.m_matchPhase, 1);

    MemoryNetwork::Impairment impairment;
    impairment.loss = 0.2;
    impairment.duplicate = 0.1;
    impairment.reorder = 0.2;
    impairment.delayMs = 15;
    network.SetImpairment(impairment, GetParam());

    for (int round = 0; host.game.m_matchPhase == 1 && round < 20; ++round) {
        Die(host, ann, 4, true);
        Run(200);
        Die(ann, host, 2, false);
        Run(200);
        Die(ann, bob, 3, true);
        Run(200);
    }
    EXPECT_EQ(host.game.m_matchPhase, 2) << "the Allies reached the limit";
    EXPECT_GE(host.game.m_alliesScore, 10) << "two kills may land in the frame that ends it";
    Run(5000);
    EXPECT_GT(network.Lost(), 0);
    EXPECT_GT(network.Duplicated(), 0);
    EXPECT_GT(network.Reordered(), 0);

    NetworkGame& h = host.game;
    for (MatchStation* s : {&ann, &bob}) ExpectSameScores(h, s->game);
    EXPECT_EQ(h.GetPlayer(ann.game.m_localPlayerId)->deaths, h.m_alliesScore) << "each Allied kill killed Ann";
    EXPECT_GT(h.GetPlayer(bob.game.m_localPlayerId)->headShots, 0);
}

// The LAN evening's two rounds between a host and one client over the same network: a
// deathmatch where each kills the other, to the host's limit, then (a new match) domination
// won by the host's side taking the three points. Both end with the host's scores and owners.
TEST_P(LossyMatch, AnEveningsDeathmatchAndDominationRoundsEndAlikeOnHostAndClient) {
    MemoryNetwork::Impairment impairment;
    impairment.loss = 0.2;
    impairment.duplicate = 0.1;
    impairment.reorder = 0.2;
    impairment.delayMs = 15;
    {
        MatchStation& host = AddHost("10.0.0.1", 2, 5);   // a deathmatch to 5 kills
        MatchStation& ann = AddClient("10.0.0.2", "Ann");
        EnterAll();
        ASSERT_EQ(host.game.m_matchPhase, 1);
        network.SetImpairment(impairment, GetParam());
        Die(host, ann, 4, true);
        Run(300);
        for (int round = 0; host.game.m_matchPhase == 1 && round < 10; ++round) {
            Die(ann, host, 2, round % 2 == 0);
            Run(300);
        }
        EXPECT_EQ(host.game.m_matchPhase, 2) << "the host reached the limit";
        Run(5000);
        EXPECT_GT(network.Lost(), 0);
        ExpectSameScores(host.game, ann.game);
        NetworkPlayer* h = host.game.GetPlayer(host.game.m_localPlayerId);
        ASSERT_NE(h, nullptr);
        EXPECT_EQ(h->kills, 5);
        EXPECT_EQ(h->deaths, 1);
    }
    stations.clear();
    network.SetImpairment(MemoryNetwork::Impairment(), GetParam());
    {
        MatchStation& host = AddHost("10.0.0.1", 1, 0);   // domination
        MatchStation& ann = AddClient("10.0.0.2", "Ann");
        EnterAll();
        ASSERT_EQ(host.game.m_matchPhase, 1);
        network.SetImpairment(impairment, GetParam());
        int const side = host.game.GetPlayerFaction(-1);
        for (int cp = 100; cp < 103 && host.game.m_matchPhase == 1; ++cp) {
            InFrame(host, [&] { host.game.OnControlPointConqueredByFaction(cp, side, 3); });
            Run(500);
        }
        EXPECT_EQ(host.game.m_matchPhase, 2) << "the host's side holds every point";
        Run(5000);
        ExpectSameScores(host.game, ann.game);
        for (int k = 0; k < 3; ++k) EXPECT_EQ(ann.world.cpOwner[k], host.world.cpOwner[k]) << "point " << k;
    }
}

namespace {
std::vector<unsigned int> Seeds() {
    int n = 3;
    if (char const* more = std::getenv("CORVANE_MATCH_SEEDS")) n = std::max(1, std::atoi(more));
    std::vector<unsigned int> seeds;
    for (int i = 0; i < n; ++i) seeds.push_back(static_cast<unsigned int>(1 + i * 7919));
    return seeds;
}
}  // namespace

INSTANTIATE_TEST_SUITE_P(Seeds, LossyMatch, testing::ValuesIn(Seeds()));
