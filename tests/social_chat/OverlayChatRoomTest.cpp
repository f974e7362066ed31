// The overlay chat's one-to-one sessions and rooms against prosody, with a raw client as the
// far side where the overlay itself sends nothing.
#include <gloox/mucroom.h>

#include <memory>

#include "social/Online/NuveloChatRoom.h"
#include "social/Online/NuveloChatSession.h"
#include "tests/social_chat/OverlayChatSupport.h"

namespace {
bool Holds(std::vector<std::string> const& lines, std::string const& piece) {
    for (auto const& line : lines) {
        if (line.find(piece) != std::string::npos) return true;
    }
    return false;
}
int IndexOf(std::vector<std::string> const& lines, std::string const& piece) {
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].find(piece) != std::string::npos) return static_cast<int>(i);
    }
    return -1;
}
}

TEST_F(OverlayChatTest, OneToOneSessions) {
    OverlayChat one;
    ASSERT_TRUE(LoginAndWait(one, "playerone"));
    OverlayRawPeer peer("rawpeer");
    ASSERT_TRUE(peer.Connect());
    ASSERT_TRUE(Pump({&one.chat}, [&] { return peer.connected(); }, {&peer}));

    // The first send opens a session to the partner's resource "spark", quietly.
    char peerName[] = "rawpeer", first[] = "first";
    one.chat.SendChatMessage(peerName, first);
    ASSERT_TRUE(Pump({&one.chat}, [&] { return Holds(peer.raw, "<body>first</body>"); }, {&peer}));
    EXPECT_TRUE(Holds(peer.raw, "to='rawpeer@localhost/spark'"));
    EXPECT_EQ(one.events.Count("session "), 0);
    // The composing state goes out before the text.
    int state = IndexOf(peer.raw, "composing");
    ASSERT_GE(state, 0) << testing::PrintToString(peer.raw);
    EXPECT_LT(state, IndexOf(peer.raw, "<body>first</body>"));

    // The peer answers from its own resource: a new session that replaces the recorded one
    // under the same key, silently; the message arrives under the bare address.
    gloox::Message answer(gloox::Message::Chat, gloox::JID("playerone@localhost/SkarnChat"), "answer");
    peer.client().send(answer);
    ASSERT_TRUE(Pump({&one.chat}, [&] { return one.events.Has("message rawpeer@localhost|answer"); }, {&peer}));
    EXPECT_EQ(one.events.Count("session "), 0);
    EXPECT_EQ(one.chat.GetSessionHandler()->GetSessionCount(), 1);
    EXPECT_EQ(one.chat.GetSessionHandler()->FindSession("rawpeer@localhost")->target().resource(), "raw");

    // A partner without a record: the session first, then the message. The peer asks for
    // message events, which the next send raises before the chat state and the text.
    OverlayChat two;
    ASSERT_TRUE(LoginAndWait(two, "playertwo"));
    OverlayRawPeer asker("playerthree");
    ASSERT_TRUE(asker.Connect());
    ASSERT_TRUE(Pump({&two.chat}, [&] { return asker.connected(); }, {&asker}));
    gloox::Tag* ask = new gloox::Tag("message");
    ask->addAttribute("to", "playertwo@localhost/SkarnChat");
    ask->addAttribute("type", "chat");
    ask->addAttribute("id", "ask1");
    new gloox::Tag(ask, "body", "ping");
    gloox::Tag* x = new gloox::Tag(ask, "x");
    x->setXmlns("jabber:x:event");
    new gloox::Tag(x, "displayed");
    new gloox::Tag(x, "composing");
    new gloox::Tag(ask, "active", "xmlns", "http://jabber.org/protocol/chatstates");
    asker.client().send(ask);
    ASSERT_TRUE(Pump({&two.chat}, [&] { return two.events.Has("message playerthree@localhost|ping"); }, {&asker}));
    EXPECT_EQ(two.events.events[two.events.events.size() - 2], "session playerthree@localhost");
    char askerName[] = "playerthree", pong[] = "pong";
    two.chat.SendChatMessage(askerName, pong);
    ASSERT_TRUE(Pump({&two.chat}, [&] { return Holds(asker.raw, "<body>pong</body>"); }, {&asker}));
    int displayed = IndexOf(asker.raw, "<displayed");
    int composing = IndexOf(asker.raw, "<composing");
    int chatState = IndexOf(asker.raw, "http://jabber.org/protocol/chatstates");
    int body = IndexOf(asker.raw, "<body>pong</body>");
    EXPECT_GE(displayed, 0);
    EXPECT_GE(composing, 0);
    EXPECT_GE(chatState, 0);
    EXPECT_LT(std::max(displayed, std::max(composing, chatState)), body) << testing::PrintToString(asker.raw);
}

