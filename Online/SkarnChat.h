#pragma once
// The SDK's XMPP chat: login under "<user>@<domain>/SkarnChat", roster, presence, buddy
// requests, a whitespace keep-alive, chat rooms (SkarnChatRoom) and one-to-one sessions,
// over the chat layer it shares with the overlay. All library callbacks run inside Update.
#include <cstdint>
#include <string>

#include "Online/SkarnWebComponent.h"
#include "Online/SkarnXmppChat.h"

class SkarnChatRoom;

class SkarnChatObserver : public SkarnChatEvents {
public:
    // detail: the stream error of a stream error, the authentication error of a refused
    // sign-in, else -1.
    virtual void OnChatDisconnect(int error, int detail) = 0;

protected:
    ~SkarnChatObserver() = default;
};

class SkarnChat : public SkarnWebComponent, public SknXmppChat {
public:
    static const int32_t kKeepAliveMs = 180000;

    SkarnChat();
    ~SkarnChat() override;

    bool RegisterChatObserver(SkarnChatObserver* observer);
    bool RegisterChatRoomObserver(SkarnChatRoomObserver* observer);
    SkarnChatObserver* GetChatObserver() const { return static_cast<SkarnChatObserver*>(m_chatObserver); }
    SkarnChatRoomObserver* GetChatRoomObserver() const { return m_roomObserver; }

    bool LoadConfig() override;

    bool Login(char* user, char* password);
    void LogoutInMMO();
    void Update() override;
    bool ShouldSendKeepAlive() const;
    void SendKeepAliveMessage();

    const char* GetPubRoomDomain() const { return m_pubRoomDomain; }
    int GetPendingBuddyCount() const { return static_cast<int>(m_buddyRequests.size()); }

    SkarnChatRoom* CreateChatRoom(char* name, char* nick);
    SkarnChatRoom* AcceptRoomInvitation(char* room, char* nick);
    int RejectRoomInvitation(char* room, char* inviter, char* nick);
    int ListPubChatRoom();

    int SendChatMessage(char* user, char* text);

    // Room events the game reports in its own way.
    void OnChatMUCInvitation(const char* room, const char* inviter, const char* reason, const char* body,
                             const char* password, bool cont, const char* inviterName) override;
    void OnChatMUCInviteDecline(gloox::MUCRoom* room, const char* address, const char* reason) override;

    // gloox::ConnectionListener
    void onDisconnect(gloox::ConnectionError error) override;
    // gloox::RosterListener
    void handleRoster(const gloox::Roster& roster) override;

private:
    static void VisitConfig(void* context, const char* key, const char* value);

    char* m_pubRoomDomain;
};
