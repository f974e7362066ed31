#include "Online/SkarnChat.h"

#include <gloox/disco.h>
#include <gloox/message.h>
#include <gloox/rostermanager.h>

#include <algorithm>
#include <cstring>

#include "Online/Porting.h"
#include "Online/SkarnChatRoom.h"
#include "Online/SkarnChatSession.h"
#include "Online/SkarnConfigFile.h"
#include "Online/SkarnSereverConfig.h"
#include "Online/SkarnXmpp.h"
#include "platform/ProgramEntry.h"

namespace {
const char* const kConfigName = "oconf.bar";
const char* const kSystemCAs = "/etc/ssl/certs/ca-certificates.crt";

void Replace(char*& field, const char* value) {
    delete[] field;
    field = SKN_API_STRNEW(value);
}

std::string Lower(const char* text) {
    std::string out = text != nullptr ? text : "";
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return out;
}
}

SkarnChat::SkarnChat()
    : m_chatObserver(nullptr),
      m_chatRoomObserver(nullptr),
      m_domain(nullptr),
      m_roomDomain(nullptr),
      m_pubRoomDomain(nullptr),
      m_server(nullptr),
      m_caCert(nullptr),
      m_client(nullptr),
      m_lastRecv(gloox::ConnNoError),
      m_sessionHandler(nullptr),
      m_roomHandler(nullptr),
      m_discoverHandler(nullptr),
      m_connected(false),
      m_disconnectReported(false),
      m_keepAliveTime(0) {
    LoadConfig();
    CreateHttp();
}

SkarnChat::~SkarnChat() {
    ReleaseClient();
    delete[] m_domain;
    delete[] m_roomDomain;
    delete[] m_server;
    delete[] m_pubRoomDomain;
    delete[] m_caCert;
}

bool SkarnChat::RegisterChatObserver(SkarnChatObserver* observer) {
    m_chatObserver = observer;
    return true;
}

bool SkarnChat::RegisterChatRoomObserver(SkarnChatRoomObserver* observer) {
    m_chatRoomObserver = observer;
    return true;
}

// ---- configuration

void SkarnChat::VisitConfig(void* context, const char* key, const char* value) {
    SkarnChat* self = static_cast<SkarnChat*>(context);
    if (strcmp(key, "PubRoomDomain") == 0) {
        Replace(self->m_pubRoomDomain, value);
    } else if (strcmp(key, "ChatCACert") == 0) {
        Replace(self->m_caCert, value);
    }
}

bool SkarnChat::LoadConfig() {
    char path[4096];
    if (!GetConfigFilePath(path, sizeof(path), kConfigName) || !SkarnReadConfigFile(path, VisitConfig, this)) {
        SKN_DEBUG_OUT("[SkarnChat] load config - %s not found \n", kConfigName);
        return false;
    }
    SkarnWebComponent::LoadConfig();
    SetServer(SkarnSereverConfig::GetChatServer());
    SetDomain(SkarnSereverConfig::GetChatDomain());
    SetConferenceDomain(SkarnSereverConfig::GetChatRoomDomain());
    return true;
}

int SkarnChat::SetServer(const char* server) {
    delete[] m_server;
    m_server = (server != nullptr && server[0] != '\0') ? SKN_API_STRNEW(server) : nullptr;
    return 1;
}

int SkarnChat::SetDomain(const char* domain) {
    Replace(m_domain, domain);
    return 1;
}

int SkarnChat::SetConferenceDomain(const char* domain) {
    Replace(m_roomDomain, domain);
    return 1;
}

// ---- connection life

