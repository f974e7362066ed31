/*
 * Implements the platform socket on SDL_net, handing name lookups and connection attempts to
 * detached threads and polling for their results. ConnectByName drives the usual path: it asks
 * GetHostByName until an address is there, lets Connect start a worker, and takes the opened
 * handle in PollConnect. From then on IsReadyForRW looks for data before Recv reads it. A small
 * host cache shared by the sockets is filled by the lookups, while UDP sockets are opened directly
 * and name a destination with each datagram.
 */
#include "Online/CPalmSocket.h"

#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

#include "Online/Porting.h"
#include "platform/BlockingCalls.h"
#include "platform/pdl/PDL.h"

// One connect attempt, shared by the socket and its worker. The worker writes the result
// and the opened handle once, under the lock; whoever lets go last frees the job, and with
// it any handle nobody took.
struct CPalmSocket::ConnectJob {
    std::mutex lock;
    bool tcp = true;
    IPaddress address = {};
    int result = SKCONNECT_CONNECTING;
    TCPsocket tcpSocket = nullptr;
    UDPsocket udpSocket = nullptr;

    // A handle is still set here only if the worker stored it and PollConnect did not take it,
    // since taking it clears the field.
    ~ConnectJob() {
        if (tcpSocket != nullptr) SDLNet_TCP_Close(tcpSocket);
        if (udpSocket != nullptr) SDLNet_UDP_Close(udpSocket);
    }
};

// One name lookup, shared by the socket and its worker.
struct CPalmSocket::LookupJob {
    // Guards done, found and host. The name and resolver are filled in before the thread starts
    // and not changed afterwards, so the worker reads them without the lock.
    std::mutex lock;
    std::string name;
    CPalmSocket::Resolver resolve = nullptr;
    bool done = false;
    bool found = false;
    uint32_t host = 0;   // network order
};

namespace {
const int kSetCapacity = 10;
const int kCacheSearched = 3;

// The extra slot keeps an entry alive after it stops being searchable, so a pointer just returned
// by a search survives at least the next insertion.
SkarnHostEntry* s_cache[kCacheSearched + 1];
// Atomic because the main thread raises it and the workers lower it.
std::atomic<int> s_connectsUnderWay{0};
int s_cacheCount = 0;

void EmptyCache() {
    for (SkarnHostEntry*& entry : s_cache) {
        delete entry;
        entry = nullptr;
    }
    s_cacheCount = 0;
}

void DottedText(uint32_t networkHost, char* out) {
    const uint8_t* b = reinterpret_cast<const uint8_t*>(&networkHost);
    snprintf(out, 16, "%d.%d.%d.%d", b[0], b[1], b[2], b[3]);
}

bool Usable(uint32_t host) {
    return host != INADDR_NONE && host != INADDR_ANY;
}

// Starts routine on a detached thread holding its own reference to job.
template <class Job>
bool StartDetached(void* (*routine)(void*), std::shared_ptr<Job> const& job) {
    // The thread argument is a plain pointer, so the reference travels as a heap copy. The routine
    // deletes it, or this function does when no thread was started.
    auto* reference = new std::shared_ptr<Job>(job);
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    // Nobody joins these threads, so they have to release their own resources when they end.
    pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
    pthread_t thread;
    bool started = pthread_create(&thread, &attributes, routine, reference) == 0;
    pthread_attr_destroy(&attributes);
    if (!started) {
        delete reference;
    }
    return started;
}
}

CPalmSocket::Resolver CPalmSocket::s_resolver = CPalmSocket::SystemResolve;

CPalmSocket::CPalmSocket(const char* hostName, int port, SkarnSocketObserver* observer)
    : SkarnSocket(hostName, port, observer),
      m_set(SDLNet_AllocSocketSet(kSetCapacity)),
      m_tcp(nullptr),
      m_udp(nullptr),
      m_isTcp(true),
      m_recvAddress(),
      m_connectStart(0),
      m_readable(false) {
    // A name that is neither cached nor dotted only gets its lookup started here. The result is
    // picked up when GetHostByName is next asked for the same name.
    if (hostName != nullptr) {
        const SkarnHostEntry* entry = GetHostByName(hostName);
        if (entry != nullptr) {
            m_hostAddr = *entry;
            m_hasHost = true;
        }
    }
}

