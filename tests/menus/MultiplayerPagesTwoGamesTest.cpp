// A LAN evening of two real games, each in a process of its own over real UDP, stepped frame
// by frame with the same clock, through the multiplayer pages only: the host creates a
// deathmatch on the sample map, the client finds it in its server list and joins through
// the information page; both pick a side and a uniform; they shoot each other with the fire
// button, look at the score table, reach the end page and play a rematch, which the host
// leaves half-way (the client is told and goes back to the menus without a stalled frame);
// then a domination round on a new match, ended by the host holding the three points, and
// both leave to their local-game page. The same evening's scores over a lossy network are
// the in-process stations' (tests/net/test_lossy_match.cpp).
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>

#include "game/Main.h"
#include "game/gui/Menu.h"
#include "game/menus/MenuIds.h"
#include "game/net/MPOnline.h"
#include "game/net/MPUserSettings.h"
#include "game/net/NetworkGame.h"
#include "game/sound/cSoundMngSDL.h"
#include "platform/GameState.h"
#include "platform/pdl/PDL.h"
#include "support/GameProcess.h"

namespace {

using twoproc::GameMatch;

const int kHost = 0, kClient = 1;
const int kSampleMap = 3;  // level 17, the map with a world
const int kDeathmatch = 2, kDomination = 1;

// Areas of the pages' layouts the evening taps.
const int kCreateScore = 9, kCreateType = 10, kCreateRegen = 13, kCreateGo = 15;  // creation page (screen 24)
const int kFactionAllies = 14, kFactionAxis = 15, kFactionGo = 18; // faction page (screen 27)
const int kSkinFirst = 4, kSkinGo = 3;                             // skin page (screen 49)
const int kEndRematch = 0, kEndQuit = 1;                           // end page (screen 32)
const int kConfirmYes = 1;                                         // yes/no dialog (screen 18)
const int kHudPause = 1, kHudScoreBoard = 33;                      // HUD (screen 16)

struct Point {
    float x = 0, y = 0, z = 0;
    bool ok = false;
};

// Open ground of the sample map where the two shoot it out, and a spot a few steps off.
const Point kArena = {600, -1400, 0, true};
const Point kArenaSides[2] = {{600, -1050, 0, true}, {250, -1400, 0, true}};

double CpuSeconds(int who) {
    rusage use;
    getrusage(who, &use);
    return static_cast<double>(use.ru_utime.tv_sec + use.ru_stime.tv_sec) +
           static_cast<double>(use.ru_utime.tv_usec + use.ru_stime.tv_usec) / 1e6;
}

// What the test asks of a game beyond the harness's verbs: the map the map page opens on
// (the profile's choice), a network that reports itself up, the open popup, the menu stack,
// the area of a menu entry, the match type, a player's side and uniform in this game.
std::string Extra(std::string const& command) {
    Main* game = GetGame();
    if (game == nullptr) return "none";
    std::istringstream in(command);
    std::string verb;
    in >> verb;
    if (verb == "mpmap") {
        game->m_mpMap = kSampleMap;
        g_netInfoQuery = [](char const*, NETinfo*) { return PDL_NOERROR; };
        return "ok";
    }
    if (verb == "entry") {  // the touch area of the current menu's entry with this text (hidden rows take none)
        int text = -1, area = game->m_firstRowArea;
        in >> text;
        for (int i = 0; i < game->m_menuItemCount; ++i) {
            int const item = Main::MENU_ITEMS[game->m_currentMenu][i];
            if ((item & Main::MENU_TEXT_MASK) == text) return std::to_string(area);
            if ((item & Main::MENU_HIDDEN) == 0) ++area;
        }
        return "-1";
    }
    if (verb == "entrytext") {  // the text of a menu entry as the current page draws it
        int text = -1;
        in >> text;
        unsigned short wide[256];
        game->FormatMenuEntryText(text, game->m_guiScreen, wide, 256);
        std::string out;
        for (int i = 0; wide[i] != 0; ++i) out.push_back(static_cast<char>(wide[i]));
        return out;
    }
    if (verb == "music") return std::to_string(Mix_currentMusicID);  // the music (or jingle) playing
    if (verb == "popup") {
        return std::to_string(game->m_menu->GetPopupState() == Menu::POPUP_CLOSED ? -1 : game->m_menu->GetPopupTextId());
    }
    if (verb == "stack") {
        std::string out;
        for (int i = 0; i < game->m_menu->GetDepth(); ++i) out += (i > 0 ? " " : "") + std::to_string(game->m_menu->m_menuIds[i]);
        return out;
    }
    if (game->m_networkGame == nullptr) return "no-session";
    if (verb == "type") return std::to_string(game->m_networkGame->GetType());
    if (verb == "look") {  // "<faction> <skin>" of player <id> as this game has him
        int id = -1;
        in >> id;
        return std::to_string(game->m_networkGame->GetPlayerFaction(id)) + " " + std::to_string(game->m_networkGame->GetPlayerSkin(id));
    }
    return "unknown";
}

Point ParsePoint(std::string const& text) {
    Point p;
    std::istringstream in(text);
    p.ok = static_cast<bool>(in >> p.x >> p.y >> p.z);
    return p;
}

std::string MoveTo(Point const& p) {
    return "moveto " + std::to_string(p.x) + " " + std::to_string(p.y) + " " + std::to_string(p.z);
}

class TwoGamesThroughThePages : public testing::Test {
protected:
    void SetUp() override { m_cpuAtStart = CpuSeconds(RUSAGE_SELF) + CpuSeconds(RUSAGE_CHILDREN); }
    void TearDown() override {
        if (HasFailure() || getenv("CORVANE_STATION_LOGS") != nullptr) {
            for (int child = 0; child < match.harness().Count(); ++child) {
                std::string const log = match.harness().Log(child);
                size_t from = log.size() > 4000 ? log.find('\n', log.size() - 4000) : 0;
                printf("---- game %d's log (end) ----\n%s\n", child, log.c_str() + (from == std::string::npos ? 0 : from));
            }
        }
        match.harness().Stop();
        printf("evening CPU time, both games: %.1f s\n", CpuSeconds(RUSAGE_SELF) + CpuSeconds(RUSAGE_CHILDREN) - m_cpuAtStart);
    }

