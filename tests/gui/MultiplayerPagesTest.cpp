// The multiplayer pages driven by touches over small layouts: the entry and local-game
// pages, the server list over hosts found on the in-memory network, the match settings, the
// map, faction and skin pages, the end of a match and the score table.
#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Online/SkarnUserFriend.h"
#include "game/net/CSkarnet.h"
#include "game/menus/MenuIds.h"
#include "game/net/MPOnline.h"
#include "game/net/NetworkGame.h"
#include "gui/GuiFixture.h"
#include "net/MatchStations.h"
#include "platform/pdl/PDL.h"

namespace {

using datakit::GraphItem;
using datakit::TextBox;
using datakit::TouchArea;
using matchtest::MatchStation;

// Plays the multiplayer pages as a user would, by tapping the centres of layout areas and running
// whole GUI frames, then checks the menu stack, the popups and the session's settings. The game's
// session is swapped for that of a client station on an in-memory network, and further stations
// act as hosts the client discovers as the fake clock advances. The online tests replace the
// online front end with a recorder that counts requests and sends nothing, so each answer of the
// lobby server is set by hand. Most tests set the session up first, open a page, let its opening
// animation finish, and only then tap.
bool g_netUp = true;
// Stands in for the platform's network query and answers by g_netUp alone. The info structure is
// not filled in, so only the returned code carries meaning.
PDL_Err FakeNetInfo(char const*, NETinfo*) {
    return g_netUp ? PDL_NOERROR : PDL_EOTHER;
}

// The front end with its lobby requests recorded instead of sent.
struct RecordingOnline : CSkarnet {
    int uploads = 0, lobbyLists = 0, readies = 0, launches = 0;
    std::vector<int> joins;
    std::vector<int> created;   // the nine integers of the last CreateLobby
    void UploadScore(int, int, int, int, int) override { ++uploads; }
    void GetLobbyList() override { ++lobbyLists; }
    // The request leaves the front end waiting, as the tests check; nothing answers it until a
    // test changes the sub-state or the result code itself.
    void JoinLobby(int id) override {
        joins.push_back(id);
        SetOnlineSubState(ONLINE_WAITING);
    }
    void CreateLobby(int time, int score, int type, int most, int faction, int level, bool aim, bool regen,
                     bool balance) override {
        // The three switches are stored as 0 or 1, so one list of nine integers can be compared in
        // a single check.
        created = {time, score, type, most, faction, level, aim, regen, balance};
        SetOnlineSubState(ONLINE_WAITING);
    }
    // Only counts. The member's status does not change, so a test has to set it to ready itself.
    void SetReady() override { ++readies; }
    void LaunchLobbyGame() override {
        ++launches;
        SetOnlineSubState(ONLINE_WAITING);
    }
    // The lobbies and members added by the helpers below are allocated with new and belong to the
    // lists, which are emptied here.
    ~RecordingOnline() override {
        ClearLobbyList();
        FreeMembers();
    }

