// The chat server going away mid-chat, in the game's own loop on the sample data: the main
// menu's entry opens the overlay, which signs in against the test web services and a chat
// server of this test's own; its Chat opens the player's room, where a second client says
// something; then the chat server is stopped. The room gets its lost-connection line, the
// overlay says the connection was lost, a touch leads to its Login page and Back to the game's
// menus; no turn waits meanwhile.
#include <gloox/client.h>
#include <gloox/connectionlistener.h>
#include <gloox/tag.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/Main.h"
#include "game/gui/GUILevel.h"
#include "game/gui/GuiScreens.h"
#include "game/net/MPOnline.h"
#include "platform/GameState.h"
#include "social/CNuvelo.h"
#include "social/gfx/StringManager.h"
#include "social/NuveloGlue.h"
#include "social/screens/NuveloStateChat.h"
#include "social/screens/NuveloStateDisconnect.h"
#include "social/screens/NuveloStateLogin.h"
#include "social/screens/NuveloStateMenu.h"
#include "social/shell/NuveloMenu.h"
#include "social/shell/NuveloState.h"
#include "tests/support/LoopRunner.h"
#include "tests/support/NoBlockingCalls.h"
#include "tests/support/PresentedFrame.h"
#include "tests/support/ProsodyFixture.h"
#include "tests/support/SampleDataRun.h"
#include "tests/support/WebServiceFixture.h"
#include "tools/datakit/formats/NuveloChatLines.h"
#include "tools/datakit/formats/NuveloMenuReplies.h"
#include "tools/datakit/formats/NuveloMessageReplies.h"
#include "tools/datakit/formats/NuveloReplies.h"
#include "tools/datakit/formats/OnlineConfig.h"

