// The overlay's requests as the game carries them out frame by frame: nothing while a level
// loads, a running match left and the menus reloaded first, then the multiplayer entry and
// login pages over the main menu; a lost online connection ends a request.
#include <gtest/gtest.h>

#include "game/gui/GuiScreens.h"
#include "game/gui/Menu.h"
#include "game/menus/MenuIds.h"
#include "game/net/CSkarnet.h"
#include "game/net/NetworkGame.h"
#include "platform/Movie.h"
#include "social/CNuvelo.h"
#include "social/NuveloGameHooks.h"
#include "social/NuveloGlue.h"
#include "tests/game_states/StatesFixture.h"

namespace {

class CountingNetworkGame : public NetworkGame {
public:
    bool DisconnectClient() override {
        ++clientLeft;
        return true;
    }
    bool DisconnectServer(int) override {
        ++serverLeft;
        return true;
    }
    int clientLeft = 0, serverLeft = 0;
};

class OverlayRequestTest : public StatesTest {
protected:
    // Boot, movie and title done, a tap: the main menu is the only page on the stack.
    std::unique_ptr<Main> GameAtMainMenu() {
        auto game = MakeGame();
        EXPECT_TRUE(RunUntilState(*game, GS_MOVIE));
        Frame(*game);
        StopMovie();
        EXPECT_TRUE(RunUntilState(*game, GS_TITLE));
        Frame(*game);
        Tap(*game);
        EXPECT_TRUE(RunUntilState(*game, GS_MENUS));
        EXPECT_EQ(1, game->m_menu->GetDepth());
        return game;
    }
    CountingNetworkGame* CountingSession(Main& game) {
        CountingNetworkGame* net = new CountingNetworkGame();
        delete game.m_networkGame;
        game.m_networkGame = net;
        game.m_networkComms = net;
        return net;
    }
    static void ExpectLoginPagesOverTheMainMenu(Main& game) {
        EXPECT_EQ(Main::NVL_GOING_ONLINE, game.m_nvlOnlineGameState);
        ASSERT_EQ(3, game.m_menu->GetDepth());
        EXPECT_EQ(MENU_ID_ONLINE_LOGIN, game.m_menu->GetCurrentMenu());
        EXPECT_EQ(SCREEN_ONLINE_LOGIN, game.m_guiScreen);
        game.m_menu->PopMenu(1);
        EXPECT_EQ(MENU_ID_MP_ENTRY, game.m_menu->GetCurrentMenu());
        EXPECT_FALSE(game.m_networkGame->m_isHost);
        EXPECT_FALSE(game.m_networkGame->m_isLocal);
    }
};

TEST_F(OverlayRequestTest, ARequestWaitsThroughLoadingThenOpensTheLoginPagesOverTheMainMenu) {
    auto game = GameAtMainMenu();
    // The overlay's hooks as its invitation screen calls them: type 2, a name cut at 15.
    autoStartGame(2, "abcdefghijklmnopqrst");
    EXPECT_EQ(Main::NVL_GO_ONLINE, game->m_nvlOnlineGameState);
    EXPECT_EQ(Main::AUTO_START_JOIN, game->m_autoStartGameType);
    EXPECT_STREQ("abcdefghijklmno", game->m_nvlFriendName);

    // While a level loads (and in the overlay's own state) the request only waits.
    for (int state : {GS_LEVEL_LOADING, GS_SOCIAL_OVERLAY, GS_MENUS_LOADING}) {
        SCOPED_TRACE(state);
        game->m_state = state;
        game->NVLUpdateOnlineState();
        EXPECT_EQ(Main::NVL_GO_ONLINE, game->m_nvlOnlineGameState);
        EXPECT_EQ(state, game->m_state);
        EXPECT_EQ(1, game->m_menu->GetDepth());
    }
    game->m_state = GS_MENUS;
    Frame(*game);
    ExpectLoginPagesOverTheMainMenu(*game);
    EXPECT_EQ(Main::AUTO_START_JOIN, game->m_autoStartGameType);
}

// The overlay asks through the hooks the game gave it when it started; its end brings the
// menus back, and the same frame goes online.
TEST_F(OverlayRequestTest, TheOverlaysLeaderboardRequestOpensTheLoginPagesAsItEnds) {
    auto game = GameAtMainMenu();
    game->StartNuvelo();
    ASSERT_EQ(GS_SOCIAL_OVERLAY, game->m_state);
    ASSERT_NE(nullptr, GetNuveloInstance());
    NuveloEnterLeaderBoard();
    EXPECT_EQ(Main::NVL_GO_ONLINE, game->m_nvlOnlineGameState);
    EXPECT_EQ(Main::AUTO_START_LEADERBOARD, game->m_autoStartGameType);
    Frame(*game);
    EXPECT_EQ(GS_SOCIAL_OVERLAY, game->m_state) << "nothing happens while the overlay runs";
    EXPECT_EQ(1, game->m_menu->GetDepth());
    GetNuveloInstance()->TerminateGame();
    Frame(*game);
    EXPECT_EQ(nullptr, GetNuveloInstance());
    EXPECT_EQ(GS_MENUS, game->m_state);
    ExpectLoginPagesOverTheMainMenu(*game);
}

TEST_F(OverlayRequestTest, InAMatchTheRequestLeavesItAndReloadsTheMenusFirst) {
    struct Case {
        bool host;
        int clientLeft, serverLeft;
    } const cases[] = {{false, 1, 0}, {true, 0, 1}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.host ? "host" : "client");
        auto game = GameAtMainMenu();
        CountingNetworkGame* net = CountingSession(*game);
        net->m_isHost = c.host;
        game->m_multiplayerMode = 1;
        game->setState(GS_PAUSE);
        enterLeaderBoard();
        EXPECT_EQ(Main::AUTO_START_LEADERBOARD, game->m_autoStartGameType);
        Frame(*game);
        EXPECT_EQ(c.clientLeft, net->clientLeft);
        EXPECT_EQ(c.serverLeft, net->serverLeft);
        EXPECT_EQ(Main::NVL_GO_ONLINE, game->m_nvlOnlineGameState) << "asked again once the menus are back";
        game->m_multiplayerMode = 0;
        ASSERT_TRUE(RunUntilState(*game, GS_MENUS));
        Frame(*game);
        ExpectLoginPagesOverTheMainMenu(*game);
        EXPECT_EQ(c.clientLeft, net->clientLeft) << "the match is left once";
    }
}

TEST_F(OverlayRequestTest, ALostOnlineConnectionEndsTheRequest) {
    auto game = GameAtMainMenu();
    game->m_networkGame->m_isLocal = false;
    CSkarnet& online = *new CSkarnet();  // the game object deletes it
    for (int state : {Main::NVL_GOING_ONLINE, Main::NVL_INVITE_STATE, Main::NVL_INVITE_LOGOUT}) {
        SCOPED_TRACE(state);
        game->m_nvlOnlineGameState = state;
        online.m_resultCode = 0;
        EXPECT_EQ(1, game->UpdateLobbyConnectionStatus());
        EXPECT_EQ(state, game->m_nvlOnlineGameState);
        online.m_resultCode = CSkarnet::kNetworkLost;
        EXPECT_EQ(0, game->UpdateLobbyConnectionStatus());
        EXPECT_EQ(Main::NVL_IDLE, game->m_nvlOnlineGameState);
    }
}

}  // namespace
