// Matches between two real games, each in a process of its own, over real UDP: the host
// makes a local match, the client finds it and joins, both load the map through the clock
// and waypoint handshake and play. The cases of the match's rules set the match up through
// the harness's session verbs on the sample multiplayer map (level 17); the autoplayers'
// matches come in through the multiplayer pages. The test
// steps both games frame by frame with the same clock and compares what each one shows.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <sstream>

#include "game/Main.h"
#include "game/PlayerView.h"
#include "game/gui/GuiScreens.h"
#include "game/net/MPUserSettings.h"
#include "game/net/NetworkGame.h"
#include "platform/GameState.h"
#include "support/GameProcess.h"
#include "support/LoopRunner.h"
#include "tests/autoplay/MatchPlayer.h"

namespace {

using twoproc::GameMatch;

const int kHost = 0, kClient = 1;

struct Point {
    float x = 0, y = 0, z = 0;
    bool ok = false;
};

Point ParsePoint(std::string const& text) {
    Point p;
    std::istringstream in(text);
    p.ok = static_cast<bool>(in >> p.x >> p.y >> p.z);
    return p;
}

float Distance(Point const& a, Point const& b) {
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

double CpuSeconds(int who) {
    rusage use;
    getrusage(who, &use);
    return static_cast<double>(use.ru_utime.tv_sec + use.ru_stime.tv_sec) +
           static_cast<double>(use.ru_utime.tv_usec + use.ru_stime.tv_usec) / 1e6;
}

class TwoGames : public testing::Test {
protected:
    void SetUp() override { m_cpuAtStart = CpuSeconds(RUSAGE_SELF) + CpuSeconds(RUSAGE_CHILDREN); }
    // The match's cost, both games included (the children are counted once they have ended).
    void TearDown() override {
        // A failed match shows the end of each game's log (CORVANE_STATION_LOGS=1: always).
        if (HasFailure() || getenv("CORVANE_STATION_LOGS") != nullptr) {
            for (int child = 0; child < match.harness().Count(); ++child) {
                std::string const log = match.harness().Log(child);
                size_t from = log.size() > 6000 ? log.find('\n', log.size() - 6000) : 0;
                printf("---- game %d's log (end) ----\n%s\n", child, log.c_str() + (from == std::string::npos ? 0 : from));
            }
        }
        match.harness().Stop();
        printf("match CPU time, both games: %.1f s\n", CpuSeconds(RUSAGE_SELF) + CpuSeconds(RUSAGE_CHILDREN) - m_cpuAtStart);
    }

    // Both games booted into the menus (skipped where the machine gives the children no link).
    void BootBoth(twoproc::Handler extra) {
        char const* data = getenv("CORVANE_TEST_DATA");
        ASSERT_TRUE(data != nullptr && data[0] != '\0');
        if (!match.Boot(2, data, extra)) {
            if (match.harness().Count() == 0)
                GTEST_SKIP() << "this machine gives the test neither network namespaces nor loopback UDP";
            FAIL() << match.Why();
        }
        printf("two-process match over %s\n", match.harness().Transport());
    }

    // Both games booted, the host's match made, the client joined and both in play on the
    // map with the match running.
    void Open(int type, int scoreLimit, int timeLimit = 0, twoproc::Handler extra = nullptr) {
        BootBoth(extra);
        if (IsSkipped() || HasFatalFailure()) return;

        // The creation page on the host, the search on the client.
        ASSERT_NE("failed", match.Run(kHost, "host " + std::to_string(type) + " " + std::to_string(scoreLimit) + " " + std::to_string(timeLimit) + " 2"));
        ASSERT_NE("failed", match.Run(kClient, "join"));
        ASSERT_TRUE(match.StepUntil(100, [&] { return match.Field(kClient, "discovered") > 0; })) << match.Status(kClient);
        ASSERT_NE("failed", match.Run(kClient, "connect"));
        ASSERT_TRUE(match.StepUntil(100, [&] { return match.Field(kClient, "connected") == 1; })) << match.Status(kClient);
        // The status page's settings; the host's roster gives the client its id.
        match.Run(kClient, "settings");
        ASSERT_TRUE(match.StepUntil(100, [&] { return match.Field(kClient, "local") >= 0 && match.Field(kHost, "players") == 2; }))
            << match.Status(kClient);
        hostId = match.Field(kHost, "local");
        clientId = match.Field(kClient, "local");
        ASSERT_NE(hostId, clientId);

        // Both confirm their skin page: the host loads at once, the client once the host's
        // level is loaded, then asks for the clock and its waypoint.
        match.Run(kHost, "ready");
        match.Run(kClient, "ready");
        ASSERT_TRUE(match.StepUntil(800, [&] { return match.Field(kClient, "hostStarted") == 1; }))
            << match.Status(kHost) << " / " << match.Status(kClient);
        ASSERT_NE("not-ready", match.Run(kClient, "load"));
        ASSERT_TRUE(match.StepUntil(800, [&] { return match.Field(kClient, "state") == GS_LEVEL_READY; }))
            << match.Status(kClient);
        EXPECT_EQ(1, match.Field(kClient, "synced"));
        EXPECT_EQ(1, match.Field(kClient, "waypoint"));
        // Each player leaves the loading page with a tap and enters the game.
        for (int child : {kHost, kClient}) ASSERT_TRUE(match.IntoPlay(child, 100)) << match.Status(child);
        ASSERT_TRUE(match.StepUntil(100, [&] { return match.Field(kHost, "phase") == 1 && match.Field(kClient, "phase") == 1; }))
            << match.Status(kHost) << " / " << match.Status(kClient);
    }

    Point Position(int child, int id) { return ParsePoint(match.Run(child, "pos " + std::to_string(id))); }

    // Each player's soldier stands in the other game where his own game has him (the other
    // game shows him a fixed delay behind: a player standing still is shown on the spot).
    void ExpectSoldiersAgree(char const* when) {
        for (int child : {kHost, kClient}) {
            int const id = child == kHost ? hostId : clientId;
            Point const own = Position(child, id), remote = Position(1 - child, id);
            ASSERT_TRUE(own.ok && remote.ok) << when;
            EXPECT_LT(Distance(own, remote), 5.0f) << when << ": player " << id << " at " << own.x << "," << own.y
                                                   << " in his game, " << remote.x << "," << remote.y << " in the other";
        }
    }

    GameMatch match;
    double m_cpuAtStart = 0;
    int hostId = -1, clientId = -1;
};

TEST_F(TwoGames, DominationEndsWhenTheHostHoldsAllThreePoints) {
    Open(1, 0);
    if (IsSkipped() || HasFatalFailure()) return;
    // The host stands on each point in turn until the point's own timer gives it to his side.
    for (int k = 0; k < 3; ++k) {
        Point const cp = ParsePoint(match.Run(kHost, "controlpoint " + std::to_string(k)));
        ASSERT_TRUE(cp.ok) << k;
        std::string const place = "moveto " + std::to_string(cp.x) + " " + std::to_string(cp.y) + " " + std::to_string(cp.z);
        ASSERT_TRUE(match.StepUntil(150, [&] {
            match.Run(kHost, place);
            std::string const scores = match.Run(kHost, "scores");
            size_t const at = scores.find("cp=");
            std::string owners = scores.substr(at + 3, scores.find(' ', at) - at - 3);
            std::vector<std::string> each;
            std::istringstream in(owners);
            for (std::string o; std::getline(in, o, ',');) each.push_back(o);
            return each.size() == 3 && each[static_cast<size_t>(k)] == "10";
        })) << "point " << k << ": " << match.Run(kHost, "scores");
    }
    ASSERT_TRUE(match.StepUntil(100, [&] { return match.Field(kClient, "phase") == 2; }))
        << match.Status(kHost) << " / " << match.Status(kClient);
    match.Step(20);
    std::string const host = match.Run(kHost, "scores");
    std::string const client = match.Run(kClient, "scores");
    printf("final scores: %s\n", host.c_str());
    EXPECT_EQ(host, client);
    // The Allies' score is the points they hold; the host earned three dog tags a capture.
    EXPECT_EQ(0u, host.find("3 0 cp=10,10,10 ")) << host;
    EXPECT_NE(std::string::npos, host.find(" " + std::to_string(hostId) + ":0:0:9:0")) << host;
}

}  // namespace

TEST_F(TwoGames, AHelperBoughtOnTheClientsPanelJoinsBothGames) {
    const int kHudScreen = 16, kHelperPanelArea = 37, kFirstHelperArea = 34;
    Open(0, 0);   // a team deathmatch without a score limit
    if (IsSkipped() || HasFatalFailure()) return;
    // Three kills of the host give the client six dog tags, the price of the first helper.
    ASSERT_TRUE(match.StepUntil(300, [&] {
        if (match.Field(kHost, "deaths") == 3) return true;
        if (match.Field(kHost, "dead") == 0 && match.Field(kHost, "state") == GS_PLAY &&
            match.Clock() / GameMatch::kStepMs % 5 == 0)
            match.Run(kClient, "hurt " + std::to_string(hostId) + " 1000 0");
        return false;
    })) << match.Status(kHost);
    match.Step(5);
    std::string const client = " " + std::to_string(clientId) + ":3:0:";
    ASSERT_NE(std::string::npos, match.Run(kClient, "scores").find(client + "6:0")) << match.Run(kClient, "scores");

    // The client opens the helper panel on his HUD and picks the first helper; the host
    // charges him and adds the helper, which both games then show at the same place.
    ASSERT_EQ("ok", match.Run(kClient, "taparea " + std::to_string(kHudScreen) + " " + std::to_string(kHelperPanelArea)));
    match.Step(15);
    ASSERT_EQ("ok", match.Run(kClient, "taparea " + std::to_string(kHudScreen) + " " + std::to_string(kFirstHelperArea)));
    ASSERT_TRUE(match.StepUntil(50, [&] { return match.Field(kHost, "players") == 3 && match.Field(kClient, "players") == 3; }))
        << match.Status(kHost) << " / " << match.Status(kClient);
    match.Step(10);
    std::string const host = match.Run(kHost, "scores");
    EXPECT_EQ(host, match.Run(kClient, "scores"));
    EXPECT_EQ(0u, host.find("0 3 ")) << "the Axis' three kills: " << host;
    EXPECT_NE(std::string::npos, host.find(client + "0:0")) << host;
    int helper = -1;
    std::istringstream in(host.substr(host.find("cp=")));
    for (std::string entry; in >> entry;) {
        int const id = std::atoi(entry.c_str());
        if (entry.find(':') != std::string::npos && id != hostId && id != clientId) helper = id;
    }
    ASSERT_GE(helper, 0) << host;
    Point const atHost = Position(kHost, helper), atClient = Position(kClient, helper);
    ASSERT_TRUE(atHost.ok && atClient.ok);
    EXPECT_LT(Distance(atHost, atClient), 5.0f);
}

// One match clock on both games from the first frames of play; then the host stops
// answering: the client counts down the lost host on its HUD (from 10, a step a second) and
// ends the match on its end page, saying the link was lost.
TEST_F(TwoGames, OneMatchClockThenASilentHostEndsTheClientsMatch) {
    Open(0, 0, 5);   // a team deathmatch of five minutes
    if (IsSkipped() || HasFatalFailure()) return;
    int const frameMs = GameMatch::kStepMs;
    for (int frame = 0; frame < 5; ++frame) {
        EXPECT_LE(std::abs(match.Field(kHost, "timeleft") - match.Field(kClient, "timeleft")), frameMs)
            << match.Status(kHost) << " / " << match.Status(kClient);
        match.Step(1);
    }
    int highest = -1, lowest = 99;
    ASSERT_TRUE(match.harness().Count() == 2);
    for (int frame = 0; frame < 400 && match.Field(kClient, "lost") != 1; ++frame) {
        ASSERT_TRUE(match.StepOnly(kClient, 1));
        int const countdown = match.Field(kClient, "countdown");
        if (countdown >= 0) {
            highest = std::max(highest, countdown);
            lowest = std::min(lowest, countdown);
        }
    }
    EXPECT_EQ(1, match.Field(kClient, "lost")) << match.Status(kClient);
    EXPECT_EQ(10, highest) << "the countdown starts at 10";
    EXPECT_LT(lowest, highest) << "and runs down (the transport's own time-out may end the link first)";
    match.StepOnly(kClient, 3);
    EXPECT_EQ(GS_PAUSE, match.Field(kClient, "state")) << match.Status(kClient);
    EXPECT_EQ(0, match.Field(kClient, "connected"));
}

// A client that stops answering is dropped by the host once its link has been bad for more
// than 10 s; the host's match goes on alone.
TEST_F(TwoGames, TheHostDropsAClientSilentForTenSeconds) {
    Open(0, 0);
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_EQ(2, match.Field(kHost, "players"));
    int frames = 0;
    while (frames < 400 && match.Field(kHost, "players") == 2) {
        ASSERT_TRUE(match.StepOnly(kHost, 1));
        ++frames;
    }
    EXPECT_EQ(1, match.Field(kHost, "players")) << match.Status(kHost);
    int const frameMs = GameMatch::kStepMs;
    EXPECT_GT(frames * frameMs, 10000) << "not before the link has been bad for 10 s";
    EXPECT_EQ(GS_PLAY, match.Field(kHost, "state"));
}

// ---- Matches played by two autoplayers -------------------------------------------------
// Each game's process has a player of its own (tests/autoplay/MatchPlayer.h). The two come
// into the match through the multiplayer pages, by taps and drags alone: the host picks the
// map on the map page and the match's type and limits on the creation page, the client
// joins the host's game from its server list; both pick a side and a uniform. In play,
// before every frame the test asks each game to let its player look at the view of the last
// frame drawn and move his hands, which become SDL events in that game's queue. Nothing
// else touches the soldiers: no one is placed, turned or hurt from outside, so every kill is
// a player's own aimed fire.
namespace {

const int kMatchEndScreen = 32;
const int kClassicDeathmatch = 2, kDomination = 1;

// Areas of the pages' layouts the players tap.
const int kMapGo = 5;                                                  // map page (screen 48)
const int kCreateTime = 8, kCreateScore = 9, kCreateType = 10, kCreateGo = 15;  // creation page (24)
const int kFactionAllies = 14, kFactionAxis = 15, kFactionGo = 18;   // faction pages (26, 27)
const int kSkinFirst = 4, kSkinGo = 3;                                // skin page (49)
const int kServerInfoJoin = 7;                                       // the host's information (25)

MatchPlayer* s_matchPlayer = nullptr;  // the player of this child's game

// What the player does beyond the harness's verbs:
//   "play"               looks and moves his hands; "player": what he has done so far
//   "touch <down|move|up> <x> <y>"
//                        his finger on the glass (a drag is a down, moves and an up)
//   "entry <text>"       where the current page draws its entry with that text (its area)
//   "shown"              what the map and creation pages show: "map=<page> type=<t>
//                        score=<limit> time=<minutes>"
std::string MatchPlayerVerb(std::string const& command) {
    std::istringstream in(command);
    std::string verb;
    in >> verb;
    Main* game = GetGame();
    if (verb == "touch") {
        std::string what;
        int x = 0, y = 0;
        in >> what >> x >> y;
        if (what == "move") {
            PushMouseMotion(x, y, 0, 0);
        } else {
            PushMouseButton(what == "down", x, y);
        }
        return "ok";
    }
    if (verb == "entry") {  // hidden rows take no area
        int text = -1;
        in >> text;
        if (game == nullptr) return "-1";
        int area = game->m_firstRowArea;
        for (int i = 0; i < game->m_menuItemCount; ++i) {
            int const item = Main::MENU_ITEMS[game->m_currentMenu][i];
            if ((item & Main::MENU_TEXT_MASK) == text) return std::to_string(area);
            if ((item & Main::MENU_HIDDEN) == 0) ++area;
        }
        return "-1";
    }
    if (verb == "shown") {
        if (game == nullptr || game->m_networkGame == nullptr) return "none";
        NetworkGame const* net = game->m_networkGame;
        std::ostringstream out;
        out << "map=" << game->m_menuPage << " type=" << net->GetType() << " score=" << net->GetScoreLimit()
            << " time=" << net->GetTimeLimit();
        return out.str();
    }
    if (verb != "play" && verb != "player") return "unknown";
    if (s_matchPlayer == nullptr) {
        s_matchPlayer = new MatchPlayer();
        ReadPlayerView();
    }
    MatchPlayer& player = *s_matchPlayer;
    if (verb == "play") {
        std::vector<HandInput> hands;
        player.Decide(SeenByPlayer(), hands);
        for (HandInput const& h : hands) {
            switch (h.kind) {
            case HandInput::kDown: PushMouseButton(true, h.x, h.y, h.finger); break;
            case HandInput::kUp: PushMouseButton(false, h.x, h.y, h.finger); break;
            case HandInput::kMove: PushMouseMotion(h.x, h.y, 0, 0, h.finger); break;
            case HandInput::kKeyDown: PushKey(true, static_cast<SDLKey>(h.key)); break;
            case HandInput::kKeyUp: PushKey(false, static_cast<SDLKey>(h.key)); break;
            }
        }
    }
    std::ostringstream out;
    out << "frames=" << player.frames << " deaths=" << player.deaths << " hurts=" << player.hurts
        << " bursts=" << player.bursts << " on-target=" << player.framesOnTarget << " points-held=" << player.pointsHeld
        << " doing: " << player.LastNote()
        << "; " << player.Reckoning();
    return out.str();
}

// A player's kills and deaths in a "scores" line (id:kills:deaths:dogTags:headShots).
std::pair<int, int> KillsAndDeaths(std::string const& scores, int id) {
    std::string const key = " " + std::to_string(id) + ":";
    size_t const at = scores.find(key);
    if (at == std::string::npos) return {-1, -1};
    int kills = -1, deaths = -1;
    std::sscanf(scores.c_str() + at + key.size(), "%d:%d", &kills, &deaths);
    return {kills, deaths};
}

// A match as the host sets it up on his pages: the map (level 14 to 18), the type, the score
// limit and the time limit (minutes, 0 none) as the creation page offers them.
struct MatchCase {
    int map;
    int type;
    int scoreLimit;
    int timeLimit;
    int maxFrames;  // the match must end within these
    bool inCi;
};

class AutoplayedMatch : public TwoGames, public testing::WithParamInterface<MatchCase> {
protected:
    int Shown(int child, char const* what) { return GameMatch::FieldOf(match.Run(child, "shown"), what); }
    bool Every8() const { return match.Clock() / GameMatch::kStepMs % 8 == 0; }
    void TapArea(int child, int screen, int area) {
        match.Run(child, "taparea " + std::to_string(screen) + " " + std::to_string(area));
    }
    // Taps an area of the page every few frames (a page fading in takes no tap) until the
    // game shows screen `to`.
    bool TapUntilScreen(int child, int screen, int area, int to) {
        return match.StepUntil(160, [&] {
            if (match.Field(child, "screen") == to && match.Field(child, "state") == GS_MENUS) return true;
            if (match.Field(child, "screen") == screen && Every8()) TapArea(child, screen, area);
            return false;
        });
    }
    // Taps the area every few frames until `done` holds; after each tap the page is given
    // time to answer before the next.
    bool TapWhile(int child, int screen, int area, std::function<bool()> const& done) {
        int wait = 0;
        return match.StepUntil(200, [&] {
            if (done()) return true;
            if (wait > 0) {
                --wait;
            } else if (match.Field(child, "screen") == screen) {
                TapArea(child, screen, area);
                wait = 10;
            }
            return false;
        });
    }
    // A finger dragged across the map page from right to left (to the next map).
    void DragToTheNextMap(int child) {
        match.Run(child, "touch down 400 150");
        match.Step(1);
        for (int x = 353; x >= 120; x -= 47) {
            match.Run(child, "touch move " + std::to_string(x) + " 150");
            match.Step(1);
        }
        match.Run(child, "touch up 120 150");
        match.Step(15);  // the page slides into place
    }