TEST_F(OverlayChatTest, RoomsInvitationsAndPresences) {
    OverlayChat one, two;
    ASSERT_TRUE(LoginAndWait(one, "playerone"));
    ASSERT_TRUE(LoginAndWait(two, "playertwo"));
    OverlayRawPeer peer("rawpeer");
    ASSERT_TRUE(peer.Connect());
    std::vector<nuvelo::SkarnChat*> chats = {&one.chat, &two.chat};
    ASSERT_TRUE(Pump(chats, [&] { return peer.connected(); }, {&peer}));
    const std::string kRoom = "room@conference.localhost";

    // "ROOM" joins the lower-cased room, made at once as an instant room; the nick keeps case.
    char upper[] = "ROOM", nickOne[] = "One";
    std::unique_ptr<nuvelo::SkarnChatRoom> room(one.chat.CreateChatRoom(upper, nickOne));
    ASSERT_NE(room, nullptr);
    EXPECT_STREQ(room->GetJid(), kRoom.c_str());
    EXPECT_STREQ(room->GetName(), "room");
    ASSERT_TRUE(Pump(chats, [&] { return one.events.Has("room-presence " + kRoom + "|One|1"); }, {&peer}));
    char before[] = "said before";
    room->SendChatMessage(before);
    Settle(chats, {&peer}, 200);

    // Invitations: the name counts only when it is the inviter's own in other case.
    struct {
        const char* name;
        const char* shown;
    } const names[] = {{"ONE", "ONE"}, {"Mallory", "One"}, {"", "One"}};
    char userTwo[] = "playertwo", reason[] = "Join us";
    for (auto const& n : names) {
        two.events.Clear();
        std::string name = n.name;
        room->Invite(userTwo, reason, &name[0]);
        ASSERT_TRUE(Pump(chats, [&] { return two.events.Count("invitation ") == 1; }, {&peer})) << n.name;
        std::string line = two.events.First("invitation ");
        EXPECT_EQ(line.substr(0, line.find('|')), "invitation " + kRoom);
        EXPECT_EQ(line.substr(line.rfind('|') + 1), n.shown) << line;
        EXPECT_NE(line.find("|Join us||"), std::string::npos) << line;
    }
    // The raw peer sees no name element when the name is empty.
    char userRaw[] = "rawpeer", empty[] = "";
    room->Invite(userRaw, empty, empty);
    ASSERT_TRUE(Pump(chats, [&] { return Holds(peer.raw, "invite"); }, {&peer}));
    EXPECT_FALSE(Holds(peer.raw, "invitorName"));

    // A decline never joins the room; it reaches the inviter's room, and no overlay observer.
    one.events.Clear();
    char roomText[] = "Room@Conference.localhost", inviter[] = "playerone@localhost", nickTwo[] = "Two";
    EXPECT_EQ(two.chat.RejectRoomInvitation(roomText, inviter, nickTwo), 1);
    ASSERT_TRUE(Pump(chats, [&] { return s_debugText.find("handleMUCInviteDecline Invitee playertwo@localhost") !=
                                         std::string::npos; }, {&peer}));
    Settle(chats, {&peer}, 300);
    EXPECT_EQ(one.events.Count("room-presence "), 0);
    EXPECT_EQ(one.events.Count("decline "), 0);

    // Joining: the history arrives as a room message; presences reach the other side.
    std::unique_ptr<nuvelo::SkarnChatRoom> joined(two.chat.AcceptRoomInvitation(roomText, nickTwo));
    ASSERT_NE(joined, nullptr);
    EXPECT_STREQ(joined->GetJid(), kRoom.c_str());
    ASSERT_TRUE(Pump(chats, [&] { return two.events.Has("room-message " + kRoom + "|One|said before"); }, {&peer}));
    ASSERT_TRUE(Pump(chats, [&] { return one.events.Has("room-presence " + kRoom + "|Two|1"); }, {&peer}));
    gloox::MUCRoom rawRoom(&peer.client(), gloox::JID(kRoom + "/Raw"), nullptr, nullptr);
    rawRoom.join();
    ASSERT_TRUE(Pump(chats, [&] { return one.events.Has("room-presence " + kRoom + "|Raw|1"); }, {&peer}));
    struct {
        gloox::Presence::PresenceType type;
        int code;
    } const presences[] = {{gloox::Presence::Away, 3}, {gloox::Presence::XA, 3}, {gloox::Presence::DND, 4}};
    for (auto const& p : presences) {
        one.events.Clear();
        rawRoom.setPresence(p.type);
        ASSERT_TRUE(Pump(chats, [&] { return one.events.Count("room-presence ") > 0; }, {&peer}));
        EXPECT_EQ(one.events.events[0], "room-presence " + kRoom + "|Raw|" + std::to_string(p.code));
    }
    one.events.Clear();
    rawRoom.leave();
    ASSERT_TRUE(Pump(chats, [&] { return one.events.Count("room-presence ") > 0; }, {&peer}));
    EXPECT_EQ(one.events.events[0], "room-presence " + kRoom + "|Raw|5");

    // Two rooms on the service: two found.
    char second[] = "second";
    std::unique_ptr<nuvelo::SkarnChatRoom> other(one.chat.CreateChatRoom(second, nickOne));
    ASSERT_TRUE(Pump(chats, [&] { return one.events.Has("room-presence second@conference.localhost|One|1"); },
                     {&peer}));
    one.events.Clear();
    one.chat.ListChatRoom();
    ASSERT_TRUE(Pump(chats, [&] { return one.events.Count("found ") >= 2; }, {&peer}));
    EXPECT_EQ(one.events.Count("found "), 2);
    EXPECT_TRUE(Holds(one.events.events, "found " + kRoom));

    // Leaving after the logout sends nothing and the room is deleted without the client.
    one.chat.Logout();
    room->Leave();
    room.reset();
    other.reset();
    joined->Leave();
    joined.reset();
}

