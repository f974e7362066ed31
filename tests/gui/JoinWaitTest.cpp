// The status page's wait for a joined match (menu 28), its back button's disconnects, and
// leaving a match through the match dialogs (QuitMP2MM): score upload, disconnects, saves.
#include <gtest/gtest.h>

#include <unistd.h>

#include "game/net/CSkarnet.h"
#include "game/menus/MenuIds.h"
#include "game/net/NetworkGame.h"
#include "gui/GuiFixture.h"

namespace {

using datakit::TouchArea;

// A match session that counts what the pages ask of it.
struct RecordingSession : NetworkGame {
    // The counters only ever grow and nothing here clears them, so a test that runs several cases
    // through the one session zeroes them before each case.
    int serverDrops = 0, clientDrops = 0, settingsSent = 0, services = 0, searches = 0;
    int serviceDevices = 0, serviceLife = 0;
    bool searchRadio = false;
    // Both disconnects report success and leave the session's flags alone, so the counts are the
    // only trace of which role the page took the player for.
    bool DisconnectServer(int) override {
        ++serverDrops;
        return true;
    }
    bool DisconnectClient() override {
        ++clientDrops;
        return true;
    }
    void SendUserSettings() override { ++settingsSent; }
    bool StartService(int, int devices, int life) override {
        ++services;
        serviceDevices = devices;
        serviceLife = life;
        return true;
    }
    bool StartClient(bool radio) override {
        ++searches;
        searchRadio = radio;
        return true;
    }
};

// Stands in for the online service. The score array keeps the arguments of the latest upload in
// call order and is not cleared between cases, so it means something only when the upload counter
// has moved.
struct RecordingOnline : CSkarnet {
    int uploads = 0, lobbyLists = 0;
    int score[5] = {};
    void UploadScore(int kills, int deaths, int headShots, int points, int done) override {
        ++uploads;
        int const s[5] = {kills, deaths, headShots, points, done};
        for (int i = 0; i < 5; ++i) score[i] = s[i];
    }
    void GetLobbyList() override { ++lobbyLists; }
};

class JoinWaitTest : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        // The layouts give the areas that the tests aim at: area 1 of the confirm screen is the
        // one marked as pressed in the leave test, and area 2 of the status screen is the back
        // button, x 180 to 300 and y 272 to 310.
        SetLayout(SCREEN_CONFIRM, {TouchArea(60, 56, 360, 110, 1), TouchArea(60, 176, 360, 38, 2),
                                   TouchArea(60, 220, 360, 38, 2), TouchArea(180, 272, 120, 38, 2)});
        SetLayout(SCREEN_STATUS, {TouchArea(0, 0, 1, 1), TouchArea(60, 56, 360, 200, 1),
                                  TouchArea(180, 272, 120, 38, 2)});
        game->m_state = GS_MENUS;
        // The game's own session is put aside here because net is a member of this fixture.
        // TearDown has to hand the old pointer back before GuiTest::TearDown runs, or the game
        // would be left pointing at an object that is about to be destroyed.
        own = game->m_networkGame;
        game->m_networkGame = &net;
        CSkarnet::SetInstance(&online);
    }
    void TearDown() override {
        CSkarnet::SetInstance(nullptr);
        game->m_networkGame = own;
        GuiTest::TearDown();
    }
    void Frame() {
        Begin();
        // The screen is read afresh on each call, so once a frame has opened another page the next
        // frame updates that page's screen.
        game->UpdateGUI(game->m_guiScreen);
        End();
    }
    // The status page `menu` over the page `below`.
    void OpenStatus(int menu, int below) {
        // The order of the pushes matters: the lower page goes in first, so that it is the one
        // uncovered when the status page is left.
        game->m_menu->ResetMenu();
        game->m_menu->PushMenu(below, SCREEN_SERVER_LIST, -1);
        game->m_menu->PushMenu(menu, SCREEN_STATUS, -1);
    }
    // Press and release come in separate frames, so the page sees the finger down before it sees
    // it lift. The point (240, 290) lies inside the back button of the status layout.
    void TapBack() {
        Press(0, 240, 290);
        Frame();
        Release(0, 240, 290);
        Frame();
    }
    // The name is appended with no separator, so the directory's path has to end in one. The
    // unlink calls in the leave test build their paths in the same way.
    bool Exists(char const* name) { return access((m_dir.path() + name).c_str(), F_OK) == 0; }

    RecordingSession net;
    RecordingOnline online;
    NetworkGame* own = nullptr;
};

