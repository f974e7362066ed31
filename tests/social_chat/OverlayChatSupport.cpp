/*
 * Points overlay chats at the test's prosody through "oconf.bar", then pumps them with raw peers
 * until a condition holds or time runs out.
 */
#include "tests/social_chat/OverlayChatSupport.h"

void OverlayChatTest::SetUp() {
    ChatServerTest::SetUp();
    // A fatal failure or skip leaves only the base SetUp, so it is checked again here.
    if (HasFatalFailure() || IsSkipped()) {
        return;
    }
    WriteChatOconf(prosody.CACert());
}

// A chat reads these keys when constructed, so call this before making one.
void OverlayChatTest::WriteChatOconf(std::string const& caCert) {
    WriteOconf({{"ChatServer", "127.0.0.1:" + std::to_string(prosody.Port())},
                {"ChatDomian", "localhost"},
                {"ChatRoomDomian", "conference.localhost"},
                {"ChatCACert", caCert}});
}

bool OverlayChatTest::Pump(std::vector<nuvelo::SkarnChat*> chats, std::function<bool()> const& done,
                           std::vector<OverlayRawPeer*> peers, int timeoutMs) {
    return PumpChats(chats, peers, done, timeoutMs);
}

void OverlayChatTest::Settle(std::vector<nuvelo::SkarnChat*> chats, std::vector<OverlayRawPeer*> peers, int ms) {
    // The condition never holds, so the full `ms` is spent pumping.
    Pump(chats, [] { return false; }, peers, ms);
}

bool OverlayChatTest::LoginAndWait(OverlayChat& user, std::string const& name) {
    // "playerone" signs in with "playerone-pw".
    if (!user.Login(name, name + "-pw")) {
        return false;
    }
    return Pump({&user.chat}, [&] { return user.events.Has("connected"); });
}