namespace {

// Drives the real game loop through a list of steps, each called once a turn until it returns
// true. The loop's hook first pumps the second chat client, then taps past the title screen, then
// runs the current step, and asks the game to quit once the list is used up. Steps read the
// overlay's and the game's live state, push taps and check drawn frames; what they must hand on to
// later steps goes through the Scenario that s_run points at. Web replies, configuration and the
// chat account have to be in place before the loop starts, because the steps only wait for their
// results.
const char kRoom[] = "1-looper@conference.localhost";
const int kOverlayEntry = 10;   // the main menu's social entry
const int kLoginButton = 256;   // the Login page's log-in item

// The second client in the room: a plain library client that accepts the test certificate.
class RoomPeer : public gloox::ConnectionListener {
public:
    explicit RoomPeer(int port) : client(gloox::JID("playertwo@localhost/peer"), "playertwo-pw", port) {
        // The account's domain stays localhost for the chat protocol, while the connection itself
        // goes straight to the loopback address.
        client.setServer("127.0.0.1");
        client.registerConnectionListener(this);
    }
    // The library calls these handlers from inside client.recv, so the flag changes only while the
    // loop's hook pumps the client.
    void onConnect() override { connected = true; }
    void onDisconnect(gloox::ConnectionError) override { connected = false; }
    bool onTLSConnect(const gloox::CertInfo&) override { return true; }
    // Enters the room under the nickname ann, which is the part after the slash in the address.
    // Child tags belong to the parent they are built with, and send takes over the whole tree and
    // deletes it, so nothing is freed here.
    void Join() {
        gloox::Tag* presence = new gloox::Tag("presence");
        presence->addAttribute("to", std::string(kRoom) + "/ann");
        new gloox::Tag(presence, "x", "xmlns", "http://jabber.org/protocol/muc");
        client.send(presence);
    }
    // Goes to the room's bare address as groupchat, so every occupant receives it, the player
    // included. Call it after Join: a room does not relay messages from someone who is not in it.
    void Say(std::string const& text) {
        gloox::Tag* message = new gloox::Tag("message");
        message->addAttribute("to", kRoom);
        message->addAttribute("type", "groupchat");
        new gloox::Tag(message, "body", text);
        client.send(message);
    }
    gloox::Client client;
    bool connected = false;
};

// One step of the scenario, called once a turn with its own turn count; true when done.
typedef std::function<bool(int turn)> Step;

// The progress of one run: at is the index of the current step and turn counts the calls that step
// has had. Both are moved on only by the loop's hook.
struct Scenario {
    std::vector<Step> steps;
    size_t at = 0;
    int turn = 0;
    RoomPeer* peer = nullptr;
    NuveloStateChat* room = nullptr;   // the chat page, alive under the popup until it is touched
    bool stopped = false;   // the chat server stopped: no call that can block from here
};
// Points at a local of the running test, so it is set before the loop starts and cleared as soon
// as the loop returns.
Scenario* s_run = nullptr;

// Looked up afresh on each call because the top page changes between turns; null while the overlay
// is closed.
NuveloState* Top() {
    CNuvelo* overlay = GetNuveloInstance();
    return overlay != nullptr ? overlay->GetCurState() : nullptr;
}

// The state number is what makes the static_cast valid, so the caller must pass the number that
// belongs to Screen. Null means another page, or none, is on top.
template <class Screen>
Screen* TopAs(int state) {
    NuveloState* top = Top();
    return top != nullptr && top->State() == state ? static_cast<Screen*>(top) : nullptr;
}

// Presses on turn 0, releases on turn hold and ends two turns later: with the default 8 that is
// turns 0, 8 and 10. The point is asked for on turn 0 only, so the step before a tap has to make
// sure its target is up.
Step Tap(std::function<bool(int& x, int& y)> where, int hold = 8) {
    // Shared rather than captured by value: the closure cannot change its own copies, and the
    // release must land where the press did.
    auto point = std::make_shared<std::pair<int, int>>(-1, -1);
    return [=](int t) {
        if (t == 0) {
            if (!where(point->first, point->second)) return false;
            PushMouseButton(true, point->first, point->second);
        }
        if (t == hold) PushMouseButton(false, point->first, point->second);
        return t >= hold + 2;
    };
}

// Has no time limit of its own. A condition that never holds uses up the loop's turns, and the
// final check on run.at then names the step.
Step Wait(std::function<bool()> ready) {
    return [=](int) { return ready(); };
}

bool Centre(nuvelo::_TouchRect const& r, int& x, int& y) {
    // A rectangle without width gives no point, and x and y are left as they were.
    if (r.width <= 0) return false;
    x = r.x + r.width / 2;
    y = r.y + r.height / 2;
    return true;
}

// Requires the overlay to be gone as well as the menu to be showing and its list to have finished
// fading, so the same test serves before the overlay opens and after it closes.
bool GameMainMenu() {
    Main* game = GetGame();
    return game != nullptr && GetNuveloInstance() == nullptr && game->m_state == GS_MENUS &&
           game->m_guiScreen == SCREEN_MAIN_MENU && !game->m_listFading;
}

bool MainMenuEntry(int text, int& x, int& y) {
    Main* game = GetGame();
    GUILevel* layout = game != nullptr ? game->GetGuiLevel(SCREEN_MAIN_MENU) : nullptr;
    for (int area = game != nullptr ? game->m_firstRowArea : 0; layout != nullptr && area < layout->GetItemCount();
         ++area) {
        int const index = game->ListEntryIndex(area);
        // Rows that show no entry give a negative index. An entry's word carries flags beside its
        // text number, so it is masked before comparing.
        if (index >= 0 && (Main::MENU_ITEMS[game->m_currentMenu][index] & Main::MENU_TEXT_MASK) == text) {
            x = layout->GetParamValue(area, GUILevel::PARAM_X) + layout->GetParamValue(area, GUILevel::PARAM_W) / 2;
            y = layout->GetParamValue(area, GUILevel::PARAM_Y) + layout->GetParamValue(area, GUILevel::PARAM_H) / 2;
            return true;
        }
    }
    return false;
}

// Counts pixels whose summed colour is above 150; exactly 150 does not count.
int LitIn(int x0, int y0, int w, int h) {
    int n = 0;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) n += Read(x, y).Sum() > 150 ? 1 : 0;
    return n;
}

class OnlineChatLossTest : public SampleDataRun {
protected:
    // Also runs after a skip or a failed assertion, so the server may be unstarted, still running
    // or already stopped here.
    void TearDown() override {
        MP_SetOnlineLookup(nullptr);
        MP_ResetOnlineCheck();
        chat.Stop();
        SampleDataRun::TearDown();
    }
    WebServer& web = TestServer();
    ProsodyServer chat;   // this test's own: it is stopped mid-chat
};

}  // namespace