    // The main menu's multiplayer entry, then the local game.
    void ToTheLocalGamePage(int child) {
        int const multiplayer = std::atoi(match.Run(child, "entry 16").c_str());
        ASSERT_GE(multiplayer, 0);
        ASSERT_TRUE(TapUntilScreen(child, SCREEN_MAIN_MENU, multiplayer, SCREEN_MP_ENTRY)) << match.Status(child);
        int const local = std::atoi(match.Run(child, "entry 77").c_str());
        ASSERT_GE(local, 0);
        ASSERT_TRUE(TapUntilScreen(child, SCREEN_MP_ENTRY, local, SCREEN_MP_LOCAL)) << match.Status(child);
    }

    // On the faction page: the side, continue, a uniform on the skin page.
    void Dress(int child, int faction, int skin) {
        ASSERT_TRUE(match.StepUntil(40, [&] { return match.Field(child, "screen") == SCREEN_FACTION_OTHER_MAP ||
                                                      match.Field(child, "screen") == SCREEN_FACTION; }))
            << match.Status(child);
        int const page = match.Field(child, "screen");
        int const side = faction == MPUserSettings::FACTION_ALLIES ? kFactionAllies : kFactionAxis;
        ASSERT_TRUE(TapWhile(child, page, side, [&] { return match.Field(child, "faction") == faction; })) << match.Status(child);
        ASSERT_TRUE(TapUntilScreen(child, page, kFactionGo, SCREEN_SKIN_SELECT)) << match.Status(child);
        ASSERT_TRUE(TapWhile(child, SCREEN_SKIN_SELECT, kSkinFirst + skin, [&] { return match.Field(child, "skin") == skin; }))
            << match.Status(child);
    }

