#pragma once
// What the game's chat and the overlay's chat share over the XMPP layer: one client signed
// in as "<user>@<domain>/SkarnChat" at priority 5, the roster and buddy requests, rooms
// (their base, participants, the one receiver of every room event), the room list and the
// forwarding of events to the registered observers. Each chat adds its own configuration,
// sign-in checks, keep-alive rule and report of a connection's end, and writes its debug
// lines through its own printer. All library callbacks run inside the chat's Update (or
// its Login, for a connection that could not be opened).
#include <gloox/client.h>
#include <gloox/connectionlistener.h>
#include <gloox/discohandler.h>
#include <gloox/messagehandler.h>
#include <gloox/mucroomconfighandler.h>
#include <gloox/mucroomhandler.h>
#include <gloox/rosterlistener.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Online/Porting.h"
#include "Online/SkarnChatEvents.h"

class SknXmppChat;
class SknXmppChatRoom;
class SknXmppRoom;
class SkarnChatSessionHandler;

using SknXmppDebugOut = void (*)(const char* format, ...);

// What differs between the chats in the shared part.
struct SknXmppChatStyle {
    SknXmppDebugOut debugOut;
    bool readPartnerEvents;   // register the message-event and chat-state readers on the client
    bool logRoomInfo;         // a debug line for each room-information answer
};

// A buddy the user asked for who has not asked back yet.
struct _SkarnBuddyRequest {
    std::string jid, name, group;
};

// Room, invitation and room-configuration callbacks. Invitations are read from the
// message stanza itself (the inviter's display name travels beside the library's element).
class SkarnChatRoomHandler : public gloox::MessageHandler,
                             public gloox::MUCRoomHandler,
                             public gloox::MUCRoomConfigHandler {
public:
    explicit SkarnChatRoomHandler(SknXmppChat* chat) : m_chat(chat) {}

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
    SknXmppChat* m_chat;
};

// Room-list answers.
class SkarnChatDiscoverHandler : public gloox::DiscoHandler {
public:
    explicit SkarnChatDiscoverHandler(SknXmppChat* chat) : m_chat(chat) {}
    void handleDiscoInfo(const gloox::JID& from, const gloox::Disco::Info& info, int context) override;
    void handleDiscoItems(const gloox::JID& from, const gloox::Disco::Items& items, int context) override;
    void handleDiscoError(const gloox::JID& from, const gloox::Error* error, int context) override;

private:
    SknXmppChat* m_chat;
};

class SknXmppChat : public gloox::ConnectionListener, public gloox::RosterListener {
public:
    explicit SknXmppChat(SknXmppChatStyle const& style);
    ~SknXmppChat() override;
    SknXmppChat(SknXmppChat const&) = delete;
    SknXmppChat& operator=(SknXmppChat const&) = delete;

    int SetServer(const char* server);   // empty or null: none (the domain is the host)
    int SetDomain(const char* domain);
    int SetConferenceDomain(const char* domain);

    // Lets go of the rooms (sending nothing), the sessions and the client.
    void Logout();

    int AddBuddy(char* jid, char* name, char* group, char* message);
    int AcceptBuddyRequest(char* jid, char* name, char* group);
    int RejectBuddyRequest(char* jid);
    int RemoveBuddy(char* jid);
    int AddGroup(char* unused, char* group);
    // Asks the conference domain for its rooms (OnChatRoomFound each).
    int ListChatRoom();

    gloox::Client* GetClient() const { return m_client; }
    const char* GetDomain() const { return m_domain; }
    const char* GetConferenceDomain() const { return m_conferenceDomain; }
    const char* GetServer() const { return m_server; }
    SkarnChatRoomHandler* GetRoomHandler() const { return m_roomHandler; }
    SkarnChatSessionHandler* GetSessionHandler() const { return m_sessionHandler; }
    bool IsConnected() const { return m_connected; }
    bool IsError() const { return m_lastError != gloox::ConnNoError; }
    SknXmppDebugOut DebugOut() const { return m_style.debugOut; }
    // The certificate authority file the next client checks the server against.
    const char* CertificateAuthorities() const;

    // Forwarding of the handlers' events to the observers.
    void OnChatSessionCreated(char* key);
    void OnChatMessageArrived(char* from, char* message);
    virtual void OnChatMUCInvitation(const char* room, const char* inviter, const char* reason, const char* body,
                                     const char* password, bool cont, const char* inviterName) = 0;
    void OnChatMUCMessage(gloox::MUCRoom* room, const char* nick, const char* message, bool history,
                          const char* when, bool privateMessage);
    void OnChatMUCParticipantPresence(gloox::MUCRoom* room, const gloox::MUCRoomParticipant& participant,
                                      int presence);
    void OnChatMUCConfigResult(gloox::MUCRoom* room, bool success, int operation);
    void OnChatMUCError(gloox::MUCRoom* room, int error);
    void OnChatMUCDiscover(const char* address, const char* name);
    virtual void OnChatMUCInviteDecline(gloox::MUCRoom* room, const char* address, const char* reason) = 0;
    void OnChatMUCInfo(int features, const char* name);

    // Sends the decline of an invitation to room's bare address, to the inviter's bare
    // address; nothing without a client or an inviter.
    void SendDecline(std::string const& room, const char* inviter);

    // Rooms made by this chat, so a logout can let them go of the client.
    void AddLiveRoom(SknXmppChatRoom* room);
    void RemoveLiveRoom(SknXmppChatRoom* room);

