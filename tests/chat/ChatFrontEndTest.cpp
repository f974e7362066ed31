// The chat front end against prosody: login, roster, presence, buddy requests, keep-alive,
// disconnect details, TLS.
#include <gloox/rostermanager.h>

#include "Online/Porting.h"
#include "platform/Clock.h"
#include "tests/chat/ChatSupport.h"
#include "tests/support/PlainXmppServer.h"

namespace {
int KeepAlives(std::string const& text) {
    int count = 0;
    for (size_t at = text.find("[SkarnChat] keep-alive"); at != std::string::npos;
         at = text.find("[SkarnChat] keep-alive", at + 1)) {
        ++count;
    }
    return count;
}
}

TEST_F(ChatTest, LoginRosterPresenceBuddiesAndKeepAlive) {
    ChatUser one, two;
    // A user name with capitals logs in lower-cased, resource SkarnChat.
    ASSERT_TRUE(one.Login("PlayerOne", "playerone-pw"));
    EXPECT_NE(s_debugText.find("Login Jid is: playerone@localhost/SkarnChat\n"), std::string::npos);
    ASSERT_TRUE(Pump({&one.chat}, [&] { return one.events.Has("connected"); }));
    EXPECT_NE(prosody.LogText().find("Authenticated as playerone@localhost"), std::string::npos);
    ASSERT_TRUE(LoginAndWait(two, "playertwo"));

    // playertwo asks twice (one pending entry, the latest name and group); playerone's own
    // request is then approved by playertwo without OnChatBuddyRequest.
    char oneJid[] = "playerone@localhost", old[] = "Old", newer[] = "Player One", friends[] = "Friends",
         hello[] = "hello";
    two.chat.AddBuddy(oneJid, old, friends, hello);
    two.chat.AddBuddy(oneJid, newer, friends, hello);
    EXPECT_EQ(two.chat.GetPendingBuddyCount(), 1);
    ASSERT_TRUE(Pump({&one.chat, &two.chat}, [&] { return one.events.Has("request playertwo@localhost|hello"); }));
    char twoJid[] = "playertwo@localhost", empty[] = "", squad[] = "Squad";
    one.chat.AddBuddy(twoJid, empty, squad, hello);
    ASSERT_TRUE(Pump({&one.chat, &two.chat}, [&] {
        return two.chat.GetPendingBuddyCount() == 0 && one.events.Has("add playertwo@localhost");
    }));
    EXPECT_EQ(two.events.Count("request "), 0);
    ASSERT_TRUE(Pump({&one.chat, &two.chat}, [&] { return one.events.Has("presence playertwo@localhost||Squad|1"); }));

    // A case-different JID does not match a pending entry.
    ChatUser three;
    ASSERT_TRUE(LoginAndWait(three, "playerthree"));
    char upperThree[] = "PlayerThree@localhost", fromThree[] = "from three";
    one.chat.AddBuddy(upperThree, empty, empty, empty);
    three.chat.AddBuddy(oneJid, empty, empty, fromThree);
    ASSERT_TRUE(
        Pump({&one.chat, &three.chat}, [&] { return one.events.Has("request playerthree@localhost|from three"); }));
    EXPECT_EQ(one.chat.GetPendingBuddyCount(), 2);   // playertwo's entry stays: no counter-request came

    // A contact in two groups: every presence change twice (available 1, away 3, dnd 4, XA 5,
    // offline 6); the contact playertwo in one group once.
    RawPeer raw("rawpeer");
    ASSERT_TRUE(raw.Connect());
    ASSERT_TRUE(Pump({&one.chat}, [&] { return raw.connected(); }, {&raw}));
    one.chat.GetClient()->rosterManager()->subscribe(gloox::JID("rawpeer@localhost"), "Raw", {"A", "B"}, "");
    Settle({&one.chat}, {&raw}, 300);
    raw.client().rosterManager()->ackSubscriptionRequest(gloox::JID("playerone@localhost"), true);
    ASSERT_TRUE(Pump({&one.chat}, [&] { return one.events.Has("presence rawpeer@localhost|Raw|B|1"); }, {&raw}));
    struct {
        gloox::Presence::PresenceType type;
        const char* code;
    } const cases[] = {{gloox::Presence::Away, "3"}, {gloox::Presence::DND, "4"}, {gloox::Presence::XA, "5"}};
    for (auto const& c : cases) {
        one.events.Clear();
        raw.client().setPresence(c.type, 0);
        ASSERT_TRUE(Pump({&one.chat}, [&] { return one.events.Count("presence ") >= 2; }, {&raw})) << c.code;
        EXPECT_EQ(one.events.events.size(), 2u);
        EXPECT_TRUE(one.events.Has(std::string("presence rawpeer@localhost|Raw|A|") + c.code));
        EXPECT_TRUE(one.events.Has(std::string("presence rawpeer@localhost|Raw|B|") + c.code));
    }
    one.events.Clear();
    raw.client().disconnect();
    ASSERT_TRUE(Pump({&one.chat}, [&] { return one.events.Count("presence ") >= 2; }));
    EXPECT_TRUE(one.events.Has("presence rawpeer@localhost|Raw|A|6"));

    // A later login reports the roster: a nameless item named by its JID, always group "123".
    one.chat.Logout();
    ChatUser again;
    ASSERT_TRUE(again.Login("playerone", "playerone-pw"));
    ASSERT_TRUE(Pump({&again.chat}, [&] { return again.events.Count("roster ") >= 3; }));
    EXPECT_TRUE(again.events.Has("roster playertwo@localhost|playertwo@localhost|123|" + std::to_string(gloox::S10nTo))) ;
    EXPECT_TRUE(again.events.Has("roster rawpeer@localhost|Raw|123|" + std::to_string(gloox::S10nTo)));

    // Keep-alive: one space after more than 180000 ms since login; a one-to-one message
    // restamps.
    int before = KeepAlives(s_debugText);
    Clock::Advance(180000);
    again.chat.Update();
    EXPECT_EQ(KeepAlives(s_debugText), before);
    Clock::Advance(1);
    again.chat.Update();
    again.chat.Update();
    EXPECT_EQ(KeepAlives(s_debugText), before + 1);
    Clock::Advance(100000);
    char user[] = "playertwo", text[] = "hi";
    again.chat.SendChatMessage(user, text);
    Clock::Advance(180000);
    again.chat.Update();
    EXPECT_EQ(KeepAlives(s_debugText), before + 1);
    Clock::Advance(1);
    again.chat.Update();
    EXPECT_EQ(KeepAlives(s_debugText), before + 2);

    // LogoutInMMO reports the user disconnect once before it returns; Logout nothing.
    two.events.Clear();
    two.chat.LogoutInMMO();
    EXPECT_EQ(two.events.events, std::vector<std::string>{"disconnect 17 -1"});
    three.events.Clear();
    three.chat.Logout();
    EXPECT_TRUE(three.events.events.empty());
    again.chat.Logout();
}