    bool On(int child, int screen, int menu) {
        return match.Field(child, "screen") == screen && match.Field(child, "menu") == menu &&
               match.Field(child, "state") == GS_MENUS;
    }
    bool Every8() const { return match.Clock() / GameMatch::kStepMs % 8 == 0; }
    void TapArea(int child, int screen, int area) {
        match.Run(child, "taparea " + std::to_string(screen) + " " + std::to_string(area));
    }
    // Taps the area of a screen every few frames until the game shows screen and menu.
    bool TapUntil(int child, int screen, int area, int toScreen, int toMenu) {
        return match.StepUntil(120, [&] {
            if (match.Field(child, "screen") != screen) return On(child, toScreen, toMenu);
            if (Every8()) TapArea(child, screen, area);
            return false;
        });
    }
    // Taps the area every few frames until `done` holds.
    bool TapWhile(int child, int screen, int area, std::function<bool()> const& done, int maxFrames = 120) {
        return match.StepUntil(maxFrames, [&] {
            if (done()) return true;
            if (Every8()) TapArea(child, screen, area);
            return false;
        });
    }
    bool Both(std::function<bool(int)> const& holds) { return holds(kHost) && holds(kClient); }
    std::string Statuses() { return match.Status(kHost) + " / " + match.Status(kClient); }