    // Makes a heap copy, terminator included, because the records take over their strings and a
    // literal could not be freed.
    static char* Text(char const* text) {
        char* out = new char[strlen(text) + 1];
        memcpy(out, text, strlen(text) + 1);
        return out;
    }
    void AddLobby(int id, char const* name, char const* params, int members) {
        _LOBBY* lobby = new _LOBBY();
        lobby->id = id;
        lobby->name = Text(name);
        lobby->gameParams = Text(params);
        lobby->memberCount = members;
        m_lobbyList.push_back(lobby);
        // Each added lobby moves the pick back to the first one, so a test that wants another
        // pick, or none, must set it after the last AddLobby.
        m_currentLobby = m_lobbyList.begin();
    }
    // Returns the member so that a test can change its status later, as the lobby server would.
    _PLAYER* AddMember(char const* name, unsigned char status) {
        _PLAYER* member = new _PLAYER();
        member->name = Text(name);
        member->tag = Text("");
        member->userParam = Text("");
        member->status = status;
        m_memberList.push_back(member);
        return member;
    }
};

class MultiplayerPagesTest : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        // The balance tables are static and would carry over from the test before.
        NetworkPlayer::ResetBalanceTables();
        // Both pages get the same three areas: entries 0 and 1, and back as area 2.
        std::vector<datakit::GuiItem> list = {TouchArea(60, 56, 360, 38, 2), TouchArea(60, 96, 360, 38, 2),
                                              TouchArea(180, 272, 120, 38, 2)};
        SetLayout(SCREEN_MP_LOCAL, list);
        SetLayout(SCREEN_MP_ENTRY, list);
        // The areas used by the taps: 11 is a row, centred at y 92 and repeated every 40 px; 12 is
        // its join button, centred at x 427; 13 is back, centred at (80, 291); 15 is refresh.
        // Items 0 and 1 are the scroll arrows.
        SetLayout(SCREEN_SERVER_LIST,
                  {GraphItem(450, 74, 5, 62), GraphItem(450, 256, 5, 63), TextBox(10, 72, 460, 200),
                   TextBox(20, 44, 150, 26), TextBox(176, 44, 90, 26), TextBox(270, 44, 80, 26), TextBox(330, 44, 60, 26),
                   TextBox(20, 72, 150, 40), TextBox(176, 72, 90, 40), TextBox(270, 72, 60, 40), TextBox(338, 72, 40, 40),
                   TouchArea(10, 74, 370, 36, 2), TouchArea(384, 74, 86, 36, 2), TouchArea(20, 272, 120, 38, 2),
                   TouchArea(10, 72, 460, 200), TouchArea(340, 272, 120, 38, 2)});
        // Eight text boxes take indices 0 to 7, so the seven setting rows are areas 8 to 14: time
        // limit 8, score limit 9, type 10, player limit 11. Create is 15 and back is 16.
        std::vector<datakit::GuiItem> create;
        for (int r = 0; r < 8; ++r) create.push_back(TextBox(60, 46 + 30 * r, 290, 28));
        for (int r = 0; r < 7; ++r) create.push_back(TouchArea(60, 46 + 30 * r, 360, 28, 2));
        create.push_back(TouchArea(340, 272, 120, 38, 2));
        create.push_back(TouchArea(20, 272, 120, 38, 2));
        SetLayout(SCREEN_MP_CREATE, create);
        // Six rows take areas 0 to 5, which leaves back as 6 and join as 7.
        std::vector<datakit::GuiItem> info;
        for (int r = 0; r < 6; ++r) info.push_back(TouchArea(40, 48 + 36 * r, 400, 32, 1));
        info.push_back(TouchArea(20, 272, 120, 38, 2));
        info.push_back(TouchArea(340, 272, 120, 38, 2));
        SetLayout(SCREEN_SERVER_INFO, info);
        std::vector<datakit::GuiItem> faction;
        // Fills two columns of six: box 7 has 7 / 6 = 1 and 7 % 6 = 1, so it lies at x 250, y 100.
        // The seven touch areas after the boxes are 12 to 18, with friends at 16.
        for (int r = 0; r < 12; ++r) faction.push_back(TextBox(20 + 230 * (r / 6), 76 + 24 * (r % 6), 210, 22));
        for (int r = 0; r < 7; ++r) faction.push_back(TouchArea(10 + 66 * r, 230, 60, 38, 2));
        SetLayout(SCREEN_FACTION, faction);
        SetLayout(SCREEN_FACTION_OTHER_MAP, faction);
        // Back is area 4 and continue is area 5.
        SetLayout(SCREEN_MAP_SELECT, {GraphItem(8, 140, 5, 64), GraphItem(448, 140, 5, 65), TextBox(0, 214, 480, 40),
                                      TextBox(200, 252, 80, 18), TouchArea(20, 272, 120, 38, 2),
                                      TouchArea(340, 272, 120, 38, 2), TouchArea(0, 40, 480, 230)});
        std::vector<datakit::GuiItem> skin = {TextBox(0, 0, 1, 1), TextBox(0, 0, 1, 1), TouchArea(20, 258, 120, 38, 2),
                                              TouchArea(340, 258, 120, 38, 2)};
        for (int k = 0; k < 6; ++k) skin.push_back(TouchArea(12 + 76 * k, 50, 72, 200, 1));
        SetLayout(SCREEN_SKIN_SELECT, skin);
        SetLayout(SCREEN_MATCH_END, {TouchArea(340, 278, 120, 38, 2), TouchArea(20, 278, 120, 38, 2)});
        SetLayout(SCREEN_LOGIN_STATUS, {TextBox(0, 0, 1, 1), TextBox(110, 90, 260, 120, 1, 1, 1)});
        SetLayout(SCREEN_POPUP, {GraphItem(100, 80, 5, 60)});
        SetLayout(SCREEN_STATUS, {TouchArea(0, 0, 1, 1), TouchArea(60, 56, 360, 200, 1), TouchArea(180, 272, 120, 38, 2)});
        game->m_state = GS_MENUS;
        own = game->m_networkGame;
        // net() reaches into this station, so it must exist before the first use of net() below.
        client.reset(new MatchStation(network, "10.0.0.99"));
        net().m_isLocal = true;
        net().SetWorld(game.get());  // the match settings come from the profile, as in the game
        game->m_networkGame = &net();
        g_netUp = true;
        g_netInfoQuery = FakeNetInfo;
    }
    void TearDown() override {
        g_netInfoQuery = PDLNet_Get_Info;
        CSkarnet::SetInstance(nullptr);
        // The game goes back to its own session before the station that owns the borrowed one is
        // destroyed.
        game->m_networkGame = own;
        hosts.clear();
        client.reset();
        GuiTest::TearDown();
    }

    NetworkGame& net() { return client->game; }
    void Frame() {
        Begin();
        game->UpdateGUI(game->m_guiScreen);
        End();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    // Clears the stack first, so the page opened is the only one on it. Tests that need pages
    // underneath push them themselves.
    void Open(int menu, int screen) {
        game->m_menu->ResetMenu();
        game->m_menu->PushMenu(menu, screen, -1);
        Frames(8);  // the opening animation
    }
    // Area numbers belong to the page now shown, so the same number means something else after a
    // page change.
    void Centre(int area, int& x, int& y) {
        GUILevel* l = L(game->m_guiScreen);
        x = l->GetParamValue(area, GUILevel::PARAM_X) + l->GetParamValue(area, GUILevel::PARAM_W) / 2;
        y = l->GetParamValue(area, GUILevel::PARAM_Y) + l->GetParamValue(area, GUILevel::PARAM_H) / 2;
    }
    // The finger lands and lifts in separate frames, so a tap costs two updates; tests that count
    // updates rely on this.
    void TapAt(int x, int y) {
        Press(0, x, y);
        Frame();
        Release(0, x, y);
        Frame();
    }
    // A list entry acts on the update after its pressed look has been shown.
    void Act(int area) {
        int x, y;
        Centre(area, x, y);
        TapAt(x, y);
        // Marks the pressed look as finished, so the entry acts in the next frame without waiting
        // for the animation.
        game->m_pressedAnimDone = true;
        Frame();
    }
    // A closed popup reads as -1, whatever text it showed last.
    int Popup() {
        return game->m_menu->GetPopupState() == Menu::POPUP_CLOSED ? -1 : game->m_menu->GetPopupTextId();
    }
    bool EntryDisabled(int menu, int text) {
        // The row ends at its first negative entry or at its full length. An entry holds its text
        // id and its flags in one number, so the mask must come off before comparing. A text that
        // is not in the row reads as not disabled.
        for (int i = 0; i < Main::kMenuRowLength && Main::MENU_ITEMS[menu][i] >= 0; ++i) {
            if ((Main::MENU_ITEMS[menu][i] & Main::MENU_TEXT_MASK) == text) return Main::MENU_ITEMS[menu][i] & Main::MENU_DISABLED;
        }
        return false;
    }

    // A host on the in-memory network announcing `maxPlayers` (itself counted), found by the
    // client: hosts are found in the order they are added.
    MatchStation& AddHost(int maxPlayers) {
        std::string address = "10.0.1." + std::to_string(hosts.size() + 1);
        hosts.emplace_back(new MatchStation(network, address.c_str()));
        MatchStation& host = *hosts.back();
        host.game.m_isHost = true;
        host.game.m_isLocal = true;
        host.game.Init();
        host.game.SetMPName(address.c_str());
        EXPECT_TRUE(host.game.StartServer(false));
        host.game.AddPlayer(nullptr, nullptr);
        host.game.SetMaxPlayers(maxPlayers);
        // Waits up to 100 steps of 10 ms for the client to list one more host, so the client must
        // already be searching. Running out of steps reports nothing here; a later check of the
        // row count notices it.
        int const before = net().DiscoveredCount();
        for (int i = 0; i < 100 && net().DiscoveredCount() == before; ++i) Run(10);
        Run(400);  // its settings come with the next answers
        return host;
    }
    void Run(int ms) {
        // Clock and stations move together in 10 ms steps, the client ahead of the hosts, so
        // messages and time-outs play out as they would over real time.
        for (int t = 0; t < ms; t += 10) {
            Clock::Advance(10);
            client->Frame();
            for (auto& h : hosts) h->Frame();
        }
    }
    // Call this before AddHost, which waits for the search to find the new host.
    void StartSearching() {
        net().Init();
        ASSERT_TRUE(net().StartClient(false));
    }

    // Declared first and so destroyed last: the stations below are attached to it.
    MemoryNetwork network;
    std::unique_ptr<MatchStation> client;
    std::vector<std::unique_ptr<MatchStation>> hosts;
    NetworkGame* own = nullptr;
};

// ---- entry and local-game pages

TEST_F(MultiplayerPagesTest, LocalGameOpensOnlyOverAnUpNetworkAndBackClearsTheTransport) {
    g_netUp = false;
    Open(MENU_ID_MP_ENTRY, SCREEN_MP_ENTRY);
    Act(0);  // 77 local game
    EXPECT_EQ(66, Popup());
    EXPECT_EQ(MENU_ID_MP_ENTRY, game->m_currentMenu);
    EXPECT_EQ(0, net().m_connectionType);

    // The popup has to go before the page is tried again with the network up.
    game->m_menu->ExitPopup();
    g_netUp = true;
    Open(MENU_ID_MP_ENTRY, SCREEN_MP_ENTRY);
    Act(0);
    EXPECT_EQ(MENU_ID_MP_LOCAL, game->m_currentMenu);
    EXPECT_EQ(53, game->m_menuTitle);
    EXPECT_EQ(2, net().m_connectionType);
    EXPECT_TRUE(net().m_localPagesOpen);
    EXPECT_TRUE(net().m_isLocal);

    // Set by hand so that the check after back proves the flag is cleared and was not merely off
    // all along.
    net().m_useBluetooth = true;
    Frames(8);
    Act(2);  // back
    EXPECT_EQ(MENU_ID_MP_ENTRY, game->m_currentMenu);
    EXPECT_EQ(16, game->m_menuTitle);
    EXPECT_EQ(0, net().m_connectionType);
    EXPECT_FALSE(net().m_useBluetooth);
}

