// The overlay's chat against prosody: configuration lines, sign-in, failures, keep-alive on
// the settable clock, roster presence per group, buddy requests and certificates.
#include <gloox/rostermanager.h>

#include <algorithm>

#include "platform/Clock.h"
#include "tests/social_chat/OverlayChatSupport.h"
#include "tests/support/PlainXmppServer.h"
#include "tools/datakit/formats/OnlineConfig.h"

TEST_F(OverlayChatTest, ConfigurationLines) {
    struct {
        const char* text;
        const char* server;   // "-" unset
        const char* domain;
        const char* rooms;
    } const cases[] = {
        {"ChatServer:\nChatDomian: a.example\nChatRoomDomian:muc.a.example\n", "-", "a.example", "muc.a.example"},
        {"ChatServer :host\nChatDomian:d\n", "-", "d", "-"},
        {"ChatServer: host.example:5223\r\nChatDomian:d \r\n", "host.example:5223", "d ", "-"},
        {"ChatDomian:first\r\n\r\nChatRoomDomian:hidden\nChatDomian:hidden\n", "-", "first", "-"},
        {"ChatDomian:first\nChatDomian:second\nChatServer:x\nChatServer\n", "-", "second", "-"},
    };
    for (auto const& c : cases) {
        std::string text = c.text;
        ASSERT_TRUE(datakit::WriteFile(SavePath("oconf.bar"), datakit::Bytes(text.begin(), text.end())));
        nuvelo::SkarnChat chat;
        auto shown = [](const char* value) { return std::string(value != nullptr ? value : "-"); };
        EXPECT_EQ(shown(chat.GetServer()), c.server) << c.text;
        EXPECT_EQ(shown(chat.GetDomain()), c.domain) << c.text;
        EXPECT_EQ(shown(chat.GetConferenceDomain()), c.rooms) << c.text;
    }
    ASSERT_EQ(unlink(SavePath("oconf.bar").c_str()), 0);
    nuvelo::SkarnChat none;
    EXPECT_EQ(none.LoadConfig(), 0);
    EXPECT_EQ(none.GetDomain(), nullptr);
}

