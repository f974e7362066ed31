// Chat rooms against prosody's room service: joining, invitations with the inviter's name,
// messages, presences, declines, room lists and room information, leaving without a
// connection.
#include <gloox/mucroom.h>

#include <memory>

#include "Online/SkarnChatRoom.h"
#include "tests/chat/ChatSupport.h"

namespace {
const char* const kRoom = "lobby@conference.localhost";

std::string Field(std::string const& line, int index) {
    return SplitFields(line.substr(line.find(' ') + 1))[static_cast<size_t>(index)];
}

std::string Find(ChatRecorder const& recorder, std::string const& prefix) {
    for (std::string const& e : recorder.events) {
        if (e.compare(0, prefix.size(), prefix) == 0) {
            return e;
        }
    }
    return "";
}
}

TEST_F(ChatTest, RoomsInvitationsPresencesAndInformation) {
    ChatUser one, two;
    ASSERT_TRUE(LoginAndWait(one, "playerone"));
    ASSERT_TRUE(LoginAndWait(two, "playertwo"));
    RawPeer raw("rawpeer");
    ASSERT_TRUE(raw.Connect());
    ASSERT_TRUE(Pump({&one.chat, &two.chat}, [&] { return raw.connected(); }, {&raw}));
    std::vector<SkarnChat*> chats = {&one.chat, &two.chat};

    // "Lobby" is created lower-cased at the room domain; events name it by its bare JID.
    char lobby[] = "Lobby", nickOne[] = "One";
    std::unique_ptr<SkarnChatRoom> room(one.chat.CreateChatRoom(lobby, nickOne));
    ASSERT_NE(room, nullptr);
    EXPECT_STREQ(room->GetRoomJid(), kRoom);
    ASSERT_TRUE(Pump(chats, [&] {
        return one.events.Has(std::string("room-presence ") + kRoom + "|One|1") &&
               one.events.Has(std::string("config ") + kRoom + "|1");
    }, {&raw}));

    // An invitation carries the reason and the inviter's name; the inviter is reported as
    // the room relays it.
    char userTwo[] = "playertwo", reason[] = "Join my match", userRaw[] = "rawpeer", empty[] = "";
    EXPECT_EQ(room->Invite(userTwo, reason, "Player One"), 1);
    ASSERT_TRUE(Pump(chats, [&] { return two.events.Count("invitation ") == 1; }, {&raw}));
    std::string invitation = Find(two.events, "invitation ");
    EXPECT_EQ(Field(invitation, 0), kRoom);
    std::string inviter = Field(invitation, 1);
    EXPECT_FALSE(inviter.empty());
    EXPECT_EQ(Field(invitation, 2), "Join my match");
    EXPECT_EQ(Field(invitation, 3), "");
    EXPECT_EQ(Field(invitation, 4), "Player One");
    RecordProperty("relayed_inviter", inviter);

    // Empty name and reason: neither element is sent.
    EXPECT_EQ(room->Invite(userRaw, empty, ""), 1);
    ASSERT_TRUE(Pump(chats, [&] { return !raw.raw.empty(); }, {&raw}));
    EXPECT_NE(raw.raw[0].find("invite"), std::string::npos) << raw.raw[0];
    EXPECT_EQ(raw.raw[0].find("invitorName"), std::string::npos) << raw.raw[0];
    EXPECT_EQ(raw.raw[0].find("<reason"), std::string::npos) << raw.raw[0];

    // A crafted invitation without reason or name: empty texts, and no session opened.
    gloox::Tag* crafted = new gloox::Tag("message");
    crafted->addAttribute("to", "playertwo@localhost/SkarnChat");
    gloox::Tag* x = new gloox::Tag(crafted, "x");
    x->setXmlns(gloox::XMLNS_MUC_USER);
    new gloox::Tag(x, "invite", "from", "rawpeer@localhost/raw");
    raw.client().send(crafted);
    ASSERT_TRUE(Pump(chats, [&] { return two.events.Count("invitation ") == 2; }, {&raw}));
    EXPECT_EQ(two.events.events.back(), "invitation rawpeer@localhost/raw|rawpeer@localhost/raw|||");
    EXPECT_EQ(two.events.Count("session "), 0);

    // playertwo joins; a room message and presences reach playerone.
    char roomText[] = "lobby@conference.localhost", nickTwo[] = "Two";
    std::unique_ptr<SkarnChatRoom> joined(two.chat.AcceptRoomInvitation(roomText, nickTwo));
    ASSERT_NE(joined, nullptr);
    ASSERT_TRUE(Pump(chats, [&] { return one.events.Has(std::string("room-presence ") + kRoom + "|Two|1"); }, {&raw}));
    char hello[] = "hello room";
    joined->SendChatMessage(hello);
    ASSERT_TRUE(Pump(chats, [&] { return one.events.Has(std::string("room-message ") + kRoom + "|Two|hello room"); },
                     {&raw}));

    gloox::MUCRoom rawRoom(&raw.client(), gloox::JID(std::string(kRoom) + "/Raw"), nullptr, nullptr);
    rawRoom.join();
    ASSERT_TRUE(Pump(chats, [&] { return one.events.Has(std::string("room-presence ") + kRoom + "|Raw|1"); }, {&raw}));
    struct {
        gloox::Presence::PresenceType type;
        int code;
    } const presences[] = {{gloox::Presence::Away, 3}, {gloox::Presence::XA, 3}, {gloox::Presence::DND, 4}};
    for (auto const& p : presences) {
        one.events.Clear();
        rawRoom.setPresence(p.type);
        ASSERT_TRUE(Pump(chats, [&] { return one.events.Count("room-presence ") > 0; }, {&raw}));
        EXPECT_EQ(one.events.events[0], std::string("room-presence ") + kRoom + "|Raw|" + std::to_string(p.code));
    }

    // Room information from the service.
    room->GetRoomInfo();
    ASSERT_TRUE(Pump(chats, [&] { return room->GetInfoFinish() && room->GetDescribe() != nullptr; }, {&raw}));
    EXPECT_EQ(room->GetOccupants(), 3);
    RecordProperty("room_subject_kept", room->GetTopic() != nullptr ? "yes" : "no");

    one.events.Clear();
    rawRoom.leave();
    ASSERT_TRUE(Pump(chats, [&] { return one.events.Count("room-presence ") > 0; }, {&raw}));
    EXPECT_EQ(one.events.events[0], std::string("room-presence ") + kRoom + "|Raw|5");

    // The room list of the room service.
    one.chat.ListChatRoom();
    ASSERT_TRUE(Pump(chats, [&] { return one.events.Count("found ") > 0; }, {&raw}));
    EXPECT_EQ(Field(Find(one.events, "found "), 0), kRoom);

    // A decline reaches the inviter.
    char inviterText[] = "playerone@localhost";
    EXPECT_EQ(two.chat.RejectRoomInvitation(roomText, inviterText, nickTwo), 1);
    ASSERT_TRUE(Pump(chats, [&] { return one.events.Count("decline ") > 0; }, {&raw}));
    EXPECT_EQ(Find(one.events, "decline ").rfind(std::string("decline ") + kRoom + "|playertwo@localhost", 0), 0u);
    // Named by its place in a room, as the server relays an invitation's sender, the inviter
    // gets the decline through the room.
    char hall[] = "Hall", nickLower[] = "one", hallText[] = "hall@conference.localhost",
         occupantText[] = "hall@conference.localhost/one";
    std::unique_ptr<SkarnChatRoom> hallRoom(one.chat.CreateChatRoom(hall, nickLower));
    ASSERT_NE(hallRoom, nullptr);
    ASSERT_TRUE(Pump(chats, [&] { return one.events.Has("room-presence hall@conference.localhost|one|1"); }, {&raw}));
    one.events.Clear();
    EXPECT_EQ(two.chat.RejectRoomInvitation(hallText, occupantText, nickTwo), 1);
    ASSERT_TRUE(Pump(chats, [&] { return one.events.Count("decline ") > 0; }, {&raw}));
    EXPECT_EQ(Find(one.events, "decline ").rfind("decline hall@conference.localhost|playertwo@localhost", 0), 0u);

    // The participant table, fed by the owner.
    struct {
        const char* nick;
        int code;
        int count;
        int presenceOfA;
    } const table[] = {
        {"A", 3, 0, -1},   // not listed: nothing
        {"A", 1, 1, 1},    // listed
        {"A", 4, 1, 4},    // updated
        {"A", 1, 1, 1},    // again: updated, not a second entry
        {"B", 5, 1, 1},    // not listed: nothing
        {"A", 5, 0, -1},   // removed
    };
    for (auto const& row : table) {
        room->OnParticipantPresence(row.nick, row.code);
        EXPECT_EQ(room->GetParticipantCount(), row.count) << row.nick << row.code;
        SkarnChatRoomParticipant* a = room->FindParticipant("A");
        EXPECT_EQ(a != nullptr ? a->presence : -1, row.presenceOfA);
    }
    room->OnParticipantPresence("C", 1);
    EXPECT_EQ(room->GetParticipant(-1), nullptr);
    EXPECT_EQ(room->GetParticipant(1), nullptr);
    EXPECT_STREQ(room->GetParticipant(0)->name, "C");

    // A second login of playertwo drops the first: leaving then sends nothing and the room
    // is deleted after the logout without touching the client.
    ChatUser twoAgain;
    ASSERT_TRUE(LoginAndWait(twoAgain, "playertwo"));
    ASSERT_TRUE(Pump(chats, [&] { return !two.chat.IsConnected(); }, {&raw}));
    joined->Leave();
    two.chat.Logout();
    joined.reset();
    // Logout detaches a live room; deleting it afterwards touches nothing.
    one.chat.Logout();
    room.reset();
    twoAgain.chat.Logout();
}

TEST_F(ChatTest, NothingBeforeLoginOrAfterLogout) {
    ChatUser user;
    char name[] = "lobby", nick[] = "One", peer[] = "playertwo", text[] = "hi";
    for (int pass = 0; pass < 2; ++pass) {
        EXPECT_EQ(user.chat.CreateChatRoom(name, nick), nullptr);
        EXPECT_EQ(user.chat.AcceptRoomInvitation(name, nick), nullptr);
        EXPECT_EQ(user.chat.SendChatMessage(peer, text), 0);
        EXPECT_FALSE(user.chat.IsConnected());
        user.chat.Update();
        if (pass == 0) {
            ASSERT_TRUE(LoginAndWait(user, "playerthree"));
            user.chat.Logout();
        }
    }
    EXPECT_TRUE(user.events.Has("connected"));
}