TEST_F(MultiplayerPagesTest, OnlineWaitsTenFramesWithItsPanelThenReportsTheUnreachableService) {
    // The online service's host does not resolve.
    MP_SetOnlineLookup([](const char*, int) { return false; });
    // The lookup and the check's state are global. A destructor puts them back however the test
    // ends.
    struct Restore {
        ~Restore() {
            MP_SetOnlineLookup(nullptr);
            MP_ResetOnlineCheck();
        }
    } restore;
    MakeFonts();
    Open(MENU_ID_MP_ENTRY, SCREEN_MP_ENTRY);
    Act(1);  // 78 online
    EXPECT_FALSE(net().m_isLocal);
    EXPECT_FALSE(net().m_isHost);
    // frame is raised in the body as well, because each tap makes two updates: five passes make
    // ten updates, and the delay must hold through all of them.
    for (int frame = 1; frame <= 10; ++frame) {
        ClearDrawn();
        game->PaintMPMenu(true);
        EXPECT_NE(std::string::npos, Text(1).find("T1672")) << frame;
        int x, y;
        Centre(0, x, y);
        TapAt(x, y);  // touches do nothing while the check waits (two updates a tap)
        ++frame;
        EXPECT_EQ(-1, Popup()) << frame;
        EXPECT_EQ(MENU_ID_MP_ENTRY, game->m_currentMenu);
    }
    Frame();  // the 11th update
    EXPECT_EQ(150, Popup());
    EXPECT_EQ(-1, game->m_onlineDelay);
    EXPECT_EQ(MENU_ID_MP_ENTRY, game->m_currentMenu);
}

TEST_F(MultiplayerPagesTest, OnlyTheHostOfAnOnlineMatchIsTheOnlineServer) {
    struct Case {
        bool local, host, server;
    } const cases[] = {{true, true, false}, {true, false, false}, {false, false, false}, {false, true, true}};
    // Of the four combinations, only a host that is not local counts as the online server.
    for (Case c : cases) {
        net().m_isLocal = c.local;
        net().m_isHost = c.host;
        EXPECT_EQ(c.server, game->IsMPOnlineServer()) << c.local << c.host;
    }
}

TEST_F(MultiplayerPagesTest, AfterAMatchTheMenusComeBackToThePagesItWasSetUpFrom) {
    struct Case {
        int type;
        std::vector<int> menus;
        bool bluetooth;
    } const cases[] = {{0, {MENU_ID_MAIN}, false},
                       {2, {MENU_ID_MAIN, MENU_ID_MP_ENTRY, MENU_ID_MP_LOCAL}, false},
                       {3, {MENU_ID_MAIN, MENU_ID_MP_ENTRY, MENU_ID_MP_TRANSPORT, MENU_ID_MP_LOCAL}, true}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.type);
        net().m_connectionType = c.type;
        // Starts as the opposite of the expected value, so a rebuild that left the flag alone
        // would fail.
        net().m_useBluetooth = !c.bluetooth;
        net().m_leftOnline = true;
        game->m_menu->ResetMenu();
        game->m_menu->PushMenu(MENU_ID_MAIN, SCREEN_MAIN_MENU, -1);
        game->RebuildMultiplayerMenus();
        // The lowest page comes first in m_menuIds, so this copy lists the stack from bottom to
        // top.
        std::vector<int> stack(game->m_menu->m_menuIds, game->m_menu->m_menuIds + game->m_menu->GetDepth());
        EXPECT_EQ(c.menus, stack);
        EXPECT_EQ(c.type != 0, net().m_localPagesOpen);
        if (c.type != 0) {
            EXPECT_EQ(c.bluetooth, net().m_useBluetooth);
            EXPECT_FALSE(net().m_leftOnline);
            EXPECT_EQ(c.bluetooth ? 52 : 53, game->m_menuTitle);
        }
    }
}

// ---- server list and information

TEST_F(MultiplayerPagesTest, AFullHostIsHiddenButCountedSoTheRowBelowItPicksItsOwnHost) {
    StartSearching();
    AddHost(6);
    // The announced limit counts the host itself, so a limit of 1 is already full.
    MatchStation& full = AddHost(1);
    MatchStation& third = AddHost(6);
    // With false all discovered hosts are counted; with true, only those the list shows.
    ASSERT_EQ(3, game->ServerListRowCount(false));
    EXPECT_EQ(2, game->ServerListRowCount(true));
    Open(MENU_ID_SERVER_LIST, SCREEN_SERVER_LIST);
    GUILevel* l = L(SCREEN_SERVER_LIST);
    EXPECT_EQ(GUILevel::KIND_OFF, l->GetParamValue(0, GUILevel::PARAM_KIND)) << "two rows: no arrows";
    EXPECT_EQ(GUILevel::KIND_OFF, l->GetParamValue(1, GUILevel::PARAM_KIND));

    // The second row drawn, one row below the first.
    Press(0, 200, 92 + 40);
    Frame();
    // The touched area is 3 plus the host's place among all hosts. The third host is drawn second
    // but keeps place 2, which is how the tap finds the right one.
    EXPECT_EQ(3 + 2, game->m_touchedArea) << "the row of the third host is highlighted";
    float const scroll = game->m_scrollPos;
    Release(0, 200, 92 + 40);
    Frame();
    EXPECT_EQ(scroll, game->m_scrollPos) << "two rows do not scroll";
    ASSERT_EQ(MENU_ID_SERVER_INFO, game->m_currentMenu);
    NetworkUserData::GameSettings* picked = net().GetPickedServerGS();
    ASSERT_NE(nullptr, picked);
    // The pick is checked by network address, which does not depend on the order of the rows.
    sockaddr_in address = third.endpoint.Address();
    EXPECT_EQ(net().GetDeviceByAddress(&address), net().GetPickedDevice());
    (void)full;

    // The host fills up while its page is open: joining it is refused.
    third.game.SetMaxPlayers(1);
    // Time for the client to hear of the new limit; until then it still takes the host as having
    // room.
    Run(400);
    Frames(8);
    Act(7);  // 55 join
    EXPECT_EQ(114, Popup());
    EXPECT_EQ(MENU_ID_SERVER_INFO, game->m_currentMenu);

    // It goes away: the page says the host was lost.
    game->m_menu->ExitPopup();
    // A popup closes over several frames; the bound keeps a stuck one from hanging the test.
    for (int i = 0; i < 30 && Popup() >= 0; ++i) Frame();
    net().FreeDevice(net().GetPickedDevice());
    Frame();
    EXPECT_EQ(MENU_ID_STATUS_HOST_LOST, game->m_currentMenu);
}