TEST_F(OverlayChatTest, SignInFailuresAndKeepAlive) {
    // Capitals sign in lower-cased under the resource SkarnChat, as the peer sees it.
    ASSERT_TRUE(prosody.Register("alice", "alice-pw"));
    OverlayChat alice;
    ASSERT_TRUE(alice.Login("Alice", "alice-pw"));
    ASSERT_TRUE(Pump({&alice.chat}, [&] { return alice.events.Has("connected"); }));
    OverlayRawPeer peer("rawpeer");
    ASSERT_TRUE(peer.Connect());
    ASSERT_TRUE(Pump({&alice.chat}, [&] { return peer.connected(); }, {&peer}));
    char peerName[] = "rawpeer", hello[] = "hello";
    alice.chat.SendChatMessage(peerName, hello);
    ASSERT_TRUE(Pump({&alice.chat}, [&] {
        for (auto const& x : peer.raw) if (x.find("<body>hello</body>") != std::string::npos) return true;
        return false;
    }, {&peer}));
    EXPECT_NE(peer.raw.back().find("from='alice@localhost/SkarnChat'"), std::string::npos) << peer.raw.back();

    // Keep-alive: the clock restarts at each one; Update sends it strictly after 180000 ms.
    uint32_t stamp = alice.chat.GetLastKeepAlive();
    Clock::Set(stamp + 180000);
    alice.chat.Update();
    EXPECT_EQ(alice.chat.GetLastKeepAlive(), stamp);
    Clock::Set(stamp + 180001);
    alice.chat.Update();
    EXPECT_EQ(alice.chat.GetLastKeepAlive(), stamp + 180001);
    alice.chat.Logout();
    alice.chat.Logout();   // twice: harmless
    EXPECT_EQ(alice.events.Count("disconnect"), 0);   // a logout tells no observer

    // Wrong password: 16.
    OverlayChat wrong;
    ASSERT_TRUE(wrong.Login("playerone", "nope"));
    ASSERT_TRUE(Pump({&wrong.chat}, [&] { return wrong.events.Count("disconnect") > 0; }));
    EXPECT_EQ(wrong.events.events.back(), "disconnect 16");
    EXPECT_FALSE(wrong.chat.IsConnected());

    // A closed port: the connect goes on over frames and ends refused (9); a disconnected
    // chat sends no keep-alive and a send does nothing beyond marking it connected.
    Clock::Set(0xFFFFFFFFu - 1000u);
    OverlayChat closed;
    closed.chat.SetServer("127.0.0.1:1");
    ASSERT_TRUE(closed.Login("playerone", "playerone-pw"));
    ASSERT_TRUE(Pump({&closed.chat}, [&] { return closed.events.Count("disconnect") > 0; }));
    EXPECT_EQ(closed.events.events, std::vector<std::string>{"disconnect 9"});
    uint32_t start = closed.chat.GetLastKeepAlive();
    Clock::Set(start + 180000u);   // across the 32-bit wrap
    EXPECT_FALSE(closed.chat.ShouldSendKeepAlive());
    Clock::Set(start + 180001u);
    EXPECT_TRUE(closed.chat.ShouldSendKeepAlive());
    closed.chat.Update();
    EXPECT_EQ(closed.chat.GetLastKeepAlive(), start);

    // Names the chat refuses, and calls without a client.
    OverlayChat refused;
    for (const char* name : {"", "a@b", "a/b", "0123456789012345678901234567890123456789012345678901234567890123"}) {
        EXPECT_FALSE(refused.Login(name, "x")) << name;
    }
    char room[] = "room", nick[] = "Nick";
    EXPECT_EQ(refused.chat.CreateChatRoom(room, nick), nullptr);
    EXPECT_EQ(refused.chat.SendChatMessage(peerName, hello), 1);
    EXPECT_FALSE(refused.chat.IsConnected());
}

TEST_F(OverlayChatTest, SecondSignInElsewhereEndsTheFirstWithConflict) {
    OverlayChat first, second;
    ASSERT_TRUE(LoginAndWait(first, "playerthree"));
    ASSERT_TRUE(LoginAndWait(second, "playerthree"));
    ASSERT_TRUE(Pump({&first.chat, &second.chat}, [&] { return first.events.Count("disconnect") > 0; }));
    Settle({&first.chat, &second.chat});
    EXPECT_EQ(first.events.Count("disconnect"), 1);
    EXPECT_EQ(first.events.events.back(), "disconnect 1");
    EXPECT_EQ(first.chat.GetStreamError(), gloox::StreamErrorConflict);
    EXPECT_TRUE(second.chat.IsConnected());
}

