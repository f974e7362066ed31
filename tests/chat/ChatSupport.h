#pragma once
// Chat tests against the binary's prosody: SkarnChat clients that record every observer
// event as a line of text, and a raw library client for what the SDK does not send.
#include <gloox/client.h>
#include <gloox/connectionlistener.h>
#include <gloox/message.h>
#include <gloox/messagehandler.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Online/SkarnChat.h"
#include "tests/support/ChatEventLines.h"
#include "tests/support/ChatFixture.h"
#include "tests/support/ProsodyFixture.h"
#include "tests/support/WebServiceFixture.h"

// Both observers of the game's chat, each event recorded as a line of text.
class GameChatObservers : public SkarnChatObserver, public SkarnChatRoomObserver {};

class ChatRecorder : public ChatEventLines<GameChatObservers> {
public:
    void OnChatDisconnect(int error, int detail) override {
        events.push_back("disconnect " + std::to_string(error) + " " + std::to_string(detail));
    }
};

// A SkarnChat with its recorder, both observers registered.
struct ChatUser {
    SkarnChat chat;
    ChatRecorder events;
    ChatUser() {
        chat.RegisterChatObserver(&events);
        chat.RegisterChatRoomObserver(&events);
    }
    bool Login(std::string user, std::string password);
};

// A plain library client on the test server, accepting the test certificate.
class RawPeer : public ChatRawPeer {
public:
    explicit RawPeer(std::string const& user, std::string const& resource = "raw")
        : ChatRawPeer(user, resource, false) {}
};

class ChatTest : public ChatServerTest {
protected:
    void SetUp() override;
    // Updates every chat and peer until done holds; false after timeoutMs of real time.
    bool Pump(std::vector<SkarnChat*> chats, std::function<bool()> const& done, std::vector<RawPeer*> peers = {},
              int timeoutMs = 10000);
    // Updates for a while so late stanzas can arrive (bounded, then true).
    void Settle(std::vector<SkarnChat*> chats, std::vector<RawPeer*> peers = {}, int ms = 400);
    bool LoginAndWait(ChatUser& user, std::string const& name);
};
