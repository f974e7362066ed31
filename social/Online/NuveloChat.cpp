/*
 * Runs the overlay's chat connection on top of the shared XMPP base class. The constructor reads
 * the server settings, Login builds a client from them and connects, and Update must then be
 * called regularly to receive data and keep the link alive. Incoming events arrive as callbacks
 * and go on to two registered observers, one for the connection and one for room invitations. Room
 * calls need an existing client and hand back room objects tied to this chat.
 */
#include "social/Online/NuveloChat.h"

#include <gloox/client.h>

#include <cstdio>
#include <cstring>

#include "Online/SkarnConfigFile.h"
#include "Online/SkarnXmpp.h"
#include "platform/ProgramEntry.h"
#include "social/Online/NuveloChatRoom.h"
#include "social/Online/NuveloPorting.h"

namespace nuvelo {

namespace {
const char* const kConfigName = "oconf.bar";

const char* Str(const char* text) {
    return text != nullptr ? text : "";
}

const SknXmppChatStyle kOverlayChat = {nuvelo::SKN_DEBUG_OUT, true, true};
}  // namespace

SkarnChat::SkarnChat() : SknXmppChat(kOverlayChat), m_streamError(gloox::StreamErrorUndefined) {
    LoadConfig();
}

// Logging out here, while the object is still a SkarnChat, lets a callback raised by it reach the
// overrides below; from the base destructor they could no longer be called.
SkarnChat::~SkarnChat() {
    Logout();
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
        // The old path is freed first, so loading the configuration again does not leak it. An
        // empty value leaves null, meaning no certificate file is set.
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

void SkarnChat::ToLower(const char* source, char* destination) {
    if (source == nullptr || destination == nullptr) {
        return;
    }
    // The test comes after the copy, so the terminator is copied too and destination needs
    // strlen(source) + 1 bytes. Only ASCII letters change; other bytes, such as those of UTF-8
    // text, pass through as they are.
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

// The same observer may hold both roles, so both are checked. A screen has to call this before it
// is deleted, or a later event would go to a dead pointer.
void SkarnChat::UnregisterObserver(SkarnObserver* observer) {
    if (m_chatObserver == observer) {
        m_chatObserver = nullptr;
    }
    if (m_roomObserver == observer) {
        m_roomObserver = nullptr;
    }
}

SkarnObserver* SkarnChat::Observer() const {
    // Only RegisterChatObserver sets the chat observer, always with a screen.
    return static_cast<SkarnObserver*>(m_chatObserver);
}

// ---- session

bool SkarnChat::Login(char* user, char* password) {
    // A second login is refused while a client exists. The domain is required because it is part
    // of the address and also the default host.
    if (m_client != nullptr || !SknXmppNameOk(user) || m_domain == nullptr || m_domain[0] == '\0') {
        SKN_DEBUG_OUT("[SkarnChat] login refused\n");
        return false;
    }
    // Without a configured server the connection goes to the domain itself on 5222, the standard
    // XMPP client port; a configured one replaces these defaults.
    std::string host = m_domain;
    int port = 5222;
    if (m_server != nullptr && !SknXmppServerAddress(m_server, host, port)) {
        SKN_DEBUG_OUT("[SkarnChat] login refused: bad chat server %s\n", m_server);
        return false;
    }
    // Reset before connecting, so that an error from the previous connection is not taken for one
    // of this attempt.
    m_streamError = gloox::StreamErrorUndefined;
    std::string jid = MakeClient(user, password, host, port);
    SKN_DEBUG_OUT("[SkarnChat] login %s at %s:%d\n", jid.c_str(), host.c_str(), port);
    return ConnectClient();
}

void SkarnChat::Update() {
    if (!m_connected || m_client == nullptr) {
        return;
    }
    m_lastError = ReceiveNow();
    // Both conditions are tested again because receiving can run onDisconnect, which clears
    // m_connected.
    if (m_client != nullptr && m_connected && ShouldSendKeepAlive()) {
        SendKeepAliveMessage();
    }
}

bool SkarnChat::ShouldSendKeepAlive() const {
    // Unsigned subtraction stays right when the millisecond counter wraps: from 4294967000 to
    // 200000 it gives 200296, which is over the limit. A gap of exactly 180000 does not send yet.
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
    SendToUser(user, message);
    return 1;
}

// ---- connection callbacks

void SkarnChat::onDisconnect(gloox::ConnectionError error) {
    SKN_DEBUG_OUT("[SkarnChat] Disconnected: %d\n", static_cast<int>(error));
    // Read while the client still holds the error, and only for the first report, so that a second
    // one cannot overwrite the cause.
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
    // Set before the observer is called, so a further report raised from inside that call is not
    // passed on again.
    m_disconnectReported = true;
    if (Observer() != nullptr) {
        Observer()->OnChatDisconnect(static_cast<int>(error));
    }
}

// ---- rooms

SkarnChatRoom* SkarnChat::MakeRoom(char* room, char* nick, bool join) {
    // RoomAddress fills in name as well as returning the full address, so it has to run before the
    // room is constructed. The callers have already checked both texts and the client.
    std::string name;
    std::string address = RoomAddress(room, name);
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
    // An invitation brings a room text rather than a plain name, hence a different check from the
    // one in CreateChatRoom.
    if (m_client == nullptr || !SknXmppRoomTextOk(room) || !SknXmppNameOk(nick)) {
        return nullptr;
    }
    return MakeRoom(room, nick, true);
}

int SkarnChat::RejectRoomInvitation(char* room, char* inviter, char* nick) {
    // The result is 1 whether or not a decline was sent, so callers cannot use it to tell.
    if (m_client == nullptr || !SknXmppRoomTextOk(room) || !SknXmppNameOk(nick) || inviter == nullptr ||
        strlen(inviter) > 127) {
        return 1;
    }
    std::string name;
    SendDecline(RoomAddress(room, name), SknXmppLower(inviter).c_str());
    return 1;
}

// ---- room events

std::string SkarnChat::InviterDisplayName(std::string const& room, std::string const& inviter,
                                          std::string const& inviterName) {
    gloox::JID from(inviter);
    gloox::JID roomJid(room);
    // For room "den@rooms", inviter "den@rooms/Bob" gives "Bob", while "bob@home/pc" gives "bob".
    // With "bob", a sent name "BOB" is shown as sent, but "Alice" is ignored, so an invitation
    // cannot show a name unrelated to its address.
    std::string user = (from.bare() == roomJid.bare()) ? from.resource() : from.username();
    if (!inviterName.empty() && SKN_API_STRICMP(inviterName.c_str(), user.c_str(), -1) == 0) {
        return inviterName;
    }
    return user;
}

void SkarnChat::OnChatMUCInvitation(const char* room, const char* inviter, const char* reason, const char* body,
                                    const char* password, bool, const char* inviterName) {
    std::string name = InviterDisplayName(Str(room), Str(inviter), Str(inviterName));
    // Reason, body and password are logged by length only, which keeps their text out of the log.
    SKN_DEBUG_OUT("[SkarnChat] invitation room=%s form %s invitee=%s reason=[%d characters] body=[%d characters] "
                  "password=[%d characters]\n",
                  Str(room), name.c_str(), Str(inviter), static_cast<int>(strlen(Str(reason))),
                  static_cast<int>(strlen(Str(body))), static_cast<int>(strlen(Str(password))));
    if (m_roomObserver != nullptr) {
        m_roomObserver->OnChatRoomInvitation(Str(room), Str(inviter), Str(reason), Str(password), name.c_str());
    }
}

// A declined invitation reaches no overlay observer.
void SkarnChat::OnChatMUCInviteDecline(gloox::MUCRoom*, const char*, const char*) {}

}  // namespace nuvelo