TEST_F(OverlayChatTest, BuddyRequestsAndRosterPresencePerGroup) {
    OverlayChat one, two, three;
    ASSERT_TRUE(LoginAndWait(one, "playerone"));
    ASSERT_TRUE(LoginAndWait(two, "playertwo"));
    std::vector<nuvelo::SkarnChat*> chats = {&one.chat, &two.chat};

    // playerone asks for playertwo (twice: one record, the later name and group); playertwo's
    // request back is granted at once and never reaches playerone's observer.
    char twoJid[] = "playertwo@localhost", oneJid[] = "playerone@localhost", old[] = "Old", name[] = "Two",
         squad[] = "Squad", hi[] = "hi", pals[] = "Pals", one_[] = "One";
    one.chat.AddBuddy(twoJid, old, pals, hi);
    one.chat.AddBuddy(twoJid, name, squad, hi);
    EXPECT_EQ(one.chat.GetBuddyRequestCount(), 1);
    ASSERT_TRUE(Pump(chats, [&] { return two.events.Has("request playerone@localhost|hi"); }));
    two.chat.AcceptBuddyRequest(oneJid, one_, pals);
    ASSERT_TRUE(Pump(chats, [&] { return one.chat.GetBuddyRequestCount() == 0; }));
    ASSERT_TRUE(Pump(chats, [&] { return one.events.Has("presence playertwo@localhost|Two|Squad|1"); }));
    EXPECT_EQ(one.events.Count("request "), 0);

    // The record is gone: a later request reaches the observer (here from a new address).
    ASSERT_TRUE(LoginAndWait(three, "playerthree"));
    char later[] = "later";
    three.chat.AddBuddy(oneJid, one_, pals, later);
    ASSERT_TRUE(Pump({&one.chat, &three.chat}, [&] { return one.events.Has("request playerthree@localhost|later"); }));

    // An item in two groups gives one call per group; one in none gives none.
    one.chat.GetClient()->rosterManager()->add(gloox::JID(twoJid), "Two", {"A", "B"});
    Settle(chats);
    one.events.Clear();
    two.chat.GetClient()->setPresence(gloox::Presence::Away, 5);
    ASSERT_TRUE(Pump(chats, [&] { return one.events.Count("presence ") >= 2; }));
    Settle(chats, {}, 150);
    std::sort(one.events.events.begin(), one.events.events.end());   // the item's group order is the server's
    EXPECT_EQ(one.events.events,
              (std::vector<std::string>{"presence playertwo@localhost|Two|A|3", "presence playertwo@localhost|Two|B|3"}));
    one.chat.GetClient()->rosterManager()->add(gloox::JID(twoJid), "Two", {});
    Settle(chats);
    one.events.Clear();
    two.chat.GetClient()->setPresence(gloox::Presence::Available, 5);
    Settle(chats, {}, 500);
    EXPECT_EQ(one.events.Count("presence "), 0);
}

TEST_F(OverlayChatTest, CertificateAuthority) {
    // Another authority, or an empty "ChatCACert" (the system's authorities only): refused.
    for (std::string const& authority : {prosody.OtherCACert(), std::string()}) {
        WriteChatOconf(authority);
        OverlayChat refused;
        ASSERT_TRUE(refused.Login("playertwo", "playertwo-pw"));
        ASSERT_TRUE(Pump({&refused.chat}, [&] { return refused.events.Count("disconnect") > 0; })) << authority;
        EXPECT_EQ(refused.events.events.back(), "disconnect " + std::to_string(gloox::ConnTlsFailed)) << authority;
        EXPECT_FALSE(refused.events.Has("connected"));
    }
    WriteChatOconf(prosody.CACert());
    OverlayChat signedIn;
    EXPECT_TRUE(LoginAndWait(signedIn, "playertwo"));

    // A server that offers no TLS (or whose offer was stripped on the way): a connection
    // error, and the client closes without sending its credentials.
    PlainXmppServer plain;
    ASSERT_TRUE(plain.Listening());
    WriteOconf({{"ChatServer", plain.Address()}, {"ChatDomian", "localhost"}, {"ChatCACert", prosody.CACert()}});
    OverlayChat clear;
    ASSERT_TRUE(clear.Login("playertwo", "playertwo-pw"));
    ASSERT_TRUE(Pump({&clear.chat}, [&] { return clear.events.Count("disconnect") > 0; }));
    EXPECT_EQ(clear.events.events.back(), "disconnect " + std::to_string(gloox::ConnTlsNotAvailable));
    EXPECT_FALSE(clear.events.Has("connected"));
    ASSERT_TRUE(Pump({&clear.chat}, [&] { return plain.FeaturesSentAndClosed(); }));
    EXPECT_EQ(plain.Received().find("<auth"), std::string::npos) << plain.Received();
    EXPECT_EQ(plain.Received().find("playertwo-pw"), std::string::npos);
}