TEST_F(MultiplayerPagesTest, SixHostsScrollByADragThatOpensNothingAndRefreshWaitsForItsLock) {
    StartSearching();
    for (int i = 0; i < 7; ++i) AddHost(6);
    Open(MENU_ID_SERVER_LIST, SCREEN_SERVER_LIST);
    Frame();
    GUILevel* l = L(SCREEN_SERVER_LIST);
    EXPECT_EQ(GUILevel::KIND_OFF, l->GetParamValue(0, GUILevel::PARAM_KIND)) << "at the top";
    EXPECT_EQ(GUILevel::KIND_GRAPH, l->GetParamValue(1, GUILevel::PARAM_KIND)) << "more below";
    // Scrolling down the list lowers m_scrollPos, so the position at the top is its highest.
    float const top = game->m_scrollPos;
    Press(0, 200, 150);
    Frame();
    // Seven steps of 5 px make a 35 px drag. The check asks for a little over 30, which leaves
    // room for a drag's first few pixels to go unused.
    for (int dy = 5; dy <= 35; dy += 5) {
        Drag(0, 200, 150 - dy);
        Frame();
    }
    Release(0, 200, 115);
    Frame();
    Frames(2);
    EXPECT_EQ(MENU_ID_SERVER_LIST, game->m_currentMenu) << "a drag opens no row";
    EXPECT_LT(game->m_scrollPos, top - 30);
    EXPECT_EQ(GUILevel::KIND_GRAPH, l->GetParamValue(0, GUILevel::PARAM_KIND)) << "rows above now";

    // Refresh: locked while the delay runs, then it takes the tap and locks again.
    int const lock = net().TimeOf(5);
    ASSERT_GT(game->m_refreshDelay, 0);
    TapAt(400, 290);
    // A restarted lock would read close to its full length. The allowance of 40 covers the time
    // taken off by the updates of the tap.
    EXPECT_LT(game->m_refreshDelay, lock - 40) << "the locked tap did not restart the lock";
    // Ends the lock by hand, so the test need not run all its frames.
    game->m_refreshDelay = 0;
    Frame();
    TapAt(400, 290);
    EXPECT_GE(game->m_refreshDelay, lock - 40);
}

// ---- match settings, map, faction, skin

TEST_F(MultiplayerPagesTest, MatchSettingsCycleAndTheTypeDisablesWhatItDoesNotUse) {
    game->m_mpPlayerLimit = 6;
    game->m_mpTimeLimit = 10;
    game->m_mpScoreLimit = 0;
    game->m_mpType = 0;
    net().m_isHost = true;  // the local-game page's host entry
    Open(MENU_ID_MP_CREATE, SCREEN_MP_CREATE);
    // Each list starts with the value after the present one and ends back on it: the time limit
    // goes from 10 up to 50, then 0, then 10. This proves the wrap and leaves the settings as they
    // were for the checks below.
    struct Cycle {
        int area;
        int* field;
        std::vector<int> values;
    } const cycles[] = {{11, &game->m_mpPlayerLimit, {2, 4, 6}},
                        {8, &game->m_mpTimeLimit, {20, 30, 40, 50, 0, 10}},
                        {9, &game->m_mpScoreLimit, {5, 10, 15, 20, 25, 30, 0}}};
    for (Cycle const& c : cycles) {
        for (int v : c.values) {
            Act(c.area);
            EXPECT_EQ(v, *c.field) << "area " << c.area;
        }
    }
    EXPECT_EQ(6, net().GetMaxPlayers());
    EXPECT_EQ(10, net().GetTimeLimit());

    // The type steps 0, 1, 2 and back to 0. One tap gives domination (1), the next deathmatch (2),
    // and from there two more taps lead over 0 to domination again.
    Act(10);  // type: domination
    EXPECT_EQ(1, net().GetType());
    EXPECT_TRUE(EntryDisabled(MENU_ID_MP_CREATE, 97));
    Act(9);
    EXPECT_EQ(0, game->m_mpScoreLimit) << "the score limit does not act in domination";
    Act(10);  // deathmatch
    Frame();
    EXPECT_FALSE(EntryDisabled(MENU_ID_MP_CREATE, 97));
    // Text 97 is the score limit's entry, off in domination. Deathmatch turns it on again and
    // switches off entry 95.
    EXPECT_TRUE(EntryDisabled(MENU_ID_MP_CREATE, 95));
    Act(10);
    Act(10);  // domination again, with a score limit left in the settings: create stores none
    ASSERT_EQ(1, net().GetType());
    // Written straight into the session, past the page, so that the 0 read after create must come
    // from create itself.
    net().SetScoreLimit(15);
    net().SetMap(2);
    Act(15);
    EXPECT_EQ(0, net().GetScoreLimit());
    EXPECT_EQ(MENU_ID_FACTION, game->m_currentMenu);
    EXPECT_EQ(SCREEN_FACTION_OTHER_MAP, game->m_guiScreen);
    // Map 2 is level 16, and it is a map for which the faction choice uses its second screen.
    EXPECT_EQ(16, game->m_levelId);
    EXPECT_EQ(1, net().m_playerCount) << "the host is the first player";
}

TEST_F(MultiplayerPagesTest, BackFromTheMapPageKeepsThePageShown) {
    game->m_mpMap = 1;
    Open(MENU_ID_MAP_SELECT, SCREEN_MAP_SELECT);
    EXPECT_EQ(1, game->m_menuPage);
    // Turns to another page without a swipe; back must then store the page shown and not the one
    // it opened on.
    game->m_menuPage = 3;
    Act(4);
    EXPECT_EQ(3, game->m_mpMap);
    Open(MENU_ID_MAP_SELECT, SCREEN_MAP_SELECT);
    Act(5);  // continue
    EXPECT_EQ(MENU_ID_MP_CREATE, game->m_currentMenu);
    EXPECT_EQ(3, net().GetMap());
}

TEST_F(MultiplayerPagesTest, AClientsContinueWaitsWithText70UntilTheHostHasLoadedOrTheLinkIsLost) {
    MakeFonts();
    net().m_isHost = false;
    net().m_connected = true;
    net().m_playerCount = 2;
    // Another player and a level are set, so continue has a match it can wait for.
    net().Settings()->map = 14;
    Open(MENU_ID_SKIN_SELECT, SCREEN_SKIN_SELECT);
    Act(3);  // continue
    EXPECT_TRUE(net().m_localReady);
    EXPECT_EQ(2, game->m_multiplayerMode);
    EXPECT_EQ(MENU_ID_SKIN_SELECT, game->m_currentMenu);
    ClearDrawn();
    game->PaintSkinSelectMenu();
    EXPECT_NE(std::string::npos, Text(0).find("T70"));
    // The wait text goes as soon as the host has started, but the state changes only with the next
    // update.
    net().m_hostStarted = true;
    ClearDrawn();
    game->PaintSkinSelectMenu();
    EXPECT_EQ(std::string::npos, Text(0).find("T70"));
    Frame();
    EXPECT_EQ(GS_LEVEL_LOADING, game->m_state);

    // The same wait, and the host's link goes.
    game->m_state = GS_MENUS;
    // The wait starts again over a full stack: local page, server list, faction, skins. Losing the
    // host must cut it back to the local page with the status page on top, a depth of 2.
    net().m_hostStarted = false;
    game->m_menu->ResetMenu();
    game->m_menu->PushMenu(MENU_ID_MP_LOCAL, SCREEN_MP_LOCAL, -1);
    game->m_menu->PushMenu(MENU_ID_SERVER_LIST, SCREEN_SERVER_LIST, -1);
    game->m_menu->PushMenu(MENU_ID_FACTION, SCREEN_FACTION, -1);
    game->m_menu->PushMenu(MENU_ID_SKIN_SELECT, SCREEN_SKIN_SELECT, -1);
    Frames(8);
    Act(3);
    net().m_connected = false;
    Frame();
    EXPECT_EQ(MENU_ID_STATUS_HOST_LOST, game->m_currentMenu);
    EXPECT_EQ(2, game->m_menu->GetDepth()) << "in place of the server list, over the local-game page";
}

// ---- end of a match

