#pragma once
// What the game's and the overlay's chat tests share: the test chat server's fixture (skipped
// where the machine has no chat server), the far side (a plain library client on it that
// accepts the test certificate and records every message as XML) and bounded real-time
// pumping.
#include <gloox/client.h>
#include <gloox/connectionlistener.h>
#include <gloox/message.h>
#include <gloox/messagehandler.h>
#include <gloox/presence.h>
#include <gloox/presencehandler.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/ProsodyFixture.h"
#include "tests/support/WebServiceFixture.h"

// Skips where the machine has no chat server; fails when it does not start.
class ChatServerTest : public OnlineTest {
protected:
    void SetUp() override;

    ProsodyServer& prosody = TestProsody();
};

class ChatRawPeer : public gloox::ConnectionListener, public gloox::MessageHandler, public gloox::PresenceHandler {
public:
    // readEvents: the recorded XML keeps the chat states and message events a message carries.
    ChatRawPeer(std::string const& user, std::string const& resource, bool readEvents);
    ~ChatRawPeer() override;
    bool Connect() { return m_client->connect(false); }
    gloox::Client& client() { return *m_client; }
    void Pump() { m_client->recv(10); }
    std::vector<std::string> raw;   // every message as XML

    void onConnect() override { m_connected = true; }
    void onDisconnect(gloox::ConnectionError) override { m_connected = false, m_available = false; }
    bool onTLSConnect(const gloox::CertInfo&) override { return true; }
    void handleMessage(const gloox::Message& message, gloox::MessageSession*) override;
    void handlePresence(const gloox::Presence& presence) override;
    // Signed in and available: the server has echoed its own presence. Signed in alone is not
    // enough to be sent to: the presence goes out after the roster's round trip, and until the
    // server has it, a message to the peer is kept offline and a chat state dropped.
    bool connected() const { return m_connected && m_available; }

private:
    std::unique_ptr<gloox::Client> m_client;
    bool m_connected = false;
    bool m_available = false;
};

// Runs step, 2 ms apart, until done holds; false after timeoutMs of real time.
bool PumpChatsUntil(std::function<void()> const& step, std::function<bool()> const& done, int timeoutMs);

// Updates every chat and peer until done holds; false after timeoutMs of real time.
template <class Chat, class Peer>
bool PumpChats(std::vector<Chat*> const& chats, std::vector<Peer*> const& peers, std::function<bool()> const& done,
               int timeoutMs) {
    return PumpChatsUntil(
        [&] {
            for (Chat* chat : chats) {
                chat->Update();
            }
            for (Peer* peer : peers) {
                peer->Pump();
            }
        },
        done, timeoutMs);
}
