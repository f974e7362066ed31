// A local match set up, played and left through the multiplayer pages by two real games,
// each in a process of its own over real UDP, stepped frame by frame with the same clock:
// the host creates a deathmatch on the sample map through the pages, the client finds it in
// its server list and joins through the information page; the host wins by the score limit;
// both games show the end page, leave through Quit and Yes and land on their local-game page.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstdlib>
#include <string>

#include "game/Main.h"
#include "game/gui/Menu.h"
#include "game/menus/MenuIds.h"
#include "game/net/MPOnline.h"
#include "game/sound/cSoundMngSDL.h"
#include "platform/GameState.h"
#include "platform/pdl/PDL.h"
#include "support/GameProcess.h"

namespace {

using twoproc::GameMatch;

const int kHost = 0, kClient = 1;
const int kSampleMap = 3;  // level 17, the map with a world

double CpuSeconds(int who) {
    rusage use;
    getrusage(who, &use);
    return static_cast<double>(use.ru_utime.tv_sec + use.ru_stime.tv_sec) +
           static_cast<double>(use.ru_utime.tv_usec + use.ru_stime.tv_usec) / 1e6;
}

// What the test asks of a game beyond the harness's verbs: the map the map page opens on
// (the profile's choice), a network that reports itself up, the open popup, the menu stack.
std::string Extra(std::string const& command) {
    Main* game = GetGame();
    if (game == nullptr) return "none";
    if (command == "mpmap") {
        game->m_mpMap = kSampleMap;
        g_netInfoQuery = [](char const*, NETinfo*) { return PDL_NOERROR; };
        return "ok";
    }
    if (command == "mparea") {  // the main menu's Multiplayer entry
        for (int i = 0; i < game->m_menuItemCount; ++i) {
            if ((Main::MENU_ITEMS[game->m_currentMenu][i] & Main::MENU_TEXT_MASK) == 16) return std::to_string(game->m_firstRowArea + i);
        }
        return "-1";
    }
    if (command == "music") return std::to_string(Mix_currentMusicID);  // the music (or jingle) playing
    if (command == "popup") {
        return std::to_string(game->m_menu->GetPopupState() == Menu::POPUP_CLOSED ? -1 : game->m_menu->GetPopupTextId());
    }
    if (command == "stack") {
        std::string out;
        for (int i = 0; i < game->m_menu->GetDepth(); ++i) out += (i > 0 ? " " : "") + std::to_string(game->m_menu->m_menuIds[i]);
        return out;
    }
    return "unknown";
}

class TwoGamesThroughThePages : public testing::Test {
protected:
    void SetUp() override { m_cpuAtStart = CpuSeconds(RUSAGE_SELF) + CpuSeconds(RUSAGE_CHILDREN); }
    void TearDown() override {
        if (HasFailure()) {
            for (int child = 0; child < match.harness().Count(); ++child) {
                std::string const log = match.harness().Log(child);
                size_t from = log.size() > 4000 ? log.find('\n', log.size() - 4000) : 0;
                printf("---- game %d's log (end) ----\n%s\n", child, log.c_str() + (from == std::string::npos ? 0 : from));
            }
        }
        match.harness().Stop();
        printf("match CPU time, both games: %.1f s\n", CpuSeconds(RUSAGE_SELF) + CpuSeconds(RUSAGE_CHILDREN) - m_cpuAtStart);
    }

    bool On(int child, int screen, int menu) {
        return match.Field(child, "screen") == screen && match.Field(child, "menu") == menu &&
               match.Field(child, "state") == GS_MENUS;
    }
    // Taps the area of a screen every few frames until the game shows screen and menu.
    bool TapUntil(int child, int screen, int area, int toScreen, int toMenu) {
        return match.StepUntil(120, [&] {
            if (match.Field(child, "screen") != screen) return On(child, toScreen, toMenu);
            if (match.Clock() / GameMatch::kStepMs % 8 == 0) {
                match.Run(child, "taparea " + std::to_string(screen) + " " + std::to_string(area));
            }
            return false;
        });
    }

