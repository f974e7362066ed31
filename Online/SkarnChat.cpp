/*
 * Runs the game's chat over XMPP, on top of the SknXmppChat base and the gloox library.
 * Construction reads the configuration and sets up HTTP, Login builds the client and connects, and
 * Update then has to be called regularly to receive data and keep the connection alive.
 * Connection, roster and invitation events are passed on to one chat observer and one room
 * observer. The room and roster handling depends on m_client, which is null when there is no
 * session.
 */
#include "Online/SkarnChat.h"

#include <gloox/rostermanager.h>

#include <cstring>

#include "Online/Porting.h"
#include "Online/SkarnChatRoom.h"
#include "Online/SkarnConfigFile.h"
#include "Online/SkarnSereverConfig.h"
#include "Online/SkarnXmpp.h"
#include "platform/ProgramEntry.h"

namespace {
const char* const kConfigName = "oconf.bar";

// The field must be null or a new[] block, as it is released here. The value must not point into
// the old field, which is gone before the copy is made.
void Replace(char*& field, const char* value) {
    delete[] field;
    field = SKN_API_STRNEW(value);
}

const SknXmppChatStyle kGameChat = {::SKN_DEBUG_OUT, false, false};
}

// m_pubRoomDomain has to be null before LoadConfig runs, because Replace deletes whatever the
// field holds.
SkarnChat::SkarnChat() : SknXmppChat(kGameChat), m_pubRoomDomain(nullptr) {
    LoadConfig();
    CreateHttp();
}

SkarnChat::~SkarnChat() {
    // Logging out here, while this class's part still exists, lets a callback set off by it reach
    // the overrides below rather than the base's.
    Logout();
    delete[] m_pubRoomDomain;
}

// Holds one observer: a later call replaces the earlier one, and null turns the reports off.
bool SkarnChat::RegisterChatObserver(SkarnChatObserver* observer) {
    m_chatObserver = observer;
    return true;
}

bool SkarnChat::RegisterChatRoomObserver(SkarnChatRoomObserver* observer) {
    m_roomObserver = observer;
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
    // Without the file the function leaves here, so the server and domains below are not set.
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

// ---- connection life

bool SkarnChat::Login(char* user, char* password) {
    // One session at a time: while a client exists a second Login is refused.
    if (m_client != nullptr || !SknXmppNameOk(user)) {
        SKN_DEBUG_OUT("[SkarnChat] login refused\n");
        return false;
    }
    std::string host;
    // The standard XMPP client port, used as it stands when no chat server is configured and the
    // domain serves as host.
    int port = 5222;
    if (m_server != nullptr) {
        // Checked before MakeClient, so a bad address is refused without a client being built.
        if (!SknXmppServerAddress(m_server, host, port)) {
            SKN_DEBUG_OUT("[SkarnChat] login refused: bad chat server\n");
            return false;
        }
    } else {
        host = SknStr(m_domain);
    }
    std::string jid = MakeClient(user, password, host, port);
    SKN_DEBUG_OUT("Login Jid is: %s\n", jid.c_str());
    SKN_DEBUG_OUT("[SkarnChat] certificate authorities: %s\n", CertificateAuthorities());
    if (host.empty()) {
        SKN_DEBUG_OUT("[SkarnChat] no chat host\n");
        return false;
    }
    return ConnectClient();
}

void SkarnChat::LogoutInMMO() {
    if (m_client != nullptr) {
        m_client->disconnect();
    }
    Logout();
}

// The web component is updated at the end whether or not chat is connected.
void SkarnChat::Update() {
    if (m_connected && m_client != nullptr) {
        m_lastError = ReceiveNow();
        // Tested again because handlers run during ReceiveNow, and the client may be gone after
        // it.
        if (m_client != nullptr && ShouldSendKeepAlive()) {
            SendKeepAliveMessage();
        }
    }
    SkarnWebComponent::Update();
}

bool SkarnChat::ShouldSendKeepAlive() const {
    // The unsigned difference survives the clock's wrap: from 0xFFFFFF00 to 0x00000100 it is 512
    // ms. As a signed value, a last time slightly ahead of now comes out negative and is not due.
    return static_cast<int32_t>(SKN_API_GET_TIME() - m_lastKeepAlive) > kKeepAliveMs;
}

void SkarnChat::SendKeepAliveMessage() {
    if (m_client == nullptr) {
        return;
    }
    SKN_DEBUG_OUT("[SkarnChat] keep-alive\n");
    m_client->whitespacePing();
    // Restarts the interval, or Update would send a ping on each call from then on.
    m_lastKeepAlive = SKN_API_GET_TIME();
}

// ---- connection callbacks

void SkarnChat::onDisconnect(gloox::ConnectionError error) {
    SKN_DEBUG_OUT("[SkarnChat] Disconnected: %d\n", static_cast<int>(error));
    m_connected = false;
    if (m_disconnectReported) {
        return;   // the library may report one ending twice (the socket, then the stream)
    }
    // Set before the observer is called, so a second report arriving during that call is dropped
    // as well.
    m_disconnectReported = true;
    // Stays -1 unless the stream or the authentication failed; only those two errors have a
    // further code to fetch from the client.
    int detail = -1;
    if (error == gloox::ConnStreamError && m_client != nullptr) {
        detail = static_cast<int>(m_client->streamError());
    } else if (error == gloox::ConnAuthenticationFailed && m_client != nullptr) {
        detail = static_cast<int>(m_client->authError());
    }
    if (GetChatObserver() != nullptr) {
        GetChatObserver()->OnChatDisconnect(static_cast<int>(error), detail);
    }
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
            // A contact without a name is shown by its address. The texts belong to this loop and
            // the roster item, so an observer must copy what it keeps.
            m_chatObserver->OnChatRoster(jid.c_str(), item->name().empty() ? jid.c_str() : item->name().c_str(), "123",
                                         static_cast<int>(item->subscription()));
        }
    }
}