CPalmSocket::~CPalmSocket() {
    // Has to come before the set is freed, because CloseSocket takes the handles out of the set
    // and then allocates a new one.
    CloseSocket();
    AbandonLookup();
    if (m_set != nullptr) {
        SDLNet_FreeSocketSet(m_set);
    }
}

// ---- host names

void CPalmSocket::SetResolver(Resolver resolver) {
    s_resolver = resolver != nullptr ? resolver : SystemResolve;
}

// Blocks the caller for any name that is not a dotted address. It does not touch the cache; the
// callers search it before and insert afterwards.
bool CPalmSocket::ResolveNow(const char* name, uint32_t* host) {
    if (ParseDotted(name, host)) {
        return Usable(*host);
    }
    BlockingCalls::Note("host name lookup (platform socket)");
    return s_resolver(name, host) && Usable(*host);
}

const SkarnHostEntry* CPalmSocket::FindHost(const char* name) {
    for (int i = 0; i < s_cacheCount; ++i) {
        if (s_cache[i] != nullptr && strcmp(s_cache[i]->name, name) == 0) {
            return s_cache[i];
        }
    }
    return nullptr;
}

// Puts the entry in front and moves the others back: with c, b, a searchable, inserting d leaves
// d, c, b searchable and a in the spare slot, whose former entry is freed. Duplicates are not
// checked for, so callers search first; they also make sure that the name fits, as a shortened one
// would not be found again.
const SkarnHostEntry* CPalmSocket::InsertHost(const char* name, IPaddress const& address) {
    delete s_cache[kCacheSearched];
    for (int i = kCacheSearched; i > 0; --i) {
        s_cache[i] = s_cache[i - 1];
    }
    SkarnHostEntry* entry = new SkarnHostEntry();
    entry->host = address.host;
    entry->port = address.port;
    snprintf(entry->name, sizeof(entry->name), "%s", name);
    s_cache[0] = entry;
    // Stops at three, so that FindHost does not look into the spare slot.
    if (s_cacheCount < kCacheSearched) {
        ++s_cacheCount;
    }
    return entry;
}

bool CPalmSocket::IsHostCached(const char* name) {
    return name != nullptr && FindHost(name) != nullptr;
}

void* CPalmSocket::LookupRoutine(void* arg) {
    std::shared_ptr<LookupJob>* reference = static_cast<std::shared_ptr<LookupJob>*>(arg);
    LookupJob& job = **reference;
    uint32_t host = 0;
    BlockingCalls::Note("host name lookup (platform socket)");   // counts if ever run inline
    bool found = job.resolve(job.name.c_str(), &host);   // may block: no lock held
    {
        // The guard's block ends before the reference is deleted, since that may destroy the job
        // together with this mutex.
        std::lock_guard<std::mutex> guard(job.lock);
        job.found = found;
        job.host = host;
        job.done = true;
    }
    delete reference;
    return nullptr;
}

// The worker's own reference keeps the job alive until its call returns; the result then goes
// unread.
void CPalmSocket::AbandonLookup() {
    m_lookupJob.reset();
}

// Tries the cache, then a dotted address, then the worker. Null can mean still pending, failed or
// not usable, so a caller that wants to wait calls again with the same name and keeps its own time
// limit. The entry returned belongs to the cache.
const SkarnHostEntry* CPalmSocket::GetHostByName(const char* name) {
    if (name == nullptr || strlen(name) >= sizeof(SkarnHostEntry::name)) {
        return nullptr;
    }
    const SkarnHostEntry* hit = FindHost(name);
    if (hit != nullptr) {
        SKN_DEBUG_OUT("GetHostByName() Existed %s \n", name);
        return hit;
    }
    uint32_t host = 0;
    bool found = ParseDotted(name, &host);
    if (!found) {
        if (m_lookupJob == nullptr || m_lookupJob->name != name) {
            // A lookup of another name is of no more use.
            auto job = std::make_shared<LookupJob>();
            job->name = name;
            job->resolve = s_resolver;
            // If the thread cannot be started no job is kept, and the next call tries afresh.
            m_lookupJob = StartDetached(LookupRoutine, job) ? job : nullptr;
            return nullptr;
        }
        {
            // The lock is released before the job is let go below, as this may be the last
            // reference to the mutex.
            std::lock_guard<std::mutex> guard(m_lookupJob->lock);
            if (!m_lookupJob->done) {
                return nullptr;
            }
            found = m_lookupJob->found;
            host = m_lookupJob->host;
        }
        m_lookupJob.reset();   // a failure is tried again by the next call
    }
    // An unusable address is not cached, so a later call can look the name up again.
    if (!found || !Usable(host)) {
        return nullptr;
    }
    IPaddress address;
    address.host = host;
    address.port = htons(static_cast<uint16_t>(m_port));
    char dotted[16];
    DottedText(address.host, dotted);
    SKN_DEBUG_OUT("CPalmSocket::GetHostByName: Resolve host: %s [%s], port [%d] \n", name, dotted, m_port);
    return InsertHost(name, address);
}

