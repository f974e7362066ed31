// The chat screen in the overlay's own frames (GL target, sample pictures and fonts) against
// prosody and the test web server, with a second party on the chat server: a friend on the
// chat invited from the friends screen joins the player's new room, the other side's coloured
// line shows in its colour, a line typed on the keyboard reaches the other side with its
// prefix, an invitation to a second room opens a second tab through the popup; back at the
// menu a message is opened and read, the trophy carousel turns a page under a drag; and an
// accepted game invitation logs out and ends the overlay with the game's request.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/DisplayEGL.h"
#include "social/CNuvelo.h"
#include "social/NuveloGameHooks.h"
#include "social/Online/NuveloChat.h"
#include "social/Online/NuveloChatRoom.h"
#include "social/Online/NuveloFriends.h"
#include "social/Online/NuveloLogin.h"
#include "social/Online/NuveloMessage.h"
#include "social/Online/NuveloUser.h"
#include "social/screens/NuveloStateChat.h"
#include "social/screens/NuveloStateChatInvitation.h"
#include "social/screens/NuveloStateEdit.h"
#include "social/screens/NuveloStateFriends.h"
#include "social/screens/NuveloStateMessage.h"
#include "social/screens/NuveloStateTrophy.h"
#include "social/shell/NuveloInputBox.h"
#include "social/shell/NuveloMessageBox.h"
#include "tests/support/ChatEventLines.h"
#include "tests/social/screens/OverlaySamples.h"
#include "tests/support/GLFixture.h"   // OpenHeadlessPlatform
#include "tests/support/NuveloRecorder.h"
#include "tests/support/ProsodyFixture.h"
#include "tests/support/WebServiceFixture.h"
#include "tools/datakit/formats/NuveloChatLines.h"
#include "tools/datakit/formats/NuveloMenuReplies.h"
#include "tools/datakit/formats/NuveloMessageReplies.h"
#include "tools/datakit/formats/NuveloWriters.h"

namespace {

// The screen the chat returns to, as the main menu would be.
class MenuStandIn : public NuveloState {
public:
    explicit MenuStandIn(NuveloStateHandler* handler) : NuveloState(handler, false) {}
    void SwitchState() override {}
    int State() override { return kMenu; }
    bool IsProcess() override { return false; }
};

std::vector<std::string> s_started;

// A pixel of the landscape screen from the portrait target.
struct Pixel {
    int r, g, b;
};
Pixel Landscape(int x, int y) {
    uint8_t p[4] = {};
    DisplayEGL::ReadTargetPixel(319 - y, x, p);
    return {p[0], p[1], p[2]};
}

}  // namespace

class ChatOverlayTest : public OnlineTest {
protected:
    void SetUp() override {
        OnlineTest::SetUp();
        if (!prosody.Running() && prosody.NotInstalled()) {
            GTEST_SKIP() << "no chat server on this machine: " << prosody.Failure();
        }
        ASSERT_TRUE(prosody.Running()) << prosody.Failure();
        ASSERT_TRUE(OpenHeadlessPlatform());
        ASSERT_EQ(NuveloState::m_instanceCount, 0);
        NuveloState::ResetSharedForTests();
        ASSERT_NO_FATAL_FAILURE(WritePlaceholderTexts(SavePath("nvl_str.pak")));
        ASSERT_NO_FATAL_FAILURE(LinkSamplePacks(SavePath(""), {"nvl_res.pak", "nvl_font.pak"}));
        ASSERT_TRUE(datakit::WriteFile(SavePath("oconf.bar"),
                                       datakit::OconfFile({{"SkarnetURL", ServiceURL()},
                                                           {"SKNPHPVerNo", "12"},
                                                           {"ChatServer", "127.0.0.1:" + std::to_string(prosody.Port())},
                                                           {"ChatDomian", "localhost"},
                                                           {"ChatRoomDomian", "conference.localhost"},
                                                           {"ChatCACert", prosody.CACert()}})));
        m_oldTz = getenv("TZ") != nullptr ? getenv("TZ") : "";
        setenv("TZ", "UTC", 1);
        tzset();
        s_started.clear();
        GetNuveloGameHooks().autoStartGame = [](int type, char const* name) {
            s_started.push_back(std::to_string(type) + " " + name);
        };
    }
    void TearDown() override {
        GetNuveloGameHooks() = NuveloGameHooks();
        m_nuvelo.reset();
        peer.reset();
        EXPECT_EQ(NuveloState::m_instanceCount, 0);
        setenv("TZ", m_oldTz.c_str(), 1);
        tzset();
        OnlineTest::TearDown();
    }

