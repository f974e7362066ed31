// One-to-one sessions against prosody, and what the debug output must not hold.
#include <gloox/chatstate.h>
#include <gloox/client.h>
#include <gloox/messagesession.h>

#include "Online/SkarnChatRoom.h"
#include "Online/SkarnChatSession.h"
#include "tests/chat/ChatSupport.h"

// ChatUser and RawPeer clients only make progress while Pump or Settle runs, so each step that
// depends on network traffic is followed by a wait on the state it should bring about, not by an
// immediate check.
TEST_F(ChatTest, SessionsOpenReuseAndReplace) {
    ChatUser one;
    ASSERT_TRUE(LoginAndWait(one, "playerone"));
    RawPeer spark("rawpeer", "spark");
    ASSERT_TRUE(spark.Connect());
    ASSERT_TRUE(Pump({&one.chat}, [&] { return spark.connected(); }, {&spark}));

    // The first send opens rawpeer@localhost/spark with subject Skarn; the second reuses it.
    char peer[] = "rawpeer", first[] = "first", second[] = "second";
    EXPECT_EQ(one.chat.SendChatMessage(peer, first), 1);
    // The lookup goes by the bare address, while the session found has the peer's resource in its
    // target. Both forms therefore lead to the one conversation.
    gloox::MessageSession* opened = one.chat.GetSessionHandler()->FindSession("rawpeer@localhost");
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->target().full(), "rawpeer@localhost/spark");
    EXPECT_EQ(one.chat.SendChatMessage(peer, second), 1);
    // Comparing pointers shows that the second send kept the very same session object and did not
    // open an equal one.
    EXPECT_EQ(one.chat.GetSessionHandler()->FindSession("rawpeer@localhost"), opened);
    // Gives the raw XML of the first stanza whose whole body is the given text, or an empty string
    // while there is none. That lets it serve as the wait condition and as the source for the
    // subject checks. Searching with the body tags keeps a longer text from matching.
    auto received = [&](std::string const& body) {
        for (std::string const& xml : spark.raw) {
            if (xml.find("<body>" + body + "</body>") != std::string::npos) {
                return xml;
            }
        }
        return std::string();
    };
    // Waiting for the second message is enough: both go over one stream to the same receiver, and
    // XMPP keeps that order, so the first has come in by then.
    ASSERT_TRUE(Pump({&one.chat}, [&] { return !received("second").empty(); }, {&spark}));
    EXPECT_NE(received("first").find("<subject>Skarn</subject>"), std::string::npos);
    EXPECT_NE(received("second").find("<subject>Skarn</subject>"), std::string::npos);
    // A session opened by the user's own send raises no session event; further down, a peer who
    // starts one does raise it.
    EXPECT_EQ(one.events.Count("session "), 0);

    // A case-different user name is another record.
    char upper[] = "RawPeer";
    one.chat.SendChatMessage(upper, first);
    EXPECT_EQ(one.chat.GetSessionHandler()->GetSessionCount(), 2);

    // A peer who starts: OnChatSession(bare) then OnChatMessage(bare, body); a chat state alone
    // gives no message.
    ChatUser two;
    ASSERT_TRUE(LoginAndWait(two, "playertwo"));
    RawPeer other("playerthree", "phone");
    ASSERT_TRUE(other.Connect());
    ASSERT_TRUE(Pump({&two.chat}, [&] { return other.connected(); }, {&other}));
    gloox::Message hello(gloox::Message::Chat, gloox::JID("playertwo@localhost/SkarnChat"), "hello two");
    other.client().send(hello);
    ASSERT_TRUE(Pump({&two.chat}, [&] { return two.events.Count("message ") == 1; }, {&other}));
    std::vector<std::string> talk;
    // Other events, such as "connected", are recorded in the same list, so only the two kinds of
    // interest are copied. Calling rfind with position 0 is a starts-with test. Comparing the
    // whole list then checks the order and that nothing came twice.
    for (std::string const& e : two.events.events) {
        if (e.rfind("session ", 0) == 0 || e.rfind("message ", 0) == 0) {
            talk.push_back(e);
        }
    }
    EXPECT_EQ(talk, (std::vector<std::string>{"session playerthree@localhost", "message playerthree@localhost|hello two"}));
    gloox::Message stateOnly(gloox::Message::Chat, gloox::JID("playertwo@localhost/SkarnChat"));
    // The stanza becomes the owner of the extension and deletes it, so there is no delete here.
    stateOnly.addExtension(new gloox::ChatState(gloox::ChatStateComposing));
    other.client().send(stateOnly);
    // The expected result is that nothing happens, which no condition can wait for. The clients
    // simply run for 300 ms, and the count must still be 1.
    Settle({&two.chat}, {&other}, 300);
    EXPECT_EQ(two.events.Count("message "), 1);

    // A new thread from the known peer: the session is replaced silently.
    gloox::MessageSession* before = two.chat.GetSessionHandler()->FindSession("playerthree@localhost");
    gloox::Message threaded(gloox::Message::Chat, gloox::JID("playertwo@localhost/SkarnChat"), "new thread",
                            gloox::EmptyString, "thread-2");
    (void)before;
    other.client().send(threaded);
    ASSERT_TRUE(Pump({&two.chat}, [&] { return two.events.Count("message ") == 2; }, {&other}));
    // The second message arrived, yet the session event count stays at 1 and there is still one
    // record: the new thread took the old session's place instead of adding to it.
    EXPECT_EQ(two.events.Count("session "), 1);
    EXPECT_EQ(two.chat.GetSessionHandler()->GetSessionCount(), 1);
    one.chat.Logout();
    two.chat.Logout();
}