    // gloox::ConnectionListener (each chat reports a connection's end its own way)
    void onConnect() override;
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

protected:
    // A new client for "<lower-cased user>@<domain>/SkarnChat" with every handler, the
    // invitation reader and the certificate authorities (the file named by m_caCert, else
    // the system's); host, when not empty, is where it connects. The caller connects it.
    // Returns the full JID.
    std::string MakeClient(const char* user, const char* password, std::string const& host, int port);
    // Starts connecting the new client: a host name is looked up on a worker, the socket
    // connects without blocking, and ReceiveNow hands it to the library once it is up. False
    // when not even a socket can be made.
    bool ConnectClient();
    // One look at the connection: moves a connect under way on, or reads what has arrived;
    // returns at once either way. A connect that fails (or takes longer than
    // kConnectTimeoutMs) ends like a refused connection: onDisconnect(ConnConnectionRefused).
    gloox::ConnectionError ReceiveNow();
    static const uint32_t kConnectTimeoutMs = 20000;
    // Opens (or reuses) the session with user@domain and sends the text; false, sending
    // nothing, without a client or for a name the rules refuse.
    bool SendToUser(char* user, char* text);
    // The room's lower-cased bare address (conference domain added when it has none), and
    // in name its part before '@'.
    std::string RoomAddress(const char* room, std::string& name) const;
    void ListRooms(const char* domain);

    SkarnChatEvents* m_chatObserver;
    SkarnChatRoomObserver* m_roomObserver;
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
    std::vector<SknXmppChatRoom*> m_liveRooms;
    bool m_connected;
    bool m_disconnectReported;
    uint32_t m_lastKeepAlive;

private:
    struct PendingConnect;
    enum ConnectStep { kConnecting, kConnected, kFailed };
    ConnectStep AdvanceConnect();
    ConnectStep FailConnect(gloox::ConnectionError error);
    void DropConnect();

    SknXmppChatStyle m_style;
    std::string m_connectHost;
    int m_connectPort;
    std::unique_ptr<PendingConnect> m_pending;
};

// One room of a chat, owned by whoever asked for it. A room left while the chat connection
// is gone, or let go by the chat's logout, sends nothing and no longer uses the client.
class SknXmppChatRoom {
public:
    SknXmppChatRoom(SknXmppChat* chat, std::string const& jid, std::string const& name, std::string const& nick);
    virtual ~SknXmppChatRoom();
    SknXmppChatRoom(SknXmppChatRoom const&) = delete;
    SknXmppChatRoom& operator=(SknXmppChatRoom const&) = delete;

    void Join();
    void Leave();
    int SendChatMessage(char* message);
    void Decline(char* room, char* inviter, char* nick);
    void SetName(char* name);
    const char* GetName() const { return m_name; }
    bool IsJoined() const;

    // The chat's logout: lets go of the client without a stanza.
    void Detach();

protected:
    // Sends the invitation to user@domain; false without the chat or for a name the rules
    // refuse (logged with the lengths of reason and name when logLine).
    bool InviteUser(char* user, const char* reason, const char* inviterName, bool logLine);

    SknXmppChat* m_chat;
    SknXmppRoom* m_room;
    char* m_name;
    char* m_jid;
};

// A room's participants by nick, fed by the owner through OnParticipantPresence; each
// record's nick field is named by the chat (kNick).
template <class Participant, char* Participant::*kNick>
class SknXmppParticipants {
public:
    SknXmppParticipants() = default;
    ~SknXmppParticipants() {
        for (Participant* participant : m_participants) {
            delete[] (participant->*kNick);
            delete participant;
        }
    }
    SknXmppParticipants(SknXmppParticipants const&) = delete;
    SknXmppParticipants& operator=(SknXmppParticipants const&) = delete;

    int GetParticipantCount() const { return static_cast<int>(m_participants.size()); }
    Participant* GetParticipant(int index) const {
        return index >= 0 && index < GetParticipantCount() ? m_participants[static_cast<size_t>(index)] : nullptr;
    }
    Participant* FindParticipant(const char* nick) const {
        for (Participant* participant : m_participants) {
            if (nick != nullptr && strcmp(participant->*kNick, nick) == 0) {
                return participant;
            }
        }
        return nullptr;
    }
    int RemoveParticipant(const char* nick) {
        for (size_t i = 0; nick != nullptr && i < m_participants.size(); ++i) {
            if (strcmp(m_participants[i]->*kNick, nick) == 0) {
                delete[] (m_participants[i]->*kNick);
                delete m_participants[i];
                m_participants.erase(m_participants.begin() + static_cast<long>(i));
                return 1;
            }
        }
        return 0;
    }
    // 1 adds the nick (or makes it available again), 2..4 change a listed one, 5 removes it.
    void OnParticipantPresence(const char* nick, int code) {
        if (nick == nullptr) {
            return;
        }
        Participant* listed = FindParticipant(nick);
        if (code == 1 && listed == nullptr) {
            listed = new Participant();
            listed->*kNick = SKN_API_STRNEW(nick);
            m_participants.push_back(listed);
        }
        if (code >= 1 && code <= 4 && listed != nullptr) {
            listed->presence = code;
        } else if (code == 5) {
            RemoveParticipant(nick);
        }
    }

private:
    std::vector<Participant*> m_participants;
};