TEST_F(JoinWaitTest, ConnectedClientSendsItsSettingsOnceThenOpensTheFactionPageOfItsMap) {
    struct Case {
        int map, screen;
    };
    for (Case c : {Case{0, SCREEN_FACTION}, Case{2, SCREEN_FACTION_OTHER_MAP}}) {
        SCOPED_TRACE(c.map);
        net.settingsSent = net.services = 0;
        net.m_connected = true;
        net.m_playerCount = 0;  // the host's player list not in yet
        net.SetMap(c.map);
        // Put back for each case, so that the 2500 expected below must have been written by this
        // case's frames and not left over from the case before.
        game->m_joinMarker = -1000;
        game->m_onlineWaitState = 3;
        OpenStatus(MENU_ID_STATUS_JOIN_WAIT, MENU_ID_SERVER_LIST);
        // Connected but with a player count of 0, the page has to stay. The second frame is there
        // to show that neither the settings nor the service request is repeated while it waits.
        Frame();
        Frame();
        EXPECT_EQ(net.settingsSent, 1);
        EXPECT_EQ(net.services, 1);
        EXPECT_EQ(net.serviceDevices, 0x8400);
        EXPECT_EQ(net.serviceLife, 0x7FFFFFFF);
        EXPECT_EQ(game->m_joinMarker, 2500);
        EXPECT_EQ(game->m_currentMenu, MENU_ID_STATUS_JOIN_WAIT);

        // A filled player list is what ends the wait. The settings count must still be 1 after
        // this third frame, and the map chooses the screen: map 0 the plain faction screen, map 2
        // the other one.
        net.m_playerCount = 2;
        Frame();
        EXPECT_EQ(net.settingsSent, 1);
        EXPECT_EQ(game->m_currentMenu, MENU_ID_FACTION);
        EXPECT_EQ(game->m_guiScreen, c.screen);
        EXPECT_EQ(game->m_onlineWaitState, 0);
    }
    // A host sends its settings but starts no client service.
    net.settingsSent = net.services = 0;
    // Connection, player count and map are not set again, so this part runs on what the loop left.
    // Only the role and the marker change.
    net.m_isHost = true;
    game->m_joinMarker = -1000;
    OpenStatus(MENU_ID_STATUS_JOIN_WAIT, MENU_ID_SERVER_LIST);
    Frame();
    EXPECT_EQ(net.settingsSent, 1);
    EXPECT_EQ(net.services, 0);
}

TEST_F(JoinWaitTest, AJoinThatStopsConnectingShowsTheFailure) {
    // While the session is still connecting, a missing connection is no failure and the page
    // stays. Once both flags are false, the next frame changes the menu but keeps the status
    // screen.
    net.m_connected = false;
    net.m_connecting = true;
    OpenStatus(MENU_ID_STATUS_JOIN_WAIT, MENU_ID_SERVER_LIST);
    Frame();
    EXPECT_EQ(game->m_currentMenu, MENU_ID_STATUS_JOIN_WAIT);
    net.m_connecting = false;
    Frame();
    EXPECT_EQ(game->m_currentMenu, MENU_ID_STATUS_JOIN_FAILED);
    EXPECT_EQ(game->m_guiScreen, SCREEN_STATUS);
}