    // One overlay frame and the far side's traffic.
    int Frame() {
        int ended = m_nuvelo->Update();
        if (peer) peer->Update();
        usleep(2000);
        return ended;
    }
    bool Until(std::function<bool()> const& done, int frames = 5000) {
        for (int i = 0; i < frames; ++i) {
            if (done()) return true;
            Frame();
        }
        return done();
    }
    // A finger at a landscape point through the overlay's touch pad, as the game hands its
    // pointer on, held for some frames.
    void TouchAt(int x, int y, int holdFrames) {
        m_nuvelo->handleTouch(static_cast<float>(320 - y), static_cast<float>(x), true);
        for (int i = 0; i < holdFrames; ++i) Frame();
        m_nuvelo->handleTouch(static_cast<float>(320 - y), static_cast<float>(x), false);
        Frame();
        Frame();
    }
    void Script(int fid, std::string const& payload, bool ok = true) {
        server.Reply(std::to_string(fid), datakit::WebReply('f', fid, ok, {payload}));
    }

    ProsodyServer& prosody = TestProsody();
    std::unique_ptr<CNuvelo> m_nuvelo;
    std::unique_ptr<nuvelo::SkarnChat> peer;
    ChatEventLines<NuveloRecorder> peerEvents;
    char m_token[8] = "t";
    std::string m_oldTz;
};

namespace {

// A press, and a release where the finger ended.
void Tap(NuveloState* screen, int x, int y) {
    screen->HandleEvent({true, nuvelo::_event::kPressed, x, y});
    screen->HandleEvent({false, nuvelo::_event::kReleased, x, y});
}

// How many points of the landscape box are near the colour.
int Near(int x0, int y0, int w, int h, Pixel want, int tolerance) {
    int n = 0;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) {
            Pixel p = Landscape(x, y);
            n += std::abs(p.r - want.r) + std::abs(p.g - want.g) + std::abs(p.b - want.b) < tolerance;
        }
    return n;
}

}  // namespace