bool SkarnChat::Login(char* user, char* password) {
    if (m_client != nullptr || !SknXmppNameOk(user)) {
        SKN_DEBUG_OUT("[SkarnChat] login refused\n");
        return false;
    }
    std::string host;
    int port = 5222;
    if (m_server != nullptr) {
        if (!SknXmppServerAddress(m_server, host, port)) {
            SKN_DEBUG_OUT("[SkarnChat] login refused: bad chat server\n");
            return false;
        }
    } else {
        host = SknStr(m_domain);
    }
    m_connected = true;
    m_disconnectReported = false;
    m_keepAliveTime = SKN_API_GET_TIME();
    m_sessionHandler = new SkarnChatSessionHandler(this);
    m_roomHandler = new SkarnChatRoomHandler(this);
    m_discoverHandler = new SkarnChatDiscoverHandler(this);

    std::string jid = Lower(user) + "@" + SknStr(m_domain) + "/SkarnChat";
    SKN_DEBUG_OUT("Login Jid is: %s\n", jid.c_str());
    m_client = new gloox::Client(gloox::JID(jid), SknStr(password), port);
    m_client->setPresence(gloox::Presence::Available, 5, "");
    if (m_server != nullptr) {
        m_client->setServer(host);
    }
    m_client->registerConnectionListener(this);
    m_client->registerMessageSessionHandler(m_sessionHandler, gloox::Message::Chat | gloox::Message::Groupchat);
    m_client->rosterManager()->registerRosterListener(this, false);
    m_client->registerStanzaExtension(new SknXmppInvitationStanza());
    m_client->registerMessageHandler(m_roomHandler);
    m_client->disco()->setVersion("Chat", gloox::GLOOX_VERSION, "Win32");
    m_client->disco()->setIdentity("client", "skarnet");
    m_client->disco()->registerDiscoHandler(m_discoverHandler);
    gloox::StringList cas;
    cas.push_back(m_caCert != nullptr && m_caCert[0] != '\0' ? m_caCert : kSystemCAs);
    SknXmppUseCertificateAuthorities(m_client, SknStr(m_domain), cas);
    SKN_DEBUG_OUT("[SkarnChat] certificate authorities: %s\n", cas.front().c_str());
    if (host.empty()) {
        SKN_DEBUG_OUT("[SkarnChat] no chat host\n");
        return false;
    }
    return m_client->connect(false);
}

