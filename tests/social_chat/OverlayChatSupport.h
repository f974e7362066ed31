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
#include "tests/support/ChatEventLines.h"
#include "tests/support/ChatFixture.h"
#include "tests/support/NuveloRecorder.h"
#include "tests/support/ProsodyFixture.h"
#include "tests/support/WebServiceFixture.h"

class ChatEvents : public ChatEventLines<NuveloRecorder> {
public:
    void OnChatDisconnect(int error) override { events.push_back("disconnect " + std::to_string(error)); }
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

class OverlayChatTest : public ChatServerTest {
protected:
    void SetUp() override;
    // The chat keys of "oconf.bar" for the test server, with this certificate authority.
    void WriteChatOconf(std::string const& caCert);
    bool Pump(std::vector<nuvelo::SkarnChat*> chats, std::function<bool()> const& done,
              std::vector<OverlayRawPeer*> peers = {}, int timeoutMs = 10000);
    void Settle(std::vector<nuvelo::SkarnChat*> chats, std::vector<OverlayRawPeer*> peers = {}, int ms = 300);
    bool LoginAndWait(OverlayChat& user, std::string const& name);
};
