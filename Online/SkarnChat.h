#pragma once
// The SDK's XMPP chat: login under "<user>@<domain>/SkarnChat", roster, presence, buddy
// requests, a whitespace keep-alive, chat rooms (SkarnChatRoom) and one-to-one sessions.
// All library callbacks run inside Update.
#include <gloox/client.h>
#include <gloox/connectionlistener.h>
#include <gloox/discohandler.h>
#include <gloox/messagehandler.h>
#include <gloox/mucroomconfighandler.h>
#include <gloox/mucroomhandler.h>
#include <gloox/rosterlistener.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Online/SkarnWebComponent.h"

class SkarnChat;
class SkarnChatRoom;
class SkarnChatSessionHandler;

class SkarnChatObserver {
public:
    virtual void OnChatConnected() = 0;
    virtual void OnChatDisconnect(int error, int detail) = 0;
    virtual void OnChatRoster(const char* jid, const char* name, const char* group, int subscription) = 0;
    virtual void OnChatRosterPresence(const char* jid, const char* name, const char* group, int presence) = 0;
    virtual void OnChatSession(char* jid) = 0;
    virtual void OnChatMessage(char* from, char* body) = 0;
    virtual void OnChatAddBuddy(const char* jid) = 0;
    virtual void OnChatRemoveBuddy(const char* jid) = 0;
    virtual void OnChatBuddyRequest(const char* jid, const char* message) = 0;
};

class SkarnChatRoomObserver {
public:
    virtual void OnChatRoomInvitation(const char* room, const char* from, const char* reason, const char* password,
                                      const char* inviterName) = 0;
    virtual void OnChatRoomMessage(const char* room, const char* nick, const char* message) = 0;
    virtual void OnChatRoomFound(const char* jid, const char* name) = 0;
    virtual void OnChatRoomPresence(const char* room, const char* nick, int code) = 0;
    virtual void OnChatRoomInvitationDecline(const char* room, const char* invitee, const char* reason) = 0;
    virtual void OnChatRoomConfigResult(const char* room, bool success) = 0;
};

// Room, invitation and room-configuration callbacks. Invitations are read from the
// message stanza itself (the inviter's display name travels beside the library's element).
class SkarnChatRoomHandler : public gloox::MessageHandler,
                             public gloox::MUCRoomHandler,
                             public gloox::MUCRoomConfigHandler {
public:
    explicit SkarnChatRoomHandler(SkarnChat* chat) : m_chat(chat) {}

    void handleMUCInvitation(const char* room, const char* from, const char* reason, const char* body,
                             const char* password, bool cont, const char* inviterName);
    void handleMessage(const gloox::Message& message, gloox::MessageSession* session) override;

    void handleMUCParticipantPresence(gloox::MUCRoom* room, const gloox::MUCRoomParticipant participant,
                                      const gloox::Presence& presence) override;
    void handleMUCMessage(gloox::MUCRoom* room, const gloox::Message& message, bool priv) override;
    bool handleMUCRoomCreation(gloox::MUCRoom* room) override;
    void handleMUCSubject(gloox::MUCRoom* room, const std::string& nick, const std::string& subject) override;
    void handleMUCInviteDecline(gloox::MUCRoom* room, const gloox::JID& invitee, const std::string& reason) override;
    void handleMUCError(gloox::MUCRoom* room, gloox::StanzaError error) override;
    void handleMUCInfo(gloox::MUCRoom* room, int features, const std::string& name,
                       const gloox::DataForm* infoForm) override;
    void handleMUCItems(gloox::MUCRoom* room, const gloox::Disco::ItemList& items) override;
    void handleMUCConfigList(gloox::MUCRoom* room, const gloox::MUCListItemList& items,
                             gloox::MUCOperation operation) override;
    void handleMUCConfigForm(gloox::MUCRoom* room, const gloox::DataForm& form) override;
    void handleMUCConfigResult(gloox::MUCRoom* room, bool success, gloox::MUCOperation operation) override;
    void handleMUCRequest(gloox::MUCRoom* room, const gloox::DataForm& form) override;

private:
    SkarnChat* m_chat;
};

