#include "social/Online/NuveloChat.h"

#include <gloox/chatstate.h>
#include <gloox/disco.h>
#include <gloox/message.h>
#include <gloox/messageevent.h>
#include <gloox/mucroom.h>
#include <gloox/rostermanager.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "Online/SkarnConfigFile.h"
#include "Online/SkarnXmpp.h"
#include "platform/ProgramEntry.h"
#include "social/Online/NuveloChatRoom.h"
#include "social/Online/NuveloChatSession.h"
#include "social/Online/NuveloPorting.h"

namespace nuvelo {

namespace {
const char* const kConfigName = "oconf.bar";
const char* const kSystemCAs = "/etc/ssl/certs/ca-certificates.crt";

const char* Str(const char* text) {
    return text != nullptr ? text : "";
}

std::string Lower(const char* text) {
    std::string out = Str(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return out;
}

std::string RoomText(gloox::MUCRoom* room) {
    return room->name() + "@" + room->service();
}
}  // namespace

SkarnChat::SkarnChat()
    : m_chatObserver(nullptr),
      m_roomObserver(nullptr),
      m_domain(nullptr),
      m_conferenceDomain(nullptr),
      m_server(nullptr),
      m_caCert(nullptr),
      m_client(nullptr),
      m_lastError(gloox::ConnNoError),
      m_sessionHandler(nullptr),
      m_roomHandler(nullptr),
      m_discoverHandler(nullptr),
      m_connected(false),
      m_disconnectReported(false),
      m_lastKeepAlive(0),
      m_streamError(gloox::StreamErrorUndefined) {
    LoadConfig();
}

SkarnChat::~SkarnChat() {
    Logout();
    delete[] m_domain;
    delete[] m_conferenceDomain;
    delete[] m_server;
    delete[] m_caCert;
}

// ---- configuration

void SkarnChat::TakeConfigLine(void* context, const char* key, const char* value) {
    SkarnChat* self = static_cast<SkarnChat*>(context);
    if (strcmp(key, "ChatServer") == 0) {
        self->SetServer(value);
    } else if (strcmp(key, "ChatDomian") == 0) {
        self->SetDomain(value);
    } else if (strcmp(key, "ChatRoomDomian") == 0) {
        self->SetConferenceDomain(value);
    } else if (strcmp(key, "ChatCACert") == 0) {
        delete[] self->m_caCert;
        self->m_caCert = value[0] != '\0' ? SKN_API_STRNEW(value) : nullptr;
    }
}

int SkarnChat::LoadConfig() {
    char path[1024];
    snprintf(path, sizeof(path), "%s/%s", Str(g_nuveloAdsolutePath), kConfigName);
    SkarnConfigRules rules;
    rules.bareKeys = true;   // a line without ':' is a key with an empty value
    rules.keyLength = 31;
    if (!SkarnReadConfigFile(path, TakeConfigLine, this, rules)) {
        SKN_DEBUG_OUT("[SkarnChat] load config - %s not found \n", kConfigName);
        return 0;
    }
    return 1;
}

int SkarnChat::SetServer(const char* server) {
    delete[] m_server;
    m_server = (server != nullptr && server[0] != '\0') ? SKN_API_STRNEW(server) : nullptr;
    return 1;
}

int SkarnChat::SetDomain(const char* domain) {
    delete[] m_domain;
    m_domain = SKN_API_STRNEW(domain);
    return 1;
}

int SkarnChat::SetConferenceDomain(const char* domain) {
    delete[] m_conferenceDomain;
    m_conferenceDomain = SKN_API_STRNEW(domain);
    return 1;
}

void SkarnChat::ToLower(const char* source, char* destination) {
    if (source == nullptr || destination == nullptr) {
        return;
    }
    do {
        char c = *source;
        *destination++ = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    } while (*source++ != '\0');
}

bool SkarnChat::RegisterChatObserver(SkarnObserver* observer) {
    m_chatObserver = observer;
    return true;
}

bool SkarnChat::RegisterChatRoomObserver(SkarnObserver* observer) {
    m_roomObserver = observer;
    return true;
}

void SkarnChat::UnregisterObserver(SkarnObserver* observer) {
    if (m_chatObserver == observer) {
        m_chatObserver = nullptr;
    }
    if (m_roomObserver == observer) {
        m_roomObserver = nullptr;
    }
}

// ---- session

bool SkarnChat::Login(char* user, char* password) {
    if (m_client != nullptr || !SknXmppNameOk(user) || m_domain == nullptr || m_domain[0] == '\0') {
        SKN_DEBUG_OUT("[SkarnChat] login refused\n");
        return false;
    }
    std::string host = m_domain;
    int port = 5222;
    if (m_server != nullptr && !SknXmppServerAddress(m_server, host, port)) {
        SKN_DEBUG_OUT("[SkarnChat] login refused: bad chat server %s\n", m_server);
        return false;
    }
    m_connected = true;
    m_disconnectReported = false;
    m_streamError = gloox::StreamErrorUndefined;
    m_lastKeepAlive = SKN_API_GET_TIME();
    m_sessionHandler = new SkarnChatSessionHandler(this);
    m_roomHandler = new SkarnChatRoomHandler(this);
    m_discoverHandler = new SkarnChatDiscoverHandler(this);

    std::string jid = Lower(user) + "@" + m_domain + "/SkarnChat";
    m_client = new gloox::Client(gloox::JID(jid), Str(password), port);
    m_client->setPresence(gloox::Presence::Available, 5, "");
    m_client->setServer(host);
    m_client->registerConnectionListener(this);
    m_client->registerMessageSessionHandler(m_sessionHandler, gloox::Message::Chat | gloox::Message::Groupchat);
    m_client->rosterManager()->registerRosterListener(this, false);
    m_client->registerStanzaExtension(new SknXmppInvitationStanza());
    // The session filters read what a partner asks for: message events and chat states.
    m_client->registerStanzaExtension(new gloox::MessageEvent(0));
    m_client->registerStanzaExtension(new gloox::ChatState(gloox::ChatStateInvalid));
    m_client->registerMessageHandler(m_roomHandler);
    m_client->disco()->setVersion("Chat", gloox::GLOOX_VERSION, "Win32");
    m_client->disco()->setIdentity("client", "skarnet");
    m_client->disco()->registerDiscoHandler(m_discoverHandler);
    gloox::StringList authorities;
    authorities.push_back(m_caCert != nullptr ? m_caCert : kSystemCAs);
    SknXmppUseCertificateAuthorities(m_client, m_domain, authorities);
    SKN_DEBUG_OUT("[SkarnChat] login %s at %s:%d\n", jid.c_str(), host.c_str(), port);
    return m_client->connect(false);
}

void SkarnChat::Logout() {
    for (SkarnChatRoom* room : m_liveRooms) {
        room->Detach();
    }
    m_liveRooms.clear();
    delete m_sessionHandler;
    m_sessionHandler = nullptr;
    delete m_roomHandler;
    m_roomHandler = nullptr;
    if (m_client != nullptr && m_discoverHandler != nullptr) {
        m_client->disco()->removeDiscoHandler(m_discoverHandler);
    }
    delete m_discoverHandler;
    m_discoverHandler = nullptr;
    delete m_client;
    m_client = nullptr;
    m_connected = false;
}

void SkarnChat::Update() {
    if (!m_connected || m_client == nullptr) {
        return;
    }
    m_lastError = m_client->recv(10);
    if (m_client != nullptr && m_connected && ShouldSendKeepAlive()) {
        SendKeepAliveMessage();
    }
}

bool SkarnChat::ShouldSendKeepAlive() const {
    return static_cast<uint32_t>(SKN_API_GET_TIME() - m_lastKeepAlive) > kKeepAliveMs;
}

void SkarnChat::SendKeepAliveMessage() {
    if (m_client == nullptr) {
        return;
    }
    m_client->whitespacePing();
    m_lastKeepAlive = SKN_API_GET_TIME();
}

int SkarnChat::SendChatMessage(char* user, char* message) {
    if (m_client == nullptr || m_sessionHandler == nullptr || !SknXmppNameOk(user) || message == nullptr) {
        return 1;
    }
    m_connected = true;
    std::string partner = std::string(user) + "@" + Str(m_domain);
    SKN_DEBUG_OUT("[SkarnChat] Send [%d characters] to [%s]\n", static_cast<int>(strlen(message)), partner.c_str());
    m_sessionHandler->SendChatMessage(&partner[0], message);
    m_lastKeepAlive = SKN_API_GET_TIME();
    return 1;
}

void SkarnChat::AddLiveRoom(SkarnChatRoom* room) {
    m_liveRooms.push_back(room);
}

void SkarnChat::RemoveLiveRoom(SkarnChatRoom* room) {
    m_liveRooms.erase(std::remove(m_liveRooms.begin(), m_liveRooms.end(), room), m_liveRooms.end());
}

// ---- connection callbacks

void SkarnChat::onConnect() {
    SKN_DEBUG_OUT("[SkarnChat] Connected!!!\n");
    if (m_chatObserver != nullptr) {
        m_chatObserver->OnChatConnected();
    }
}

void SkarnChat::onDisconnect(gloox::ConnectionError error) {
    SKN_DEBUG_OUT("[SkarnChat] Disconnected: %d\n", static_cast<int>(error));
    if (m_client != nullptr && !m_disconnectReported) {
        m_streamError = static_cast<int>(m_client->streamError());
    }
    if (error == gloox::ConnAuthenticationFailed && m_client != nullptr) {
        SKN_DEBUG_OUT("[SkarnChat] auth failed. reason: %d\n", static_cast<int>(m_client->authError()));
    }
    m_connected = false;
    if (m_disconnectReported) {
        return;   // the library may report one ending twice (the stream, then the socket)
    }
    m_disconnectReported = true;
    if (m_chatObserver != nullptr) {
        m_chatObserver->OnChatDisconnect(static_cast<int>(error));
    }
}

bool SkarnChat::onTLSConnect(const gloox::CertInfo& info) {
    SKN_DEBUG_OUT("[SkarnChat] status: %d\nissuer: %s\npeer: %s\nprotocol: %s\nmac: %s\ncipher: %s\ncompression: %s\n",
                  info.status, info.issuer.c_str(), info.server.c_str(), info.protocol.c_str(), info.mac.c_str(),
                  info.cipher.c_str(), info.compression.c_str());
    if (info.status != gloox::CertOk) {
        SKN_DEBUG_OUT("[SkarnChat] certificate refused\n");
        return false;
    }
    return true;
}

// ---- roster

void SkarnChat::handleItemAdded(const gloox::JID& jid) {
    SKN_DEBUG_OUT("[SkarnChat] added %s\n", jid.bare().c_str());
}

void SkarnChat::handleItemSubscribed(const gloox::JID& jid) {
    SKN_DEBUG_OUT("[SkarnChat] subscribed %s\n", jid.bare().c_str());
    if (m_chatObserver != nullptr) {
        m_chatObserver->OnChatAddBuddy(jid.full().c_str());
    }
}

void SkarnChat::handleItemRemoved(const gloox::JID& jid) {
    SKN_DEBUG_OUT("[SkarnChat] removed %s\n", jid.bare().c_str());
    if (m_chatObserver != nullptr) {
        m_chatObserver->OnChatRemoveBuddy(jid.full().c_str());
    }
}

void SkarnChat::handleItemUpdated(const gloox::JID& jid) {
    SKN_DEBUG_OUT("[SkarnChat] updated %s\n", jid.bare().c_str());
}

void SkarnChat::handleItemUnsubscribed(const gloox::JID& jid) {
    SKN_DEBUG_OUT("[SkarnChat] unsubscribed %s\n", jid.bare().c_str());
}

void SkarnChat::handleRoster(const gloox::Roster&) {}

void SkarnChat::handleRosterPresence(const gloox::RosterItem& item, const std::string& resource,
                                     gloox::Presence::PresenceType presence, const std::string&) {
    std::string jid = item.jidJID().full();
    int code = SknXmppPresenceCode(presence);
    SKN_DEBUG_OUT("[SkarnChat] presence received: %s/%s -- %d\n", jid.c_str(), resource.c_str(), code);
    if (m_chatObserver == nullptr) {
        return;
    }
    for (std::string const& group : item.groups()) {
        m_chatObserver->OnChatRosterPresence(jid.c_str(), item.name().c_str(), group.c_str(), code);
    }
}

void SkarnChat::handleSelfPresence(const gloox::RosterItem& item, const std::string& resource,
                                   gloox::Presence::PresenceType presence, const std::string&) {
    SKN_DEBUG_OUT("[SkarnChat] self presence received: %s/%s -- %d\n", item.jidJID().full().c_str(),
                  resource.c_str(), SknXmppPresenceCode(presence));
}

bool SkarnChat::handleSubscriptionRequest(const gloox::JID& jid, const std::string& message) {
    std::string bare = jid.bare();
    SKN_DEBUG_OUT("[SkarnChat] subscription: %s\n", bare.c_str());
    for (size_t i = 0; i < m_buddyRequests.size(); ++i) {
        if (m_buddyRequests[i].jid == bare) {
            _SkarnBuddyRequest entry = m_buddyRequests[i];
            m_buddyRequests.erase(m_buddyRequests.begin() + static_cast<long>(i));
            AcceptBuddyRequest(&entry.jid[0], &entry.name[0], &entry.group[0]);
            return true;
        }
    }
    if (m_chatObserver != nullptr) {
        m_chatObserver->OnChatBuddyRequest(bare.c_str(), message.c_str());
    }
    return true;
}

bool SkarnChat::handleUnsubscriptionRequest(const gloox::JID& jid, const std::string&) {
    SKN_DEBUG_OUT("[SkarnChat] unsubscription: %s\n", jid.bare().c_str());
    return true;
}

void SkarnChat::handleNonrosterPresence(const gloox::Presence& presence) {
    SKN_DEBUG_OUT("[SkarnChat] received presence from entity not in the roster: %s\n",
                  presence.from().full().c_str());
}

void SkarnChat::handleRosterError(const gloox::IQ&) {
    SKN_DEBUG_OUT("[SkarnChat] an roster-related error occured\n");
}

// ---- buddies

int SkarnChat::AddBuddy(char* jid, char* name, char* group, char* message) {
    if (m_client == nullptr || jid == nullptr) {
        return 1;
    }
    bool found = false;
    for (_SkarnBuddyRequest& entry : m_buddyRequests) {
        if (entry.jid == jid) {
            entry.name = Str(name);
            entry.group = Str(group);
            found = true;
            break;
        }
    }
    if (!found) {
        m_buddyRequests.push_back({jid, Str(name), Str(group)});
    }
    gloox::StringList groups;
    groups.push_back(Str(group));
    m_client->rosterManager()->subscribe(gloox::JID(jid), Str(name), groups, Str(message));
    return 1;
}

int SkarnChat::AcceptBuddyRequest(char* jid, char* name, char* group) {
    if (m_client == nullptr || jid == nullptr) {
        return 1;
    }
    m_client->rosterManager()->ackSubscriptionRequest(gloox::JID(jid), true);
    gloox::StringList groups;
    groups.push_back(Str(group));
    m_client->rosterManager()->subscribe(gloox::JID(jid), Str(name), groups, "");
    return 1;
}

int SkarnChat::RejectBuddyRequest(char* jid) {
    if (m_client != nullptr && jid != nullptr) {
        m_client->rosterManager()->ackSubscriptionRequest(gloox::JID(jid), false);
    }
    return 1;
}

int SkarnChat::RemoveBuddy(char* jid) {
    if (m_client != nullptr && jid != nullptr) {
        m_client->rosterManager()->remove(gloox::JID(jid));
    }
    return 1;
}

int SkarnChat::AddGroup(char*, char* group) {
    if (m_client != nullptr) {
        gloox::StringList groups;
        groups.push_back(Str(group));
        m_client->rosterManager()->add(gloox::JID(""), "", groups);
    }
    return 1;
}

// ---- rooms

SkarnChatRoom* SkarnChat::MakeRoom(char* room, char* nick, bool join) {
    std::string address = Lower(room);
    std::string name = address.substr(0, address.find('@'));
    if (address.find('@') == std::string::npos) {
        address += std::string("@") + Str(m_conferenceDomain);
    }
    SkarnChatRoom* made = new SkarnChatRoom(this, address, name, nick);
    if (join) {
        made->Join();
    }
    return made;
}

SkarnChatRoom* SkarnChat::CreateChatRoom(char* name, char* nick) {
    if (m_client == nullptr || !SknXmppNameOk(name) || !SknXmppNameOk(nick)) {
        return nullptr;
    }
    return MakeRoom(name, nick, true);
}

SkarnChatRoom* SkarnChat::AcceptRoomInvitation(char* room, char* nick) {
    if (m_client == nullptr || !SknXmppRoomTextOk(room) || !SknXmppNameOk(nick)) {
        return nullptr;
    }
    return MakeRoom(room, nick, true);
}

int SkarnChat::RejectRoomInvitation(char* room, char* inviter, char* nick) {
    if (m_client == nullptr || !SknXmppRoomTextOk(room) || !SknXmppNameOk(nick) || inviter == nullptr ||
        strlen(inviter) > 127) {
        return 1;
    }
    SkarnChatRoom* declined = MakeRoom(room, nick, false);
    std::string address = declined->GetJid();
    std::string lowerInviter = Lower(inviter);
    declined->Decline(&address[0], &lowerInviter[0], nick);
    delete declined;
    return 1;
}

int SkarnChat::ListChatRoom() {
    if (m_client != nullptr && m_discoverHandler != nullptr && m_conferenceDomain != nullptr &&
        m_conferenceDomain[0] != '\0') {
        m_client->disco()->getDiscoItems(gloox::JID(m_conferenceDomain), "", m_discoverHandler, 0);
    }
    return 1;
}

// ---- forwarding

std::string SkarnChat::InviterDisplayName(std::string const& room, std::string const& inviter,
                                          std::string const& inviterName) {
    gloox::JID from(inviter);
    gloox::JID roomJid(room);
    std::string user = (from.bare() == roomJid.bare()) ? from.resource() : from.username();
    if (!inviterName.empty() && SKN_API_STRICMP(inviterName.c_str(), user.c_str(), -1) == 0) {
        return inviterName;
    }
    return user;
}

void SkarnChat::OnChatSessionCreated(char* key) {
    if (m_chatObserver != nullptr) {
        m_chatObserver->OnChatSession(key);
    }
}

void SkarnChat::OnChatMessageArrived(char* from, char* message) {
    SKN_DEBUG_OUT("[SkarnChat] received [%d characters] from [%s]\n", static_cast<int>(strlen(message)), from);
    if (m_chatObserver != nullptr) {
        m_chatObserver->OnChatMessage(from, message);
    }
}

void SkarnChat::OnChatMUCInvitation(const char* room, const char* inviter, const char* reason, const char* body,
                                    const char* password, bool, const char* inviterName) {
    std::string name = InviterDisplayName(Str(room), Str(inviter), Str(inviterName));
    SKN_DEBUG_OUT("[SkarnChat] invitation room=%s form %s invitee=%s reason=[%d characters] body=[%d characters] "
                  "password=[%d characters]\n",
                  Str(room), name.c_str(), Str(inviter), static_cast<int>(strlen(Str(reason))),
                  static_cast<int>(strlen(Str(body))), static_cast<int>(strlen(Str(password))));
    if (m_roomObserver != nullptr) {
        m_roomObserver->OnChatRoomInvitation(Str(room), Str(inviter), Str(reason), Str(password), name.c_str());
    }
}

void SkarnChat::OnChatMUCMessage(gloox::MUCRoom* room, const char* nick, const char* message, bool, const char*,
                                 bool) {
    if (m_roomObserver != nullptr) {
        m_roomObserver->OnChatRoomMessage(RoomText(room).c_str(), Str(nick), Str(message));
    }
}

void SkarnChat::OnChatMUCParticipantPresence(gloox::MUCRoom* room, const gloox::MUCRoomParticipant& participant,
                                             int presence) {
    int code = SknXmppRoomPresenceCode(presence);
    if (code == 0 || m_roomObserver == nullptr) {
        return;
    }
    std::string nick = participant.nick != nullptr ? participant.nick->resource() : std::string();
    m_roomObserver->OnChatRoomPresence(RoomText(room).c_str(), nick.c_str(), code);
}

void SkarnChat::OnChatMUCConfigResult(gloox::MUCRoom* room, bool success, int) {
    if (m_roomObserver != nullptr) {
        m_roomObserver->OnChatRoomConfigResult(RoomText(room).c_str(), success);
    }
}

void SkarnChat::OnChatMUCDiscover(const char* address, const char* name) {
    if (m_roomObserver != nullptr) {
        m_roomObserver->OnChatRoomFound(Str(address), Str(name));
    }
}

void SkarnChat::OnChatMUCInviteDecline(gloox::MUCRoom*, const char*, const char*) {}

// ---- room-list answers

void SkarnChatDiscoverHandler::handleDiscoInfo(const gloox::JID&, const gloox::Disco::Info&, int) {
    SKN_DEBUG_OUT("[SkarnChatDiscoverHandler] handleDiscoInfoResult\n");
}

void SkarnChatDiscoverHandler::handleDiscoItems(const gloox::JID&, const gloox::Disco::Items& items, int) {
    SKN_DEBUG_OUT("[SkarnChatDiscoverHandler] handleDiscoItemsResult\n");
    for (SknXmppListedRoom const& room : SknXmppReadRoomList(items)) {
        m_chat->OnChatMUCDiscover(room.jid.c_str(), room.name.c_str());
    }
}

void SkarnChatDiscoverHandler::handleDiscoError(const gloox::JID&, const gloox::Error*, int) {
    SKN_DEBUG_OUT("[SkarnChatDiscoverHandler] handleDiscoError\n");
}

}  // namespace nuvelo