// Works in place: the buffer holds the name on entry and the address on return, so it needs 16
// bytes even for a shorter name.
int CPalmSocket::TransToIp(char* text) {
    if (text == nullptr) {
        return -1;
    }
    const SkarnHostEntry* hit = FindHost(text);
    if (hit != nullptr) {
        SKN_DEBUG_OUT("TransToIp Existed %s \n", text);
        DottedText(hit->host, text);
        return static_cast<int>(strlen(text));
    }
    IPaddress address = {};
    if (strlen(text) >= sizeof(SkarnHostEntry::name) || !ResolveNow(text, &address.host)) {
        text[0] = '\0';
        return -1;
    }
    // Done before the text is overwritten, because the text is still the name under which the
    // entry is stored.
    InsertHost(text, address);
    DottedText(address.host, text);
    return static_cast<int>(strlen(text));
}

char* CPalmSocket::GetHostName(char** out) {
    // Zeroed, and one byte is held back below, so the name stays terminated even if the system
    // cuts it short.
    char name[256] = {};
    if (gethostname(name, sizeof(name) - 1) != 0) {
        return nullptr;
    }
    *out = SKN_API_STRNEW(name);
    return *out;
}

// Needs an output of at least 16 bytes. It may block in ResolveNow, and it frees the name that
// GetHostName allocated.
bool CPalmSocket::GetLocalIP(char* out, int outSize) {
    char* name = nullptr;
    if (GetHostName(&name) == nullptr) {
        return false;
    }
    SKN_DEBUG_OUT("Host name: %s \n", name);
    // Wanted in the same call: the local name is looked up on this thread.
    uint32_t host = 0;
    bool found = false;
    const SkarnHostEntry* entry = strlen(name) < sizeof(SkarnHostEntry::name) ? FindHost(name) : nullptr;
    if (entry != nullptr) {
        host = entry->host;
        found = true;
    } else if (strlen(name) < sizeof(SkarnHostEntry::name) && ResolveNow(name, &host)) {
        IPaddress address;
        address.host = host;
        address.port = htons(static_cast<uint16_t>(m_port));
        InsertHost(name, address);
        found = true;
    }
    delete[] name;
    if (!found || outSize < 16) {
        return false;
    }
    DottedText(host, out);
    return true;
}

// ---- connecting

void* CPalmSocket::ConnectRoutine(void* arg) {
    // Runs on the worker: prints with the C library only and touches nothing but its job.
    std::shared_ptr<ConnectJob>* reference = static_cast<std::shared_ptr<ConnectJob>*>(arg);
    ConnectJob& job = **reference;
    printf("Thread connect run ");
    TCPsocket tcp = nullptr;
    UDPsocket udp = nullptr;
    if (job.tcp) {
        BlockingCalls::Note("blocking connect (platform socket)");   // counts if ever run inline
        tcp = SDLNet_TCP_Open(&job.address);   // blocks until connected or refused
    } else {
        // Port 0 lets the system choose a free local port.
        udp = SDLNet_UDP_Open(0);
    }
    bool ok = tcp != nullptr || udp != nullptr;
    {
        // Handles and result change together under the lock, so PollConnect cannot see a connected
        // result without its handle.
        std::lock_guard<std::mutex> guard(job.lock);
        job.tcpSocket = tcp;
        job.udpSocket = udp;
        job.result = ok ? SKCONNECT_CONNECTED : SKCONNECT_FAILED;
    }
    if (ok) {
        printf("Thread connect end ");
    }
    delete reference;   // the last owner closes a handle the socket never took
    // Lowered only after the reference is gone, so at a count of zero no worker still has a handle
    // to close.
    s_connectsUnderWay.fetch_sub(1);
    return nullptr;
}

