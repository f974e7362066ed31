#pragma once
// The overlay's XMPP chat: one client signed in as "<user>@<domain>/SkarnChat", the roster
// and buddy requests, a whitespace keep-alive every 180000 ms, rooms and one-to-one
// sessions. Every library callback runs inside Update (or Login, for a connection that
// could not be opened) on the game thread and reaches the registered overlay observers.
#include <gloox/client.h>
#include <gloox/connectionlistener.h>
#include <gloox/discohandler.h>
#include <gloox/rosterlistener.h>

#include <cstdint>
#include <string>
#include <vector>

#include "social/shell/SkarnObserver.h"

namespace gloox {
class MUCRoom;
struct MUCRoomParticipant;
}

namespace nuvelo {

class SkarnChat;
class SkarnChatRoom;
class SkarnChatRoomHandler;
class SkarnChatSessionHandler;

// Room-list answers of ListChatRoom.
class SkarnChatDiscoverHandler : public gloox::DiscoHandler {
public:
    explicit SkarnChatDiscoverHandler(SkarnChat* chat) : m_chat(chat) {}
    void handleDiscoInfo(const gloox::JID& from, const gloox::Disco::Info& info, int context) override;
    void handleDiscoItems(const gloox::JID& from, const gloox::Disco::Items& items, int context) override;
    void handleDiscoError(const gloox::JID& from, const gloox::Error* error, int context) override;

private:
    SkarnChat* m_chat;
};

// A buddy the user asked for who has not asked back yet.
struct _SkarnBuddyRequest {
    std::string jid, name, group;
};

class SkarnChat : public gloox::ConnectionListener, public gloox::RosterListener {
public:
    static const uint32_t kKeepAliveMs = 180000;

    SkarnChat();
    ~SkarnChat() override;

    // "ChatServer", "ChatDomian", "ChatRoomDomian" (and the certificate authority file
    // "ChatCACert") from the data folder's "oconf.bar"; 1 read, 0 missing.
    int LoadConfig();
    int SetServer(const char* server);
    int SetDomain(const char* domain);
    int SetConferenceDomain(const char* domain);
    static void ToLower(const char* source, char* destination);

    bool Login(char* user, char* password);
    void Logout();
    void Update();
    bool ShouldSendKeepAlive() const;
    void SendKeepAliveMessage();
    int SendChatMessage(char* user, char* message);

    int AddBuddy(char* jid, char* name, char* group, char* message);
    int AcceptBuddyRequest(char* jid, char* name, char* group);
    int RejectBuddyRequest(char* jid);
    int RemoveBuddy(char* jid);
    int AddGroup(char* unused, char* group);

    SkarnChatRoom* CreateChatRoom(char* name, char* nick);
    SkarnChatRoom* AcceptRoomInvitation(char* room, char* nick);
    int RejectRoomInvitation(char* room, char* inviter, char* nick);
    int ListChatRoom();

    bool RegisterChatObserver(SkarnObserver* observer);
    bool RegisterChatRoomObserver(SkarnObserver* observer);
    // Either observer that is this one becomes none (a screen going away).
    void UnregisterObserver(SkarnObserver* observer);
    gloox::Client* GetClient() const { return m_client; }
    const char* GetDomain() const { return m_domain; }
    const char* GetConferenceDomain() const { return m_conferenceDomain; }
    const char* GetServer() const { return m_server; }
    SkarnChatRoomHandler* GetRoomHandler() const { return m_roomHandler; }
    SkarnChatSessionHandler* GetSessionHandler() const { return m_sessionHandler; }
    bool IsConnected() const { return m_connected; }
    bool IsError() const { return m_lastError != gloox::ConnNoError; }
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

    // Forwarding of the handlers' events to the observers.
    void OnChatSessionCreated(char* key);
    void OnChatMessageArrived(char* from, char* message);
    void OnChatMUCInvitation(const char* room, const char* inviter, const char* reason, const char* body,
                             const char* password, bool cont, const char* inviterName);
    void OnChatMUCMessage(gloox::MUCRoom* room, const char* nick, const char* message, bool history,
                          const char* when, bool privateMessage);
    void OnChatMUCParticipantPresence(gloox::MUCRoom* room, const gloox::MUCRoomParticipant& participant,
                                      int presence);
    void OnChatMUCConfigResult(gloox::MUCRoom* room, bool success, int operation);
    void OnChatMUCDiscover(const char* address, const char* name);
    void OnChatMUCInviteDecline(gloox::MUCRoom* room, const char* address, const char* reason);

    // Rooms made by this chat, so a logout can let them go of the client.
    void AddLiveRoom(SkarnChatRoom* room);
    void RemoveLiveRoom(SkarnChatRoom* room);

    // gloox::ConnectionListener
    void onConnect() override;
    void onDisconnect(gloox::ConnectionError error) override;
    bool onTLSConnect(const gloox::CertInfo& info) override;
    // gloox::RosterListener
    void handleItemAdded(const gloox::JID& jid) override;
    void handleItemSubscribed(const gloox::JID& jid) override;
    void handleItemRemoved(const gloox::JID& jid) override;
    void handleItemUpdated(const gloox::JID& jid) override;
    void handleItemUnsubscribed(const gloox::JID& jid) override;
    void handleRoster(const gloox::Roster& roster) override;
    void handleRosterPresence(const gloox::RosterItem& item, const std::string& resource,
                              gloox::Presence::PresenceType presence, const std::string& message) override;
    void handleSelfPresence(const gloox::RosterItem& item, const std::string& resource,
                            gloox::Presence::PresenceType presence, const std::string& message) override;
    bool handleSubscriptionRequest(const gloox::JID& jid, const std::string& message) override;
    bool handleUnsubscriptionRequest(const gloox::JID& jid, const std::string& message) override;
    void handleNonrosterPresence(const gloox::Presence& presence) override;
    void handleRosterError(const gloox::IQ& iq) override;

private:
    static void TakeConfigLine(void* context, const char* key, const char* value);
    SkarnChatRoom* MakeRoom(char* room, char* nick, bool join);

    SkarnObserver* m_chatObserver;
    SkarnObserver* m_roomObserver;
    char* m_domain;
    char* m_conferenceDomain;
    char* m_server;
    char* m_caCert;
    gloox::Client* m_client;
    gloox::ConnectionError m_lastError;
    SkarnChatSessionHandler* m_sessionHandler;
    SkarnChatRoomHandler* m_roomHandler;
    SkarnChatDiscoverHandler* m_discoverHandler;
    std::vector<_SkarnBuddyRequest> m_buddyRequests;
    std::vector<SkarnChatRoom*> m_liveRooms;
    bool m_connected;
    bool m_disconnectReported;
    uint32_t m_lastKeepAlive;
    int m_streamError;
};

}  // namespace nuvelo