    // The host from the main menu or its local-game page to the skin page of a new match of
    // `type` on the sample map (score limit `limit`, life regeneration on or off), Allies,
    // wearing uniform `skin`.
    void HostCreates(int type, int limit, bool regeneration, int skin) {
        if (match.Field(kHost, "screen") == SCREEN_MAIN_MENU) {
            int const mpEntry = std::atoi(match.Run(kHost, "entry 16").c_str());
            ASSERT_GE(mpEntry, 0);
            ASSERT_TRUE(TapUntil(kHost, SCREEN_MAIN_MENU, mpEntry, SCREEN_MP_ENTRY, MENU_ID_MP_ENTRY)) << match.Status(kHost);
            ASSERT_TRUE(TapUntil(kHost, SCREEN_MP_ENTRY, 0, SCREEN_MP_LOCAL, MENU_ID_MP_LOCAL)) << match.Status(kHost);
        }
        ASSERT_TRUE(TapUntil(kHost, SCREEN_MP_LOCAL, 0, SCREEN_MAP_SELECT, MENU_ID_MAP_SELECT)) << match.Status(kHost);
        ASSERT_TRUE(TapUntil(kHost, SCREEN_MAP_SELECT, 5, SCREEN_MP_CREATE, MENU_ID_MP_CREATE)) << match.Status(kHost);
        ASSERT_TRUE(TapWhile(kHost, SCREEN_MP_CREATE, kCreateType, [&] { return match.Run(kHost, "type") == std::to_string(type); }));
        match.Step(10);
        for (int score = 0; score < limit; score += 5) {
            TapArea(kHost, SCREEN_MP_CREATE, kCreateScore);
            match.Step(10);
        }
        if (!regeneration) {
            TapArea(kHost, SCREEN_MP_CREATE, kCreateRegen);
            match.Step(10);
        }
        ASSERT_TRUE(TapUntil(kHost, SCREEN_MP_CREATE, kCreateGo, SCREEN_FACTION_OTHER_MAP, MENU_ID_FACTION)) << match.Status(kHost);
        Dress(kHost, MPUserSettings::FACTION_ALLIES, skin);
    }

    // The client from the main menu or its local-game page through the server list and the
    // host's information page to the skin page, Axis, wearing uniform `skin`.
    void ClientJoins(int skin) {
        if (match.Field(kClient, "screen") == SCREEN_MAIN_MENU) {
            int const mpEntry = std::atoi(match.Run(kClient, "entry 16").c_str());
            ASSERT_GE(mpEntry, 0);
            ASSERT_TRUE(TapUntil(kClient, SCREEN_MAIN_MENU, mpEntry, SCREEN_MP_ENTRY, MENU_ID_MP_ENTRY)) << match.Status(kClient);
            ASSERT_TRUE(TapUntil(kClient, SCREEN_MP_ENTRY, 0, SCREEN_MP_LOCAL, MENU_ID_MP_LOCAL)) << match.Status(kClient);
        }
        ASSERT_TRUE(TapUntil(kClient, SCREEN_MP_LOCAL, 1, SCREEN_SERVER_LIST, MENU_ID_SERVER_LIST)) << match.Status(kClient);
        ASSERT_TRUE(match.StepUntil(100, [&] { return match.Field(kClient, "discovered") > 0; })) << match.Status(kClient);
        match.Step(10);
        ASSERT_TRUE(match.StepUntil(100, [&] {
            if (On(kClient, SCREEN_SERVER_INFO, MENU_ID_SERVER_INFO)) return true;
            if (Every8()) match.Run(kClient, "tap 195 92");  // the first row
            return false;
        })) << match.Status(kClient);
        // The information page names the host's map.
        EXPECT_EQ("Map Rail Yard", match.Run(kClient, "entrytext 101"));
        // Join: the status page waits for the host, then the faction page of the map.
        ASSERT_TRUE(TapUntil(kClient, SCREEN_SERVER_INFO, 7, SCREEN_FACTION_OTHER_MAP, MENU_ID_FACTION)) << match.Status(kClient);
        ASSERT_TRUE(match.StepUntil(50, [&] { return match.Field(kHost, "players") == 2; })) << Statuses();
        Dress(kClient, MPUserSettings::FACTION_AXIS, skin);
    }

    // On the faction page: the side, continue, the uniform on the skin page.
    void Dress(int child, int faction, int skin) {
        int const side = faction == MPUserSettings::FACTION_ALLIES ? kFactionAllies : kFactionAxis;
        ASSERT_TRUE(TapWhile(child, SCREEN_FACTION_OTHER_MAP, side, [&] { return match.Field(child, "faction") == faction; }))
            << match.Status(child);
        ASSERT_TRUE(TapUntil(child, SCREEN_FACTION_OTHER_MAP, kFactionGo, SCREEN_SKIN_SELECT, MENU_ID_SKIN_SELECT)) << match.Status(child);
        ASSERT_TRUE(TapWhile(child, SCREEN_SKIN_SELECT, kSkinFirst + skin, [&] { return match.Field(child, "skin") == skin; }))
            << match.Status(child);
    }