TEST_F(JoinWaitTest, BackDisconnectsAndSearchesAgainOnALocalNetwork) {
    struct Case {
        int menu;
        bool host, online;
        int below;
        // The expected calls follow from role and network. A client drops its connection, then
        // searches again on a local network or asks for the lobby list online. A host drops only
        // its server. The host-lost page makes no call at all, even though the session is still
        // marked as connecting.
        int serverDrops, clientDrops, searches, lobbyLists;
    } const cases[] = {
        {MENU_ID_STATUS_JOIN_WAIT, false, false, MENU_ID_SERVER_LIST, 0, 1, 1, 0},
        {MENU_ID_STATUS_JOIN_FAILED, true, false, MENU_ID_SERVER_LIST, 1, 0, 0, 0},
        {MENU_ID_STATUS_JOIN_WAIT, false, true, MENU_ID_SERVER_LIST, 0, 1, 0, 1},
        {MENU_ID_STATUS_JOIN_WAIT, true, true, MENU_ID_MP_CREATE, 1, 0, 0, 0},
        {MENU_ID_STATUS_HOST_LOST, false, false, MENU_ID_SERVER_LIST, 0, 0, 0, 0},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.menu);
        net.serverDrops = net.clientDrops = net.searches = online.lobbyLists = 0;
        net.m_isHost = c.host;
        net.m_isLocal = !(c.online);
        net.m_useBluetooth = true;
        net.m_connecting = true;  // still trying
        net.m_connected = false;
        OpenStatus(c.menu, c.below);
        TapBack();
        EXPECT_EQ(game->m_currentMenu, c.below);
        EXPECT_EQ(net.serverDrops, c.serverDrops);
        EXPECT_EQ(net.clientDrops, c.clientDrops);
        EXPECT_EQ(net.searches, c.searches);
        // The flag keeps the value of the last search, so it is checked only in a case that makes
        // one. It must match the Bluetooth setting made above.
        if (c.searches) {
            EXPECT_TRUE(net.searchRadio);
        }
        EXPECT_EQ(online.lobbyLists, c.lobbyLists);
    }
}

TEST_F(JoinWaitTest, LeavingAMatchUploadsOnlineScoresDisconnectsAndSavesBothFiles) {
    struct Case {
        int menu;
        bool host, online;
        int uploads, serverDrops, clientDrops;
    } const cases[] = {
        {MENU_ID_CONFIRM_LEAVE_MATCH, false, true, 1, 0, 1},
        {MENU_ID_CONFIRM_QUIT_MATCH, true, false, 0, 1, 0},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.menu);
        // Both files are removed before each case, so finding them afterwards proves that this
        // case saved them.
        unlink((m_dir.path() + "Orvek2.data").c_str());
        unlink((m_dir.path() + "Orvek2_bak.data").c_str());
        online.uploads = net.serverDrops = net.clientDrops = 0;
        net.m_isHost = c.host;
        net.m_isLocal = !(c.online);
        // The player is added only if there is none yet. Adding is done as a local host, so the
        // case's own flags are set aside for the call and restored, or the page would act for the
        // wrong role.
        if (net.GetThisPlayer() == nullptr) {
            bool const host = net.m_isHost, local = net.m_isLocal;
            net.m_isHost = net.m_isLocal = true;
            net.AddPlayer(nullptr, nullptr);   // this machine's player
            net.m_isHost = host;
            net.m_isLocal = local;
        }
        net.GetThisPlayer()->kills = 7;
        net.GetThisPlayer()->deaths = 3;
        net.GetThisPlayer()->headShots = 2;
        net.GetThisPlayer()->dogTagsEarned = 90;
        game->m_state = GS_PAUSE;
        game->m_menu->ResetMenu();
        game->m_menu->PushMenu(MENU_ID_PAUSE, SCREEN_PAUSE, -1);
        game->m_menu->PushMenu(c.menu, SCREEN_CONFIRM, -1);
        // With the fade over, an area pressed and its animation done, the dialog is in the state
        // that follows a tap, so a single frame carries out the action.
        game->m_listFading = 0;
        game->m_pressedArea = 1;
        game->m_pressedAnimDone = true;
        Frame();
        EXPECT_EQ(online.uploads, c.uploads);
        if (c.uploads) {
            // The four numbers stored in the player come back in the upload's argument order,
            // followed by 1 as the last argument.
            int const want[5] = {7, 3, 2, 90, 1};
            for (int i = 0; i < 5; ++i) EXPECT_EQ(online.score[i], want[i]) << i;
        }
        EXPECT_EQ(net.serverDrops, c.serverDrops);
        EXPECT_EQ(net.clientDrops, c.clientDrops);
        EXPECT_TRUE(Exists("Orvek2.data"));
        EXPECT_TRUE(Exists("Orvek2_bak.data"));
        EXPECT_EQ(game->m_nextState, GS_MENUS_LOADING);
    }
}

}  // namespace