TEST_F(MultiplayerPagesTest, TheWinJingleGoesToTheWinnersADrawWinsOnBothSides) {
    struct Player {
        int faction, kills;
    };
    // Faction 10 is the Allies and 0 the Axis. In team matches the side scores decide and an equal
    // score counts as won for both sides: 5 to 5 wins either way. In deathmatch (type 2) only the
    // kills count, so 4 against 5 loses even though the side scores are level.
    struct Case {
        char const* what;
        int type, allies, axis;
        std::vector<Player> players;  // the local player is the first
        bool local, won;
    } const cases[] = {
        {"team draw, Allies", 0, 5, 5, {{10, 1}, {0, 3}}, true, true},
        {"team draw, Axis", 0, 5, 5, {{0, 1}, {10, 3}}, true, true},
        {"Allies win, Axis", 0, 6, 5, {{0, 4}, {10, 3}}, true, false},
        {"Axis win, Axis", 0, 2, 5, {{0, 1}, {10, 3}}, true, true},
        {"deathmatch, top killer", 2, 0, 0, {{10, 5}, {10, 3}, {0, 4}}, true, true},
        {"deathmatch, second", 2, 0, 0, {{10, 4}, {10, 5}}, true, false},
        {"no slot", 0, 5, 5, {{10, 1}}, false, false},
    };
    for (Case const& c : cases) {
        net().SetType(c.type);
        net().m_alliesScore = static_cast<unsigned short>(c.allies);
        net().m_axisScore = static_cast<unsigned short>(c.axis);
        net().m_playerCount = static_cast<int>(c.players.size());
        for (size_t i = 0; i < c.players.size(); ++i) {
            NetworkPlayer* p = net().GetSlot(static_cast<int>(i));
            p->playerId = static_cast<unsigned char>(20 + i);
            p->faction = static_cast<unsigned char>(c.players[i].faction);
            p->kills = static_cast<unsigned short>(c.players[i].kills);
            p->isAI = false;
        }
        // The players have ids from 20 up, so 40 matches none of them; a machine without a slot
        // has won nothing, even in a draw.
        net().m_localPlayerId = c.local ? 20 : 40;
        EXPECT_EQ(c.won, game->IsMPMatchWon()) << c.what;
    }
}

TEST_F(MultiplayerPagesTest, EndPageShowsOnceAndAClientsRematchWaitsForTheHostsSignal) {
    net().m_isHost = false;
    net().m_connected = true;
    game->m_multiplayerMode = 2;
    game->SetMPEndMenu(true);
    ASSERT_EQ(GS_PAUSE, game->m_state);
    EXPECT_EQ(MENU_ID_MATCH_END, game->m_currentMenu);
    EXPECT_EQ(SCREEN_MATCH_END, game->m_guiScreen);
    // A client cannot start a rematch by itself: entry 104 stays disabled until the host has
    // allowed it and EnableRematchOnClient has run.
    EXPECT_TRUE(EntryDisabled(MENU_ID_MATCH_END, 104));
    Frames(8);
    // A page that opens starts its fade again, so a fade still off after the second call shows
    // that nothing was reopened.
    EXPECT_FALSE(game->m_listFading);
    game->SetMPEndMenu(false);
    EXPECT_FALSE(game->m_listFading) << "a second call does not open the page again";
    EXPECT_EQ(1, game->m_menu->GetDepth());

    net().m_rematchAllowed = true;
    game->EnableRematchOnClient();
    EXPECT_FALSE(EntryDisabled(MENU_ID_MATCH_END, 104));
}

TEST_F(MultiplayerPagesTest, ARematchUploadsTheScoreOnlineOnly) {
    RecordingOnline online;
    CSkarnet::SetInstance(&online);
    for (bool local : {true, false}) {
        SCOPED_TRACE(local);
        // A client with its slot, the host's rematch offered.
        net().m_isHost = false;
        net().m_isLocal = local;
        net().m_connected = true;
        net().m_playerCount = 1;
        net().GetSlot(0)->playerId = 5;
        net().m_localPlayerId = 5;
        game->m_multiplayerMode = 2;
        game->m_state = GS_PLAY;
        // Reset before the end page opens, so an upload made on opening would be counted together
        // with the one for the rematch.
        online.uploads = 0;
        game->SetMPEndMenu(true);
        net().m_rematchAllowed = true;
        Frames(8);
        Act(0);  // 104 rematch
        EXPECT_EQ(local ? 0 : 1, online.uploads);
        EXPECT_EQ(GS_PLAY, game->m_state);
        EXPECT_EQ(SCREEN_HUD, game->m_guiScreen);
    }
}

// ---- the score table

class ScoreTableTest : public MultiplayerPagesTest {
protected:
    void SetUp() override {
        MultiplayerPagesTest::SetUp();
        MakeFonts();
        menuSprite = &Slot(5, 600);
        interfaceSprite = &Slot(0, 520);
        // A host has a match to show. The last of these tests turns this off to get the waiting
        // table.
        net().m_isHost = true;
        net().SetType(0);
        game->m_newAchievements = 0;
    }
    // Players by faction, name, kills, in game, spawn waypoint, rank; the first is local.
    struct P {
        int faction;
        char const* name;
        int kills;
        bool inGame;
        int waypoint, rank;
    };
    // Player i gets id 30 + i and id 30 is the local one, so the first entry is the player whose
    // table this is.
    void Roster(std::vector<P> const& players) {
        net().m_playerCount = static_cast<int>(players.size());
        for (size_t i = 0; i < players.size(); ++i) {
            NetworkPlayer* p = net().GetSlot(static_cast<int>(i));
            p->playerId = static_cast<unsigned char>(30 + i);
            p->faction = static_cast<unsigned char>(players[i].faction);
            p->kills = static_cast<unsigned short>(players[i].kills);
            p->deaths = 1;
            p->inGame = players[i].inGame;
            p->waypoint = players[i].waypoint;
            p->rank = static_cast<signed char>(players[i].rank);
            p->isAI = false;
            int n = 0;
            // The table wants 16-bit text. Widening each character is enough for the plain ASCII
            // names used here.
            for (; players[i].name[n] != 0; ++n) p->name[n] = static_cast<unsigned short>(players[i].name[n]);
            p->name[n] = 0;
        }
        net().m_localPlayerId = 30;
    }
    // The colour the small font drew a text's first glyph in, 0 when not drawn.
    int ColourOf(char const* text) {
        // Each recorded glyph stands for one character, so a position in the text is also an index
        // into the glyphs. Spaces are not recorded, so search for a text without any.
        std::string const drawn = Text(0);
        size_t at = drawn.find(text);
        if (at == std::string::npos) return 0;
        return glyphSprites[0].drawn[at].colour;
    }
    // A frame of the test sprites is its module, recorded by its low byte.
    bool Drew(RecSprite* sprite, int frame, int x) {
        for (Drawn const& d : sprite->drawn) {
            // Frame 459 is recorded as 459 - 256 = 203, so both sides are compared by the low
            // byte. A negative x accepts any place.
            if (d.module == (frame & 0xFF) && (x < 0 || d.x == x)) return true;
        }
        return false;
    }
    RecSprite* menuSprite = nullptr;
    RecSprite* interfaceSprite = nullptr;
};