    // The client's continue (it waits on its skin page while the host has not started),
    // then the host's; both load, leave the loading page and see the match start.
    void BothPlay() {
        ASSERT_TRUE(TapWhile(kClient, SCREEN_SKIN_SELECT, kSkinGo, [&] { return match.Field(kClient, "mode") == 2; })) << match.Status(kClient);
        match.Step(20);
        EXPECT_TRUE(On(kClient, SCREEN_SKIN_SELECT, MENU_ID_SKIN_SELECT)) << match.Status(kClient);
        ASSERT_TRUE(TapWhile(kHost, SCREEN_SKIN_SELECT, kSkinGo, [&] { return match.Field(kHost, "state") != GS_MENUS; })) << match.Status(kHost);
        for (int child : {kHost, kClient}) ASSERT_TRUE(match.IntoPlay(child, 900)) << match.Status(child);
        ASSERT_TRUE(match.StepUntil(100, [&] { return Both([&](int c) { return match.Field(c, "phase") == 1; }); })) << Statuses();
        hostId = match.Field(kHost, "local");
        clientId = match.Field(kClient, "local");
    }

    // The shooter and the target meet on open ground a few steps apart (each set down in
    // his own game), the shooter turned towards him; the auto-aim then brings the crosshair
    // on to him and the shooter pulls the trigger with his HUD's fire button, again while
    // both live, until `done` holds.
    bool Shoot(int shooter, std::function<bool()> const& done, int maxFrames) {
        int const target = shooter == kHost ? kClient : kHost;
        int const targetId = shooter == kHost ? clientId : hostId;
        return match.StepUntil(maxFrames, [&] {
            if (done()) return true;
            bool const ready = match.Field(target, "dead") == 0 && match.Field(target, "state") == GS_PLAY &&
                               match.Field(shooter, "dead") == 0 && match.Field(shooter, "state") == GS_PLAY;
            int const phase = static_cast<int>(match.Clock() / GameMatch::kStepMs % 40);
            if (ready && phase == 0) {
                match.Run(target, MoveTo(kArena));
                // From either side in turn: each approach takes a fresh aim.
                match.Run(shooter, MoveTo(kArenaSides[match.Clock() / GameMatch::kStepMs / 40 % 2]));
                match.Run(shooter, "face " + std::to_string(targetId));
            }
            if (ready && phase >= 10 && phase % 3 == 0) match.Run(shooter, "fire 1");
            return false;
        });
    }

    // The clip of this player's weapon in his own game (-1 when he has none).
    int Clip(int child) {
        std::string const soldier = match.Run(child, "soldier " + std::to_string(child == kHost ? hostId : clientId));
        size_t const at = soldier.find("clip=");
        return at == std::string::npos ? -1 : std::atoi(soldier.c_str() + at + 5);
    }

    // The end page on both games over the frozen match, each with the same scores.
    void BothOnTheEndPage() {
        ASSERT_TRUE(match.StepUntil(100, [&] { return Both([&](int c) { return match.Field(c, "state") == GS_PAUSE; }); })) << Statuses();
        for (int child : {kHost, kClient}) {
            EXPECT_EQ(SCREEN_MATCH_END, match.Field(child, "screen")) << child;
            EXPECT_EQ(MENU_ID_MATCH_END, match.Field(child, "menu")) << child;
        }
        match.Step(5);
        EXPECT_EQ(match.Run(kHost, "scores"), match.Run(kClient, "scores"));
    }

    // Quit on the end page, then Yes where the game asks; the game lands on its local-game
    // page over the entry page and the main menu.
    void QuitToTheMenus(int child) {
        match.Step(12);
        ASSERT_TRUE(TapWhile(child, SCREEN_MATCH_END, kEndQuit, [&] { return match.Field(child, "screen") != SCREEN_MATCH_END; }))
            << match.Status(child);
        ASSERT_TRUE(match.StepUntil(200, [&] {
            if (On(child, SCREEN_MP_LOCAL, MENU_ID_MP_LOCAL)) return true;
            if (match.Field(child, "screen") == SCREEN_CONFIRM && Every8()) TapArea(child, SCREEN_CONFIRM, kConfirmYes);
            return false;
        })) << match.Status(child);
        std::string const stack = match.Run(child, "stack");
        EXPECT_EQ(" 51 53", stack.substr(stack.find(' '))) << child << ": " << stack;
    }

