#include "Online/CPalmSocket.h"

#include <cstdio>
#include <cstring>
#include <unistd.h>

#include "Online/Porting.h"
#include "platform/pdl/PDL.h"

namespace {
const int kSetCapacity = 10;
const int kCacheSearched = 3;

SkarnHostEntry* s_cache[kCacheSearched + 1];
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
}

CPalmSocket::CPalmSocket(const char* hostName, int port, SkarnSocketObserver* observer)
    : SkarnSocket(hostName, port, observer),
      m_set(SDLNet_AllocSocketSet(kSetCapacity)),
      m_tcp(nullptr),
      m_udp(nullptr),
      m_isTcp(true),
      m_recvAddress(),
      m_worker(),
      m_workerRunning(false),
      m_connectStart(0) {
    pthread_mutex_init(&m_mutex, nullptr);
    if (hostName != nullptr) {
        const SkarnHostEntry* entry = GetHostByName(hostName);
        if (entry != nullptr) {
            m_hostAddr = *entry;
            m_hasHost = true;
        }
    }
}

CPalmSocket::~CPalmSocket() {
    CloseSocket();
    if (m_set != nullptr) {
        SDLNet_FreeSocketSet(m_set);
    }
    pthread_mutex_destroy(&m_mutex);
}

// ---- host names

const SkarnHostEntry* CPalmSocket::FindHost(const char* name) {
    for (int i = 0; i < s_cacheCount; ++i) {
        if (s_cache[i] != nullptr && strcmp(s_cache[i]->name, name) == 0) {
            return s_cache[i];
        }
    }
    return nullptr;
}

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
    if (s_cacheCount < kCacheSearched) {
        ++s_cacheCount;
    }
    return entry;
}

bool CPalmSocket::IsHostCached(const char* name) {
    return name != nullptr && FindHost(name) != nullptr;
}

const SkarnHostEntry* CPalmSocket::GetHostByName(const char* name) {
    if (name == nullptr || strlen(name) >= sizeof(SkarnHostEntry::name)) {
        return nullptr;
    }
    const SkarnHostEntry* hit = FindHost(name);
    if (hit != nullptr) {
        SKN_DEBUG_OUT("GetHostByName() Existed %s \n", name);
        return hit;
    }
    IPaddress address;
    if (SDLNet_ResolveHost(&address, name, static_cast<Uint16>(m_port)) != 0 || address.host == INADDR_NONE ||
        address.host == INADDR_ANY) {
        return nullptr;
    }
    char dotted[16];
    DottedText(address.host, dotted);
    SKN_DEBUG_OUT("CPalmSocket::GetHostByName: Resolve host: %s [%s], port [%d] \n", name, dotted, m_port);
    return InsertHost(name, address);
}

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
    IPaddress address;
    if (strlen(text) >= sizeof(SkarnHostEntry::name) || SDLNet_ResolveHost(&address, text, 0) != 0 ||
        address.host == INADDR_NONE || address.host == INADDR_ANY) {
        text[0] = '\0';
        return -1;
    }
    InsertHost(text, address);
    DottedText(address.host, text);
    return static_cast<int>(strlen(text));
}

char* CPalmSocket::GetHostName(char** out) {
    char name[256] = {};
    if (gethostname(name, sizeof(name) - 1) != 0) {
        return nullptr;
    }
    *out = SKN_API_STRNEW(name);
    return *out;
}

bool CPalmSocket::GetLocalIP(char* out, int outSize) {
    char* name = nullptr;
    if (GetHostName(&name) == nullptr) {
        return false;
    }
    SKN_DEBUG_OUT("Host name: %s \n", name);
    const SkarnHostEntry* entry = GetHostByName(name);
    delete[] name;
    if (entry == nullptr || outSize < 16) {
        return false;
    }
    DottedText(entry->host, out);
    return true;
}

// ---- connecting

void CPalmSocket::JoinWorker() {
    if (m_workerRunning) {
        pthread_join(m_worker, nullptr);
        m_workerRunning = false;
    }
}

