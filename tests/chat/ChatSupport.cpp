/*
 * Points the chat clients at the local prosody server and drives them in real time; Settle and
 * LoginAndWait both build on Pump, which hands the work to PumpChats.
 */
#include "tests/chat/ChatSupport.h"

bool ChatUser::Login(std::string user, std::string password) {
    return chat.Login(&user[0], &password[0]);
}

void ChatTest::SetUp() {
    ChatServerTest::SetUp();
    // A fatal failure or skip in the base SetUp only returns from that function, so it has to be
    // checked before prosody is used.
    if (HasFatalFailure() || IsSkipped()) {
        return;
    }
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
    // The condition never holds, so Pump runs for the full time; its false result is expected and
    // dropped.
    Pump(chats, [] { return false; }, peers, ms);
}

bool ChatTest::LoginAndWait(ChatUser& user, std::string const& name) {
    // Login only starts the attempt; the "connected" event shows that it succeeded.
    if (!user.Login(name, name + "-pw")) {
        return false;
    }
    return Pump({&user.chat}, [&] { return user.events.Has("connected"); });
}