int CPalmSocket::ConnectsUnderWay() {
    return s_connectsUnderWay.load();
}

// Moves the result from the job to the socket and does nothing while the worker is still running.
// Connect and ConnectByName call it in the connecting state.
void CPalmSocket::PollConnect() {
    if (m_connectJob == nullptr) {
        return;
    }
    int result;
    {
        std::lock_guard<std::mutex> guard(m_connectJob->lock);
        result = m_connectJob->result;
        if (result == SKCONNECT_CONNECTED) {
            m_tcp = m_connectJob->tcpSocket;
            m_udp = m_connectJob->udpSocket;
            // Clearing the job's fields hands over ownership; otherwise the job's destructor would
            // close the socket now in use.
            m_connectJob->tcpSocket = nullptr;
            m_connectJob->udpSocket = nullptr;
        }
    }
    if (result == SKCONNECT_CONNECTING) {
        return;
    }
    m_connectJob.reset();
    if (result == SKCONNECT_CONNECTED) {
        // IsReadyForRW sees data only through the set, so a socket that cannot be added counts as
        // a failed connection.
        bool added = m_set != nullptr && (m_tcp != nullptr ? SDLNet_TCP_AddSocket(m_set, m_tcp) >= 0
                                                           : SDLNet_UDP_AddSocket(m_set, m_udp) >= 0);
        if (!added) {
            CloseSocket();
            result = SKCONNECT_FAILED;
        }
    }
    m_connectState.store(result);
}

// Only a connecting state goes back to idle; a connected or failed state is left for its reader.
void CPalmSocket::AbandonConnect() {
    if (m_connectJob == nullptr) {
        return;
    }
    m_connectJob.reset();   // the worker closes what it opens
    if (m_connectState.load() == SKCONNECT_CONNECTING) {
        m_connectState.store(SKCONNECT_IDLE);
    }
}

// Meant to be called repeatedly. A new TCP attempt returns false at first and true once a later
// call finds the worker finished. A failed state stays false until someone sets it back to idle,
// as Connection::connect does.
bool CPalmSocket::Connect() {
    switch (m_connectState.load()) {
    case SKCONNECT_IDLE: {
        AbandonConnect();
        // The state can be idle with a handle open, for instance after Connection::connect has
        // reset it. The open handle is then kept and no second attempt starts.
        bool open = m_isTcp ? m_tcp != nullptr : m_udp != nullptr;
        if (open) {
            m_connectState.store(SKCONNECT_CONNECTED);
            return true;
        }
        auto job = std::make_shared<ConnectJob>();
        job->tcp = m_isTcp;
        job->address.host = m_hostAddr.host;
        job->address.port = htons(static_cast<uint16_t>(m_port));
        // Only TCP needs a host address here, since each UDP datagram carries its own destination.
        if (m_isTcp && !(m_hasHost && Usable(job->address.host))) {
            m_connectState.store(SKCONNECT_FAILED);
            return false;
        }
        // Counted before the start, because the worker may finish and lower the count before
        // StartDetached returns.
        s_connectsUnderWay.fetch_add(1);
        if (!StartDetached(ConnectRoutine, job)) {
            s_connectsUnderWay.fetch_sub(1);
            m_connectState.store(SKCONNECT_FAILED);
            m_state.store(SKSOCKET_STATE_ERROR);
            return false;
        }
        m_connectJob = job;
        m_connectState.store(SKCONNECT_CONNECTING);
        return false;
    }
    case SKCONNECT_CONNECTING:
        PollConnect();
        if (m_connectState.load() != SKCONNECT_CONNECTED) {
            return false;
        }
        SKN_DEBUG_OUT("Finish");
        return true;
    case SKCONNECT_CONNECTED:
        SKN_DEBUG_OUT("Finish");
        return true;
    default:
        return false;
    }
}