    GameMatch match;
    double m_cpuAtStart = 0;
    int hostId = -1, clientId = -1;
};

TEST_F(TwoGamesThroughThePages, ALanEveningOfADeathmatchARematchTheHostLeavesAndADominationRound) {
    char const* data = getenv("CORVANE_TEST_DATA");
    ASSERT_TRUE(data != nullptr && data[0] != '\0');
    if (!match.Boot(2, data, Extra)) {
        if (match.harness().Count() == 0) GTEST_SKIP() << "this machine gives the test neither network namespaces nor loopback UDP";
        FAIL() << match.Why();
    }
    printf("two games over %s\n", match.harness().Transport());
    for (int child : {kHost, kClient}) ASSERT_EQ("ok", match.Run(child, "mpmap"));

    // A deathmatch to 5 kills without life regeneration: the host Allies in uniform 2, the
    // client Axis in uniform 4; each game shows the other player as he dressed.
    HostCreates(kDeathmatch, 5, false, 2);
    if (HasFatalFailure()) return;
    ClientJoins(4);
    if (HasFatalFailure()) return;
    BothPlay();
    if (HasFatalFailure()) return;
    EXPECT_EQ(std::to_string(MPUserSettings::FACTION_AXIS) + " 4", match.Run(kHost, "look " + std::to_string(clientId)));
    EXPECT_EQ(std::to_string(MPUserSettings::FACTION_ALLIES) + " 2", match.Run(kClient, "look " + std::to_string(hostId)));

    // Each pulls the trigger with his HUD's fire button: his weapon fires in his own game
    // (the clip goes down), on either side.
    for (int child : {kHost, kClient}) {
        int const full = Clip(child);
        ASSERT_GT(full, 0) << child;
        match.Run(child, "fire 3");
        match.Step(5);
        EXPECT_LT(Clip(child), full) << (child == kHost ? "the Allies'" : "the Axis'") << " soldier did not fire";
    }

    // The client shoots the host once, then the host the client to the limit, both with
    // aimed fire.
    ASSERT_TRUE(Shoot(kClient, [&] { return match.Field(kClient, "kills") == 1; }, 400)) << Statuses();
    EXPECT_EQ(1, match.Field(kHost, "deaths"));
    // The client looks at the score table on his HUD, and closes it.
    ASSERT_TRUE(TapWhile(kClient, SCREEN_HUD, kHudScoreBoard, [&] { return match.Field(kClient, "board") == 1; })) << match.Status(kClient);
    ASSERT_TRUE(TapWhile(kClient, SCREEN_HUD, kHudScoreBoard, [&] { return match.Field(kClient, "board") == 0; })) << match.Status(kClient);
    ASSERT_TRUE(Shoot(kHost, [&] { return match.Field(kHost, "phase") == 2 && match.Field(kClient, "phase") == 2; }, 3000)) << Statuses();
    BothOnTheEndPage();
    if (HasFatalFailure()) return;
    EXPECT_EQ("89", match.Run(kHost, "music")) << "the win jingle";
    EXPECT_EQ("48", match.Run(kClient, "music")) << "the lose jingle";
    EXPECT_EQ(5, match.Field(kHost, "kills"));
    EXPECT_EQ(1, match.Field(kHost, "deaths"));
    EXPECT_EQ(1, match.Field(kClient, "kills"));
    EXPECT_EQ(5, match.Field(kClient, "deaths"));

    // The rematch: the host's entry starts it; the client's appears with the host's signal.
    EXPECT_EQ(0, match.Field(kClient, "rematch"));
    match.Step(12);
    ASSERT_TRUE(TapWhile(kHost, SCREEN_MATCH_END, kEndRematch, [&] { return match.Field(kHost, "state") == GS_PLAY; })) << match.Status(kHost);
    ASSERT_TRUE(match.StepUntil(50, [&] { return match.Field(kClient, "rematch") == 1; })) << match.Status(kClient);
    ASSERT_TRUE(TapWhile(kClient, SCREEN_MATCH_END, kEndRematch, [&] { return match.Field(kClient, "state") == GS_PLAY; })) << match.Status(kClient);
    ASSERT_TRUE(match.StepUntil(100, [&] { return Both([&](int c) { return match.Field(c, "phase") == 1; }); })) << Statuses();
    EXPECT_EQ(0, match.Field(kHost, "kills"));
    EXPECT_EQ(0, match.Field(kClient, "deaths"));
    ASSERT_TRUE(Shoot(kClient, [&] { return match.Field(kClient, "kills") == 1; }, 400)) << Statuses();

    // The host leaves half-way through the pause menu (Quit, Yes). The client's game says
    // the host has left on its end page, with no frame held up, and Quit takes it to the menus.
    ASSERT_TRUE(TapWhile(kHost, SCREEN_HUD, kHudPause, [&] { return match.Field(kHost, "screen") == SCREEN_PAUSE; })) << match.Status(kHost);
    match.Step(10);
    int const pauseQuit = std::atoi(match.Run(kHost, "entry 178").c_str());
    ASSERT_GE(pauseQuit, 0);
    int const blockingBefore = match.Field(kClient, "blocking");
    ASSERT_TRUE(match.StepUntil(300, [&] {
        if (On(kHost, SCREEN_MP_LOCAL, MENU_ID_MP_LOCAL) && match.Field(kClient, "screen") == SCREEN_MATCH_END) return true;
        if (!Every8()) return false;
        if (match.Field(kHost, "screen") == SCREEN_PAUSE) TapArea(kHost, SCREEN_PAUSE, pauseQuit);
        if (match.Field(kHost, "screen") == SCREEN_CONFIRM) TapArea(kHost, SCREEN_CONFIRM, kConfirmYes);
        return false;
    })) << Statuses();
    // Unconnected on its end page, the client's game draws "The host has left the match"
    // (text 112) in place of the table, and offers no rematch.
    EXPECT_EQ(0, match.Field(kClient, "connected"));
    EXPECT_EQ(GS_PAUSE, match.Field(kClient, "state"));
    EXPECT_EQ(0, match.Field(kClient, "rematch"));
    QuitToTheMenus(kClient);
    if (HasFatalFailure()) return;
    EXPECT_EQ(blockingBefore, match.Field(kClient, "blocking"))
        << "calls that can block in the client's frames while its host left (its log names the first)";

    // A domination round on a new match: the host takes the three points one by one.
    HostCreates(kDomination, 0, true, 0);
    if (HasFatalFailure()) return;
    ClientJoins(1);
    if (HasFatalFailure()) return;
    BothPlay();
    if (HasFatalFailure()) return;
    for (int k = 0; k < 3; ++k) {
        Point const cp = ParsePoint(match.Run(kHost, "controlpoint " + std::to_string(k)));
        ASSERT_TRUE(cp.ok) << k;
        ASSERT_TRUE(match.StepUntil(200, [&] {
            if (match.Field(kHost, "phase") == 2) return true;
            match.Run(kHost, MoveTo(cp));
            std::string const scores = match.Run(kHost, "scores");
            size_t const at = scores.find("cp=");
            std::vector<std::string> owners;
            std::istringstream in(scores.substr(at + 3, scores.find(' ', at) - at - 3));
            for (std::string o; std::getline(in, o, ',');) owners.push_back(o);
            return owners.size() == 3 && owners[static_cast<size_t>(k)] == "10";
        })) << "point " << k << ": " << match.Run(kHost, "scores");
    }
    ASSERT_TRUE(match.StepUntil(100, [&] { return match.Field(kClient, "phase") == 2; })) << Statuses();
    BothOnTheEndPage();
    if (HasFatalFailure()) return;
    EXPECT_EQ(0u, match.Run(kClient, "scores").find("3 0 cp=10,10,10 ")) << match.Run(kClient, "scores");

    // The client leaves first, then the host.
    for (int child : {kClient, kHost}) {
        QuitToTheMenus(child);
        if (HasFatalFailure()) return;
    }
}

}  // namespace
