#pragma once
// The overlay's XMPP chat: one client signed in as "<user>@<domain>/SkarnChat", the roster
// and buddy requests, a whitespace keep-alive every 180000 ms, rooms and one-to-one
// sessions. Every library callback runs inside Update (or Login, for a connection that
// could not be opened) on the game thread and reaches the registered overlay observers.
#include <cstdint>
#include <string>

#include "Online/SkarnXmppChat.h"
#include "social/shell/SkarnObserver.h"

namespace nuvelo {

class SkarnChatRoom;
using ::_SkarnBuddyRequest;
using ::SkarnChatDiscoverHandler;
using ::SkarnChatRoomHandler;
using ::SkarnChatSessionHandler;

class SkarnChat : public SknXmppChat {
public:
    static const uint32_t kKeepAliveMs = 180000;

    SkarnChat();
    ~SkarnChat() override;

    // "ChatServer", "ChatDomian", "ChatRoomDomian" (and the certificate authority file
    // "ChatCACert") from the data folder's "oconf.bar"; 1 read, 0 missing.
    int LoadConfig();
    static void ToLower(const char* source, char* destination);

    bool Login(char* user, char* password);
    void Update();
    bool ShouldSendKeepAlive() const;
    void SendKeepAliveMessage();
    int SendChatMessage(char* user, char* message);

    SkarnChatRoom* CreateChatRoom(char* name, char* nick);
    SkarnChatRoom* AcceptRoomInvitation(char* room, char* nick);
    int RejectRoomInvitation(char* room, char* inviter, char* nick);

    bool RegisterChatObserver(SkarnObserver* observer);
    bool RegisterChatRoomObserver(SkarnObserver* observer);
    // Either observer that is this one becomes none (a screen going away).
    void UnregisterObserver(SkarnObserver* observer);
    // The stream error that ended the last connection (the library forgets it once the
    // connection is torn down); gloox::StreamErrorUndefined before any.
    int GetStreamError() const { return m_streamError; }
    int GetLastError() const { return static_cast<int>(m_lastError); }
    uint32_t GetLastKeepAlive() const { return m_lastKeepAlive; }
    int GetBuddyRequestCount() const { return static_cast<int>(m_buddyRequests.size()); }

    // The name an invitation shows for its inviter: the inviter address's user part (the
    // nick when the address is in the room itself, else its local part); the name the
    // inviter sent counts only when it is that same name in other letter case.
    static std::string InviterDisplayName(std::string const& room, std::string const& inviter,
                                          std::string const& inviterName);

    // Room events the overlay reports in its own way.
    void OnChatMUCInvitation(const char* room, const char* inviter, const char* reason, const char* body,
                             const char* password, bool cont, const char* inviterName) override;
    void OnChatMUCInviteDecline(gloox::MUCRoom* room, const char* address, const char* reason) override;

    // gloox::ConnectionListener
    void onDisconnect(gloox::ConnectionError error) override;

private:
    static void TakeConfigLine(void* context, const char* key, const char* value);
    SkarnChatRoom* MakeRoom(char* room, char* nick, bool join);

    SkarnObserver* Observer() const;
    int m_streamError;
};

}  // namespace nuvelo
