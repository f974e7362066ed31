/*
 * Runs one user's chat session over the XMPP library and passes what arrives to two optional
 * observers, one for the chat and one for rooms. MakeClient builds the client and its handlers,
 * ConnectClient starts the attempt, and repeated ReceiveNow calls first carry the connect forward
 * and then read the stream, so nothing advances unless it is polled. Library callbacks land in the
 * handler classes or in SknXmppChat itself, which reduces them to plain strings and numbers. Rooms
 * keep a pointer to the chat, and Logout detaches them before it deletes the client.
 */
#include "Online/SkarnXmppChat.h"

#include <gloox/chatstate.h>
#include <gloox/connectiontcpclient.h>
#include <gloox/disco.h>
#include <gloox/message.h>
#include <gloox/messageevent.h>
#include <gloox/mucroom.h>
#include <gloox/rostermanager.h>

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "Online/SkarnChatSession.h"
#include "Online/SkarnXmpp.h"
#include "platform/BlockingCalls.h"

namespace {
// The fallback when no certificate file has been set; see CertificateAuthorities.
const char* const kSystemCAs = "/etc/ssl/certs/ca-certificates.crt";

// Lets optional arguments reach std::string and strlen, both of which are undefined on null.
const char* Str(const char* text) {
    return text != nullptr ? text : "";
}

// The room's address without the nick, as the room observer receives it with message, presence,
// configuration and error events.
std::string RoomText(gloox::MUCRoom* room) {
    return room->name() + "@" + room->service();
}

// The old text is freed before the copy is made, so value must not point into field.
void Replace(char*& field, const char* value) {
    delete[] field;
    field = SKN_API_STRNEW(value);
}

// Holds an IPv4 or IPv6 address by value, so the results outlive the list that getaddrinfo
// allocates.
struct Address {
    sockaddr_storage storage;
    socklen_t length;
};

// Every stream address of host:port; numericOnly never asks a name server (and so never waits).
int Resolve(std::string const& host, int port, bool numericOnly, std::vector<Address>& out) {
    addrinfo hints{};
    // Both IPv4 and IPv6 are wanted. Fixing the socket type below keeps an address from being
    // listed once for each kind of socket.
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    // With AI_NUMERICHOST a host name makes getaddrinfo fail at once; that non-zero result is what
    // sends ConnectClient to the worker thread.
    hints.ai_flags = AI_NUMERICSERV | (numericOnly ? AI_NUMERICHOST : 0);
    addrinfo* found = nullptr;
    int const result = getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found);
    for (addrinfo* a = found; result == 0 && a != nullptr; a = a->ai_next) {
        Address address{};
        // Keeps the memcpy within storage; an address that does not fit is skipped.
        if (a->ai_addrlen > sizeof(address.storage)) continue;
        memcpy(&address.storage, a->ai_addr, a->ai_addrlen);
        address.length = a->ai_addrlen;
        out.push_back(address);
    }
    if (found != nullptr) freeaddrinfo(found);
    return result;
}

// A host name looked up on a worker. The worker holds the state too, so a chat that gives
// up on the lookup (a logout) lets it finish alone and never waits for it.
struct Lookup {
    // Guards the two members below, which the worker writes and AdvanceConnect reads. A failed
    // lookup also sets done, with addresses left empty.
    std::mutex mutex;
    bool done = false;
    std::vector<Address> addresses;
};

// The library's TCP connection over a socket this chat connected beforehand, over frames:
// it never looks a name up or connects itself (a second connect after the end is refused).
class ReadyConnection : public gloox::ConnectionTCPClient {
public:
    // Takes over the socket, with -1 standing for none. Until connect() hands it to the base
    // class, the destructor here is what closes it.
    ReadyConnection(gloox::ConnectionDataHandler* handler, gloox::LogSink const& log, std::string const& server,
                    int port, int socket)
        : gloox::ConnectionTCPClient(handler, log, server, port), m_ready(socket) {}
    ~ReadyConnection() override {
        if (m_ready >= 0) close(m_ready);
    }

    gloox::ConnectionError connect() override {
        // With m_socket already set, the base connect() skips its own name lookup and connecting,
        // both of which would block. Clearing m_ready afterwards leaves the descriptor with a
        // single owner, so it is not closed twice.
        if (m_socket < 0) {
            if (m_ready < 0) return gloox::ConnConnectionRefused;
            m_socket = m_ready;
            m_ready = -1;
        }
        return gloox::ConnectionTCPClient::connect();
    }

    gloox::ConnectionBase* newInstance() const override {
        // A descriptor cannot be shared between two owners, so the new instance gets none and its
        // connect() answers refused.
        return new ReadyConnection(m_handler, m_logInstance, m_server, m_port, -1);
    }

private:
    int m_ready;
};
}  // namespace