    // The host: the local-game page's Create, the map dragged to on the map page, the type
    // and the limits tapped round on the creation page, Create; the Allies.
    void HostCreates(MatchCase const& c) {
        ToTheLocalGamePage(kHost);
        if (HasFatalFailure()) return;
        int const create = std::atoi(match.Run(kHost, "entry 54").c_str());
        ASSERT_TRUE(TapUntilScreen(kHost, SCREEN_MP_LOCAL, create, SCREEN_MAP_SELECT)) << match.Status(kHost);
        match.Step(15);  // its fade-in
        for (int drags = 0; drags < 5 && Shown(kHost, "map") != c.map - 14; ++drags) DragToTheNextMap(kHost);
        ASSERT_EQ(c.map - 14, Shown(kHost, "map")) << "the map page shows the map";
        ASSERT_TRUE(TapUntilScreen(kHost, SCREEN_MAP_SELECT, kMapGo, SCREEN_MP_CREATE)) << match.Status(kHost);
        // Each entry goes round its values a step a tap.
        ASSERT_TRUE(TapWhile(kHost, SCREEN_MP_CREATE, kCreateType, [&] { return Shown(kHost, "type") == c.type; }));
        if (c.type != kDomination) {
            ASSERT_TRUE(TapWhile(kHost, SCREEN_MP_CREATE, kCreateScore, [&] { return Shown(kHost, "score") == c.scoreLimit; }));
        }
        ASSERT_TRUE(TapWhile(kHost, SCREEN_MP_CREATE, kCreateTime, [&] { return Shown(kHost, "time") == c.timeLimit; }));
        ASSERT_TRUE(TapUntilScreen(kHost, SCREEN_MP_CREATE, kCreateGo, c.map == 14 ? SCREEN_FACTION : SCREEN_FACTION_OTHER_MAP))
            << match.Status(kHost);
        Dress(kHost, MPUserSettings::FACTION_ALLIES, 2);
    }