// Call it repeatedly with the same name: the idle state waits for the address and then starts the
// connection, the connecting state polls it. A false result alone does not tell waiting from
// failure; the connect state does.
bool CPalmSocket::ConnectByName(const char* name) {
    switch (m_connectState.load()) {
    case SKCONNECT_IDLE: {
        const SkarnHostEntry* entry = GetHostByName(name);
        if (entry == nullptr) {
            uint32_t now = SKN_API_GET_TIME();
            if (!m_resolveStarted) {
                m_resolveStarted = true;
                m_resolveStart = now;
            }
            // Unsigned subtraction stays right when the clock wraps: from 0xFFFFFFF0 to 0x10 gives
            // 32.
            if (now - m_resolveStart < kResolveWindowMs) {
                return false;
            }
            // Cleared so that a later attempt gets a full window of its own.
            m_resolveStarted = false;
            AbandonLookup();
            CloseSocket();
            m_state.store(SKSOCKET_STATE_ERROR);
            m_connectState.store(SKCONNECT_FAILED);
            return false;
        }
        m_resolveStarted = false;
        // Copied because the cache owns the entry and frees it after enough later insertions.
        m_hostAddr = *entry;
        m_hasHost = true;
        Connect();
        m_connectStart = SKN_API_GET_TIME();
        return m_connectState.load() == SKCONNECT_CONNECTED;
    }
    case SKCONNECT_CONNECTING:
        PollConnect();
        return m_connectState.load() == SKCONNECT_CONNECTED;
    case SKCONNECT_CONNECTED:
        return true;
    default:
        return false;
    }
}

bool CPalmSocket::CloseSocket() {
    AbandonConnect();
    m_readable = false;
    if (m_tcp != nullptr) {
        // The set refers to the socket, so it has to leave the set before it is closed.
        if (m_set != nullptr) SDLNet_TCP_DelSocket(m_set, m_tcp);
        SDLNet_TCP_Close(m_tcp);
        m_tcp = nullptr;
    }
    if (m_udp != nullptr) {
        if (m_set != nullptr) SDLNet_UDP_DelSocket(m_set, m_udp);
        SDLNet_UDP_Close(m_udp);
        m_udp = nullptr;
    }
    if (m_set != nullptr) {
        SDLNet_FreeSocketSet(m_set);
    }
    // A fresh empty set is left ready for the next connection or UDP socket.
    m_set = SDLNet_AllocSocketSet(kSetCapacity);
    return true;
}

// ---- data

bool CPalmSocket::Select(SkSocketSelectFlag flag) {
    // SDL_net checks sockets only for incoming data, so writing is reported as ready without a
    // test.
    if (flag == SKSOCKET_SELECT_WRITE) {
        return true;
    }
    return IsReadyForRW();
}

bool CPalmSocket::IsReadyForRW() {
    m_readable = false;
    // A timeout of 0 makes this a poll that returns at once.
    if (m_set == nullptr || SDLNet_CheckSockets(m_set, 0) <= 0) {
        return false;
    }
    if (m_isTcp) {
        m_readable = m_tcp != nullptr && SDLNet_SocketReady(m_tcp);
        return m_readable;
    }
    return m_udp != nullptr && SDLNet_SocketReady(m_udp);
}

int CPalmSocket::Send(const char* data, int length) {
    if (!m_isTcp || m_tcp == nullptr) {
        return 0;
    }
    int sent = SDLNet_TCP_Send(m_tcp, data, length);
    return sent <= 0 ? -1 : sent;
}

int CPalmSocket::Recv(char* buffer, int size) {
    if (!m_isTcp || m_tcp == nullptr) {
        return 0;
    }
    // SDL_net's TCP sockets block: a receive waits unless the last look found data.
    if (!m_readable) {
        BlockingCalls::Note("receive on a blocking socket not reported readable (platform socket)");
    }
    // One look covers one receive; the caller has to look again before the next.
    m_readable = false;
    // 0 is a clean close by the peer, negative an error.
    int received = SDLNet_TCP_Recv(m_tcp, buffer, size);
    return received < 0 ? -1 : received;
}

// Opens nothing. It records the port that a following CreateUdpSocket will listen on, so it has to
// be called first.
bool CPalmSocket::Bind(const char* host, int port) {
    SKN_DEBUG_OUT("CPalmSocket::Bind: %s \n", host);
    m_port = port;
    const SkarnHostEntry* entry = GetHostByName(host);
    if (entry != nullptr) {
        m_hostAddr = *entry;
        m_hasHost = true;
    }
    delete[] m_hostName;
    m_hostName = SKN_API_STRNEW(host);
    return true;
}