TEST_F(ScoreTableTest, EndedTeamMatchMarksTheWinnerAndGreysAbsentPlayersBySide) {
    net().m_alliesScore = 7;
    net().m_axisScore = 3;
    // The ranks are 1, 2, 7 and 0. Insignia start at frame 458, so 459, 460 and 458 are expected,
    // and 7 lies past the last one, 463.
    Roster({{10, "Me", 4, true, 2, 1},
            {10, "Gone", 2, false, 3, 2},
            {0, "Left", 3, false, 4, 7},
            {0, "Waits", 1, true, -1, 0}});
    game->PaintMPStatistics(true);
    std::string const titles = Text(1);
    EXPECT_NE(std::string::npos, titles.find("T72-T74")) << titles;  // "%S - %S", spaces draw nothing
    EXPECT_EQ(std::string::npos, titles.find("T119"));
    EXPECT_EQ(static_cast<int>(0xFF00FF00), ColourOf("Me"));
    EXPECT_EQ(static_cast<int>(0xFF7F7F7F), ColourOf("Gone")) << "an Allies player out of the game";
    EXPECT_EQ(static_cast<int>(0xFDE6AC), ColourOf("Left")) << "an Axis player with a spawn point";
    EXPECT_EQ(static_cast<int>(0xFF7F7F7F), ColourOf("Waits")) << "an Axis player without one";
    EXPECT_TRUE(Drew(interfaceSprite, 458 + 1, 10));
    EXPECT_TRUE(Drew(interfaceSprite, 458 + 2, 10));
    EXPECT_TRUE(Drew(interfaceSprite, 458 + 0, 10));
    int ranks = 0;
    // The low bytes of 458 to 463 run from 202 to 207 without a wrap, so a plain range test works
    // on the recorded modules.
    for (Drawn const& d : interfaceSprite->drawn) ranks += d.module >= (458 & 0xFF) && d.module <= (463 & 0xFF) ? 1 : 0;
    EXPECT_EQ(3, ranks) << "rank 7 draws no insignia";
    int stripes = 0;
    for (Drawn const& d : menuSprite->drawn) stripes += d.module == 58 ? 1 : 0;
    EXPECT_EQ(2, stripes) << "the first row of each side";
}

TEST_F(ScoreTableTest, DominationInPlayShowsTheTeamsPointsBesideTheKills) {
    net().SetType(1);
    net().SetWorld(&client->world);  // three control points
    // The Allies (10) hold two of the three points and the Axis one, so the digit looked for below
    // is 2.
    client->world.cpOwner[0] = 10;
    client->world.cpOwner[1] = 10;
    client->world.cpOwner[2] = 0;
    Roster({{10, "Me", 4, true, 2, 0}, {0, "You", 3, true, 4, 0}});
    game->m_state = GS_PLAY;
    game->PaintMPStatistics(false);
    std::string const titles = Text(1);
    EXPECT_NE(std::string::npos, titles.find("T119")) << titles;
    // The Allies' points under text 119 at K - 100 (K = 330), "-" in the kills column.
    bool points = false, dash = false;
    for (Drawn const& d : glyphSprites[1].drawn) {
        // The font's glyphs start at the space, code 32, so '2' is glyph 50 - 32 = 18 and '-' is
        // 45 - 32 = 13. The x ranges leave a few pixels for centring.
        if (d.module == '2' - 32 && d.x >= 220 && d.x <= 236) points = true;
        if (d.module == '-' - 32 && d.x >= 320 && d.x <= 336) dash = true;
    }
    EXPECT_TRUE(points);
    EXPECT_TRUE(dash);
}

TEST_F(ScoreTableTest, TheAchievementLineNamesOnlyTheMatchsNewOnes) {
    net().SetType(2);
    Roster({{10, "Me", 4, true, 2, 0}});
    // The line adds the bit number to 1504: bits 21 and 24 give texts 1525 and 1528. Bit 3 would
    // give 1507 and must be left out.
    game->m_newAchievements = (1 << 3) | (1 << 21) | (1 << 24);
    game->PaintMPStatistics(true);
    std::string const text = Text(0);
    EXPECT_NE(std::string::npos, text.find("T1675T1525,T1528")) << text;
    EXPECT_EQ(std::string::npos, text.find("T1507"));
}

TEST_F(ScoreTableTest, WithoutAMatchTheTableWaitsAndSaysWhenTheLinkWasLost) {
    net().m_isHost = false;
    net().m_connected = false;
    game->PaintMPStatistics(false);
    EXPECT_NE(std::string::npos, Text(1).find("T112"));
    EXPECT_EQ(-1, game->m_menuTitle);
    // The flags are tried one at a time, each put back before the next, so either must be enough
    // to change text 112 into 115.
    for (bool* lost : {&net().m_connectionLost, &net().m_leftOnline}) {
        ClearDrawn();
        *lost = true;
        game->PaintMPStatistics(false);
        EXPECT_NE(std::string::npos, Text(1).find("T115"));
        EXPECT_EQ(std::string::npos, Text(1).find("T112"));
        *lost = false;
    }
}

}  // namespace

// ---- online: lobbies, the join's wait for the game server, the creator's lobby set-up

class OnlineMatchPagesTest : public MultiplayerPagesTest {
protected:
    void SetUp() override {
        MultiplayerPagesTest::SetUp();
        CSkarnet::SetInstance(&online);
    }
    void GoOnline() {
        // Not local and looking at the lobby list: the state in which the list and create pages
        // talk to the front end.
        net().m_isLocal = false;
        online.SetOnlineSubState(CSkarnet::ONLINE_LOBBY_LIST);
    }
    unsigned Now() const { return static_cast<unsigned>(System::CurrentTimeMillis()); }
    // The game server: a host on the in-memory network the session has found, named as
    // the lobby server names it (dotted address, second port).
    void GameServerFound() {
        net().m_isLocal = true;
        // The search and the host are local parts of the test network, so the session is made
        // local for them and goes online again once the host is found.
        StartSearching();
        MatchStation& server = AddHost(6);
        net().m_isLocal = false;
        // The front end keeps the address as dotted text and the port in the machine's byte order,
        // while the socket address holds both in network order.
        sockaddr_in at = server.Address();
        inet_ntop(AF_INET, &at.sin_addr, online.m_gameServerAddress, sizeof(online.m_gameServerAddress));
        online.m_gameServerPort2 = ntohs(at.sin_port);
    }
    RecordingOnline online;
};

TEST_F(OnlineMatchPagesTest, FullLobbiesAreHiddenButCountedAndARowOrJoinPicksItsOwnLobby) {
    GoOnline();
    // The nine fields have the order of CreateLobby: time, score, type, most players, faction,
    // level and three switches. The fourth is the limit to compare with the member count: lobby 12
    // has 2 of 2 and is full, and lobby 13 has 3 of 6.
    online.AddLobby(11, "ann", "10|0|2|4|10|15|1|1|1", 1);
    online.AddLobby(12, "bob", "10|0|2|2|10|16|1|1|1", 2);   // full
    online.AddLobby(13, "cid", "20|5|0|6|0|17|0|1|1", 3);
    online.AddLobby(14, "dan", "not numbers", 0);             // no known room
    // All four count for the places, but the full lobby and the one whose settings cannot be read
    // are not shown. The second row drawn is therefore lobby 13.
    EXPECT_EQ(4, game->ServerListRowCount(false));
    EXPECT_EQ(2, game->ServerListRowCount(true));

    Open(MENU_ID_SERVER_LIST, SCREEN_SERVER_LIST);
    TapAt(200, 92 + 40);   // the second row drawn
    ASSERT_EQ(MENU_ID_SERVER_INFO, game->m_currentMenu);
    ASSERT_NE(online.m_currentLobby, online.m_lobbyList.end());
    EXPECT_EQ(13, (*online.m_currentLobby)->id);
    // A tap on the row itself opens the information page only; joining needs the button.
    EXPECT_TRUE(online.joins.empty());

    game->m_menu->PopMenu(1);
    Frames(8);
    TapAt(427, 92);   // the first row's join button
    EXPECT_EQ(std::vector<int>{11}, online.joins);
    EXPECT_EQ(11, (*online.m_currentLobby)->id);
    // 3 is the wait for the game server. It is timed from the stamp checked next.
    EXPECT_EQ(3, game->m_onlineWaitState);
    EXPECT_EQ(Now(), online.m_menuTimeStamp);
    EXPECT_TRUE(online.IsInState(CSkarnet::ONLINE_WAITING));
}