TEST_F(ChatTest, RefusedNamesAndQuietDebugOutput) {
    ChatUser one, two;
    // Names with '@' or '/', empty or too long are refused before anything is sent.
    std::string const bad[] = {"", "a@b", "a/b", "@", "/", std::string(64, 'a')};
    // The loop copies each name because the calls take a writable char pointer. For the empty
    // string &name[0] is still valid and points at the terminating zero.
    for (std::string name : bad) {
        std::string password = "x";
        EXPECT_FALSE(one.chat.Login(&name[0], &password[0])) << name;
    }
    ASSERT_TRUE(LoginAndWait(one, "playerone"));
    ASSERT_TRUE(LoginAndWait(two, "playertwo"));
    char nick[] = "One", text[] = "x";
    // The same names are tried again while logged in, so a missing connection cannot be the reason
    // for these refusals.
    for (std::string name : bad) {
        EXPECT_EQ(one.chat.CreateChatRoom(&name[0], nick), nullptr) << name;
        EXPECT_EQ(one.chat.SendChatMessage(&name[0], text), 0) << name;
    }
    // This call takes a full room address, so a single '@' is no fault in itself. The three cases
    // are a slash, a second '@' and an empty part before the '@'.
    for (std::string room : {"a/b@conference.localhost", "a@b@conference.localhost", "@conference.localhost"}) {
        EXPECT_EQ(one.chat.AcceptRoomInvitation(&room[0], nick), nullptr) << room;
    }

    // A run with a room password, messages and invitation texts: none of them in the output.
    char roomName[] = "secretroom";
    std::unique_ptr<SkarnChatRoom> room(one.chat.CreateChatRoom(roomName, nick));
    ASSERT_NE(room, nullptr);
    ASSERT_TRUE(Pump({&one.chat, &two.chat}, [&] { return one.events.Count("config ") > 0; }));
    for (std::string name : bad) {
        char reason[] = "r";
        EXPECT_EQ(room->Invite(&name[0], reason, "n"), 0) << name;
    }
    char peer[] = "playertwo", body[] = "TopSecretBody", reason[] = "TopSecretReason";
    one.chat.SendChatMessage(peer, body);
    room->Invite(peer, reason, "TopSecretInviter");
    char roomText[] = "secretroom@conference.localhost";
    // Built by hand because Invite has no parameter for a password. Child tags made with a parent
    // belong to it, and send takes over the whole tree, so nothing is deleted here.
    gloox::Tag* withPassword = new gloox::Tag("message");
    withPassword->addAttribute("to", "playertwo@localhost/SkarnChat");
    gloox::Tag* x = new gloox::Tag(withPassword, "x");
    x->setXmlns(gloox::XMLNS_MUC_USER);
    new gloox::Tag(x, "invite", "from", "playerone@localhost");
    new gloox::Tag(x, "password", "TopSecretPassword");
    new gloox::Tag(withPassword, "body", "TopSecretInvitationBody");
    one.chat.GetClient()->send(withPassword);
    ASSERT_TRUE(Pump({&one.chat, &two.chat}, [&] {
        // One message comes from SendChatMessage; the two invitations come from Invite and from
        // the hand-built stanza. That stanza has a body too, but it must not count as a message.
        return two.events.Count("message ") == 1 && two.events.Count("invitation ") == 2;
    }));
    (void)roomText;
    // The five private texts share the prefix TopSecret, so one search covers them all. The other
    // two are the login passwords that LoginAndWait forms from name and "-pw". The search runs
    // after the wait, so output from both sending and receiving is included.
    for (char const* secret : {"TopSecret", "playerone-pw", "playertwo-pw"}) {
        EXPECT_EQ(s_debugText.find(secret), std::string::npos) << secret;
    }
    // The room object is owned here and goes before the chat it was created from logs out.
    room.reset();
    one.chat.Logout();
    two.chat.Logout();
}