TEST_F(ChatTest, LoginFailuresAndCertificates) {
    // Wrong password: authentication failed with its detail.
    ChatUser wrong;
    ASSERT_TRUE(wrong.Login("playerone", "not-the-password"));
    ASSERT_TRUE(Pump({&wrong.chat}, [&] { return wrong.events.Count("disconnect ") > 0; }));
    ASSERT_EQ(wrong.events.Count("disconnect 16 "), 1);
    EXPECT_FALSE(wrong.events.Has("disconnect 16 -1"));
    EXPECT_FALSE(wrong.chat.IsConnected());
    wrong.chat.Logout();

    // A second login of the account ends the first, reported once.
    ChatUser first, second;
    ASSERT_TRUE(LoginAndWait(first, "playerthree"));
    ASSERT_TRUE(LoginAndWait(second, "playerthree"));
    ASSERT_TRUE(Pump({&first.chat, &second.chat}, [&] { return first.events.Count("disconnect ") > 0; }));
    Settle({&first.chat, &second.chat}, {}, 300);
    EXPECT_EQ(first.events.Count("disconnect "), 1) << testing::PrintToString(first.events.events);
    EXPECT_FALSE(first.chat.IsConnected());
    EXPECT_TRUE(second.chat.IsConnected());
    first.chat.Logout();
    second.chat.Logout();

    // No server and no domain: Login false. A closed port: the connect goes on over frames
    // and ends as a refused connection.
    ChatUser nowhere;
    nowhere.chat.SetServer("");
    nowhere.chat.SetDomain("");
    EXPECT_FALSE(nowhere.Login("playerone", "playerone-pw"));
    nowhere.chat.Logout();
    ChatUser closed;
    closed.chat.SetServer("127.0.0.1:1");
    ASSERT_TRUE(closed.Login("playerone", "playerone-pw"));
    ASSERT_TRUE(Pump({&closed.chat}, [&] { return closed.events.Count("disconnect ") > 0; }));
    EXPECT_TRUE(closed.events.Has("disconnect " + std::to_string(gloox::ConnConnectionRefused) + " -1"));
    EXPECT_FALSE(closed.chat.IsConnected());
    closed.chat.Logout();

    // A certificate authority that did not sign the server's certificate, or none of the
    // chat's own (only the system's then): the connection ends before authentication.
    for (std::string const& authority : {prosody.OtherCACert(), std::string()}) {
        WriteOconf({{"PubRoomDomain", "conference.localhost"}, {"ChatCACert", authority}});
        size_t logBefore = prosody.LogText().size();
        ChatUser refused;
        ASSERT_TRUE(refused.Login("playertwo", "playertwo-pw"));
        ASSERT_TRUE(Pump({&refused.chat}, [&] { return refused.events.Count("disconnect ") > 0; })) << authority;
        EXPECT_TRUE(refused.events.Has("disconnect " + std::to_string(gloox::ConnTlsFailed) + " -1")) << authority;
        EXPECT_FALSE(refused.events.Has("connected"));
        Settle({}, {}, 200);
        EXPECT_EQ(prosody.LogText().substr(logBefore).find("Authenticated as playertwo"), std::string::npos);
        refused.chat.Logout();
    }
}