void* CPalmSocket::ConnectRoutine(void* arg) {
    // Runs on the worker: prints with the C library only, touches the socket under its mutex.
    CPalmSocket* self = static_cast<CPalmSocket*>(arg);
    printf("Thread connect run ");
    pthread_mutex_lock(&self->m_mutex);
    IPaddress address;
    address.host = self->m_hostAddr.host;
    address.port = htons(static_cast<uint16_t>(self->m_port));
    bool ok = false;
    if (self->m_isTcp) {
        if (self->m_hasHost && address.host != INADDR_ANY && address.host != INADDR_NONE) {
            self->m_tcp = SDLNet_TCP_Open(&address);
            ok = self->m_tcp != nullptr && SDLNet_TCP_AddSocket(self->m_set, self->m_tcp) >= 0;
        }
    } else {
        self->m_udp = SDLNet_UDP_Open(0);
        ok = self->m_udp != nullptr && SDLNet_UDP_AddSocket(self->m_set, self->m_udp) >= 0;
    }
    self->m_connectState.store(ok ? SKCONNECT_CONNECTED : SKCONNECT_FAILED);
    if (ok) {
        printf("Thread connect end ");
    }
    pthread_mutex_unlock(&self->m_mutex);
    return nullptr;
}

bool CPalmSocket::Connect() {
    switch (m_connectState.load()) {
    case SKCONNECT_IDLE: {
        JoinWorker();
        bool open = m_isTcp ? m_tcp != nullptr : m_udp != nullptr;
        if (open) {
            m_connectState.store(SKCONNECT_CONNECTED);
            return true;
        }
        m_connectState.store(SKCONNECT_CONNECTING);
        if (pthread_create(&m_worker, nullptr, ConnectRoutine, this) != 0) {
            m_connectState.store(SKCONNECT_FAILED);
            m_state.store(SKSOCKET_STATE_ERROR);
            return false;
        }
        m_workerRunning = true;
        return false;
    }
    case SKCONNECT_CONNECTED:
        JoinWorker();
        SKN_DEBUG_OUT("Finish");
        return true;
    default:
        return false;
    }
}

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
            if (now - m_resolveStart < kResolveWindowMs) {
                return false;
            }
            m_resolveStarted = false;
            CloseSocket();
            m_state.store(SKSOCKET_STATE_ERROR);
            m_connectState.store(SKCONNECT_FAILED);
            return false;
        }
        m_resolveStarted = false;
        m_hostAddr = *entry;
        m_hasHost = true;
        Connect();
        m_connectStart = SKN_API_GET_TIME();
        return m_connectState.load() == SKCONNECT_CONNECTED;
    }
    case SKCONNECT_CONNECTED:
        JoinWorker();
        return true;
    default:
        return false;
    }
}

bool CPalmSocket::CloseSocket() {
    JoinWorker();
    pthread_mutex_lock(&m_mutex);
    if (m_tcp != nullptr) {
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
    m_set = SDLNet_AllocSocketSet(kSetCapacity);
    pthread_mutex_unlock(&m_mutex);
    return true;
}

// ---- data

bool CPalmSocket::Select(SkSocketSelectFlag flag) {
    if (flag == SKSOCKET_SELECT_WRITE) {
        return true;
    }
    return IsReadyForRW();
}

bool CPalmSocket::IsReadyForRW() {
    if (m_set == nullptr || SDLNet_CheckSockets(m_set, 0) <= 0) {
        return false;
    }
    if (m_isTcp) {
        return m_tcp != nullptr && SDLNet_SocketReady(m_tcp);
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
    // 0 is a clean close by the peer, negative an error.
    int received = SDLNet_TCP_Recv(m_tcp, buffer, size);
    return received < 0 ? -1 : received;
}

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
    to.host = INADDR_BROADCAST;
    to.port = htons(static_cast<uint16_t>(port));
    return SendDatagram(data, length, to);
}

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