TEST_F(OnlineChatLossTest, TheChatServerStoppingMidChatShowsTheLostConnectionAndTheMenus) {
    if (!chat.Start()) {
        // The skip returns from the test, so the failure below is reached only when an installed
        // server did not start.
        if (chat.NotInstalled()) GTEST_SKIP() << "no chat server on this machine: " << chat.Failure();
        FAIL() << chat.Failure();
    }
    ASSERT_TRUE(chat.Register("looper", "looppass"));
    ASSERT_GT(web.Port(), 0);
    web.Clear();
    std::string const service = "http://127.0.0.1:" + std::to_string(web.Port()) + "/ope/skarn.php";
    std::string const oconf = m_dir.path() + "oconf.bar";
    // Removing the entry first makes the write create a new file; were it a link, writing to it
    // would change the file behind it.
    unlink(oconf.c_str());
    ASSERT_TRUE(datakit::WriteFile(oconf, datakit::OconfFile({{"Kwi", "1207"},
                                                              {"GameVer", "1.0.3"},
                                                              {"SkarnetURL", service},
                                                              {"SKNPHPVerNo", "12"},
                                                              {"ChatServer", "127.0.0.1:" + std::to_string(chat.Port())},
                                                              {"ChatDomian", "localhost"},
                                                              {"ChatRoomDomian", "conference.localhost"},
                                                              {"ChatCACert", chat.CACert()}})));
    std::string const accepted = "2026-01";   // the account accepted the current terms earlier
    ASSERT_TRUE(datakit::WriteFile(m_dir.path() + "gcTime_looper", datakit::Bytes(accepted.begin(), accepted.end())));
    setenv("LANG", "en_US.UTF-8", 1);
    MP_SetOnlineLookup([](const char*, int) { return true; });
    NuveloState::ResetSharedForTests();

    auto reply = [this](int fid, std::string const& payload) {
        // A success answer: number 88 with an empty payload becomes f|88|r|s| and nothing after
        // it.
        web.Reply(std::to_string(fid), "f|" + std::to_string(fid) + "|r|s|" + payload);
    };
    reply(15, datakit::NvlLoginPayload("u7", 21, "2026-01", "9"));
    for (int fid : {99, 73, 74}) reply(fid, "");
    reply(86, datakit::NvlTrophyListFields({{1, "First", "a", 10, ""}}));
    datakit::NvlUserInfo info;
    info.number = "9";
    info.name = "looper";
    info.reputation = 3;
    reply(81, datakit::NvlUserInfoFields(info));
    reply(88, "");
    // The chat page asks for the friends and for the newcomer's picture.
    datakit::NvlFriend ann;
    ann.number = "8";
    // The same name the second client uses as its nickname in the room.
    ann.name = "ann";
    reply(61, datakit::NvlFriendListFields({ann}));
    reply(70, datakit::NvlUserPhotoFields("ann", "", "2026-01-01 10:00:00"));

    RoomPeer peer(chat.Port());
    Scenario run;
    run.peer = &peer;
    s_run = &run;
    auto& steps = run.steps;
    // The count starts on the first turn past the title, since steps are not called before that.
    steps.push_back([](int t) { return t >= 30 && GameMainMenu(); });
    steps.push_back(Tap([](int& x, int& y) { return MainMenuEntry(kOverlayEntry, x, y); }, 3));
    steps.push_back(Wait([] { return TopAs<NuveloStateLogin>(NuveloState::kLogin) != nullptr; }));
    steps.push_back([](int t) {
        if (t < 10) return false;
        NuveloStateLogin* login = TopAs<NuveloStateLogin>(NuveloState::kLogin);
        // Written straight into the page's buffers, within their size. The name and password must
        // be the pair registered with the chat server above.
        snprintf(login->GetUserName(), NuveloStateLogin::kNameSize, "looper");
        snprintf(login->GetPassword(), NuveloStateLogin::kNameSize, "looppass");
        return true;
    });
    steps.push_back(Tap([](int& x, int& y) {
        NuveloStateLogin* login = TopAs<NuveloStateLogin>(NuveloState::kLogin);
        NuveloMenu* page = login != nullptr ? login->GetPageMenu(NuveloStateLogin::ONLINE_LOGIN) : nullptr;
        NuveloMenuItem* item = page != nullptr ? page->GetItemById(kLoginButton) : nullptr;
        return item != nullptr && Centre(item->GetRect(), x, y);
    }));
    steps.push_back(Wait([] {
        NuveloStateMenu* menu = TopAs<NuveloStateMenu>(NuveloState::kMenu);
        return menu != nullptr && menu->GetView() == NuveloStateMenu::MENU_MAIN;
    }));
    steps.push_back(Tap([](int& x, int& y) {
        NuveloStateMenu* menu = TopAs<NuveloStateMenu>(NuveloState::kMenu);
        NuveloMenuItem* item = menu != nullptr ? menu->GetMainMenu()->GetItemById(NuveloStateMenu::kItemChat) : nullptr;
        return item != nullptr && item->IsVisible() && Centre(item->GetRect(), x, y);
    }, 3));
    // In the room: the second client joins and says something.
    steps.push_back(Wait([] {
        NuveloStateChat* page = TopAs<NuveloStateChat>(NuveloState::kChat);
        return page != nullptr && page->GetSubState() == NuveloStateChat::CHAT_ROOM && s_run->peer->connected;
    }));
    steps.push_back([](int) {
        s_run->peer->Join();
        s_run->peer->Say("evening all");
        return true;
    });
    steps.push_back(Wait([] {
        NuveloStateChat* page = TopAs<NuveloStateChat>(NuveloState::kChat);
        NuveloStateChat::ChatRoomInfo const* room = page != nullptr ? page->GetEntry(kRoom) : nullptr;
        if (room == nullptr) return false;
        for (auto const& line : room->messages) {
            if (line.text == "evening all") {
                // Kept because the popup will be on top later, when Top no longer gives the chat
                // page.
                s_run->room = page;
                return true;
            }
        }
        return false;
    }));
    steps.push_back([this](int) {
        chat.Stop();
        // Starts the record of blocking calls afresh after the stop, so the check at the end
        // covers only the turns that follow.
        BlockingCalls::Take();
        s_run->stopped = true;
        return true;
    });
    steps.push_back(Wait([] { return dynamic_cast<NuveloStateDisconnect*>(Top()) != nullptr; }));
    steps.push_back([](int t) {
        if (t < 10) return false;
        Shot("chat_lost");
        auto* popup = dynamic_cast<NuveloStateDisconnect*>(Top());
        EXPECT_STREQ(popup->GetText(), nuvelo::GetString(174, -1)) << "the connection lost";
        // the room's own line about it, below ann's
        NuveloStateChat::ChatRoomInfo const* room = s_run->room->GetEntry(kRoom);
        EXPECT_TRUE(room != nullptr && !room->messages.empty() &&
                    room->messages.back().talker == NuveloStateChat::kSystemTalker &&
                    room->messages.back().text != "evening all");
        // The message box drawn over the room, its text written.
        EXPECT_GT(LitIn(110, 130, 260, 70), 150);
        return true;
    });
    steps.push_back(Tap([](int& x, int& y) {
        x = 240, y = 200;
        return true;
    }));
    steps.push_back(Wait([] { return TopAs<NuveloStateLogin>(NuveloState::kLogin) != nullptr; }));
    steps.push_back(Tap([](int& x, int& y) {
        x = 60, y = 267;   // the Login page's Back
        return TopAs<NuveloStateLogin>(NuveloState::kLogin) != nullptr;
    }));
    steps.push_back([](int t) {
        if (!GameMainMenu() || t < 20) return false;
        // 480 * 320 / 20 is 7680, so more than one pixel in twenty must be lit.
        EXPECT_GT(LitIn(0, 0, 480, 320), 480 * 320 / 20) << "the game's main menu drawn";
        return true;
    });

    LoopRun loop;
    loop.turns = 6000;
    loop.beforePoll = [](int turn) {
        Scenario& r = *s_run;
        // The client has no thread of its own: its handshake and callbacks advance only here, and
        // a time-out of 0 returns without waiting. It is pumped on every turn once connected,
        // before that on every tenth.
        if (r.peer->connected || turn % 10 == 0) r.peer->client.recv(0);
        Main* game = GetGame();
        if (game == nullptr || game->m_state == GS_TITLE) {
            // Presses when the remainder is 5 and releases at 8, so turns 5 and 8, then 25 and 28,
            // until the title is left.
            int const t = turn % 20 - 5;
            if (game != nullptr && t == 0) PushMouseButton(true, 240, 160);
            if (game != nullptr && t == 3) PushMouseButton(false, 240, 160);
            return;
        }
        // A step sees 0 on its first call. The size check keeps the index in range once the last
        // step is done.
        if (r.at < r.steps.size() && r.steps[r.at](r.turn++)) {
            ++r.at;
            r.turn = 0;
        }
        usleep(1000);   // the servers answer in real time
        if (r.at == r.steps.size()) PushQuit();
    };
    // Does not block: it only begins the connection, and the pumping in the loop completes it.
    ASSERT_TRUE(peer.client.connect(false));
    RunLoop(loop);
    s_run = nullptr;
    EXPECT_EQ(run.at, run.steps.size()) << "stopped at step " << run.at;
    EXPECT_TRUE(run.stopped);
    EXPECT_TRUE(NoBlockingCalls()) << "after the chat server stopped";
    EXPECT_EQ(NuveloState::m_instanceCount, 0);
}