TEST_F(ChatTest, EncryptionRequiredBeforeLogin) {
    // A server that offers TLS: signed in. One that offers password login on the plain
    // connection only (or whose TLS offer was stripped on the way): a connection error, and
    // the client closes without sending its credentials.
    for (bool offered : {true, false}) {
        PlainXmppServer plain;
        ASSERT_TRUE(plain.Listening());
        ChatUser user;
        if (!offered) user.chat.SetServer(plain.Address().c_str());
        ASSERT_TRUE(user.Login("playerone", "playerone-pw")) << offered;
        ASSERT_TRUE(Pump({&user.chat}, [&] { return user.events.Has("connected") || user.events.Count("disconnect ") > 0; }))
            << offered;
        if (offered) {
            EXPECT_TRUE(user.events.Has("connected"));
        } else {
            EXPECT_TRUE(user.events.Has("disconnect " + std::to_string(gloox::ConnTlsNotAvailable) + " -1"))
                << testing::PrintToString(user.events.events);
            EXPECT_FALSE(user.events.Has("connected"));
            ASSERT_TRUE(Pump({&user.chat}, [&] { return plain.FeaturesSentAndClosed(); }));
            EXPECT_EQ(plain.Received().find("<auth"), std::string::npos) << plain.Received();
            EXPECT_EQ(plain.Received().find("playerone-pw"), std::string::npos);
        }
        user.chat.Logout();
    }
}
