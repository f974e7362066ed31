#include "tests/social_chat/OverlayChatSupport.h"

#include <algorithm>

bool ChatEvents::Has(std::string const& line) const {
    return std::find(events.begin(), events.end(), line) != events.end();
}

int ChatEvents::Count(std::string const& prefix) const {
    return static_cast<int>(std::count_if(events.begin(), events.end(), [&](std::string const& e) {
        return e.compare(0, prefix.size(), prefix) == 0;
    }));
}

std::string ChatEvents::First(std::string const& prefix) const {
    for (std::string const& e : events) {
        if (e.compare(0, prefix.size(), prefix) == 0) {
            return e;
        }
    }
    return "";
}

void ChatEvents::OnChatRosterPresence(char const* jid, char const* name, char const* group, int presence) {
    events.push_back(std::string("presence ") + jid + "|" + name + "|" + group + "|" + std::to_string(presence));
}

void ChatEvents::OnChatMessage(char* from, char* body) {
    events.push_back(std::string("message ") + from + "|" + body);
}

void ChatEvents::OnChatBuddyRequest(char const* jid, char const* text) {
    events.push_back(std::string("request ") + jid + "|" + text);
}

void ChatEvents::OnChatRoomInvitation(char const* room, char const* inviter, char const* reason,
                                      char const* password, char const* inviterName) {
    events.push_back(std::string("invitation ") + room + "|" + inviter + "|" + reason + "|" + password + "|" +
                     inviterName);
}

void ChatEvents::OnChatRoomMessage(char const* room, char const* nick, char const* message) {
    events.push_back(std::string("room-message ") + room + "|" + nick + "|" + message);
}

void ChatEvents::OnChatRoomFound(char const* jid, char const* name) {
    events.push_back(std::string("found ") + jid + "|" + name);
}

void ChatEvents::OnChatRoomPresence(char const* room, char const* nick, int status) {
    events.push_back(std::string("room-presence ") + room + "|" + nick + "|" + std::to_string(status));
}

void OverlayChatTest::SetUp() {
    OnlineTest::SetUp();
    if (HasFatalFailure()) {
        return;
    }
    if (!prosody.Running() && prosody.NotInstalled()) {
        GTEST_SKIP() << "no chat server on this machine: " << prosody.Failure();
    }
    ASSERT_TRUE(prosody.Running()) << "the chat server did not start: " << prosody.Failure();
    WriteChatOconf(prosody.CACert());
}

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
    Pump(chats, [] { return false; }, peers, ms);
}

bool OverlayChatTest::LoginAndWait(OverlayChat& user, std::string const& name) {
    if (!user.Login(name, name + "-pw")) {
        return false;
    }
    return Pump({&user.chat}, [&] { return user.events.Has("connected"); });
}