    // The client: the local-game page's Join, the host's row in the server list, his
    // information page's Join; the Axis.
    void ClientJoins() {
        ToTheLocalGamePage(kClient);
        if (HasFatalFailure()) return;
        int const join = std::atoi(match.Run(kClient, "entry 55").c_str());
        ASSERT_TRUE(TapUntilScreen(kClient, SCREEN_MP_LOCAL, join, SCREEN_SERVER_LIST)) << match.Status(kClient);
        ASSERT_TRUE(match.StepUntil(100, [&] { return match.Field(kClient, "discovered") > 0; })) << match.Status(kClient);
        match.Step(10);
        ASSERT_TRUE(match.StepUntil(100, [&] {
            if (match.Field(kClient, "screen") == SCREEN_SERVER_INFO) return true;
            if (Every8()) match.Run(kClient, "tap 195 92");  // the first row
            return false;
        })) << match.Status(kClient);
        ASSERT_TRUE(match.StepUntil(160, [&] {
            int const screen = match.Field(kClient, "screen");
            if (screen == SCREEN_FACTION || screen == SCREEN_FACTION_OTHER_MAP) return true;
            if (screen == SCREEN_SERVER_INFO && Every8()) TapArea(kClient, SCREEN_SERVER_INFO, kServerInfoJoin);
            return false;
        })) << match.Status(kClient);
        ASSERT_TRUE(match.StepUntil(50, [&] { return match.Field(kHost, "players") == 2; })) << match.Status(kHost);
        Dress(kClient, MPUserSettings::FACTION_AXIS, 4);
    }