// Only selects the mode; the connect worker opens the actual socket.
bool CPalmSocket::CreateTcpSocket() {
    CloseSocket();
    m_isTcp = true;
    return true;
}

bool CPalmSocket::CreateUdpSocket() {
    CloseSocket();
    m_isTcp = false;
    m_udp = SDLNet_UDP_Open(static_cast<Uint16>(m_port));
    if (m_udp == nullptr) {
        return false;
    }
    SDLNet_UDP_AddSocket(m_set, m_udp);
    SKN_DEBUG_OUT("Create UDP Port: %d \n", m_port);
    return true;
}

// Returns the length once sent, 0 when there is no UDP socket or nothing to send, and -1 on
// failure.
int CPalmSocket::SendDatagram(const char* data, int length, IPaddress const& to) {
    if (m_isTcp || m_udp == nullptr || data == nullptr || length <= 0) {
        return 0;
    }
    UDPpacket* packet = SDLNet_AllocPacket(length);
    if (packet == nullptr) {
        return -1;
    }
    memcpy(packet->data, data, static_cast<size_t>(length));
    packet->len = length;
    packet->address = to;
    // Channel -1 sends to the address in the packet. The call returns the number of destinations
    // reached, so 0 is a failure.
    int result = SDLNet_UDP_Send(m_udp, -1, packet) == 0 ? -1 : length;
    SDLNet_FreePacket(packet);
    return result;
}

int CPalmSocket::SendTo(const char* data, int length, const char* dotted, int port) {
    if (m_isTcp || dotted == nullptr) {
        return 0;
    }
    IPaddress to;
    to.host = getIpFromString(dotted);
    to.port = htons(static_cast<uint16_t>(port));
    return SendDatagram(data, length, to);
}

int CPalmSocket::SendBroadcast(const char* data, int length, int port) {
    PDL_SetFirewallPortStatus(port, 1);
    IPaddress to;
    // All bits are set, so the value needs no byte-order conversion.
    to.host = INADDR_BROADCAST;
    to.port = htons(static_cast<uint16_t>(port));
    return SendDatagram(data, length, to);
}

// Does not wait: -1 also means that no datagram was there. The sender's address is kept for
// getRevcIP.
int CPalmSocket::RecvFrom(char* buffer, int size) {
    if (m_isTcp || m_udp == nullptr) {
        return 0;
    }
    if (buffer == nullptr || size <= 0) {
        return -1;
    }
    UDPpacket* packet = SDLNet_AllocPacket(size);
    if (packet == nullptr) {
        return -1;
    }
    int result = -1;
    if (SDLNet_UDP_Recv(m_udp, packet) > 0) {
        int length = packet->len < size ? packet->len : size;
        memcpy(buffer, packet->data, static_cast<size_t>(length));
        m_recvAddress = packet->address;
        result = length;
    }
    SDLNet_FreePacket(packet);
    return result;
}

// ---- helpers and library life

void CPalmSocket::getStringIP(IPaddress address, char* out) {
    DottedText(address.host, out);
}

uint32_t CPalmSocket::getIpFromString(const char* dotted) {
    uint32_t value = SKN_API_IP_STR2INT(dotted);   // first number in the lowest byte
    uint32_t network;
    uint8_t bytes[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                        static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
    memcpy(&network, bytes, sizeof(network));
    return network;
}

// Builds the result byte by byte, so it does not depend on the processor: 8080 is 0x1F90 and is
// stored as 0x1F, 0x90.
uint16_t CPalmSocket::htons(uint16_t value) {
    uint8_t bytes[2] = {static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)};
    uint16_t network;
    memcpy(&network, bytes, sizeof(network));
    return network;
}

uint32_t CPalmSocket::htonl(uint32_t value) {
    uint8_t bytes[4] = {static_cast<uint8_t>(value >> 24), static_cast<uint8_t>(value >> 16),
                        static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)};
    uint32_t network;
    memcpy(&network, bytes, sizeof(network));
    return network;
}

bool CPalmSocket::Startup() {
    EmptyCache();
    return SDLNet_Init() == 0;
}

void CPalmSocket::Clearup() {
    SDLNet_Quit();
    EmptyCache();
}

SkarnSocket* SkarnSocketFactory::GetSocket(const char* hostName, int port, SkarnSocketObserver* observer) {
    return new CPalmSocket(hostName, port, observer);
}