// ---- rooms

SkarnChatRoom* SkarnChat::CreateChatRoom(char* name, char* nick) {
    if (m_client == nullptr || !SknXmppNameOk(name) || !SknXmppNameOk(nick)) {
        return nullptr;
    }
    std::string lower;
    // Also fills lower, the form of the name that is handed to the room.
    std::string jid = RoomAddress(name, lower);
    SkarnChatRoom* room = new SkarnChatRoom(this, jid.c_str(), lower.c_str(), nick);
    room->Join();
    return room;
}

SkarnChatRoom* SkarnChat::AcceptRoomInvitation(char* room, char* nick) {
    if (m_client == nullptr || !SknXmppRoomTextOk(room) || !SknXmppNameOk(nick)) {
        return nullptr;
    }
    std::string lower = SknXmppLower(room);
    // The room's name is the part before '@': "Lobby@conf" is lowered and gives "lobby". Without
    // an '@', find returns npos and the whole text is the name.
    std::string name = lower.substr(0, lower.find('@'));
    SkarnChatRoom* joined = new SkarnChatRoom(this, lower.c_str(), name.c_str(), nick);
    joined->Join();
    return joined;
}

// Returns 1 whether or not a decline was sent, so the result says nothing about success. The nick
// is checked but not passed on.
int SkarnChat::RejectRoomInvitation(char* room, char* inviter, char* nick) {
    if (m_client == nullptr || !SknXmppRoomTextOk(room) || !SknXmppNameOk(nick) || inviter == nullptr) {
        return 1;
    }
    SendDecline(SknXmppLower(room), SknXmppLower(inviter).c_str());
    return 1;
}

int SkarnChat::ListPubChatRoom() {
    ListRooms(m_pubRoomDomain);
    return 1;
}

// ---- one-to-one messages and room events

int SkarnChat::SendChatMessage(char* user, char* text) {
    return SendToUser(user, text) ? 1 : 0;
}

void SkarnChat::OnChatMUCInvitation(const char* room, const char* inviter, const char* reason, const char* body,
                                    const char* password, bool, const char* inviterName) {
    // Reason, body and password are logged by length only, which keeps private text and the
    // password out of the debug output. strlen needs each of these texts to be non-null.
    SKN_DEBUG_OUT("[SkarnChat] invitation room=%s form [%d characters] invitee=%s reason=[%d characters] "
                  "body=[%d characters] password=[%d characters]\n",
                  room, static_cast<int>(strlen(inviterName)), inviter, static_cast<int>(strlen(reason)),
                  static_cast<int>(strlen(body)), static_cast<int>(strlen(password)));
    if (m_roomObserver != nullptr) {
        m_roomObserver->OnChatRoomInvitation(room, inviter, reason, password, inviterName);
    }
}

void SkarnChat::OnChatMUCInviteDecline(gloox::MUCRoom* room, const char* address, const char* reason) {
    if (m_roomObserver != nullptr) {
        // Rebuilds the room's address as name@service. The temporary string lives only until the
        // observer returns, so the observer must copy it to keep it.
        m_roomObserver->OnChatRoomInvitationDecline((room->name() + "@" + room->service()).c_str(), address, reason);
    }
}