// A connect under way: the addresses left to try, the socket connecting now.
struct SknXmppChat::PendingConnect {
    // Null when the host was a numeric address. Otherwise it is shared with the worker until
    // AdvanceConnect has taken the addresses over.
    std::shared_ptr<Lookup> lookup;
    std::vector<Address> addresses;
    // Index of the next address to try; it only moves forward, so an address is tried at most once
    // per attempt.
    size_t next = 0;
    int socket = -1;
    // Set once per attempt, so the time limit covers the lookup and the tries of all addresses
    // together.
    uint32_t started = 0;
    // Makes resetting m_pending enough to abandon an attempt. Code that wants to keep the socket
    // has to set the member to -1 first.
    ~PendingConnect() {
        if (socket >= 0) close(socket);
    }
};

SknXmppChat::SknXmppChat(SknXmppChatStyle const& style)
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
      m_style(style),
      m_connectPort(0) {}

// Logout goes first because the client, the handlers and the live rooms all refer back to this
// chat.
SknXmppChat::~SknXmppChat() {
    Logout();
    delete[] m_domain;
    delete[] m_conferenceDomain;
    delete[] m_server;
    delete[] m_caCert;
}

// Null and "" are both stored as null, so later code has one value to test for "no server set".
int SknXmppChat::SetServer(const char* server) {
    delete[] m_server;
    m_server = (server != nullptr && server[0] != '\0') ? SKN_API_STRNEW(server) : nullptr;
    return 1;
}

int SknXmppChat::SetDomain(const char* domain) {
    Replace(m_domain, domain);
    return 1;
}

int SknXmppChat::SetConferenceDomain(const char* domain) {
    Replace(m_conferenceDomain, domain);
    return 1;
}

// ---- session

std::string SknXmppChat::MakeClient(const char* user, const char* password, std::string const& host, int port) {
    // True from the making of the client on, before any stream is up; onConnect does not change
    // it.
    m_connected = true;
    m_disconnectReported = false;
    m_lastKeepAlive = SKN_API_GET_TIME();
    // The three handlers and the client are owned by this chat and deleted in Logout. An earlier
    // session must be logged out before this runs, since the pointers are simply overwritten.
    m_sessionHandler = new SkarnChatSessionHandler(this);
    m_roomHandler = new SkarnChatRoomHandler(this);
    m_discoverHandler = new SkarnChatDiscoverHandler(this);

    // User "Anna" in domain "d" becomes "anna@d/SkarnChat"; the domain is taken as it was set.
    std::string jid = SknXmppLower(user) + "@" + Str(m_domain) + "/SkarnChat";
    // Only the place to connect to: a separate host may serve the domain, while the certificate is
    // still checked against m_domain below.
    m_connectHost = host.empty() ? Str(m_domain) : host;
    m_connectPort = port;
    m_client = new gloox::Client(gloox::JID(jid), Str(password), port);
    // No login on a plain connection: a server that does not offer TLS (or an offer stripped
    // on the way) ends the connection with ConnTlsNotAvailable before anything is sent.
    m_client->setTls(gloox::TLSRequired);
    m_client->setPresence(gloox::Presence::Available, 5, "");
    if (!host.empty()) {
        m_client->setServer(host);
    }
    m_client->registerConnectionListener(this);
    m_client->registerMessageSessionHandler(m_sessionHandler, gloox::Message::Chat | gloox::Message::Groupchat);
    // With false the library does not take the return value of handleSubscriptionRequest as the
    // answer; the answer is sent later through ackSubscriptionRequest.
    m_client->rosterManager()->registerRosterListener(this, false);
    // The prototype from which the library makes an instance for arriving messages. Without it
    // handleMessage would find no extension and drop every invitation.
    m_client->registerStanzaExtension(new SknXmppInvitationStanza());
    if (m_style.readPartnerEvents) {
        // The session filters read what a partner asks for: message events and chat states.
        m_client->registerStanzaExtension(new gloox::MessageEvent(0));
        m_client->registerStanzaExtension(new gloox::ChatState(gloox::ChatStateInvalid));
    }
    m_client->registerMessageHandler(m_roomHandler);
    m_client->disco()->setVersion("Chat", gloox::GLOOX_VERSION, "Win32");
    m_client->disco()->setIdentity("client", "skarnet");
    m_client->disco()->registerDiscoHandler(m_discoverHandler);
    // Done before connecting, because TLS is negotiated while the stream opens. The path is read
    // here, so a certificate file set later does not reach this client.
    gloox::StringList authorities;
    authorities.push_back(CertificateAuthorities());
    SknXmppUseCertificateAuthorities(m_client, Str(m_domain), authorities);
    return jid;
}

bool SknXmppChat::ConnectClient() {
    DropConnect();
    m_pending.reset(new PendingConnect());
    m_pending->started = SKN_API_GET_TIME();
    if (Resolve(m_connectHost, m_connectPort, true, m_pending->addresses) != 0) {
        auto lookup = std::make_shared<Lookup>();
        m_pending->lookup = lookup;
        // The worker gets copies and captures nothing of this chat, which may be gone before a
        // slow name server answers.
        std::string const host = m_connectHost;
        int const port = m_connectPort;
        try {
            std::thread([lookup, host, port] {
                // The slow lookup fills a local list without the mutex, so AdvanceConnect, which
                // takes the same mutex on each poll, is never held up by it.
                std::vector<Address> found;
                Resolve(host, port, false, found);
                std::lock_guard<std::mutex> hold(lookup->mutex);
                lookup->addresses.swap(found);
                lookup->done = true;
            }).detach();
        } catch (std::system_error const&) {
            // std::thread throws when the system can start no more threads. This failure is
            // reported by the return value and m_lastError alone; onDisconnect is not called.
            m_style.debugOut("[SkarnChat] no thread for the host name lookup\n");
            DropConnect();
            m_lastError = gloox::ConnDnsError;
            return false;
        }
    }
    return true;
}