void SkarnChat::ReleaseClient() {
    for (SkarnChatRoom* room : m_rooms) {
        room->Detach();
    }
    m_rooms.clear();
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

void SkarnChat::Logout() {
    ReleaseClient();
}

void SkarnChat::LogoutInMMO() {
    if (m_client != nullptr) {
        m_client->disconnect();
    }
    ReleaseClient();
}

void SkarnChat::Update() {
    if (m_connected && m_client != nullptr) {
        m_lastRecv = m_client->recv(10);
        if (m_client != nullptr && ShouldSendKeepAlive()) {
            SendKeepAliveMessage();
        }
    }
    SkarnWebComponent::Update();
}

bool SkarnChat::ShouldSendKeepAlive() const {
    return static_cast<int32_t>(SKN_API_GET_TIME() - m_keepAliveTime) > kKeepAliveMs;
}

void SkarnChat::SendKeepAliveMessage() {
    if (m_client == nullptr) {
        return;
    }
    SKN_DEBUG_OUT("[SkarnChat] keep-alive\n");
    m_client->whitespacePing();
    m_keepAliveTime = SKN_API_GET_TIME();
}

void SkarnChat::AddLiveRoom(SkarnChatRoom* room) {
    m_rooms.push_back(room);
}

void SkarnChat::RemoveLiveRoom(SkarnChatRoom* room) {
    m_rooms.erase(std::remove(m_rooms.begin(), m_rooms.end(), room), m_rooms.end());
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
    m_connected = false;
    if (m_disconnectReported) {
        return;   // the library may report one ending twice (the socket, then the stream)
    }
    m_disconnectReported = true;
    int detail = -1;
    if (error == gloox::ConnStreamError && m_client != nullptr) {
        detail = static_cast<int>(m_client->streamError());
    } else if (error == gloox::ConnAuthenticationFailed && m_client != nullptr) {
        detail = static_cast<int>(m_client->authError());
    }
    if (m_chatObserver != nullptr) {
        m_chatObserver->OnChatDisconnect(static_cast<int>(error), detail);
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

void SkarnChat::handleRoster(const gloox::Roster& roster) {
    SKN_DEBUG_OUT("[SkarnChat] roster arriving\nitems:\n");
    for (auto const& entry : roster) {
        const gloox::RosterItem* item = entry.second;
        if (item == nullptr) {
            continue;
        }
        std::string jid = item->jidJID().full();
        SKN_DEBUG_OUT("jid: %s, name: %s, subscription: %d\n", jid.c_str(), item->name().c_str(),
                      static_cast<int>(item->subscription()));
        for (std::string const& group : item->groups()) {
            SKN_DEBUG_OUT("\tgroup: %s\n", group.c_str());
        }
        for (auto const& resource : item->resources()) {
            SKN_DEBUG_OUT("resource: %s\n", resource.first.c_str());
        }
        if (m_chatObserver != nullptr) {
            m_chatObserver->OnChatRoster(jid.c_str(), item->name().empty() ? jid.c_str() : item->name().c_str(), "123",
                                         static_cast<int>(item->subscription()));
        }
    }
}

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
    SKN_DEBUG_OUT("[SkarnChat] self presence received: %s/%s -- %d\n", item.jidJID().full().c_str(), resource.c_str(),
                  SknXmppPresenceCode(presence));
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

void SkarnChat::handleItemAdded(const gloox::JID& jid) {
    SKN_DEBUG_OUT("[SkarnChat] added %s\n", jid.bare().c_str());
}

void SkarnChat::handleItemUpdated(const gloox::JID& jid) {
    SKN_DEBUG_OUT("[SkarnChat] updated %s\n", jid.bare().c_str());
}

void SkarnChat::handleItemUnsubscribed(const gloox::JID& jid) {
    SKN_DEBUG_OUT("[SkarnChat] unsubscribed %s\n", jid.bare().c_str());
}

bool SkarnChat::handleSubscriptionRequest(const gloox::JID& jid, const std::string& message) {
    std::string bare = jid.bare();
    SKN_DEBUG_OUT("[SkarnChat] subscription: %s\n", bare.c_str());
    for (size_t i = 0; i < m_pending.size(); ++i) {
        if (m_pending[i].jid == bare) {
            _SkarnBuddyRequest entry = m_pending[i];
            m_pending.erase(m_pending.begin() + static_cast<long>(i));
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
    SKN_DEBUG_OUT("[SkarnChat] received presence from entity not in the roster: %s\n", presence.from().full().c_str());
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
    for (_SkarnBuddyRequest& entry : m_pending) {
        if (entry.jid == jid) {
            entry.name = SknStr(name);
            entry.group = SknStr(group);
            found = true;
            break;
        }
    }
    if (!found) {
        m_pending.push_back({jid, SknStr(name), SknStr(group)});
    }
    gloox::StringList groups;
    groups.push_back(SknStr(group));
    m_client->rosterManager()->subscribe(gloox::JID(jid), SknStr(name), groups, SknStr(message));
    return 1;
}

int SkarnChat::AcceptBuddyRequest(char* jid, char* name, char* group) {
    if (m_client == nullptr || jid == nullptr) {
        return 1;
    }
    m_client->rosterManager()->ackSubscriptionRequest(gloox::JID(jid), true);
    gloox::StringList groups;
    groups.push_back(SknStr(group));
    m_client->rosterManager()->subscribe(gloox::JID(jid), SknStr(name), groups, "");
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
        groups.push_back(SknStr(group));
        m_client->rosterManager()->add(gloox::JID(""), "", groups);
    }
    return 1;
}

// ---- rooms

SkarnChatRoom* SkarnChat::CreateChatRoom(char* name, char* nick) {
    if (m_client == nullptr || !SknXmppNameOk(name) || !SknXmppNameOk(nick)) {
        return nullptr;
    }
    std::string lower = Lower(name);
    std::string jid = lower + "@" + SknStr(m_roomDomain);
    SkarnChatRoom* room = new SkarnChatRoom(this, jid.c_str(), lower.c_str(), nick);
    room->Join();
    return room;
}

SkarnChatRoom* SkarnChat::AcceptRoomInvitation(char* room, char* nick) {
    if (m_client == nullptr || !SknXmppRoomTextOk(room) || !SknXmppNameOk(nick)) {
        return nullptr;
    }
    std::string lower = Lower(room);
    std::string name = lower.substr(0, lower.find('@'));
    SkarnChatRoom* joined = new SkarnChatRoom(this, lower.c_str(), name.c_str(), nick);
    joined->Join();
    return joined;
}

int SkarnChat::RejectRoomInvitation(char* room, char* inviter, char* nick) {
    if (m_client == nullptr || !SknXmppRoomTextOk(room) || !SknXmppNameOk(nick) || inviter == nullptr) {
        return 1;
    }
    std::string lower = Lower(room);
    std::string lowerInviter = Lower(inviter);
    std::string name = lower.substr(0, lower.find('@'));
    SkarnChatRoom temporary(this, lower.c_str(), name.c_str(), nick);
    temporary.Decline(&lower[0], &lowerInviter[0], nick);
    return 1;
}

void SkarnChat::ListRooms(const char* domain) {
    if (m_client == nullptr || m_discoverHandler == nullptr || domain == nullptr || domain[0] == '\0') {
        return;
    }
    m_client->disco()->getDiscoItems(gloox::JID(domain), "", m_discoverHandler, 0);
}

int SkarnChat::ListPubChatRoom() {
    ListRooms(m_pubRoomDomain);
    return 1;
}

int SkarnChat::ListChatRoom() {
    ListRooms(m_roomDomain);
    return 1;
}

// ---- one-to-one messages

int SkarnChat::SendChatMessage(char* user, char* text) {
    if (m_client == nullptr || m_sessionHandler == nullptr || !SknXmppNameOk(user) || text == nullptr) {
        return 0;
    }
    m_connected = true;
    std::string jid = std::string(user) + "@" + SknStr(m_domain);
    SKN_DEBUG_OUT("[SkarnChat] Send [%d characters] to [%s]\n", static_cast<int>(strlen(text)), jid.c_str());
    m_sessionHandler->SendChatMessage(&jid[0], text);
    m_keepAliveTime = SKN_API_GET_TIME();
    return 1;
}

void SkarnChat::OnChatSessionCreated(char* key) {
    if (m_chatObserver != nullptr) {
        m_chatObserver->OnChatSession(key);
    }
}

void SkarnChat::OnChatMessageArrived(char* from, char* body) {
    SKN_DEBUG_OUT("[SkarnChat] received [%d characters] from [%s]\n", static_cast<int>(strlen(body)), from);
    if (m_chatObserver != nullptr) {
        m_chatObserver->OnChatMessage(from, body);
    }
}

// ---- room-list results

void SkarnChatDiscoverHandler::handleDiscoInfo(const gloox::JID&, const gloox::Disco::Info&, int) {
    SKN_DEBUG_OUT("[SkarnChatDiscoverHandler] handleDiscoInfoResult\n");
}

void SkarnChatDiscoverHandler::handleDiscoItems(const gloox::JID&, const gloox::Disco::Items& items, int) {
    SKN_DEBUG_OUT("[SkarnChatDiscoverHandler] handleDiscoItemsResult\n");
    SkarnChatRoomObserver* observer = m_chat->GetChatRoomObserver();
    for (SknXmppListedRoom const& room : SknXmppReadRoomList(items)) {
        if (observer != nullptr) {
            observer->OnChatRoomFound(room.jid.c_str(), room.name.c_str());
        }
    }
}

void SkarnChatDiscoverHandler::handleDiscoError(const gloox::JID&, const gloox::Error*, int) {
    SKN_DEBUG_OUT("[SkarnChatDiscoverHandler] handleDiscoError\n");
}
