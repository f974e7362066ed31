#include "tests/chat/ChatSupport.h"

#include <algorithm>

bool ChatRecorder::Has(std::string const& line) const {
    return std::find(events.begin(), events.end(), line) != events.end();
}

int ChatRecorder::Count(std::string const& prefix) const {
    return static_cast<int>(std::count_if(events.begin(), events.end(),
                                          [&](std::string const& e) { return e.compare(0, prefix.size(), prefix) == 0; }));
}

void ChatRecorder::OnChatDisconnect(int error, int detail) {
    events.push_back("disconnect " + std::to_string(error) + " " + std::to_string(detail));
}

void ChatRecorder::OnChatRoster(const char* jid, const char* name, const char* group, int subscription) {
    events.push_back(std::string("roster ") + jid + "|" + name + "|" + group + "|" + std::to_string(subscription));
}

void ChatRecorder::OnChatRosterPresence(const char* jid, const char* name, const char* group, int presence) {
    events.push_back(std::string("presence ") + jid + "|" + name + "|" + group + "|" + std::to_string(presence));
}

void ChatRecorder::OnChatMessage(char* from, char* body) {
    events.push_back(std::string("message ") + from + "|" + body);
}

void ChatRecorder::OnChatBuddyRequest(const char* jid, const char* message) {
    events.push_back(std::string("request ") + jid + "|" + message);
}

void ChatRecorder::OnChatRoomInvitation(const char* room, const char* from, const char* reason, const char* password,
                                        const char* inviterName) {
    events.push_back(std::string("invitation ") + room + "|" + from + "|" + reason + "|" + password + "|" + inviterName);
}

void ChatRecorder::OnChatRoomMessage(const char* room, const char* nick, const char* message) {
    events.push_back(std::string("room-message ") + room + "|" + nick + "|" + message);
}

void ChatRecorder::OnChatRoomFound(const char* jid, const char* name) {
    events.push_back(std::string("found ") + jid + "|" + name);
}

void ChatRecorder::OnChatRoomPresence(const char* room, const char* nick, int code) {
    events.push_back(std::string("room-presence ") + room + "|" + nick + "|" + std::to_string(code));
}

void ChatRecorder::OnChatRoomInvitationDecline(const char* room, const char* invitee, const char* reason) {
    events.push_back(std::string("decline ") + room + "|" + invitee + "|" + reason);
}

void ChatRecorder::OnChatRoomConfigResult(const char* room, bool success) {
    events.push_back(std::string("config ") + room + "|" + (success ? "1" : "0"));
}

bool ChatUser::Login(std::string user, std::string password) {
    return chat.Login(&user[0], &password[0]);
}

void ChatTest::SetUp() {
    OnlineTest::SetUp();
    if (HasFatalFailure()) {
        return;
    }
    if (!prosody.Running() && prosody.NotInstalled()) {
        GTEST_SKIP() << "no chat server on this machine: " << prosody.Failure();
    }
    ASSERT_TRUE(prosody.Running()) << "the chat server did not start: " << prosody.Failure();
    WriteOconf({{"PubRoomDomain", "conference.localhost"}, {"ChatCACert", prosody.CACert()}});
    LoadServiceConfig("", {{"ChatServer", "127.0.0.1:" + std::to_string(prosody.Port())},
                           {"ChatDomain", "localhost"},
                           {"ChatRoomDomain", "conference.localhost"}});
}

bool ChatTest::Pump(std::vector<SkarnChat*> chats, std::function<bool()> const& done, std::vector<RawPeer*> peers,
                    int timeoutMs) {
    return PumpChats(chats, peers, done, timeoutMs);
}

void ChatTest::Settle(std::vector<SkarnChat*> chats, std::vector<RawPeer*> peers, int ms) {
    Pump(chats, [] { return false; }, peers, ms);
}

bool ChatTest::LoginAndWait(ChatUser& user, std::string const& name) {
    if (!user.Login(name, name + "-pw")) {
        return false;
    }
    return Pump({&user.chat}, [&] { return user.events.Has("connected"); });
}