    // Both games booted into the menus; the match set up on the pages; both in play with the
    // match running.
    void Enter(MatchCase const& c) {
        BootBoth(MatchPlayerVerb);
        if (IsSkipped() || HasFatalFailure()) return;
        HostCreates(c);
        if (HasFatalFailure()) return;
        ClientJoins();
        if (HasFatalFailure()) return;
        // The client's continue waits for the host's; the host's starts the match.
        ASSERT_TRUE(TapWhile(kClient, SCREEN_SKIN_SELECT, kSkinGo, [&] { return match.Field(kClient, "mode") == 2; }))
            << match.Status(kClient);
        ASSERT_TRUE(TapWhile(kHost, SCREEN_SKIN_SELECT, kSkinGo, [&] { return match.Field(kHost, "state") != GS_MENUS; }))
            << match.Status(kHost);
        // Each leaves the loading page with a tap once the map is loaded.
        for (int child : {kHost, kClient}) ASSERT_TRUE(match.IntoPlay(child, 900)) << match.Status(child);
        ASSERT_TRUE(match.StepUntil(100, [&] { return match.Field(kHost, "phase") == 1 && match.Field(kClient, "phase") == 1; }))
            << match.Status(kHost) << " / " << match.Status(kClient);
        hostId = match.Field(kHost, "local");
        clientId = match.Field(kClient, "local");
        ASSERT_NE(hostId, clientId);
        EXPECT_EQ(1, match.Field(kClient, "synced"));
        EXPECT_EQ(1, match.Field(kClient, "waypoint"));
    }

