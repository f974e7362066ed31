#pragma once
// The overlay chat against the binary's prosody: chats whose observers record each event as
// a line of text, a raw library client for the far side, and real-time bounded pumping.
#include <gloox/client.h>
#include <gloox/connectionlistener.h>
#include <gloox/message.h>
#include <gloox/messagehandler.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "social/Online/NuveloChat.h"
#include "tests/support/ChatRawPeer.h"
#include "tests/support/NuveloRecorder.h"
#include "tests/support/ProsodyFixture.h"
#include "tests/support/WebServiceFixture.h"

class ChatEvents : public NuveloRecorder {
public:
    std::vector<std::string> events;
    bool Has(std::string const& line) const;
    int Count(std::string const& prefix) const;
    std::string First(std::string const& prefix) const;
    void Clear() { events.clear(); }

    void OnChatConnected() override { events.push_back("connected"); }
    void OnChatDisconnect(int error) override { events.push_back("disconnect " + std::to_string(error)); }
    void OnChatRosterPresence(char const* jid, char const* name, char const* group, int presence) override;
    void OnChatSession(char* key) override { events.push_back(std::string("session ") + key); }
    void OnChatMessage(char* from, char* body) override;
    void OnChatAddBuddy(char const* jid) override { events.push_back(std::string("add ") + jid); }
    void OnChatRemoveBuddy(char const* jid) override { events.push_back(std::string("remove ") + jid); }
    void OnChatBuddyRequest(char const* jid, char const* text) override;
    void OnChatRoomInvitation(char const* room, char const* inviter, char const* reason, char const* password,
                              char const* inviterName) override;
    void OnChatRoomMessage(char const* room, char const* nick, char const* message) override;
    void OnChatRoomFound(char const* jid, char const* name) override;
    void OnChatRoomPresence(char const* room, char const* nick, int status) override;
};

struct OverlayChat {
    nuvelo::SkarnChat chat;
    ChatEvents events;
    OverlayChat() {
        chat.RegisterChatObserver(&events);
        chat.RegisterChatRoomObserver(&events);
    }
    bool Login(std::string user, std::string password) { return chat.Login(&user[0], &password[0]); }
};

// The far side, its recorded XML keeping chat states and message events.
class OverlayRawPeer : public ChatRawPeer {
public:
    explicit OverlayRawPeer(std::string const& user, std::string const& resource = "raw")
        : ChatRawPeer(user, resource, true) {}
};

class OverlayChatTest : public OnlineTest {
protected:
    void SetUp() override;
    // The chat keys of "oconf.bar" for the test server, with this certificate authority.
    void WriteChatOconf(std::string const& caCert);
    bool Pump(std::vector<nuvelo::SkarnChat*> chats, std::function<bool()> const& done,
              std::vector<OverlayRawPeer*> peers = {}, int timeoutMs = 10000);
    void Settle(std::vector<nuvelo::SkarnChat*> chats, std::vector<OverlayRawPeer*> peers = {}, int ms = 300);
    bool LoginAndWait(OverlayChat& user, std::string const& name);

    ProsodyServer& prosody = TestProsody();
};
