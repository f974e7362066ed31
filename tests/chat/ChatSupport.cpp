#include "tests/chat/ChatSupport.h"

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