    // Both players play, frame by frame, until done() holds or maxFrames have run.
    bool Play(int maxFrames, std::function<bool()> const& done) {
        return match.StepUntil(maxFrames, [&] {
            if (done()) return true;
            for (int child : {kHost, kClient}) match.Run(child, "play");
            // CORVANE_MATCH_VERBOSE=1: where each soldier is and what his player does, every 5 s.
            if (frames % 50 == 0 && getenv("CORVANE_MATCH_VERBOSE") != nullptr) {
                for (int child : {kHost, kClient})
                    printf("frame %d %s: at %s, %s\n", frames, child == kHost ? "host" : "client",
                           match.Run(child, "pos " + std::to_string(child == kHost ? hostId : clientId)).c_str(),
                           match.Run(child, "player").c_str());
            }
            ++frames;
            return false;
        });
    }
    bool Ended() { return match.Field(kHost, "phase") == 2 && match.Field(kClient, "phase") == 2; }
    // What the case saw: the frames played, the scores each game ends on, each player.
    void Print(char const* what) {
        printf("%s: %d frames played (%.0f s of game time)\n", what, frames, frames * GameMatch::kStepMs / 1000.0);
        for (int child : {kHost, kClient}) {
            int const id = child == kHost ? hostId : clientId;
            std::string const scores = match.Run(child, "scores");
            std::pair<int, int> const kd = KillsAndDeaths(scores, id);
            printf("  %s (player %d): scores \"%s\", his kills %d, deaths %d; %s\n", child == kHost ? "host" : "client", id,
                   scores.c_str(), kd.first, kd.second, match.Run(child, "player").c_str());
        }
    }
    // Both play the match to its end; both games then show the end page with the same
    // scores, which it returns ("" when the match did not end within maxFrames).
    std::string PlayToTheEnd(int maxFrames, char const* what) {
        bool const ended = Play(maxFrames, [&] { return Ended(); });
        match.Step(20);
        Print(what);
        EXPECT_TRUE(ended) << match.Status(kHost) << " / " << match.Status(kClient);
        if (!ended) return "";
        for (int child : {kHost, kClient}) EXPECT_EQ(kMatchEndScreen, match.Field(child, "screen")) << "the end page";
        std::string const host = match.Run(kHost, "scores");
        EXPECT_EQ(host, match.Run(kClient, "scores")) << "both end pages show the same scores";
        // Only the two fight: every death is the other's kill.
        std::pair<int, int> const h = KillsAndDeaths(host, hostId), c = KillsAndDeaths(host, clientId);
        EXPECT_EQ(h.first, c.second) << host;
        EXPECT_EQ(c.first, h.second) << host;
        return host;
    }
    int frames = 0;
};

// A classic deathmatch to its score limit: the first to the limit ends it, each of the two
// has killed the other by his own fire, and each kill earned two dog tags.
void ExpectADeathmatchWonOnScore(std::string const& host, int hostId, int clientId, int limit) {
    std::pair<int, int> const h = KillsAndDeaths(host, hostId), c = KillsAndDeaths(host, clientId);
    EXPECT_EQ(limit, std::max(h.first, c.first)) << host;
    EXPECT_GT(h.first, 0) << "the host's own kills: " << host;
    EXPECT_GT(c.first, 0) << "the client's own kills: " << host;
    for (int id : {hostId, clientId}) {
        int kills = -1, deaths = -1, tags = -1;
        std::string const key = " " + std::to_string(id) + ":";
        ASSERT_EQ(3, std::sscanf(host.c_str() + host.find(key) + key.size(), "%d:%d:%d", &kills, &deaths, &tags)) << host;
        EXPECT_EQ(2 * kills, tags) << "player " << id << ": " << host;
    }
}

// A domination round: points are taken by a player standing on them, and each side's score
// is the points it holds at the end. Whether a point is still held when the round ends is
// the fight's outcome, not the game's: it is printed, and the scores must match it.
void ExpectDominationScoresThePointsHeld(std::string const& host) {
    int allies = -1, axis = -1;
    ASSERT_EQ(2, std::sscanf(host.c_str(), "%d %d", &allies, &axis)) << host;
    size_t const at = host.find("cp=");
    std::istringstream owners(host.substr(at + 3, host.find(' ', at) - at - 3));
    int held[2] = {0, 0};
    for (std::string o; std::getline(owners, o, ',');) {
        if (o == "10") ++held[0];
        if (o == "0") ++held[1];
    }
    std::printf("  points held at the end: allies %d, axis %d\n", held[0], held[1]);
    EXPECT_EQ(held[0], allies) << host;
    EXPECT_EQ(held[1], axis) << host;
}

// Every map with each type; CI plays one of each (CORVANE_MATCH_ALL_MAPS=1 plays them all).
// A deathmatch to 5 without a time limit; a domination round of the shortest time the
// creation page offers, 10 minutes. CI's round is the oasis', which one side ends by holding
// all three points after about two and a half minutes (a round played to its time costs both
// processes some 30-45 CPU-s in the sanitizer build).
const int kDeathmatchFrames = 6000, kDominationFrames = 6200;
const MatchCase kMatches[] = {
    {14, kClassicDeathmatch, 5, 0, kDeathmatchFrames, false}, {14, kDomination, 0, 10, kDominationFrames, false},
    {15, kClassicDeathmatch, 5, 0, kDeathmatchFrames, false}, {15, kDomination, 0, 10, kDominationFrames, false},
    {16, kClassicDeathmatch, 5, 0, kDeathmatchFrames, false}, {16, kDomination, 0, 10, kDominationFrames, false},
    {17, kClassicDeathmatch, 5, 0, kDeathmatchFrames, true},  {17, kDomination, 0, 10, kDominationFrames, false},
    {18, kClassicDeathmatch, 5, 0, kDeathmatchFrames, false}, {18, kDomination, 0, 10, kDominationFrames, true},
};

std::string MatchName(testing::TestParamInfo<MatchCase> const& info) {
    return std::string(info.param.type == kDomination ? "Domination" : "Deathmatch") + "OnMap" + std::to_string(info.param.map);
}

}  // namespace

TEST_P(AutoplayedMatch, EnteredThroughThePagesAndPlayedToItsEndByTheirOwnFire) {
    MatchCase const& c = GetParam();
    char const* all = getenv("CORVANE_MATCH_ALL_MAPS");
    if (!c.inCi && !(all != nullptr && all[0] == '1')) return;  // the other maps go behind the option
    Enter(c);
    if (IsSkipped() || HasFatalFailure()) return;
    std::string const what = std::string(c.type == kDomination ? "domination" : "deathmatch") + " on map " + std::to_string(c.map);
    std::string const host = PlayToTheEnd(c.maxFrames, what.c_str());
    if (host.empty()) return;
    if (c.type == kDomination) {
        ExpectDominationScoresThePointsHeld(host);
    } else {
        // A deathmatch ends on a kill, the one killed lying still. (A round that ends on
        // time may catch a player in his stride, whom the other game shows a step behind.)
        ExpectSoldiersAgree("at the match's end");
        ExpectADeathmatchWonOnScore(host, hostId, clientId, c.scoreLimit);
    }
}

INSTANTIATE_TEST_SUITE_P(MapsAndTypes, AutoplayedMatch, testing::ValuesIn(kMatches), MatchName);