TEST_F(OnlineMatchPagesTest, TheInformationPageJoinsThePickedLobbyAndReturnsToTheWaitingList) {
    GoOnline();
    online.AddLobby(11, "ann", "10|0|2|4|10|15|1|1|1", 1);
    online.AddLobby(12, "bob", "10|0|2|2|10|16|1|1|1", 2);
    struct Case {
        int picked;   // place in the list, -1 none
        int popup;
        bool joins;
    } const cases[] = {{0, -1, true}, {1, 114, false}, {-1, 157, false}};
    // A pick with room sends the join. A full lobby answers with popup 114 and a missing pick with
    // 157, both without a request and with the page left open.
    for (Case const& c : cases) {
        SCOPED_TRACE(c.picked);
        online.joins.clear();
        game->m_onlineWaitState = 0;
        // Set again for each case, since the cases before have moved the pick.
        online.m_currentLobby = online.m_lobbyList.begin();
        if (c.picked < 0) online.m_currentLobby = online.m_lobbyList.end();
        if (c.picked == 1) ++online.m_currentLobby;
        game->m_menu->ResetMenu();
        game->m_menu->PushMenu(MENU_ID_SERVER_LIST, SCREEN_SERVER_LIST, -1);
        game->m_menu->PushMenu(MENU_ID_SERVER_INFO, SCREEN_SERVER_INFO, -1);
        Frames(8);
        Act(7);   // 55 join
        EXPECT_EQ(c.popup, Popup());
        EXPECT_EQ(c.joins ? std::vector<int>{11} : std::vector<int>{}, online.joins);
        EXPECT_EQ(c.joins ? 3 : 0, game->m_onlineWaitState);
        EXPECT_EQ(c.joins ? MENU_ID_SERVER_LIST : MENU_ID_SERVER_INFO, game->m_currentMenu);
        if (c.joins) {
            Frames(8);
            EXPECT_EQ(3, game->m_onlineWaitState) << "the list reopened under the join keeps waiting";
        }
        game->m_menu->ExitPopup();
        for (int i = 0; i < 30 && Popup() >= 0; ++i) Frame();
    }
}

TEST_F(OnlineMatchPagesTest, AJoinsWaitEndsByRefusalTimeOutBackOrTheGameServer) {
    enum Outcome { FULL, GONE, TIME_OUT, BACK, SERVER, NO_ADDRESS };
    struct Case {
        Outcome outcome;
        int menu;   // the page shown afterwards
        int wait;
    } const cases[] = {{FULL, 26, 0},
                       {GONE, 27, 0},
                       {TIME_OUT, MENU_ID_STATUS_JOIN_FAILED, 0},
                       {BACK, MENU_ID_SERVER_LIST, 0},
                       {SERVER, MENU_ID_STATUS_JOIN_WAIT, 0},
                       {NO_ADDRESS, MENU_ID_SERVER_LIST, 3}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.outcome);
        GoOnline();
        online.m_resultCode = 0;
        online.lobbyLists = 0;
        online.m_gameServerAddress[0] = '\0';
        // Finding the server moves the clock on, so this has to come before the time stamp is
        // taken below.
        if (c.outcome == SERVER) GameServerFound();
        game->m_onlineWaitState = 3;
        online.m_menuTimeStamp = Now();
        Open(MENU_ID_SERVER_LIST, SCREEN_SERVER_LIST);
        int const depth = game->m_menu->GetDepth();
        switch (c.outcome) {
        case FULL: online.m_resultCode = 16398; break;
        case GONE: online.m_resultCode = 16399; break;
        case TIME_OUT:
            // Exactly 45000 ms still waits, and the extra millisecond ends it.
            Clock::Advance(45000);
            Frame();
            EXPECT_EQ(3, game->m_onlineWaitState) << "45 s are allowed";
            Clock::Advance(1);
            break;
        case BACK: TapAt(80, 291); break;
        default: break;
        }
        Frame();
        EXPECT_EQ(c.menu, game->m_currentMenu);
        EXPECT_EQ(c.wait, game->m_onlineWaitState);
        // A refusal's code is used up along with the wait, so it cannot end the next one.
        EXPECT_EQ(0, online.m_resultCode);
        EXPECT_EQ(c.outcome == BACK ? 1 : 0, online.lobbyLists);
        if (c.outcome == BACK) {
            EXPECT_EQ(depth, game->m_menu->GetDepth()) << "the list reopened in place";
        }
        if (c.outcome == SERVER) {
            // Depending on how quickly the host answers, the client may still be connecting or
            // already be in.
            EXPECT_TRUE(net().m_connecting || net().m_connected);
        }
        // The server and the connection must go before the next case, which would otherwise start
        // with a game server already known.
        hosts.clear();
        net().DisconnectClient();
    }
}

TEST_F(OnlineMatchPagesTest, TheCreatorsLobbyIsMadeReadiedLaunchedAndItsGameServerJoined) {
    GoOnline();
    snprintf(online.m_userName, CSkarnet::kNameSize, "ann");
    game->m_mpType = 0;
    game->m_mpTimeLimit = 20;
    Open(MENU_ID_MP_CREATE, SCREEN_MP_CREATE);
    Act(15);   // 54 create
    // The player limit of 6 and the unlimited score come from the profile; faction and level are
    // read back from the session because the test does not choose them.
    std::vector<int> const nine = {20, 0, 0, 6, net().GetPlayerFaction(-1), net().Settings()->map, 1, 1, 1};
    EXPECT_EQ(nine, online.created);
    // 1 is the wait for the lobby to be made. It turns into 3 once the launch has been sent.
    EXPECT_EQ(1, game->m_onlineWaitState);
    EXPECT_EQ(Now(), online.m_menuTimeStamp);
    Frames(3);
    EXPECT_EQ(0, online.launches) << "no launch before the lobby server made the lobby";

    // The lobby is made: its creator is marked ready once; a member not ready holds the launch.
    online.m_ownMember = online.AddMember("ann", kPlayerInLobby);
    // A second member who is not ready, so that the launch has something to wait for.
    _PLAYER* bob = online.AddMember("bob", kPlayerInLobby);
    online.SetOnlineSubState(CSkarnet::ONLINE_LOBBY_MEMBERS);
    Frames(3);
    // Three frames ran, but the request goes out once and is not repeated while the answer is
    // missing.
    EXPECT_EQ(1, online.readies);
    EXPECT_EQ(0, online.launches);
    // The recorder does not answer SetReady, so the server's news that both are ready is written
    // in here.
    online.m_ownMember->status = kPlayerReady;
    bob->status = kPlayerReady;
    Frame();
    EXPECT_EQ(1, online.launches);
    EXPECT_EQ(1, online.readies);
    EXPECT_EQ(3, game->m_onlineWaitState);
    Frames(3);
    EXPECT_EQ(MENU_ID_MP_CREATE, game->m_currentMenu) << "no game server yet";

    GameServerFound();
    Frame();
    EXPECT_EQ(MENU_ID_STATUS_JOIN_WAIT, game->m_currentMenu);
    EXPECT_EQ(0, game->m_onlineWaitState);
    EXPECT_TRUE(net().m_connecting || net().m_connected);
}

