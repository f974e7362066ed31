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
#include "tests/support/ChatRawPeer.h"
#include "tests/support/ProsodyFixture.h"
#include "tests/support/WebServiceFixture.h"

class ChatRecorder : public SkarnChatObserver, public SkarnChatRoomObserver {
public:
    std::vector<std::string> events;
    bool Has(std::string const& line) const;
    int Count(std::string const& prefix) const;
    void Clear() { events.clear(); }

    void OnChatConnected() override { events.push_back("connected"); }
    void OnChatDisconnect(int error, int detail) override;
    void OnChatRoster(const char* jid, const char* name, const char* group, int subscription) override;
    void OnChatRosterPresence(const char* jid, const char* name, const char* group, int presence) override;
    void OnChatSession(char* jid) override { events.push_back(std::string("session ") + jid); }
    void OnChatMessage(char* from, char* body) override;
    void OnChatAddBuddy(const char* jid) override { events.push_back(std::string("add ") + jid); }
    void OnChatRemoveBuddy(const char* jid) override { events.push_back(std::string("remove ") + jid); }
    void OnChatBuddyRequest(const char* jid, const char* message) override;

    void OnChatRoomInvitation(const char* room, const char* from, const char* reason, const char* password,
                              const char* inviterName) override;
    void OnChatRoomMessage(const char* room, const char* nick, const char* message) override;
    void OnChatRoomFound(const char* jid, const char* name) override;
    void OnChatRoomPresence(const char* room, const char* nick, int code) override;
    void OnChatRoomInvitationDecline(const char* room, const char* invitee, const char* reason) override;
    void OnChatRoomConfigResult(const char* room, bool success) override;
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

class ChatTest : public OnlineTest {
protected:
    void SetUp() override;
    // Updates every chat and peer until done holds; false after timeoutMs of real time.
    bool Pump(std::vector<SkarnChat*> chats, std::function<bool()> const& done, std::vector<RawPeer*> peers = {},
              int timeoutMs = 10000);
    // Updates for a while so late stanzas can arrive (bounded, then true).
    void Settle(std::vector<SkarnChat*> chats, std::vector<RawPeer*> peers = {}, int ms = 400);
    bool LoginAndWait(ChatUser& user, std::string const& name);

    ProsodyServer& prosody = TestProsody();
};