// A join the service refuses (here the nick is taken) reaches the room observer with the
// stanza error, so the chat screen can say so instead of waiting for a presence.
TEST_F(OverlayChatTest, RefusedJoinIsReported) {
    OverlayChat one, two;
    ASSERT_TRUE(LoginAndWait(one, "playerone"));
    ASSERT_TRUE(LoginAndWait(two, "playertwo"));
    std::vector<nuvelo::SkarnChat*> chats = {&one.chat, &two.chat};
    char name[] = "taken", nick[] = "Same";
    std::unique_ptr<nuvelo::SkarnChatRoom> first(one.chat.CreateChatRoom(name, nick));
    ASSERT_TRUE(Pump(chats, [&] { return one.events.Has("room-presence taken@conference.localhost|Same|1"); }));
    std::unique_ptr<nuvelo::SkarnChatRoom> second(two.chat.CreateChatRoom(name, nick));
    ASSERT_TRUE(Pump(chats, [&] { return two.events.Count("room-error ") > 0; }));
    EXPECT_EQ(two.events.First("room-error "),
              "room-error taken@conference.localhost|" + std::to_string(static_cast<int>(gloox::StanzaErrorConflict)));
    EXPECT_EQ(two.events.Count("room-presence "), 0);
    EXPECT_EQ(one.events.Count("room-error "), 0);
}