TEST_F(OnlineMatchPagesTest, TheCreatorsWaitEndsByCancelOrTimeOut) {
    // Cancel returns to the create page as it was, while the time-out leads to the failure page.
    // Neither may launch a lobby afterwards.
    for (bool cancel : {true, false}) {
        SCOPED_TRACE(cancel ? "cancel" : "time-out");
        GoOnline();
        Open(MENU_ID_MP_CREATE, SCREEN_MP_CREATE);
        Act(15);
        ASSERT_EQ(1, game->m_onlineWaitState);
        if (cancel) {
            TapAt(80, 291);   // the wait panel's cancel
        } else {
            Clock::Advance(45001);
            Frame();
        }
        EXPECT_EQ(0, game->m_onlineWaitState);
        EXPECT_EQ(cancel ? MENU_ID_MP_CREATE : MENU_ID_STATUS_JOIN_FAILED, game->m_currentMenu);
        EXPECT_EQ(0, online.launches);
    }
}

TEST_F(OnlineMatchPagesTest, TheCreatorsFactionPageOpensTheFriendsList) {
    GoOnline();
    net().m_isHost = true;
    game->m_menu->ResetMenu();
    game->m_menu->PushMenu(MENU_ID_MP_CREATE, SCREEN_MP_CREATE, -1);
    game->m_menu->PushMenu(MENU_ID_FACTION, SCREEN_FACTION, -1);
    Frames(8);
    Act(16);   // 156 friends
    EXPECT_EQ(MENU_ID_FRIENDS_LIST, game->m_currentMenu);
    EXPECT_EQ(-1, Popup());
}

// The friends list as the sample layout has it: rows 40 px apart in a 204 px window from y 56,
// back below it. A friend who is offline is left out; the list scrolls with more friends than
// the page's four rows, and a tap on a row invites that friend.
class FriendsListTest : public OnlineMatchPagesTest {
protected:
    void SetUp() override {
        OnlineMatchPagesTest::SetUp();
        SetLayout(SCREEN_FRIENDS_LIST,
                  {GraphItem(450, 60, 5, 62), GraphItem(450, 236, 5, 63), TextBox(50, 56, 380, 204, 0, 0, 0),
                   TextBox(60, 272, 280, 38, 1, 0, 0), TextBox(60, 56, 340, 38, 1, 2, 0), TouchArea(60, 56, 360, 38, 2),
                   TouchArea(360, 272, 120, 38, 2), TouchArea(50, 56, 380, 204)});
        online.Init();
        GoOnline();
    }
    // The faction page, then the friends list over it with `count` friends online.
    void OpenWith(int count) {
        // The announced number includes one extra friend, "away", whose sixth field is 4 where the
        // others have 1; that friend is the offline one. The others are named f0, f1 and so on, so
        // a name tells which row was tapped.
        std::string payload = "x|" + std::to_string(count + 1) + "|y|100^away^de^0,0,0^0^4^^0^de^^|";
        for (int i = 0; i < count; ++i) payload += std::to_string(101 + i) + "^f" + std::to_string(i) + "^de^0,0,0^0^1^^0^de^^|";
        game->m_menu->ResetMenu();
        game->m_menu->PushMenu(MENU_ID_MP_CREATE, SCREEN_MP_CREATE, -1);
        game->m_menu->PushMenu(MENU_ID_FACTION, SCREEN_FACTION, -1);
        game->m_menu->PushMenu(MENU_ID_FRIENDS_LIST, SCREEN_FRIENDS_LIST, -1);
        online.GetFriends()->processFriendsList(payload.c_str());
        game->m_nvlFriendName[0] = 0;
        Frames(8);
        online.SetOnlineSubState(CSkarnet::ONLINE_LOBBY_LIST);
        ASSERT_EQ(MENU_ID_FRIENDS_LIST, game->m_currentMenu);
        // The offline friend has come in with the list but is not counted, so the count equals the
        // friends online.
        ASSERT_EQ(count, game->GetMPFriendsListCount());
    }
    // A finger pressed on the list, moved up by `dy` in 20 px steps, lifted.
    void DragUp(int dy) {
        // The finger may leave the window and even the screen: 300 px up from 200 ends at -100.
        // Small steps make it a drag and not a jump.
        int y = 200;
        Press(0, 240, y);
        Frame();
        for (int moved = 0; moved < dy; moved += 20) {
            y -= 20;
            Drag(0, 240, y);
            Frame();
        }
        Release(0, 240, y);
        Frame();
        Frame();   // the finger is gone
    }
    int Kind(int item) { return L(SCREEN_FRIENDS_LIST)->GetParamValue(item, GUILevel::PARAM_KIND); }
};

TEST_F(FriendsListTest, EveryFriendCanBeScrolledToAndInvited) {
    enum { KEPT = -1, HIDDEN = 0, SHOWN = 1 };
    // The first row's centre opens at y 76. With 12 friends the last row's centre is 11 * 40 = 440
    // lower, and for that row to end at the window's lower edge, 260, it must stand at 240: the
    // list stops at 240 - 440 = -200. Five friends would stop at 240 - 160 = 80, close to where
    // they started.
    struct Case {
        int friends;
        float lowest, highest;   // the list position after a long drag up
        int upArrow, downArrow;
    } const cases[] = {
        {1, 76, 76, KEPT, KEPT},        // four rows or fewer: nothing moves, the arrows keep their look
        {4, 76, 76, KEPT, KEPT},
        {5, 76, 80, HIDDEN, HIDDEN},    // five fit the window: the list stays about its opening place
        {12, -200, -200, SHOWN, HIDDEN},   // rows 7 to 11 in the window, the end reached
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.friends);
        OpenWith(c.friends);
        EXPECT_EQ(76.0f, game->m_scrollBase);
        // Read before the drag, so a short list's arrows can be compared with how they looked on
        // opening.
        int const opened[2] = {Kind(0), Kind(1)};
        DragUp(300);
        EXPECT_EQ(MENU_ID_FRIENDS_LIST, game->m_currentMenu) << "a drag invites nobody";
        EXPECT_GE(game->m_scrollPos, c.lowest);
        EXPECT_LE(game->m_scrollPos, c.highest);
        int const arrows[2] = {c.upArrow, c.downArrow};
        for (int item = 0; item < 2; ++item) {
            if (arrows[item] == KEPT) EXPECT_EQ(opened[item], Kind(item)) << item;
            else EXPECT_EQ(arrows[item] == SHOWN, Kind(item) == GUILevel::KIND_GRAPH) << item;
        }
        int const last = c.friends - 1;
        // The list position is the centre of row 0 and the rows are 40 px apart, so this is where
        // the last friend is drawn now: for 12 friends -200 + 440 = 240.
        int const y = static_cast<int>(game->m_scrollPos) + last * 40;
        EXPECT_GE(y, 56);
        EXPECT_LE(y, 260) << "the last friend's row is in the list's window";
        TapAt(240, y);
        EXPECT_STREQ(("f" + std::to_string(last)).c_str(), game->m_nvlFriendName);
        EXPECT_EQ(MENU_ID_FACTION, game->m_currentMenu);
    }
}

TEST_F(FriendsListTest, BackAnswersBelowTheListAndAPendingRowActsAlone) {
    OpenWith(12);
    TapAt(420, 291);   // a sixth row would lie here, out of the list's window
    EXPECT_EQ(MENU_ID_FACTION, game->m_currentMenu);
    EXPECT_STREQ("", game->m_nvlFriendName);

    OpenWith(4);
    // The pending area is 2 plus the row, so this is row 1, friend f1. No finger is down, which
    // shows that the pending row is enough on its own.
    game->m_pressedArea = 2 + 1;
    Frame();
    EXPECT_STREQ("f1", game->m_nvlFriendName) << "the pending row invites without a new touch";
    // Cleared after it has acted, so the same friend is not invited again in the next frame.
    EXPECT_EQ(-1, game->m_pressedArea);
}