    GameMatch match;
    double m_cpuAtStart = 0;
};

TEST_F(TwoGamesThroughThePages, HostAndClientSetUpPlayAndLeaveALocalMatch) {
    char const* data = getenv("CORVANE_TEST_DATA");
    ASSERT_TRUE(data != nullptr && data[0] != '\0');
    if (!match.Boot(2, data, Extra)) {
        if (match.harness().Count() == 0) GTEST_SKIP() << "this machine gives the test neither network namespaces nor loopback UDP";
        FAIL() << match.Why();
    }
    for (int child : {kHost, kClient}) ASSERT_EQ("ok", match.Run(child, "mpmap"));

    // Host: Multiplayer, Local game, Create, the map, score limit 5 in a deathmatch, Create.
    int const mpEntry = std::atoi(match.Run(kHost, "mparea").c_str());
    ASSERT_GE(mpEntry, 0);
    ASSERT_TRUE(TapUntil(kHost, SCREEN_MAIN_MENU, mpEntry, SCREEN_MP_ENTRY, MENU_ID_MP_ENTRY)) << match.Status(kHost);
    ASSERT_TRUE(TapUntil(kHost, SCREEN_MP_ENTRY, 0, SCREEN_MP_LOCAL, MENU_ID_MP_LOCAL)) << match.Status(kHost);
    ASSERT_TRUE(TapUntil(kHost, SCREEN_MP_LOCAL, 0, SCREEN_MAP_SELECT, MENU_ID_MAP_SELECT)) << match.Status(kHost);
    ASSERT_TRUE(TapUntil(kHost, SCREEN_MAP_SELECT, 5, SCREEN_MP_CREATE, MENU_ID_MP_CREATE)) << match.Status(kHost);
    match.Step(10);
    match.Run(kHost, "taparea 24 9");  // score limit 0 -> 5
    match.Step(10);
    ASSERT_TRUE(TapUntil(kHost, SCREEN_MP_CREATE, 15, SCREEN_FACTION_OTHER_MAP, MENU_ID_FACTION)) << match.Status(kHost);
    ASSERT_TRUE(TapUntil(kHost, SCREEN_FACTION_OTHER_MAP, 18, SCREEN_SKIN_SELECT, MENU_ID_SKIN_SELECT)) << match.Status(kHost);

    // Client: Multiplayer, Local game, Join; the host's row in the list, its information, Join.
    ASSERT_TRUE(TapUntil(kClient, SCREEN_MAIN_MENU, mpEntry, SCREEN_MP_ENTRY, MENU_ID_MP_ENTRY)) << match.Status(kClient);
    ASSERT_TRUE(TapUntil(kClient, SCREEN_MP_ENTRY, 0, SCREEN_MP_LOCAL, MENU_ID_MP_LOCAL)) << match.Status(kClient);
    ASSERT_TRUE(TapUntil(kClient, SCREEN_MP_LOCAL, 1, SCREEN_SERVER_LIST, MENU_ID_SERVER_LIST)) << match.Status(kClient);
    ASSERT_TRUE(match.StepUntil(100, [&] { return match.Field(kClient, "discovered") > 0; })) << match.Status(kClient);
    match.Step(10);
    ASSERT_TRUE(match.StepUntil(100, [&] {
        if (On(kClient, SCREEN_SERVER_INFO, MENU_ID_SERVER_INFO)) return true;
        if (match.Clock() / GameMatch::kStepMs % 8 == 0) match.Run(kClient, "tap 195 92");  // the first row
        return false;
    })) << match.Status(kClient);
    // Join: the status page waits for the host, then the faction page of the map.
    ASSERT_TRUE(TapUntil(kClient, SCREEN_SERVER_INFO, 7, SCREEN_FACTION_OTHER_MAP, MENU_ID_FACTION)) << match.Status(kClient);
    EXPECT_EQ(2, match.Field(kHost, "players"));
    ASSERT_TRUE(TapUntil(kClient, SCREEN_FACTION_OTHER_MAP, 18, SCREEN_SKIN_SELECT, MENU_ID_SKIN_SELECT)) << match.Status(kClient);
    // The client's continue: it waits on its skin page (text 70) while the host has not started.
    ASSERT_TRUE(match.StepUntil(120, [&] {
        if (match.Field(kClient, "mode") == 2) return true;
        if (match.Clock() / GameMatch::kStepMs % 8 == 0) match.Run(kClient, "taparea 49 3");
        return false;
    })) << match.Status(kClient);
    match.Step(20);
    EXPECT_TRUE(On(kClient, SCREEN_SKIN_SELECT, MENU_ID_SKIN_SELECT)) << match.Status(kClient);
    int const hostId = match.Field(kHost, "local"), clientId = match.Field(kClient, "local");

    // The host's continue starts the match; the client follows once the host has loaded.
    ASSERT_TRUE(match.StepUntil(120, [&] {
        if (match.Field(kHost, "state") != GS_MENUS) return true;
        if (match.Clock() / GameMatch::kStepMs % 8 == 0) match.Run(kHost, "taparea 49 3");
        return false;
    })) << match.Status(kHost);
    for (int child : {kHost, kClient}) {
        ASSERT_TRUE(match.StepUntil(900, [&] {
            if (match.Field(child, "state") == GS_PLAY) return true;
            if (match.Field(child, "state") == GS_LEVEL_READY && match.Clock() / GameMatch::kStepMs % 10 == 0)
                match.Run(child, "tap 240 160");
            return false;
        })) << match.Status(child);
    }
    ASSERT_TRUE(match.StepUntil(100, [&] { return match.Field(kHost, "phase") == 1 && match.Field(kClient, "phase") == 1; }))
        << match.Status(kHost) << " / " << match.Status(kClient);

    // The host kills the client five times: the score limit ends the match on both.
    ASSERT_TRUE(match.StepUntil(500, [&] {
        if (match.Field(kClient, "phase") == 2 && match.Field(kHost, "phase") == 2) return true;
        if (match.Field(kClient, "dead") == 0 && match.Field(kClient, "state") == GS_PLAY &&
            match.Clock() / GameMatch::kStepMs % 5 == 0) {
            match.Run(kHost, "hurt " + std::to_string(clientId) + " 1000 0");
        }
        return false;
    })) << match.Status(kHost) << " / " << match.Status(kClient);
    ASSERT_TRUE(match.StepUntil(100, [&] {
        return match.Field(kHost, "state") == GS_PAUSE && match.Field(kClient, "state") == GS_PAUSE;
    })) << match.Status(kHost) << " / " << match.Status(kClient);
    for (int child : {kHost, kClient}) {
        EXPECT_EQ(SCREEN_MATCH_END, match.Field(child, "screen")) << child;
        EXPECT_EQ(MENU_ID_MATCH_END, match.Field(child, "menu")) << child;
    }
    EXPECT_EQ("89", match.Run(kHost, "music")) << "the win jingle";
    EXPECT_EQ("48", match.Run(kClient, "music")) << "the lose jingle";
    EXPECT_EQ(5, match.Field(kHost, "kills"));
    EXPECT_EQ(5, match.Field(kClient, "deaths"));
    (void)hostId;

    // The client leaves first (Quit, then Yes), then the host; both land on their local-game
    // page over the entry page and the main menu.
    for (int child : {kClient, kHost}) {
        match.Step(12);
        ASSERT_TRUE(match.StepUntil(120, [&] {
            if (match.Field(child, "screen") == SCREEN_CONFIRM) return true;
            if (match.Clock() / GameMatch::kStepMs % 8 == 0) match.Run(child, "taparea 32 1");
            return false;
        })) << match.Status(child);
        ASSERT_TRUE(match.StepUntil(200, [&] {
            if (On(child, SCREEN_MP_LOCAL, MENU_ID_MP_LOCAL)) return true;
            if (match.Field(child, "screen") == SCREEN_CONFIRM && match.Clock() / GameMatch::kStepMs % 8 == 0)
                match.Run(child, "taparea 18 1");
            return false;
        })) << match.Status(child);
        std::string const stack = match.Run(child, "stack");
        EXPECT_EQ(" 51 53", stack.substr(stack.find(' '))) << child << ": " << stack;
    }
}

}  // namespace