TEST(OverlayChatRoomTables, ParticipantsAndRoomList) {
    // Rooms made without a client: the tables only (the chat refuses rooms without one, so a
    // test-only chat object with no client is given its room directly).
    nuvelo::SkarnChat chat;
    std::unique_ptr<nuvelo::SkarnChatRoom> room(new nuvelo::SkarnChatRoom(&chat, "r@c", "r", "me"));
    struct {
        const char* nick;
        int code;
        int count;
        int presenceOfA;
    } const table[] = {
        {"A", 3, 0, -1},  // away first: not listed
        {"A", 1, 1, 1},   // listed
        {"A", 3, 1, 3},   // away: kept in place
        {"B", 1, 2, 3},
        {"A", 5, 1, -1},  // left: removed
        {"A", 1, 2, 1},   // back: at the end
        {"A", 0, 2, 1},   // unknown code: nothing
    };
    for (auto const& row : table) {
        room->OnParticipantPresence(row.nick, row.code);
        EXPECT_EQ(room->GetParticipantCount(), row.count) << row.nick << row.code;
        nuvelo::_SkarnChatRoomParticipant* a = room->FindParticipant("A");
        EXPECT_EQ(a != nullptr ? a->presence : -1, row.presenceOfA) << row.nick << row.code;
    }
    EXPECT_STREQ(room->GetParticipant(1)->nick, "A");
    EXPECT_EQ(room->GetParticipant(2), nullptr);
    EXPECT_EQ(room->GetParticipant(-1), nullptr);
    EXPECT_EQ(room->RemoveParticipant("nobody"), 0);
    room->Leave();

    nuvelo::SkarnChatRoomList list;
    auto make = [&](const char* name) {
        nuvelo::SkarnChatRoom* made = new nuvelo::SkarnChatRoom(&chat, name, name, "me");
        made->Leave();
        return made;
    };
    nuvelo::SkarnChatRoom* b = make("b");
    nuvelo::SkarnChatRoom* upperA = make("A");
    nuvelo::SkarnChatRoom* c = make("c");
    list.Add("b", b);
    list.Add("c", c);
    list.Add("A", upperA);
    EXPECT_EQ(list.Get(0), upperA);   // byte order: capitals first
    EXPECT_EQ(list.Get(3), nullptr);
    nuvelo::SkarnChatRoom* replaced = make("b2");
    list.Add("b", replaced);          // the earlier room stays with its holder
    EXPECT_EQ(list.Find("b"), replaced);
    delete b;
    EXPECT_EQ(list.Remove("missing"), nullptr);
    EXPECT_EQ(list.Count(), 3);
    EXPECT_EQ(list.Remove("c"), upperA);   // the last key: the first room
    EXPECT_EQ(list.Remove("A"), replaced);
    EXPECT_EQ(list.Remove("b"), nullptr);  // the only room
    EXPECT_EQ(list.Count(), 0);
}

TEST(OverlayChatInviter, DisplayNameRule) {
    struct {
        const char* room;
        const char* inviter;
        const char* name;
        const char* shown;
    } const cases[] = {
        {"r@c", "r@c/Nick", "nick", "nick"},        // the room's occupant: the nick, any case
        {"r@c", "r@c/Nick", "Other", "Nick"},
        {"r@c", "alice@d/res", "ALICE", "ALICE"},   // a real address: its local part
        {"r@c", "alice@d/res", "", "alice"},
        {"r@c", "alice@d/res", "Nick", "alice"},
    };
    for (auto const& c : cases) {
        EXPECT_EQ(nuvelo::SkarnChat::InviterDisplayName(c.room, c.inviter, c.name), c.shown) << c.inviter << c.name;
    }
}