// Room-list results.
class SkarnChatDiscoverHandler : public gloox::DiscoHandler {
public:
    explicit SkarnChatDiscoverHandler(SkarnChat* chat) : m_chat(chat) {}
    void handleDiscoInfo(const gloox::JID& from, const gloox::Disco::Info& info, int context) override;
    void handleDiscoItems(const gloox::JID& from, const gloox::Disco::Items& items, int context) override;
    void handleDiscoError(const gloox::JID& from, const gloox::Error* error, int context) override;

private:
    SkarnChat* m_chat;
};

struct _SkarnBuddyRequest {
    std::string jid, name, group;
};

class SkarnChat : public SkarnWebComponent, public gloox::ConnectionListener, public gloox::RosterListener {
public:
    static const int32_t kKeepAliveMs = 180000;

    SkarnChat();
    ~SkarnChat() override;

    bool RegisterChatObserver(SkarnChatObserver* observer);
    bool RegisterChatRoomObserver(SkarnChatRoomObserver* observer);
    SkarnChatObserver* GetChatObserver() const { return m_chatObserver; }
    SkarnChatRoomObserver* GetChatRoomObserver() const { return m_chatRoomObserver; }

    bool LoadConfig() override;
    int SetServer(const char* server);
    int SetDomain(const char* domain);
    int SetConferenceDomain(const char* domain);

    bool Login(char* user, char* password);
    void Logout();
    void LogoutInMMO();
    void Update() override;
    bool ShouldSendKeepAlive() const;
    void SendKeepAliveMessage();
    bool IsError() const { return m_lastRecv != gloox::ConnNoError; }
    bool IsConnected() const { return m_connected; }

    const char* GetDomain() const { return m_domain; }
    const char* GetConferenceDomain() const { return m_roomDomain; }
    const char* GetPubRoomDomain() const { return m_pubRoomDomain; }
    const char* GetServer() const { return m_server; }
    gloox::Client* GetClient() const { return m_client; }
    SkarnChatRoomHandler* GetRoomHandler() const { return m_roomHandler; }
    SkarnChatSessionHandler* GetSessionHandler() const { return m_sessionHandler; }
    int GetPendingBuddyCount() const { return static_cast<int>(m_pending.size()); }

    int AddBuddy(char* jid, char* name, char* group, char* message);
    int AcceptBuddyRequest(char* jid, char* name, char* group);
    int RejectBuddyRequest(char* jid);
    int RemoveBuddy(char* jid);
    int AddGroup(char* unused, char* group);

    SkarnChatRoom* CreateChatRoom(char* name, char* nick);
    SkarnChatRoom* AcceptRoomInvitation(char* room, char* nick);
    int RejectRoomInvitation(char* room, char* inviter, char* nick);
    int ListPubChatRoom();
    int ListChatRoom();

    int SendChatMessage(char* user, char* text);
    void OnChatSessionCreated(char* key);
    void OnChatMessageArrived(char* from, char* body);

    // Rooms made by this chat register here so a logout can detach them.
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
    static void VisitConfig(void* context, const char* key, const char* value);
    void ReleaseClient();
    void ListRooms(const char* domain);

    SkarnChatObserver* m_chatObserver;
    SkarnChatRoomObserver* m_chatRoomObserver;
    char* m_domain;
    char* m_roomDomain;
    char* m_pubRoomDomain;
    char* m_server;
    char* m_caCert;
    gloox::Client* m_client;
    gloox::ConnectionError m_lastRecv;
    SkarnChatSessionHandler* m_sessionHandler;
    SkarnChatRoomHandler* m_roomHandler;
    SkarnChatDiscoverHandler* m_discoverHandler;
    std::vector<_SkarnBuddyRequest> m_pending;
    std::vector<SkarnChatRoom*> m_rooms;
    bool m_connected;
    bool m_disconnectReported;
    uint32_t m_keepAliveTime;
};