// Carries the attempt as far as it can go without waiting. m_pending must be set, which ReceiveNow
// checks. kConnecting means call again, and with kFailed the disconnect has already been reported.
SknXmppChat::ConnectStep SknXmppChat::AdvanceConnect() {
    PendingConnect& pending = *m_pending;
    gloox::ConnectionError failure = gloox::ConnConnectionRefused;
    // The unsigned difference stays right when the 32-bit clock wraps: started at 0xFFFFFFF0 and
    // read at 0x00000010, it gives 32.
    if (static_cast<uint32_t>(SKN_API_GET_TIME() - pending.started) > kConnectTimeoutMs) {
        m_style.debugOut("[SkarnChat] connect timed out\n");
        return FailConnect(failure);
    }
    if (pending.lookup != nullptr) {
        std::lock_guard<std::mutex> hold(pending.lookup->mutex);
        if (!pending.lookup->done) return kConnecting;
        pending.addresses.swap(pending.lookup->addresses);
    }
    // Tested a second time so that the lock above is released first. This may be the last
    // reference, and dropping it under the lock would destroy a mutex that is still held.
    if (pending.lookup != nullptr) {
        pending.lookup.reset();
        if (pending.addresses.empty()) return FailConnect(gloox::ConnDnsError);
    }
    // Goes through the addresses until one connects, one is still in progress or none is left.
    // With a refused first address and a pending second one, a single call closes the first and
    // returns kConnecting for the second.
    for (;;) {
        if (pending.socket < 0) {
            if (pending.next >= pending.addresses.size()) return FailConnect(failure);
            Address const& address = pending.addresses[pending.next++];
            pending.socket = ::socket(address.storage.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
            // A family this machine does not support, IPv6 for instance, fails here and the next
            // address gets its turn.
            if (pending.socket < 0) continue;
            // A non-blocking connect normally returns -1 with EINPROGRESS, which is no failure;
            // any other error gives the address up.
            if (::connect(pending.socket, reinterpret_cast<sockaddr const*>(&address.storage), address.length) != 0 &&
                errno != EINPROGRESS) {
                close(pending.socket);
                pending.socket = -1;
                continue;
            }
        }
        // A time-out of 0 makes this a look, not a wait. The socket stays in m_pending, so the
        // next call resumes here with the same address.
        pollfd look{pending.socket, POLLOUT, 0};
        if (poll(&look, 1, 0) == 0) return kConnecting;
        // A socket turns writable when the connect fails as well as when it succeeds; SO_ERROR
        // tells the two apart.
        int error = 0;
        socklen_t length = sizeof(error);
        if (getsockopt(pending.socket, SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0) {
            close(pending.socket);
            pending.socket = -1;
            continue;
        }
        break;
    }
    // Up: the library reads and writes it as an ordinary (blocking) socket, reading only
    // what a look with a zero time-out reports.
    int const socket = pending.socket;
    // Taken out of the attempt before the reset, whose destructor would otherwise close it. After
    // the reset the reference pending is dead, so only the local copy is used.
    pending.socket = -1;
    m_pending.reset();
    int const flags = fcntl(socket, F_GETFL);
    if (flags >= 0) fcntl(socket, F_SETFL, flags & ~O_NONBLOCK);
    m_client->setConnectionImpl(
        new ReadyConnection(m_client, m_client->logInstance(), m_connectHost, m_connectPort, socket));
    // With false the call returns once the stream is started instead of staying in the library's
    // receive loop; ReceiveNow does the reading from then on.
    if (!m_client->connect(false)) return FailConnect(failure);
    return kConnected;
}

// The attempt is cleared and the error stored before the callback, so whoever reacts to the
// disconnect finds no connect under way and the reason already in place.
SknXmppChat::ConnectStep SknXmppChat::FailConnect(gloox::ConnectionError error) {
    m_pending.reset();
    m_lastError = error;
    onDisconnect(error);   // may log out: nothing of this chat is used after it
    return kFailed;
}

// Closes a socket that is still connecting and reports nothing. A worker still looking up a name
// keeps its own share of the Lookup and ends by itself.
void SknXmppChat::DropConnect() {
    m_pending.reset();
}

// Meant to be called again and again. It answers ConnNoError while the connect is under way, and
// on the call that completes the connect it goes straight on to the first read.
gloox::ConnectionError SknXmppChat::ReceiveNow() {
    if (m_pending != nullptr) {
        ConnectStep const step = AdvanceConnect();
        if (step == kConnecting) return gloox::ConnNoError;
        if (step == kFailed) return m_lastError;
    }
    if (m_client == nullptr) return m_lastError;
    return m_client->recv(0);   // a time-out of 0: a poll, never a wait
}

const char* SknXmppChat::CertificateAuthorities() const {
    return m_caCert != nullptr && m_caCert[0] != '\0' ? m_caCert : kSystemCAs;
}

// Can be called repeatedly or without a client, since each pointer is nulled after its delete.
// Observers are not told from here.
void SknXmppChat::Logout() {
    DropConnect();
    // Rooms point at the client, so they let go of it before it is deleted. Detach does not touch
    // m_liveRooms, which keeps this loop valid, and the rooms themselves are not deleted because
    // the list does not own them.
    for (SknXmppChatRoom* room : m_liveRooms) {
        room->Detach();
    }
    m_liveRooms.clear();
    delete m_sessionHandler;
    m_sessionHandler = nullptr;
    delete m_roomHandler;
    m_roomHandler = nullptr;
    if (m_client != nullptr && m_discoverHandler != nullptr) {
        // Taken out of the client while both still exist, so the client is not left with a pointer
        // to a deleted handler.
        m_client->disco()->removeDiscoHandler(m_discoverHandler);
    }
    delete m_discoverHandler;
    m_discoverHandler = nullptr;
    delete m_client;
    m_client = nullptr;
    m_connected = false;
}

// The user is a plain name: an '@' or '/' in it is refused, and the domain is added here. True
// means the text was given to the session handler, not that it arrived.
bool SknXmppChat::SendToUser(char* user, char* text) {
    if (m_client == nullptr || m_sessionHandler == nullptr || !SknXmppNameOk(user) || text == nullptr) {
        return false;
    }
    m_connected = true;
    std::string partner = std::string(user) + "@" + Str(m_domain);
    m_style.debugOut("[SkarnChat] Send [%d characters] to [%s]\n", static_cast<int>(strlen(text)), partner.c_str());
    // The handler takes a char*, hence the address of the first character; the text lives only
    // until this function returns.
    m_sessionHandler->SendChatMessage(&partner[0], text);
    m_lastKeepAlive = SKN_API_GET_TIME();
    return true;
}

void SknXmppChat::AddLiveRoom(SknXmppChatRoom* room) {
    m_liveRooms.push_back(room);
}

// Called by the room's destructor; a room that is not in the list changes nothing.
void SknXmppChat::RemoveLiveRoom(SknXmppChatRoom* room) {
    m_liveRooms.erase(std::remove(m_liveRooms.begin(), m_liveRooms.end(), room), m_liveRooms.end());
}

// ---- connection callbacks

void SknXmppChat::onConnect() {
    m_style.debugOut("[SkarnChat] Connected!!!\n");
    if (m_chatObserver != nullptr) {
        m_chatObserver->OnChatConnected();
    }
}

// Returning false makes the library break off the connection before login. The status is a set of
// flags and CertOk means none is set, so an expired certificate, an unknown signer or a wrong host
// name each suffice to refuse.
bool SknXmppChat::onTLSConnect(const gloox::CertInfo& info) {
    m_style.debugOut("[SkarnChat] status: %d\nissuer: %s\npeer: %s\nprotocol: %s\nmac: %s\ncipher: %s\ncompression: %s\n",
                     info.status, info.issuer.c_str(), info.server.c_str(), info.protocol.c_str(), info.mac.c_str(),
                     info.cipher.c_str(), info.compression.c_str());
    if (info.status != gloox::CertOk) {
        m_style.debugOut("[SkarnChat] certificate refused\n");
        return false;
    }
    return true;
}

// ---- roster

void SknXmppChat::handleItemAdded(const gloox::JID& jid) {
    m_style.debugOut("[SkarnChat] added %s\n", jid.bare().c_str());
}

// The observer hears of a buddy here and not in handleItemAdded, which only logs.
void SknXmppChat::handleItemSubscribed(const gloox::JID& jid) {
    m_style.debugOut("[SkarnChat] subscribed %s\n", jid.bare().c_str());
    if (m_chatObserver != nullptr) {
        m_chatObserver->OnChatAddBuddy(jid.full().c_str());
    }
}

void SknXmppChat::handleItemRemoved(const gloox::JID& jid) {
    m_style.debugOut("[SkarnChat] removed %s\n", jid.bare().c_str());
    if (m_chatObserver != nullptr) {
        m_chatObserver->OnChatRemoveBuddy(jid.full().c_str());
    }
}

void SknXmppChat::handleItemUpdated(const gloox::JID& jid) {
    m_style.debugOut("[SkarnChat] updated %s\n", jid.bare().c_str());
}

void SknXmppChat::handleItemUnsubscribed(const gloox::JID& jid) {
    m_style.debugOut("[SkarnChat] unsubscribed %s\n", jid.bare().c_str());
}

// The roster as a whole is not forwarded; the observer learns of contacts through presence,
// subscription and removal.
void SknXmppChat::handleRoster(const gloox::Roster&) {}

void SknXmppChat::handleRosterPresence(const gloox::RosterItem& item, const std::string& resource,
                                       gloox::Presence::PresenceType presence, const std::string&) {
    std::string jid = item.jidJID().full();
    int code = SknXmppPresenceCode(presence);
    m_style.debugOut("[SkarnChat] presence received: %s/%s -- %d\n", jid.c_str(), resource.c_str(), code);
    if (m_chatObserver == nullptr) {
        return;
    }
    // One call per group: a contact in two groups is reported twice with the same code, and one in
    // no group is not reported.
    for (std::string const& group : item.groups()) {
        m_chatObserver->OnChatRosterPresence(jid.c_str(), item.name().c_str(), group.c_str(), code);
    }
}

void SknXmppChat::handleSelfPresence(const gloox::RosterItem& item, const std::string& resource,
                                     gloox::Presence::PresenceType presence, const std::string&) {
    m_style.debugOut("[SkarnChat] self presence received: %s/%s -- %d\n", item.jidJID().full().c_str(),
                     resource.c_str(), SknXmppPresenceCode(presence));
}

// Compares the bare address with the texts AddBuddy stored, so those match only if they were bare
// too. The return value does not answer the request: a match is accepted here, anything else waits
// for AcceptBuddyRequest or RejectBuddyRequest.
bool SknXmppChat::handleSubscriptionRequest(const gloox::JID& jid, const std::string& message) {
    std::string bare = jid.bare();
    m_style.debugOut("[SkarnChat] subscription: %s\n", bare.c_str());
    for (size_t i = 0; i < m_buddyRequests.size(); ++i) {
        if (m_buddyRequests[i].jid == bare) {
            // Asked for by this user: granted without asking the observer.
            _SkarnBuddyRequest entry = m_buddyRequests[i];
            // The entry was copied beforehand because erasing destroys the original, and the call
            // below takes pointers into its strings. With the entry gone, a later request from the
            // same contact goes to the observer.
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

bool SknXmppChat::handleUnsubscriptionRequest(const gloox::JID& jid, const std::string&) {
    m_style.debugOut("[SkarnChat] unsubscription: %s\n", jid.bare().c_str());
    return true;
}

void SknXmppChat::handleNonrosterPresence(const gloox::Presence& presence) {
    m_style.debugOut("[SkarnChat] received presence from entity not in the roster: %s\n",
                     presence.from().full().c_str());
}

void SknXmppChat::handleRosterError(const gloox::IQ&) {
    m_style.debugOut("[SkarnChat] an roster-related error occured\n");
}

// ---- buddies

int SknXmppChat::AddBuddy(char* jid, char* name, char* group, char* message) {
    // The result is 1 in every case, so it does not tell whether a request went out.
    if (m_client == nullptr || jid == nullptr) {
        return 1;
    }
    bool found = false;
    // Keeps one entry per address, with the latest name and group winning, so that one request
    // from the contact uses the entry up.
    for (_SkarnBuddyRequest& entry : m_buddyRequests) {
        if (entry.jid == jid) {
            entry.name = Str(name);
            entry.group = Str(group);
            found = true;
            break;
        }
    }
    if (!found) {
        // Remembered before subscribing, so that when the contact asks in return,
        // handleSubscriptionRequest finds the entry and grants it.
        m_buddyRequests.push_back({jid, Str(name), Str(group)});
    }
    gloox::StringList groups;
    groups.push_back(Str(group));
    m_client->rosterManager()->subscribe(gloox::JID(jid), Str(name), groups, Str(message));
    return 1;
}

int SknXmppChat::AcceptBuddyRequest(char* jid, char* name, char* group) {
    if (m_client == nullptr || jid == nullptr) {
        return 1;
    }
    // Two separate steps: this lets the contact see our presence, and the subscribe below asks to
    // see theirs.
    m_client->rosterManager()->ackSubscriptionRequest(gloox::JID(jid), true);
    gloox::StringList groups;
    groups.push_back(Str(group));
    m_client->rosterManager()->subscribe(gloox::JID(jid), Str(name), groups, "");
    return 1;
}

int SknXmppChat::RejectBuddyRequest(char* jid) {
    if (m_client != nullptr && jid != nullptr) {
        m_client->rosterManager()->ackSubscriptionRequest(gloox::JID(jid), false);
    }
    return 1;
}

int SknXmppChat::RemoveBuddy(char* jid) {
    if (m_client != nullptr && jid != nullptr) {
        m_client->rosterManager()->remove(gloox::JID(jid));
    }
    return 1;
}

int SknXmppChat::AddGroup(char*, char* group) {
    if (m_client != nullptr) {
        gloox::StringList groups;
        groups.push_back(Str(group));
        m_client->rosterManager()->add(gloox::JID(""), "", groups);
    }
    return 1;
}

// ---- rooms

std::string SknXmppChat::RoomAddress(const char* room, std::string& name) const {
    // With conference domain "c", "Lobby" gives the name "lobby" and the address "lobby@c", while
    // "Lobby@X" gives "lobby" and "lobby@x". Without an '@', find returns npos and substr takes
    // the whole text.
    std::string address = SknXmppLower(room);
    name = address.substr(0, address.find('@'));
    if (address.find('@') == std::string::npos) {
        address += std::string("@") + Str(m_conferenceDomain);
    }
    return address;
}

void SknXmppChat::SendDecline(std::string const& room, const char* inviter) {
    if (m_client == nullptr || inviter == nullptr) return;
    gloox::JID const roomJid(room), inviterJid(inviter);
    // An inviter the server names by its place in the room (room@service/nick) is named whole:
    // the room hands the decline to that occupant. Its bare address would be the room itself,
    // and the decline would reach nobody.
    bool const occupant = !inviterJid.resource().empty() && inviterJid.bare() == roomJid.bare();
    // For room "r@s", inviter "r@s/ann" is sent whole, while "ann@d/home" is cut to "ann@d".
    m_client->send(SknXmppDeclineTag(roomJid.bare(), occupant ? inviterJid.full() : inviterJid.bare()));
}

// Only sends the query. The answer comes later to SkarnChatDiscoverHandler::handleDiscoItems,
// which passes the rooms on one at a time.
void SknXmppChat::ListRooms(const char* domain) {
    if (m_client != nullptr && m_discoverHandler != nullptr && domain != nullptr && domain[0] != '\0') {
        m_client->disco()->getDiscoItems(gloox::JID(domain), "", m_discoverHandler, 0);
    }
}

int SknXmppChat::ListChatRoom() {
    ListRooms(m_conferenceDomain);
    return 1;
}

// ---- forwarding

void SknXmppChat::OnChatSessionCreated(char* key) {
    if (m_chatObserver != nullptr) {
        m_chatObserver->OnChatSession(key);
    }
}

// Neither pointer may be null: the log line measures and prints them before the observer is
// checked.
void SknXmppChat::OnChatMessageArrived(char* from, char* message) {
    m_style.debugOut("[SkarnChat] received [%d characters] from [%s]\n", static_cast<int>(strlen(message)), from);
    if (m_chatObserver != nullptr) {
        m_chatObserver->OnChatMessage(from, message);
    }
}

// The history and private flags are not passed on, so the observer cannot tell a replayed or
// private line from a new public one.
void SknXmppChat::OnChatMUCMessage(gloox::MUCRoom* room, const char* nick, const char* message, bool, const char*,
                                   bool) {
    if (m_roomObserver != nullptr) {
        m_roomObserver->OnChatRoomMessage(RoomText(room).c_str(), Str(nick), Str(message));
    }
}

// Expects presence in the numbering of SknXmppPresenceCode and converts it to the room numbering.
// A code of 0, from a probe or an error, is not reported.
void SknXmppChat::OnChatMUCParticipantPresence(gloox::MUCRoom* room, const gloox::MUCRoomParticipant& participant,
                                               int presence) {
    int code = SknXmppRoomPresenceCode(presence);
    if (code == 0 || m_roomObserver == nullptr) {
        return;
    }
    std::string nick = participant.nick != nullptr ? participant.nick->resource() : std::string();
    m_roomObserver->OnChatRoomPresence(RoomText(room).c_str(), nick.c_str(), code);
}

void SknXmppChat::OnChatMUCConfigResult(gloox::MUCRoom* room, bool success, int) {
    if (m_roomObserver != nullptr) {
        m_roomObserver->OnChatRoomConfigResult(RoomText(room).c_str(), success);
    }
}

void SknXmppChat::OnChatMUCError(gloox::MUCRoom* room, int error) {
    if (m_roomObserver != nullptr) {
        m_roomObserver->OnChatRoomError(RoomText(room).c_str(), error);
    }
}

void SknXmppChat::OnChatMUCDiscover(const char* address, const char* name) {
    if (m_roomObserver != nullptr) {
        m_roomObserver->OnChatRoomFound(Str(address), Str(name));
    }
}

void SknXmppChat::OnChatMUCInfo(int features, const char* name) {
    if (m_style.logRoomInfo) {
        m_style.debugOut("[SkarnChatRoomHandler] handleMUCInfo features: %d, name: %s\n", features, Str(name));
    }
}

// ---- one room

SknXmppChatRoom::SknXmppChatRoom(SknXmppChat* chat, std::string const& jid, std::string const& name,
                                 std::string const& nick)
    : m_chat(chat), m_room(nullptr), m_name(SKN_API_STRNEW(name.c_str())), m_jid(SKN_API_STRNEW(jid.c_str())) {
    // The chat must have its client and room handler by now, so MakeClient comes first. The one
    // handler object receives both the room events and the configuration events.
    SkarnChatRoomHandler* handler = chat->GetRoomHandler();
    m_room = new SknXmppRoom(chat->GetClient(), gloox::JID(jid + "/" + nick), handler, handler);
    // Last, once m_room is set, because Logout calls Detach on the listed rooms and that uses
    // m_room.
    chat->AddLiveRoom(this);
}

SknXmppChatRoom::~SknXmppChatRoom() {
    // Null after Detach, when the chat may already be gone. Otherwise the room leaves the list
    // first, so that a later Logout does not reach a deleted room.
    if (m_chat != nullptr) {
        m_chat->RemoveLiveRoom(this);
    }
    delete[] m_name;
    delete[] m_jid;
    delete m_room;   // a room still joined and attached leaves on the way
}

// Afterwards the room can outlive the chat: joining, sending, inviting and declining do nothing,
// and the owner can still delete it at any time.
void SknXmppChatRoom::Detach() {
    m_room->DisconnectLeave();
    m_chat = nullptr;
}

bool SknXmppChatRoom::IsJoined() const {
    return m_room->Joined();
}

void SknXmppChatRoom::Join() {
    if (m_chat != nullptr && m_room->Attached()) {
        m_room->join();
    }
}

void SknXmppChatRoom::Leave() {
    // With a session the server is told. Without one only the local state is dropped, and since
    // that also lets go of the client, a later Join on this object does nothing.
    if (m_chat != nullptr && m_chat->IsConnected() && m_room->Attached()) {
        m_room->leave("");
    } else {
        m_room->DisconnectLeave();
    }
}

// Returns 1 even when the room is not joined and nothing is sent.
int SknXmppChatRoom::SendChatMessage(char* message) {
    if (m_chat != nullptr && m_room->Attached() && m_room->Joined() && message != nullptr) {
        m_room->send(message);
    }
    return 1;
}

bool SknXmppChatRoom::InviteUser(char* user, const char* reason, const char* inviterName, bool logLine) {
    if (m_chat == nullptr || !SknXmppNameOk(user)) {
        return false;
    }
    // The invitee is a user, so the chat's domain is added and not the conference domain.
    std::string invitee = std::string(user) + "@" + Str(m_chat->GetDomain());
    if (logLine) {
        m_chat->DebugOut()("[SkarnChatRoom] invite %s (reason %d characters, name %d characters)\n", invitee.c_str(),
                           static_cast<int>(strlen(Str(reason))), static_cast<int>(strlen(Str(inviterName))));
    }
    // Still false when the room is not joined or has lost its client; the log line above may
    // already have been written by then.
    return m_room->InviteWithName(gloox::JID(invitee), Str(reason), false, Str(inviterName));
}

void SknXmppChatRoom::Decline(char* room, char* inviter, char*) {
    // The room is the one named by the caller and need not be this one; this object only lends its
    // chat.
    if (m_chat != nullptr && room != nullptr) {
        m_chat->SendDecline(room, inviter);
    }
}

// Changes the local label alone; m_jid and the library's room keep the address they were made
// with.
void SknXmppChatRoom::SetName(char* name) {
    delete[] m_name;
    m_name = SKN_API_STRNEW(name);
}

// ---- room events

void SkarnChatRoomHandler::handleMessage(const gloox::Message& message, gloox::MessageSession*) {
    // Ordinary messages come through here as well. Their extension holds a null message, so
    // SknXmppReadInvitation returns false and they are left alone.
    const SknXmppInvitationStanza* raw =
        message.findExtension<SknXmppInvitationStanza>(SknXmppInvitationStanza::kType);
    SknXmppInvitation invitation;
    if (raw == nullptr || !SknXmppReadInvitation(raw->message(), invitation)) {
        return;
    }
    // The pointers lead into the local invitation, so a receiver that wants to keep a text has to
    // copy it before returning.
    handleMUCInvitation(invitation.room.c_str(), invitation.from.c_str(), invitation.reason.c_str(),
                        invitation.body.c_str(), invitation.password.c_str(), invitation.cont,
                        invitation.inviterName.c_str());
}

void SkarnChatRoomHandler::handleMUCInvitation(const char* room, const char* from, const char* reason,
                                               const char* body, const char* password, bool cont,
                                               const char* inviterName) {
    m_chat->DebugOut()("[SkarnChatMUCHandler] handleMUCInvitation\n");
    m_chat->OnChatMUCInvitation(room, from, reason, body, password, cont, inviterName);
}

void SkarnChatRoomHandler::handleMUCParticipantPresence(gloox::MUCRoom* room,
                                                        const gloox::MUCRoomParticipant participant,
                                                        const gloox::Presence& presence) {
    SknXmppDebugOut out = m_chat->DebugOut();
    std::string nick = participant.nick != nullptr ? participant.nick->resource() : std::string();
    // The code selects the log wording, but all codes are passed on; OnChatMUCParticipantPresence
    // does the second mapping and drops 0.
    int code = SknXmppPresenceCode(presence.presence());
    if (code == 1) {
        out("[SkarnChatRoomHandler] handleMUCParticipantPresence ! %s is in the room, too\n", nick.c_str());
    } else if (code == 6) {
        out("[SkarnChatRoomHandler] handleMUCParticipantPresence ! %s left the room\n", nick.c_str());
    } else {
        out("[SkarnChatRoomHandler] handleMUCParticipantPresence Presence is %d of %s\n", code, nick.c_str());
    }
    m_chat->OnChatMUCParticipantPresence(room, participant, code);
}

void SkarnChatRoomHandler::handleMUCMessage(gloox::MUCRoom* room, const gloox::Message& message, bool priv) {
    // In a room the sender's address is room@service/nick, so the resource is the speaker's nick.
    std::string nick = message.from().resource();
    // A delay stamp is present on lines the server replays after a join, which marks them as
    // history.
    bool history = message.when() != nullptr;
    m_chat->DebugOut()("[SkarnChatRoomHandler] handleMUCMessage %s said: [%d characters] (history: %s, private: %s)\n",
                       nick.c_str(), static_cast<int>(message.body().size()), history ? "yes" : "no",
                       priv ? "yes" : "no");
    m_chat->OnChatMUCMessage(room, nick.c_str(), message.body().c_str(), history, "", priv);
}

bool SkarnChatRoomHandler::handleMUCRoomCreation(gloox::MUCRoom* room) {
    m_chat->DebugOut()("[SkarnChatRoomHandler] handleMUCRoomCreation %s didn't exist, beeing created.\n",
                       room->name().c_str());
    return true;   // an instant room with the server's defaults
}

void SkarnChatRoomHandler::handleMUCSubject(gloox::MUCRoom*, const std::string& nick, const std::string& subject) {
    // The nick is empty when the library does not know who set the subject. Either way the subject
    // is only logged, by length.
    if (!nick.empty()) {
        m_chat->DebugOut()("[SkarnChatRoomHandler] handleMUCSubject %s has set the subject to: [%d characters]\n",
                           nick.c_str(), static_cast<int>(subject.size()));
    } else {
        m_chat->DebugOut()("[SkarnChatRoomHandler] handleMUCSubject Subject: [%d characters]\n",
                           static_cast<int>(subject.size()));
    }
}

void SkarnChatRoomHandler::handleMUCInviteDecline(gloox::MUCRoom* room, const gloox::JID& invitee,
                                                  const std::string& reason) {
    m_chat->DebugOut()("[SkarnChatRoomHandler] handleMUCInviteDecline Invitee %s declined invitation. reason given: "
                       "[%d characters]\n",
                       invitee.full().c_str(), static_cast<int>(reason.size()));
    m_chat->OnChatMUCInviteDecline(room, invitee.full().c_str(), reason.c_str());
}

void SkarnChatRoomHandler::handleMUCError(gloox::MUCRoom* room, gloox::StanzaError error) {
    m_chat->DebugOut()("[SkarnChatRoomHandler] handleMUCError !!!!!!!!got an error: %d", static_cast<int>(error));
    m_chat->OnChatMUCError(room, static_cast<int>(error));
}

// The form is ignored because SknXmppRoom::handleDiscoInfo reads it itself. It does so after the
// library's part, which calls this, so Subject() and Description() still give the earlier values
// here.
void SkarnChatRoomHandler::handleMUCInfo(gloox::MUCRoom*, int features, const std::string& name,
                                         const gloox::DataForm*) {
    m_chat->OnChatMUCInfo(features, name.c_str());
}

void SkarnChatRoomHandler::handleMUCItems(gloox::MUCRoom*, const gloox::Disco::ItemList& items) {
    for (const gloox::Disco::Item* item : items) {
        m_chat->DebugOut()("[SkarnChatRoomHandler] handleMUCItems %s -- %s is an item here\n", item->name().c_str(),
                           item->jid().full().c_str());
    }
}

void SkarnChatRoomHandler::handleMUCConfigList(gloox::MUCRoom*, const gloox::MUCListItemList&, gloox::MUCOperation) {
    m_chat->DebugOut()("[SkarnChatRoomHandler] handleMUCConfigList\n");
}

void SkarnChatRoomHandler::handleMUCConfigForm(gloox::MUCRoom*, const gloox::DataForm&) {
    m_chat->DebugOut()("[SkarnChatRoomHandler] handleMUCConfigForm\n");
}

void SkarnChatRoomHandler::handleMUCConfigResult(gloox::MUCRoom* room, bool success, gloox::MUCOperation operation) {
    m_chat->DebugOut()("[SkarnChatRoomHandler] handleMUCConfigResult\n");
    // The operation travels as a plain number as far as OnChatMUCConfigResult, which passes only
    // the success flag to the observer.
    m_chat->OnChatMUCConfigResult(room, success, static_cast<int>(operation));
}

void SkarnChatRoomHandler::handleMUCRequest(gloox::MUCRoom*, const gloox::DataForm&) {
    m_chat->DebugOut()("[SkarnChatRoomHandler] handleMUCRequest\n");
}

// ---- room-list answers

void SkarnChatDiscoverHandler::handleDiscoInfo(const gloox::JID&, const gloox::Disco::Info&, int) {
    m_chat->DebugOut()("[SkarnChatDiscoverHandler] handleDiscoInfoResult\n");
}

void SkarnChatDiscoverHandler::handleDiscoItems(const gloox::JID&, const gloox::Disco::Items& items, int) {
    m_chat->DebugOut()("[SkarnChatDiscoverHandler] handleDiscoItemsResult\n");
    // The returned list lives until the loop ends, so the pointers hold for the length of each
    // call and no longer.
    for (SknXmppListedRoom const& room : SknXmppReadRoomList(items)) {
        m_chat->OnChatMUCDiscover(room.jid.c_str(), room.name.c_str());
    }
}

// A failed listing is only logged; the room observer gets no call for it.
void SkarnChatDiscoverHandler::handleDiscoError(const gloox::JID&, const gloox::Error*, int) {
    m_chat->DebugOut()("[SkarnChatDiscoverHandler] handleDiscoError\n");
}