TEST_F(ChatOverlayTest, LinesTabsAndAGameInvitation) {
    ASSERT_TRUE(prosody.Register("me", "me-pw"));
    ASSERT_TRUE(prosody.Register("peer", "peer-pw"));
    m_nuvelo.reset(new CNuvelo(nullptr, nullptr, nullptr, 0, m_token, true));
    ASSERT_EQ(m_nuvelo->Update(), 0);
    // The account as the Login screen leaves it: the user object filled, the chat signed in.
    nuvelo::SkarnUser* account = NuveloState::m_sk_user;
    NuveloRecorder reader;
    account->RegisterObserver(&reader);
    datakit::NvlUserInfo me;
    me.number = "42";
    me.name = "me";
    Script(81, datakit::NvlUserInfoFields(me));
    account->sendGetUserInfo(nullptr);
    ASSERT_TRUE(PumpUntil([&] { account->Update(); }, [&] { return !reader.reports.empty(); }));
    account->RegisterObserver(nullptr);
    ASSERT_STREQ(account->getUserName(), "me");
    NuveloState::m_sk_login->SetUID("42");
    auto* menu = new MenuStandIn(m_nuvelo.get());
    ASSERT_TRUE(m_nuvelo->PushNuveloState(menu));
    char user[] = "me", password[] = "me-pw";
    ASSERT_TRUE(NuveloState::m_sk_chat->Login(user, password));
    ASSERT_TRUE(Until([] { return NuveloState::m_sk_chat->IsConnected(); }));

    peer.reset(new nuvelo::SkarnChat);
    peer->RegisterChatObserver(&peerEvents);
    peer->RegisterChatRoomObserver(&peerEvents);
    char peerUser[] = "peer", peerPassword[] = "peer-pw";
    ASSERT_TRUE(peer->Login(peerUser, peerPassword));
    ASSERT_TRUE(Until([&] { return peerEvents.Has("connected"); }));

    // Friends: the peer is on the chat; its detail's Invite opens the chat on room "1-me"
    // and the peer is invited into it.
    datakit::NvlFriend friendPeer;
    friendPeer.number = "7";
    friendPeer.name = "peer";
    friendPeer.state = 2;
    std::string const list = datakit::NvlFriendListFields({friendPeer});
    Script(61, list);
    NuveloState::m_sk_userFriend->sendGetUserFriends(0, 0);
    ASSERT_TRUE(Until([] { return NuveloState::m_sk_userFriend->GetFriendsCount() == 1; }));
    auto* friends = new NuveloStateFriends(m_nuvelo.get(), nullptr);
    ASSERT_TRUE(m_nuvelo->PushNuveloState(friends));
    Frame();
    TouchAt(200, 78, 8);
    ASSERT_EQ(friends->GetSubState(), NuveloStateFriends::FRIENDS_DETAIL);
    Script(61, list);
    friends->OnMenuItemClicked(NuveloStateFriends::kItemInvite);
    ASSERT_TRUE(Until([&] { return m_nuvelo->GetCurState()->State() == NuveloState::kChat; }));
    auto* chat = static_cast<NuveloStateChat*>(m_nuvelo->GetCurState());
    Script(61, list);   // the chat screen's own friend list
    char const jid[] = "1-me@conference.localhost";
    ASSERT_STREQ(chat->GetRoom()->GetJid(), jid);
    ASSERT_TRUE(Until([&] { return chat->GetSubState() == NuveloStateChat::CHAT_ROOM && chat->IsFriendListLoaded(); }));
    ASSERT_TRUE(Until([&] {
        for (std::string const& e : peerEvents.events) {
            if (e.rfind(std::string("invitation ") + jid, 0) == 0) return true;
        }
        return false;
    })) << ::testing::PrintToString(peerEvents.events);

    // The peer joins and writes in colour 3.
    char peerNick[] = "peer";
    std::unique_ptr<nuvelo::SkarnChatRoom> peerRoom(peer->AcceptRoomInvitation(const_cast<char*>(jid), peerNick));
    ASSERT_NE(peerRoom, nullptr);
    ASSERT_TRUE(Until([&] { return chat->GetRoom()->GetParticipantCount() == 2; }));
    std::string hello = datakit::NvlRoomLine(3, "hello");
    peerRoom->SendChatMessage(&hello[0]);
    ASSERT_TRUE(Until([&] { return chat->GetCurrentEntry()->messages.back().text == "hello"; }));
    EXPECT_EQ(chat->GetCurrentEntry()->messages.back().colour, 3);
    Frame();
    int green = 0;
    for (int y = 72; y < 268; ++y)
        for (int x = 80; x < 370; ++x) {
            Pixel p = Landscape(x, y);
            green += std::abs(p.r - 0x00) + std::abs(p.g - 0x6A) + std::abs(p.b - 0x0E) < 60;
        }
    EXPECT_GT(green, 10) << "the line in colour 3";

    // The player types "hi" on the keyboard and confirms: the room gets it with the prefix.
    chat->OnMenuItemClicked(NuveloStateChat::kItemWrite);
    auto* edit = dynamic_cast<NuveloStateEdit*>(m_nuvelo->GetCurState());
    ASSERT_NE(edit, nullptr);
    for (char c : std::string("hi")) {
        NuveloInputBox* box = edit->GetInputBox();
        for (int k = 0; k < box->GetKeyCount(); ++k) {
            if (box->GetKeyChar(k) != c) continue;
            nuvelo::_TouchRect r = box->GetKeyRect(k);
            edit->HandleEvent({true, nuvelo::_event::kPressed, r.x + r.width / 2, r.y + r.height / 2});
            edit->HandleEvent({false, nuvelo::_event::kReleased, r.x + r.width / 2, r.y + r.height / 2});
            break;
        }
    }
    EXPECT_STREQ(edit->GetText(), "hi");
    edit->OnMenuItemClicked(NuveloStateEdit::kConfirmId);
    std::string wanted = std::string("room-message ") + jid + "|me|" + datakit::NvlRoomLine(0, "hi");
    ASSERT_TRUE(Until([&] { return peerEvents.Has(wanted); }));
    ASSERT_TRUE(Until([&] { return chat->GetCurrentEntry()->messages.back().text == "hi"; }));
    // Colour 5 from the colour view goes with the next line.
    chat->OnMenuItemClicked(NuveloStateChat::kItemColor);
    chat->HandleEvent({true, nuvelo::_event::kPressed, 135 + 56, 132 + 56});
    chat->HandleEvent({false, nuvelo::_event::kReleased, 135 + 56, 132 + 56});
    ASSERT_EQ(chat->GetChosenColour(), 5);
    snprintf(chat->GetPendingMessage(), NuveloStateChat::kMessageSize, "%s", "yo");
    chat->SwitchState();   // as when the edit screen closes confirmed
    wanted = std::string("room-message ") + jid + "|me|" + datakit::NvlRoomLine(5, "yo");
    ASSERT_TRUE(Until([&] { return peerEvents.Has(wanted); }));

    // The peer invites the player into a second room: the popup comes up, accept opens a tab.
    char second[] = "2-peer";
    std::unique_ptr<nuvelo::SkarnChatRoom> peerSecond(peer->CreateChatRoom(second, peerNick));
    ASSERT_TRUE(Until([&] { return peerEvents.Has("room-presence 2-peer@conference.localhost|peer|1"); }));
    char invitee[] = "me", reason[] = "over here";
    peerSecond->Invite(invitee, reason, peerNick);
    ASSERT_TRUE(Until([&] { return m_nuvelo->GetCurState()->State() == NuveloState::kChatInvitation; }));
    auto* popup = static_cast<NuveloStateChatInvitation*>(m_nuvelo->GetCurState());
    EXPECT_STREQ(popup->GetShown()->name, "peer");
    EXPECT_STREQ(popup->GetShown()->reason, "over here");
    popup->OnMenuItemClicked(CNuveloMessageBox::kConfirmAccept);
    ASSERT_TRUE(Until([&] { return m_nuvelo->GetCurState() == chat; }));
    EXPECT_EQ(chat->RoomCount(), 2);
    EXPECT_STREQ(chat->GetRoom()->GetJid(), "2-peer@conference.localhost");
    ASSERT_TRUE(Until([&] { return chat->GetSubState() == NuveloStateChat::CHAT_ROOM; }));

    // A new room of the player's own: the first free number.
    chat->OnMenuItemClicked(NuveloStateChat::kItemNewRoom);
    EXPECT_EQ(chat->RoomCount(), 3);
    EXPECT_STREQ(chat->GetRoom()->GetJid(), "2-me@conference.localhost");
    ASSERT_TRUE(Until([&] { return chat->GetSubState() == NuveloStateChat::CHAT_ROOM; }));

    // The player closes the chat: back at the friend's detail, from which Back goes to the
    // list and then to the menu.
    chat->OnMenuItemClicked(NuveloStateChat::kItemClose);
    chat->OnMenuItemClicked(CNuveloMessageBox::kConfirmAccept);
    ASSERT_TRUE(Until([&] { return m_nuvelo->GetCurState() == friends; }));
    for (int i = 0; i < 3 && m_nuvelo->GetCurState() == friends; ++i) {
        friends->OnMenuItemClicked(0);
        Until([&] {
            return m_nuvelo->GetCurState() != friends || friends->GetSubState() == NuveloStateFriends::FRIENDS_LIST;
        }, 50);
    }
    ASSERT_TRUE(Until([&] { return m_nuvelo->GetCurState() == menu; }));

    // Messages: the inbox as the menu's icon loads it; the first tap selects the row, the
    // second opens the message; its text shows, Back returns to the inbox and Back again
    // to the menu.
    auto* messages = new NuveloStateMessage(m_nuvelo.get(), nullptr);
    ASSERT_TRUE(m_nuvelo->PushNuveloState(messages));
    Script(75, datakit::NvlMessageHeaderFields({{5, 2, "Tonight", "peer", "7", "2010-03-05 07:08:09", 0},
                                                {6, 1, "Welcome", "admin", "1", "2010-03-04 10:00:00", 1}}));
    messages->OnMenuItemClicked(NuveloStateMessage::kItemReload);
    ASSERT_TRUE(Until([&] { return messages->GetSubState() == NuveloStateMessage::MESSAGE_INBOX; }));
    Frame();
    EXPECT_STREQ(NuveloState::m_sk_message->getMsgTitle(0), "Tonight");
    Tap(messages, 200, 60);
    EXPECT_EQ(messages->GetSelected(), 0);
    Script(76, datakit::NvlMessageBodyFields("See you on the harbour map at nine", true));
    Script(61, list);
    Tap(messages, 200, 60);
    ASSERT_TRUE(Until([&] { return messages->GetSubState() == NuveloStateMessage::MESSAGE_READ; }));
    EXPECT_STREQ(NuveloState::m_sk_message->getMsgBody(), "See you on the harbour map at nine");
    Frame();
    ShotLandscape("scenario_message");
    EXPECT_GT(Near(20, 60, 440, 180, {255, 255, 255}, 120), 150) << "the message's text";
    Script(75, datakit::NvlMessageHeaderFields({{5, 2, "Tonight", "peer", "7", "2010-03-05 07:08:09", 1},
                                                {6, 1, "Welcome", "admin", "1", "2010-03-04 10:00:00", 1}}));
    messages->OnMenuItemClicked(0);
    ASSERT_TRUE(Until([&] { return messages->GetSubState() == NuveloStateMessage::MESSAGE_INBOX; }));
    messages->OnMenuItemClicked(0);
    ASSERT_TRUE(Until([&] { return m_nuvelo->GetCurState() == menu; }));

    // Trophies: two games, their icons and trophies come down; a drag of 70 pixels to the
    // left brings the second game's page to the centre.
    Script(63, datakit::NvlGameListFields({{11, "Corvane", 300}, {12, "Harbour", 10}}));
    account->sendGetUserGameList(nullptr, 0, 0);
    ASSERT_TRUE(Until([&] { return !account->IsRequestInProgress() && account->getNumberUserGameList() == 2; }));
    auto* trophies = new NuveloStateTrophy(m_nuvelo.get());
    ASSERT_TRUE(m_nuvelo->PushNuveloState(trophies));
    Script(90, datakit::NvlGameIconFields(datakit::NvlIconPng(57, 0xCC2020)));
    Script(90, datakit::NvlGameIconFields(datakit::NvlIconPng(57, 0x20B040)));
    Script(87, "");
    Script(87, "");
    Script(86, datakit::NvlTrophyListFields({{1, "Sharpshooter", "Win a match", 10}, {2, "Veteran", "Play ten", 20}}));
    Script(86, datakit::NvlTrophyListFields({{3, "Sailor", "Reach the harbour", 10}}));
    for (int i = 0; i < 3; ++i) Script(84, datakit::NvlTrophyIconFields(datakit::NvlIconPng(48, 0xE0B030)));
    Frame();
    ASSERT_TRUE(Until([&] { return trophies->IsLoadingStarted() && trophies->GetPendingRequest() == 0; }));
    Frame();
    Pixel const redIcon{0xCC, 0x20, 0x20}, greenIcon{0x20, 0xB0, 0x40};
    EXPECT_GT(Near(100, 45, 25, 25, redIcon, 60), 100) << "the first game's icon on the centre page";
    trophies->HandleEvent({true, nuvelo::_event::kPressed, 240, 100});
    trophies->HandleEvent({false, nuvelo::_event::kHeld, 170, 100});
    trophies->HandleEvent({false, nuvelo::_event::kReleased, 170, 100});
    EXPECT_EQ(trophies->GetCurrentGame(), 1);
    for (int i = 0; i < 30; ++i) Frame();
    ShotLandscape("scenario_trophies");
    EXPECT_GT(Near(100, 45, 25, 25, greenIcon, 60), 100) << "the second game's icon on the centre page";
    trophies->OnMenuItemClicked(0);
    ASSERT_TRUE(Until([&] { return m_nuvelo->GetCurState() == menu; }));

    // A game invitation: accepted, the overlay logs out and ends with the game's request.
    char game[] = "-gameinv-peer";
    std::unique_ptr<nuvelo::SkarnChatRoom> peerGame(peer->CreateChatRoom(game, peerNick));
    ASSERT_TRUE(Until([&] { return peerEvents.Has("room-presence -gameinv-peer@conference.localhost|peer|1"); }));
    char play[] = "play";
    // Declined first: the popup goes and the menu is back on top.
    peerGame->Invite(invitee, play, peerNick);
    ASSERT_TRUE(Until([&] { return m_nuvelo->GetCurState()->State() == NuveloState::kChatInvitation; }));
    static_cast<NuveloStateChatInvitation*>(m_nuvelo->GetCurState())->OnMenuItemClicked(CNuveloMessageBox::kConfirmDecline);
    ASSERT_TRUE(Until([&] { return s_debugText.find("Refuse invitation!") != std::string::npos; }));
    Frame();
    EXPECT_EQ(m_nuvelo->GetCurState(), menu);
    peerGame->Invite(invitee, play, peerNick);
    ASSERT_TRUE(Until([&] { return m_nuvelo->GetCurState()->State() == NuveloState::kChatInvitation; }));
    popup = static_cast<NuveloStateChatInvitation*>(m_nuvelo->GetCurState());
    char title[64];
    popup->GetTitle(title, sizeof title);
    EXPECT_STREQ(title, "s1891");
    Script(17, "");
    popup->OnMenuItemClicked(CNuveloMessageBox::kConfirmAccept);
    bool ended = false;
    for (int i = 0; i < 5000 && !ended; ++i) {
        ended = m_nuvelo->Update() == 1;
        usleep(2000);
    }
    EXPECT_TRUE(ended);
    EXPECT_EQ(s_started, std::vector<std::string>{"2 peer"});
    for (auto* r : {peerRoom.get(), peerSecond.get(), peerGame.get()}) r->Leave();
}
