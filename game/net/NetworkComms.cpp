/*
 * Runs the multiplayer link over a UDP endpoint or a radio, keeping peers as device records and
 * turning datagrams into events. Update drives it: it pings while discovering, reads waiting
 * datagrams through a state machine, drops silent peers and sends the service packets that are
 * due. Services and devices come from fixed tables whose free slots are chained through m_index,
 * and a peer holds its own state for each service. Broadcasts, service packets and payload
 * building share m_sendBuffer, so one packet must be sent before the next is composed. Update does
 * little more than return until StartServer or StartClient has succeeded.
 */
#include "game/net/NetworkComms.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

#include "game/net/LogDbg.h"
#include "game/net/NetworkBluetooth.h"
#include "game/net/NetworkCache.h"
#include "game/net/NetworkEndpoint.h"
#include "game/net/NetworkMutex.h"
#include "game/net/NetworkUtils.h"
#include "game/net/UdpEndpoint.h"
#include "platform/System.h"

unsigned int NetworkComms::m_serverIP = 0xFFFFFFFFu;
unsigned short NetworkComms::m_serverPort = NetworkComms::DEFAULT_PORT;
// Grows by 3 for each service taken, so live handles are multiples of 3 (3, 6, 9, ...). That
// leaves room for handle + 1 and handle + 2 as the open and stopped marks in a device's service
// state.
int NetworkComms::s_serviceHandles = 0;

NetworkComms::PlayerStateReceiveEvent NetworkComms::receivePlayerState;
NetworkComms::PlayerFrameDataReceiveEvent NetworkComms::receivePlayerFrameData;
NetworkComms::PlayerHurtFireReceiveEvent NetworkComms::receivePlayerHurtFire;
NetworkComms::PlayerDeadInfoReceiveEvent NetworkComms::receivePlayerDeadInfo;
NetworkComms::PlayerPickObjectReceiveEvent NetworkComms::receivePlayerPickObject;
NetworkComms::BulletCollisionReceiveEvent NetworkComms::receiveBulletCollision;
NetworkComms::GameSettingsReceiveEvent NetworkComms::receiveGameSettings;
NetworkComms::UserSettingsReceiveEvent NetworkComms::receiveUserSettings;
NetworkComms::PlayerReceiveEvent NetworkComms::receivePlayer;
NetworkComms::GameScoresReceiveEvent NetworkComms::receiveGameScores;
NetworkComms::SignalReceiveEvent NetworkComms::receiveSignal;
NetworkComms::TimeReceiveEvent NetworkComms::receiveTime;
NetworkComms::ConfirmationRequestReceiveEvent NetworkComms::receiveConfirmationRequest;
NetworkComms::GrenadeInfoReceiveEvent NetworkComms::receiveGrenadeInfo;
NetworkComms::InitDataReceiveEvent NetworkComms::receiveInitData;
NetworkComms::ConfigReceiveEvent NetworkComms::receiveConfig;

namespace {
char s_onlineServer[16] = "";
unsigned short s_onlinePort = 0;

// The cache does not clear its cells, so a reused one still holds old bytes. Zeroing here lets
// service states and device lists start empty.
void* PoolObject(size_t size) {
    void* block = NetworkCache::Heap(1)->Alloc(static_cast<unsigned int>(size));
    memset(block, 0, size);
    return block;
}

// The size must be the one given to PoolObject, because the cache picks the free list from it;
// another size could put the cell on the list of a different class.
void PoolRelease(void* p, size_t size) {
    if (p != nullptr) {
        NetworkCache::Heap(1)->Free(p, static_cast<unsigned int>(size));
    }
}

// Parsing reads two key bytes after the id only for these ids. The list must agree with the
// packets that are sent with a two-byte parameter in front, or the cursor ends up two bytes off
// for the rest of the datagram.
bool IsKeyed(unsigned int id) {
    return id == KUidPackDiscoverData || id == KUidPackDisconnect || id == KUidPackConnect ||
           id == KUidPackConnected || id == KUidPackData || (id >= KUidPackService && id <= KUidPackServiceLast);
}
}

// Device ------------------------------------------------------------------------------

Device::~Device() {}

void* Device::operator new(size_t size) { return PoolObject(size); }
void Device::operator delete(void* p, size_t size) { PoolRelease(p, size); }

// The text lives in one static buffer shared by all devices, so the next call overwrites it. Copy
// it before asking for a second address.
char const* Device::GetAddressStr() const {
    static char s_text[32];
    char dotted[INET_ADDRSTRLEN] = "";
    inet_ntop(AF_INET, &m_address.sin_addr, dotted, sizeof(dotted));
    snprintf(s_text, sizeof(s_text), "%s:%d", dotted, static_cast<int>(ntohs(m_address.sin_port)));
    return s_text;
}

NetworkComms::CommDevice::~CommDevice() {
    if (m_services != nullptr) {
        PoolRelease(m_services, sizeof(ServiceState) * SERVICE_COUNT);
        m_services = nullptr;
    }
}

// State 0 leaves a remainder of 0 when divided by 3, so a fresh slot counts as not open. The array
// is kept if it exists, which lets a reused device reset its states without a new allocation.
bool NetworkComms::CommDevice::InitServices() {
    if (m_services == nullptr) {
        m_services = static_cast<ServiceState*>(PoolObject(sizeof(ServiceState) * SERVICE_COUNT));
    }
    for (int i = 0; i < SERVICE_COUNT; ++i) {
        m_services[i].state = 0;
        m_services[i].lastSend = 0;
        m_services[i].expiry = NEVER;
    }
    return true;
}

void NetworkComms::CommDevice::StartService(Service* service, int lifeMs) {
    // A nonzero handle means the service is taken, and only then is m_index its slot in the table.
    // For a free service the same field is a free list link and could be SERVICE_COUNT, one past
    // the end.
    if (service == nullptr || service->m_handle == 0) {
        return;
    }
    if (m_services == nullptr) {
        InitServices();
    }
    ServiceState& slot = m_services[service->m_index];
    int now = System::CurrentTimeMillis();
    // The remainder by 3 encodes the state: with handle 6, open is 7 (remainder 1) and stopped is
    // 8 (remainder 2).
    slot.state = service->m_handle + 1;
    // Counting from now puts the first periodic packet one full period after the start. A caller
    // that wants it at once has to force it, as SendServiceTo does.
    slot.lastSend = now;
    // The sum is made in unsigned arithmetic because signed overflow is undefined and the clock
    // may be near the top of its range. NEVER is stored as it stands, not added to the clock.
    slot.expiry = lifeMs == NEVER ? static_cast<int>(NEVER) : static_cast<int>(static_cast<unsigned int>(now) + static_cast<unsigned int>(lifeMs));
}

void NetworkComms::CommDevice::StopService(Service* service) {
    if (service == nullptr || m_services == nullptr || service->m_index < 0 || service->m_index >= SERVICE_COUNT) {
        return;
    }
    m_services[service->m_index].state = service->m_handle + 2;
}

void NetworkComms::CommDevice::StopAllServices() {
    if (m_services == nullptr || m_comms == nullptr || !m_comms->m_servicesMade) {
        return;
    }
    for (int i = 0; i < SERVICE_COUNT; ++i) {
        Service* service = m_comms->m_serviceTable[i];
        // Free table entries are skipped by their handle of 0, as their m_index points at another
        // free slot and would stop the wrong state.
        if (service->m_handle != 0 && IsOpenService(service)) {
            StopService(service);
        }
    }
}

bool NetworkComms::CommDevice::IsOpenService(Service* service) const {
    if (service == nullptr || m_services == nullptr || service->m_index < 0 || service->m_index >= SERVICE_COUNT) {
        return false;
    }
    return m_services[service->m_index].state % 3 == 1;
}

// Appends packets at out and returns the new end, so calls can be chained to pack several services
// into one datagram. A null service means the whole table. With force set, the packet is written
// even if the service is closed or not yet due, and missing states are created.
unsigned char* NetworkComms::CommDevice::FlushService(Service* service, unsigned char* out, bool force) {
    if (service == nullptr) {
        if (m_services == nullptr || m_comms == nullptr || !m_comms->m_servicesMade) {
            return out;
        }
        for (int i = 0; i < SERVICE_COUNT; ++i) {
            out = FlushService(m_comms->m_serviceTable[i], out, force);
        }
        return out;
    }
    if (service->m_handle == 0) {
        return out;
    }
    if (m_services == nullptr) {
        if (!force) {
            return out;
        }
        InitServices();
    }
    ServiceState& slot = m_services[service->m_index];
    int now = System::CurrentTimeMillis();
    bool open = IsOpenService(service);
    // Expiry is tested before the period, so a service whose life has run out sends no last packet
    // unless the call is forced.
    if (open && slot.expiry <= now) {
        StopService(service);
        open = false;
    }
    // With a period of 300 and a last send at 1000, the packet is due from 1300 on. A period of 0
    // makes an open service due at each flush.
    if (force || (open && static_cast<int>(static_cast<unsigned int>(slot.lastSend) + static_cast<unsigned int>(service->m_period)) <= now)) {
        out = service->Flush(out);
        slot.lastSend = now;
    }
    return out;
}

// Service -----------------------------------------------------------------------------

NetworkComms::Service::~Service() {
    if (m_payload != nullptr) {
        NetworkCache::Heap(1)->FreeArray(m_payload);
        m_payload = nullptr;
    }
}

void* NetworkComms::Service::operator new(size_t size) { return PoolObject(size); }
void NetworkComms::Service::operator delete(void* p, size_t size) { PoolRelease(p, size); }

// Rebuilds the payload as the parameter bytes followed by the serialized entry. The parameter
// bytes are zeroed, so a key written earlier is lost and must be set again afterwards. A size
// outside 0 to 2 counts as no parameter, and without parameter or entry there is no payload at
// all.
void NetworkComms::Service::Update(unsigned int id, int periodMs, int paramSize, NetworkData::Entry* entry) {
    m_id = id;
    if (m_payload != nullptr) {
        NetworkCache::Heap(1)->FreeArray(m_payload);
        m_payload = nullptr;
    }
    if (paramSize < 0 || paramSize > 2) {
        paramSize = 0;
    }
    if ((paramSize != 0 || entry != nullptr) && m_comms != nullptr) {
        // Composed at the start of the send buffer: no datagram may be under way there.
        unsigned char* buffer = m_comms->m_sendBuffer;
        memset(buffer, 0, static_cast<size_t>(paramSize));
        unsigned char* end = buffer + paramSize;
        if (entry != nullptr) {
            unsigned char* written = m_comms->Serialize(end, entry);
            // A null result means the entry gave no bytes; the payload then holds just the
            // parameter.
            if (written != nullptr) {
                end = written;
            }
        }
        unsigned int length = static_cast<unsigned int>(end - buffer);
        m_payload = static_cast<unsigned char*>(NetworkCache::Heap(1)->AllocArray(length));
        memcpy(m_payload, buffer, length);
    }
    m_period = periodMs;
    m_paramSize = paramSize;
}

// Writes the four-byte id, then the payload. A service with a two-byte parameter and no entry
// therefore takes 6 bytes.
unsigned char* NetworkComms::Service::Flush(unsigned char* out) const {
    out = NetworkUtils::StreamFrom_u32(out, m_id);
    if (m_payload != nullptr) {
        unsigned int length = NetworkCache::LengthArray(m_payload);
        memcpy(out, m_payload, length);
        out += length;
    }
    return out;
}

// Answers 0 when the service has no two-byte parameter or the offset does not leave two bytes
// inside the payload. Offset 0 is where the session key sits.
unsigned short NetworkComms::Service::GetParam_u16(int offset) const {
    if (m_paramSize != 2 || m_payload == nullptr || offset < 0 ||
        static_cast<unsigned int>(offset) + 2 > NetworkCache::LengthArray(m_payload)) {
        return 0;
    }
    return NetworkUtils::StreamTo_u16(m_payload + offset);
}

void NetworkComms::Service::SetParam_u16(unsigned short value, int offset) {
    if (m_paramSize != 2 || m_payload == nullptr || offset < 0 ||
        static_cast<unsigned int>(offset) + 2 > NetworkCache::LengthArray(m_payload)) {
        return;
    }
    NetworkUtils::StreamFrom_u16(m_payload + offset, value);
}

// Construction and teardown -------------------------------------------------------------

NetworkComms::NetworkComms()
    : m_active(false),
      m_host(false),
      m_lan(true),
      m_radio(nullptr),
      m_endpoint(nullptr),
      m_ownedEndpoint(nullptr),
      m_lastPing(0),
      m_sessionKey(0),
      m_mutex(nullptr),
      m_mode(MODE_IDLE),
      m_servicesMade(false),
      m_serviceFreeHead(SERVICE_COUNT),
      m_devicesMade(false),
      m_deviceFreeHead(DEVICE_COUNT),
      m_discoverData(nullptr),
      m_stationPort(DEFAULT_PORT),
      m_discoveryIP(0xFFFFFFFFu),
      m_discoveryPort(DEFAULT_PORT) {
    memset(m_hostName, 0, sizeof(m_hostName));
    char name[256];
    // gethostname may leave a cut-off name without a terminator, so the last byte is set by hand
    // before the text is used. At most 32 characters of it are kept.
    if (gethostname(name, sizeof(name)) == 0) {
        name[sizeof(name) - 1] = 0;
        snprintf(m_hostName, sizeof(m_hostName), "%.32s", name);
    }
    memset(m_sendBuffer, 0, sizeof(m_sendBuffer));
    memset(m_receiveBuffer, 0, sizeof(m_receiveBuffer));
    memset(m_serviceTable, 0, sizeof(m_serviceTable));
    memset(m_devices, 0, sizeof(m_devices));
    memset(m_fixed, 0, sizeof(m_fixed));
    m_connected = DeviceList{nullptr, 0, 0};
    m_connecting = DeviceList{nullptr, 0, 0};
    m_discovered = DeviceList{nullptr, 0, 0};
    ReceiveEvent.Clean();
    // This handler passes records from ReceiveEvent on to the typed receive events. It is added
    // after Clean, which would otherwise remove it.
    ReceiveEvent.Add(&NetworkComms::OnReceive);
    m_mutex = new NetworkMutex();
    m_ownedEndpoint = new UdpEndpoint();
    m_endpoint = m_ownedEndpoint;
}

NetworkComms::~NetworkComms() {
    NetworkComms::CleanUp();
    // Only the endpoint made by the constructor is deleted. One given to SetEndpoint is closed by
    // CleanUp but still belongs to its caller.
    delete m_ownedEndpoint;
    m_ownedEndpoint = nullptr;
}

bool NetworkComms::CleanUp() {
    // The order of teardown matters. Disconnect comes first, while devices, services and the link
    // still exist; CleanupServices walks the discovered list, so it must run before the devices
    // are deleted; the lists go after the devices they point to.
    Disconnect("NetworkComms::CleanUp()", ALL_CONNECTED, true, false);
    if (m_servicesMade) {
        CleanupServices();
        for (Service*& service : m_serviceTable) {
            delete service;
            service = nullptr;
        }
        m_servicesMade = false;
        m_serviceFreeHead = SERVICE_COUNT;
        memset(m_fixed, 0, sizeof(m_fixed));
    }
    if (m_discoverData != nullptr) {
        NetworkUserData::DatabaseGameData()->Free(m_discoverData);
        m_discoverData = nullptr;
    }
    if (m_devicesMade) {
        for (CommDevice*& device : m_devices) {
            DeleteDevice(device);
            device = nullptr;
        }
        m_devicesMade = false;
    }
    ListRelease(m_connected);
    ListRelease(m_connecting);
    ListRelease(m_discovered);
    m_deviceFreeHead = DEVICE_COUNT;
    DisposeBluetoothWifi();
    delete m_mutex;
    m_mutex = nullptr;
    NetworkBluetooth::Finalize();
    m_active = false;
    return true;
}

// Closes the endpoint but keeps the pointer, so OpenEndpoint can open the same object again. The
// radio pointer is cleared, and the code that tests it then falls back to the endpoint.
void NetworkComms::DisposeBluetoothWifi() {
    if (m_radio != nullptr) {
        NetworkBluetooth::DisposeBluetoothService();
        m_radio = nullptr;
    }
    if (m_endpoint != nullptr) {
        m_endpoint->Close();
    }
}

// Has no effect while the transport is active. A null endpoint brings back the built-in one. The
// caller keeps ownership and must keep the object alive for as long as it is set here, as CleanUp
// still closes it.
void NetworkComms::SetEndpoint(NetworkEndpoint* endpoint) {
    if (m_active) {
        return;
    }
    if (m_endpoint != nullptr) {
        m_endpoint->Close();
    }
    m_endpoint = endpoint != nullptr ? endpoint : m_ownedEndpoint;
}

// The address is in network byte order but the port is in host order, since SendBroadcast applies
// htons to it. StartClient copies both in LAN mode, so a change takes effect at the next start.
void NetworkComms::SetDiscoveryAddress(unsigned int ipNetworkOrder, unsigned short port) {
    m_discoveryIP = ipNetworkOrder;
    m_discoveryPort = port;
}

void NetworkComms::SetOnlineGameServer(char const* dottedAddress, unsigned short port) {
    // The 16 bytes hold the longest dotted IPv4 address, 15 characters, and its terminator; longer
    // text is cut. The address is parsed later, in StartClient.
    snprintf(s_onlineServer, sizeof(s_onlineServer), "%s", dottedAddress != nullptr ? dottedAddress : "");
    s_onlinePort = port;
}

// Timing ------------------------------------------------------------------------------

int NetworkComms::TimeOf(int kind) {
    bool radio = m_radio != nullptr;
    switch (kind) {
    case 0:   // activity time-out
        return !m_lan ? 40000 : radio ? 45000 : 12000;
    case 1:   // discover ping period
        return m_lan && radio ? 300 : 120;
    default:
        return 0;
    }
}

// Starting and stopping ---------------------------------------------------------------

int NetworkComms::RandomKey(char const* name) {
    unsigned int h = static_cast<unsigned int>(System::CurrentTimeMillis());
    if (name != nullptr) {
        for (char const* c = name; *c != 0; ++c) {
            // Each character is sign-extended before it is added, so bytes above 127 lower the
            // sum. With a clock of 1000 and the name "A" the result is 31 * 1000 + 65 = 31065.
            h = 31u * h + static_cast<unsigned int>(static_cast<int>(static_cast<signed char>(*c)));
        }
    }
    return static_cast<int>(h);
}

unsigned short NetworkComms::DrawSessionKey() {
    // A key of 0 would accept every peer's packets, so such a draw is made again.
    unsigned int h = static_cast<unsigned int>(RandomKey(m_hostName));
    unsigned short key = static_cast<unsigned short>(h & 0xFFFF);
    while (key == 0) {
        // The redraw folds the upper half into the lower one. From h = 0x10000, whose low half is
        // 0, h becomes 0x1F9E37 and the key 0x9E37 ^ 0x1F = 0x9E28.
        h = 31u * h + 0x9E37u;
        key = static_cast<unsigned short>((h ^ (h >> 16)) & 0xFFFF);
    }
    return key;
}

bool NetworkComms::OpenEndpoint(bool server) {
    if (m_endpoint == nullptr) {
        return false;
    }
    int error = 0;
    NetworkEndpoint::OpenResult result = m_endpoint->Open(m_stationPort, error);
    // A second copy of the game on this machine finds the game port held by the first. A
    // client can join from any port (its host answers the port its pings come from), so it
    // takes one the system picks; a host keeps the refusal, as clients look for it there.
    if (!server && result == NetworkEndpoint::OPEN_BIND_FAILED && error == EADDRINUSE && m_stationPort != 0) {
        LogDbg::LogNotice("NetworkComms::StartClient port %u is taken (another copy of the game?): joining from a free port\n",
                          static_cast<unsigned>(m_stationPort));
        result = m_endpoint->Open(0, error);
    }
    // For a client only a failed bind is logged; the other failures show just in the return value.
    switch (result) {
    case NetworkEndpoint::OPEN_OK:
        return true;
    case NetworkEndpoint::OPEN_ADDRINFO_FAILED:
        if (server) LogDbg::LogError("NetworkComms::StartServer Error at getaddrinfo()\n");
        return false;
    case NetworkEndpoint::OPEN_SOCKET_FAILED:
        if (server) LogDbg::LogError("NetworkComms::StartServer Error at socket()\n");
        return false;
    case NetworkEndpoint::OPEN_SETSOCKOPT_FAILED:
        if (server) LogDbg::LogError("NetworkComms::StartServer setsockopt failed: %d\n", error);
        return false;
    case NetworkEndpoint::OPEN_BIND_FAILED:
        if (server) {
            LogDbg::LogError("NetworkComms::StartServer bind failed: %d\n", error);
        } else {
            LogDbg::LogError("NetworkComms::StartClient bind failed: %d\n", error);
        }
        return false;
    }
    return false;
}

// These are the fixed services with a two-byte parameter, which holds the key. InitServices
// rebuilds their payloads with zeros, so the key has to be written after it.
void NetworkComms::WriteKeyToServices(unsigned short key) {
    static int const s_keyed[] = {SVC_DISCOVER_DATA, SVC_CONNECT, SVC_CONNECTED, SVC_DATA, SVC_DISCONNECT};
    for (int which : s_keyed) {
        if (m_fixed[which] != nullptr) {
            m_fixed[which]->SetParam_u16(key, 0);
        }
    }
}

// Opens the radio link or the datagram endpoint for hosting or joining; false when the
// transport is already active or the link cannot be had.
bool NetworkComms::OpenLink(bool radio, bool host) {
    if (m_active || !InitServices(host)) {
        return false;
    }
    // A radio link already held is reused when radio is wanted again. In the other cases the old
    // link is closed first, so that a change between radio and UDP does not leave m_radio set and
    // steer later sends to the wrong transport.
    if (!(radio && m_radio != nullptr)) {
        DisposeBluetoothWifi();
    }
    if (radio) {
        if (m_radio == nullptr) {
            m_radio = NetworkBluetooth::BluetoothService();
        }
        return m_radio != nullptr;   // no radio link on this platform
    }
    return OpenEndpoint(host);
}

bool NetworkComms::StartServer(bool radio) {
    if (!OpenLink(radio, true)) {
        return false;
    }
    m_active = true;
    m_host = true;
    CleanupDevices();
    m_mode = MODE_HOSTING;
    LogDbg::LogDebug("Server is accepting clients\n");
    // The key is drawn after OpenLink because InitServices, called in there, sets it to 0 and
    // clears it from the service payloads.
    m_sessionKey = DrawSessionKey();
    WriteKeyToServices(m_sessionKey);
    return true;
}

bool NetworkComms::StartClient(bool radio) {
    if (!OpenLink(radio, false)) {
        return false;
    }
    if (!radio) {
        if (!m_lan) {
            in_addr address;
            // Text that is not a valid dotted address leaves the server address at 0; the start
            // goes on all the same, and a ping that cannot be sent is logged.
            m_serverIP = inet_pton(AF_INET, s_onlineServer, &address) == 1 ? address.s_addr : 0;
            m_serverPort = s_onlinePort;
        } else {
            m_serverIP = m_discoveryIP;
            m_serverPort = m_discoveryPort;
        }
    }
    m_active = true;
    // The first ping goes out at once, and m_lastPing is set below so that Update waits a full
    // period before the next. The session key is still 0 from InitServices, so KeyCheck accepts
    // any key at this point.
    OnTickDiscoverPing(this);
    m_host = false;
    CleanupDevices();
    m_mode = MODE_DISCOVERING;
    m_lastPing = System::CurrentTimeMillis();
    return true;
}

bool NetworkComms::StopServer() {
    // Disconnect runs while the fixed services and the session key still exist; CleanupServices
    // takes both away. The old link is closed by OpenLink at the next start, unless a held radio
    // link is reused.
    Disconnect("NetworkComms::StopServer()", ALL_CONNECTED, false, false);
    m_mode = MODE_IDLE;
    CleanupServices();
    LogDbg::LogDebug("StopServer()\n");
    m_active = false;
    return true;
}

bool NetworkComms::StopClient() {
    Disconnect("NetworkComms::StopClient()", ALL_CONNECTED, false, false);
    m_mode = MODE_IDLE;
    CleanupServices();
    m_active = false;
    return true;
}

void NetworkComms::OnTickDiscoverPing(NetworkComms* comms) {
    if (comms == nullptr) {
        return;
    }
    comms->SendBroadcast(comms->m_radio != nullptr ? KUidPackDiscoverRadio : KUidPackDiscoverServer);
}

// Sends just the four-byte id, written over the start of m_sendBuffer, so it must not be called
// while another packet is being composed there. A failure over UDP is logged and otherwise
// ignored, as Update repeats the ping while discovering.
void NetworkComms::SendBroadcast(unsigned int id) {
    NetworkUtils::StreamFrom_u32(m_sendBuffer, id);
    if (m_radio != nullptr) {
        m_radio->SendToAll(reinterpret_cast<char*>(m_sendBuffer), 4);
        return;
    }
    sockaddr_in to;
    memset(&to, 0, sizeof(to));
    to.sin_family = AF_INET;
    to.sin_port = htons(m_serverPort);
    to.sin_addr.s_addr = m_serverIP;
    if (m_endpoint == nullptr || m_endpoint->SendTo(m_sendBuffer, 4, to) < 0) {
        LogDbg::LogError("NetworkComms::StartClient Error when sending discover message\n");
    }
}

// Services ----------------------------------------------------------------------------

NetworkComms::Service* NetworkComms::NewService() {
    if (!m_servicesMade) {
        for (int i = 0; i < SERVICE_COUNT; ++i) {
            m_serviceTable[i] = new Service();
            m_serviceTable[i]->m_comms = this;
            m_serviceTable[i]->m_handle = 0;
            m_serviceTable[i]->m_index = i + 1;
        }
        m_serviceFreeHead = 0;
        m_servicesMade = true;
    }
    if (m_serviceFreeHead >= SERVICE_COUNT || m_serviceFreeHead < 0) {
        return nullptr;
    }
    int slot = m_serviceFreeHead;
    Service* service = m_serviceTable[slot];
    // The link must be read before m_index is overwritten with the service's own slot, or the rest
    // of the free list is lost.
    m_serviceFreeHead = service->m_index;
    service->m_index = slot;
    s_serviceHandles += 3;
    service->m_handle = s_serviceHandles;
    return service;
}

void NetworkComms::DisposeService(Service* service) {
    // The smallest live handle is 3 and a free service has 0, so disposing twice does nothing.
    // Linking a slot twice would give the same service to two owners.
    if (service == nullptr || service->m_handle <= 2) {
        return;
    }
    int slot = service->m_index;
    service->m_handle = 0;
    if (service->m_payload != nullptr) {
        NetworkCache::Heap(1)->FreeArray(service->m_payload);
        service->m_payload = nullptr;
    }
    // The object stays in the table and goes to the head of the free list, so the next NewService
    // returns this very pointer. Holders must drop theirs, as CleanupServices does with m_fixed.
    service->m_index = m_serviceFreeHead;
    m_serviceFreeHead = slot;
}

bool NetworkComms::InitServices(bool) {
    static struct {
        unsigned int id;
        int period;
        int paramSize;
    } const s_fixed[FIXED_SERVICES] = {
        {KUidPackData, 0, 2},
        {KUidPackDiscoverServer, 0, 0},
        {KUidPackDiscoverData, 300, 2},
        {KUidPackConnect, 1000, 2},
        {KUidPackConnected, 1000, 2},
        {KUidPackDisconnect, 1000, 2},
        {KUidPackConfig, 0, 0},
    };
    // The rows of the table must follow the order of the SVC_ indices used on m_fixed. Services
    // from an earlier start are reused rather than taken anew, but Update still rebuilds their
    // payloads, which clears the old key.
    for (int i = 0; i < FIXED_SERVICES; ++i) {
        if (m_fixed[i] == nullptr) {
            m_fixed[i] = NewService();
            if (m_fixed[i] == nullptr) {
                return false;
            }
        }
        m_fixed[i]->Update(s_fixed[i].id, s_fixed[i].period, s_fixed[i].paramSize, nullptr);
    }
    m_sessionKey = 0;
    return true;
}

bool NetworkComms::CleanupServices() {
    // The peers' states are stopped before the services are disposed of: afterwards the handles
    // are 0 and StopAllServices would skip them, leaving slots marked open for whichever service
    // takes them next.
    for (int i = 0; i < m_discovered.count; ++i) {
        m_discovered.items[i]->StopAllServices();
    }
    for (Service*& service : m_fixed) {
        DisposeService(service);
        service = nullptr;
    }
    m_sessionKey = 0;
    return true;
}

void NetworkComms::SetDiscoverData(NetworkData::Entry* entry) {
    NetworkUserData* database = NetworkUserData::DatabaseGameData();
    if (m_discoverData != nullptr) {
        database->Free(m_discoverData);
        m_discoverData = nullptr;
    }
    m_discoverData = entry != nullptr ? database->Clone(entry) : nullptr;
    Service* service = m_fixed[SVC_DISCOVER_DATA];
    if (service == nullptr) {
        return;
    }
    // Update zeroes the parameter bytes, so the key is read first and put back after. Without this
    // the packet would carry key 0 once the data changed in a running session.
    unsigned short key = service->GetParam_u16(0);
    service->Update(KUidPackDiscoverData, 300, 2, m_discoverData);
    service->SetParam_u16(key, 0);
}

// Devices and lists ---------------------------------------------------------------------

NetworkComms::CommDevice* NetworkComms::NewDevice() {
    return new CommDevice();
}

void NetworkComms::DeleteDevice(CommDevice* device) {
    delete device;
}

// Takes a record from the free list, building the table on the first call, and returns null when
// all are in use. The record is in none of the lists yet; Discover, Connecting and Connected add
// it by index.
NetworkComms::CommDevice* NetworkComms::CreateDevice() {
    if (!m_devicesMade) {
        for (int i = 0; i < DEVICE_COUNT; ++i) {
            m_devices[i] = NewDevice();
            m_devices[i]->m_comms = this;
            m_devices[i]->m_state = DEVICE_FREE;
            m_devices[i]->m_index = i + 1;
            m_devices[i]->m_taken = false;
        }
        m_deviceFreeHead = 0;
        m_devicesMade = true;
    }
    if (m_deviceFreeHead < 0 || m_deviceFreeHead >= DEVICE_COUNT) {
        return nullptr;
    }
    int slot = m_deviceFreeHead;
    CommDevice* device = m_devices[slot];
    m_deviceFreeHead = device->m_index;
    device->m_index = slot;
    device->m_state = DEVICE_FREE;
    device->m_keyMismatchTime = NEVER;
    device->m_taken = true;
    // A record taken again starts clean: no time stamps or service states of its last peer.
    memset(&device->m_address, 0, sizeof(device->m_address));
    device->m_radioAddress = 0;
    // The activity time-out in Update counts from this stamp. Left at the value of an earlier
    // peer, it could get the new one dropped at the first check.
    device->m_lastReceive = System::CurrentTimeMillis();
    device->m_lastSend = 0;
    device->m_connectedAt = 0;
    device->m_connectingAt = 0;
    device->m_discoveredAt = 0;
    device->m_hostKey = 0;
    if (device->m_services != nullptr) {
        device->InitServices();
    }
    return device;
}

void NetworkComms::FreeDevice(CommDevice* device) {
    // The flag is needed because m_index of a free device is a link: freeing it again would chain
    // the list through a wrong slot. The device is not taken out of the peer lists here, so the
    // caller has to see to that.
    if (device == nullptr || !device->m_taken) {
        return;   // already on the free list
    }
    int slot = device->m_index;
    device->m_state = DEVICE_FREE;
    device->m_taken = false;
    device->m_index = m_deviceFreeHead;
    m_deviceFreeHead = slot;
}

void NetworkComms::CleanupDevices() {
    // Emptying the counts first means no list points to a freed device. The storage of the lists
    // is kept for the next session.
    m_connected.count = 0;
    m_connecting.count = 0;
    m_discovered.count = 0;
    if (!m_devicesMade) {
        return;
    }
    for (CommDevice* device : m_devices) {
        if (device->m_taken) {
            device->m_connectedAt = 0;
            device->m_connectingAt = 0;
            device->m_discoveredAt = 0;
            FreeDevice(device);
        }
    }
}

// The record is returned even if it is free, so callers that need a live peer must test m_taken as
// well, as SendData does.
NetworkComms::CommDevice* NetworkComms::DeviceAt(int index) const {
    return m_devicesMade && index >= 0 && index < DEVICE_COUNT ? m_devices[index] : nullptr;
}

NetworkComms::CommDevice* NetworkComms::GetDeviceByAddress(sockaddr_in const* address) {
    if (!m_devicesMade || m_radio != nullptr || address == nullptr) {
        return nullptr;
    }
    // Port and address are both compared, so two copies of the game on one machine are two peers.
    // Free records are skipped because they keep the address of their last peer.
    for (CommDevice* device : m_devices) {
        if (device->m_taken && device->m_address.sin_family == address->sin_family &&
            device->m_address.sin_port == address->sin_port &&
            device->m_address.sin_addr.s_addr == address->sin_addr.s_addr) {
            return device;
        }
    }
    return nullptr;
}

NetworkComms::CommDevice* NetworkComms::GetDeviceByAddress(unsigned int radioAddress) {
    if (!m_devicesMade || m_radio == nullptr) {
        return nullptr;
    }
    for (CommDevice* device : m_devices) {
        if (device->m_taken && device->m_radioAddress == radioAddress) {
            return device;
        }
    }
    return nullptr;
}

bool NetworkComms::ListHas(DeviceList const& list, CommDevice const* device) {
    for (int i = 0; i < list.count; ++i) {
        if (list.items[i] == device) {
            return true;
        }
    }
    return false;
}

// Returns false for a device that is already listed, which lets TrackDevice keep the first time
// stamp. Storage grows from 0 to 4 entries and then doubles.
bool NetworkComms::ListAdd(DeviceList& list, CommDevice* device) {
    if (ListHas(list, device)) {
        return false;
    }
    if (list.count == list.capacity) {
        int capacity = list.capacity == 0 ? 4 : list.capacity * 2;
        CommDevice** grown = static_cast<CommDevice**>(PoolObject(sizeof(CommDevice*) * capacity));
        if (list.count > 0) {
            memcpy(grown, list.items, sizeof(CommDevice*) * list.count);
        }
        // Released with the capacity, not the count, since that is the size it was allocated with.
        // On the first growth the pointer is null and PoolRelease does nothing.
        PoolRelease(list.items, sizeof(CommDevice*) * list.capacity);
        list.items = grown;
        list.capacity = capacity;
    }
    list.items[list.count++] = device;
    return true;
}

bool NetworkComms::ListRemove(DeviceList& list, CommDevice* device) {
    for (int i = 0; i < list.count; ++i) {
        if (list.items[i] == device) {
            // Later entries move down by one and keep their order. A loop that removes while it
            // walks must therefore look at the same index again.
            memmove(list.items + i, list.items + i + 1, sizeof(CommDevice*) * (list.count - i - 1));
            --list.count;
            return true;
        }
    }
    return false;
}

void NetworkComms::ListRelease(DeviceList& list) {
    if (list.items != nullptr) {
        PoolRelease(list.items, sizeof(CommDevice*) * list.capacity);
    }
    list = DeviceList{nullptr, 0, 0};
}

// The member pointer selects which time stamp goes with the list. Adding a device a second time
// keeps its original stamp, and removing it resets the stamp to 0. Null is returned only when the
// index has no record, not when the list was left unchanged.
NetworkComms::CommDevice* NetworkComms::TrackDevice(DeviceList& list, int CommDevice::*since, bool add, int index) {
    CommDevice* device = DeviceAt(index);
    if (device == nullptr) {
        return nullptr;
    }
    if (add) {
        if (ListAdd(list, device)) {
            device->*since = System::CurrentTimeMillis();
        }
    } else {
        ListRemove(list, device);
        device->*since = 0;
    }
    return device;
}

// Changes list membership and the time stamp but not m_state, which the caller has to set itself.
// The same holds for Connecting and Connected.
void NetworkComms::Discover(bool add, int index, char const* reason) {
    if (CommDevice* device = TrackDevice(m_discovered, &CommDevice::m_discoveredAt, add, index)) {
        if (add) {
            LogDbg::LogDebug("Discover device %s state %d magic %s\n", device->GetAddressStr(), device->m_state, reason);
        } else {
            LogDbg::LogDebug("Discover(false) magic %s\n", reason);
        }
    }
}

void NetworkComms::Connecting(bool add, int index, char const* reason) {
    if (CommDevice* device = TrackDevice(m_connecting, &CommDevice::m_connectingAt, add, index)) {
        if (add) {
            LogDbg::LogDebug("Connecting(true) device %s state %d magic %s\n", device->GetAddressStr(), device->m_state,
                             reason);
        } else {
            LogDbg::LogDebug("Connecting(false) magic %s\n", reason);
        }
    }
}

void NetworkComms::Connected(bool add, int index, char const* reason) {
    if (TrackDevice(m_connected, &CommDevice::m_connectedAt, add, index) && !add) {
        LogDbg::LogDebug("Connected(false) magic %s\n", reason);
    }
}

// Sending -----------------------------------------------------------------------------

bool NetworkComms::SendData(int length, int target) {
    if (length < 0 || length > BUFFER_SIZE) {
        return false;
    }
    if ((target & DEVICE_GROUP) != 0) {
        // Sends may drop peers from the lists, so the selection is copied first.
        CommDevice* selected[DEVICE_COUNT * 3];
        int count = 0;
        DeviceList const* lists[2] = {nullptr, nullptr};
        if ((target & GROUP_DISCOVERED) != 0) {
            lists[0] = &m_discovered;
        } else {
            if ((target & GROUP_CONNECTING) != 0) lists[0] = &m_connecting;
            if ((target & GROUP_CONNECTED) != 0) lists[1] = &m_connected;
        }
        for (DeviceList const* list : lists) {
            for (int i = 0; list != nullptr && i < list->count && count < DEVICE_COUNT * 3; ++i) {
                selected[count++] = list->items[i];
            }
        }
        for (int i = 0; i < count; ++i) {
            // An earlier send in this loop may have freed the device, and its m_index would then
            // be a free list link instead of its slot.
            if (selected[i]->m_taken) {
                SendData(length, selected[i]->m_index);
            }
        }
        return true;
    }
    CommDevice* device = DeviceAt(target);
    if (device == nullptr || !device->m_taken) {
        return false;
    }
    bool ok;
    char const* reason;
    if (m_radio != nullptr) {
        // The two transports report success differently: the radio with 0, the endpoint with any
        // result that is not negative.
        ok = m_radio->Send(reinterpret_cast<char*>(m_sendBuffer), length, device->m_radioAddress) == 0;
        reason = "NetworkComms::SendData 1";
    } else {
        ok = m_endpoint != nullptr && m_endpoint->SendTo(m_sendBuffer, length, device->m_address) >= 0;
        reason = "NetworkComms::SendData 2";
    }
    device->m_lastSend = System::CurrentTimeMillis();
    if (!ok) {
        // A failed send drops the peer, so after false the caller must not assume that the device
        // is still taken or still in its lists.
        Disconnect(reason, target, true, true);
        return false;
    }
    return true;
}

// Forces the packet out whether or not the service is open or due, and restarts its period. The
// result tells whether the device is still in use after the send, not whether the packet was sent;
// on false the caller must let go of the device.
bool NetworkComms::SendServiceTo(Service* service, CommDevice* device) {
    if (!IsTaken(device)) {
        return false;
    }
    unsigned char* end = device->FlushService(service, m_sendBuffer, true);
    int length = static_cast<int>(end - m_sendBuffer);
    if (length > 0) {
        SendData(length, device->m_index);
    }
    return IsTaken(device);
}

// Receiving ---------------------------------------------------------------------------

void NetworkComms::FreeRecord(NetworkData::Entry*& record) {
    if (record != nullptr) {
        NetworkUserData::DatabaseGameData()->Free(record);
        record = nullptr;
    }
}

unsigned char* NetworkComms::Serialize(unsigned char*, NetworkData::Entry const*) {
    return nullptr;
}

unsigned char const* NetworkComms::Deserialize(NetworkData::Entry*& entry, unsigned char const*, unsigned char const*) {
    entry = nullptr;
    return nullptr;
}

// Reads records laid back to back until the frame is used up. The check that each one moves the
// cursor forward is what guarantees that the loop ends. The result is true even when the frame is
// abandoned halfway.
bool NetworkComms::ReceiveFrame(int device, unsigned char const* data, int length) {
    if (data == nullptr || length <= 0) {
        return true;
    }
    unsigned char const* cursor = data;
    unsigned char const* end = data + length;
    while (cursor < end) {
        NetworkData::Entry* record = nullptr;
        unsigned char const* next = Deserialize(record, cursor, end);
        if (record == nullptr || next == nullptr || next <= cursor || next > end) {
            // Unknown type, a record cut short, or one that does not advance: the rest of
            // the frame cannot be read.
            FreeRecord(record);
            break;
        }
        EventArgs args = {DeviceAt(device), record, true};
        ReceiveEvent.Raise(&args);
        // The record is freed as soon as the handlers return, so a handler must copy what it wants
        // to keep.
        FreeRecord(record);
        cursor = next;
    }
    return true;
}

void NetworkComms::OnReceive(EventArgs* args) {
    if (args == nullptr || args->record == nullptr) {
        return;
    }
// The cast is unchecked, so a type code has to be paired with the class that its records really
// have. A new record type needs a line below; without one it falls to the default and no typed
// event is raised.
#define NETWORK_DISPATCH(code, Name)                                                          \
    case NetworkUserData::code: {                                                             \
        Name##EventArgs typed = {args->device, static_cast<NetworkUserData::Name*>(args->record), true}; \
        receive##Name.Raise(&typed);                                                          \
        break;                                                                                \
    }
    switch (args->record->type) {
        NETWORK_DISPATCH(TYPE_PLAYER_STATE, PlayerState)
        NETWORK_DISPATCH(TYPE_PLAYER_FRAME_DATA, PlayerFrameData)
        NETWORK_DISPATCH(TYPE_PLAYER_HURT_FIRE, PlayerHurtFire)
        NETWORK_DISPATCH(TYPE_PLAYER_DEAD_INFO, PlayerDeadInfo)
        NETWORK_DISPATCH(TYPE_PLAYER_PICK_OBJECT, PlayerPickObject)
        NETWORK_DISPATCH(TYPE_BULLET_COLLISION, BulletCollision)
        NETWORK_DISPATCH(TYPE_GAME_SETTINGS, GameSettings)
        NETWORK_DISPATCH(TYPE_USER_SETTINGS, UserSettings)
        NETWORK_DISPATCH(TYPE_PLAYER, Player)
        NETWORK_DISPATCH(TYPE_GAME_SCORES, GameScores)
        NETWORK_DISPATCH(TYPE_SIGNAL, Signal)
        NETWORK_DISPATCH(TYPE_TIME, Time)
        NETWORK_DISPATCH(TYPE_CONFIRMATION_REQUEST, ConfirmationRequest)
        NETWORK_DISPATCH(TYPE_GRENADE_INFO, GrenadeInfo)
        NETWORK_DISPATCH(TYPE_INIT_DATA, InitData)
        NETWORK_DISPATCH(TYPE_CONFIG, Config)
    default:
        break;
    }
#undef NETWORK_DISPATCH
}

// Decides whether a keyed packet from a known device may be read. A session key of 0 accepts
// everything. The first wrong key only starts a clock, so a few late packets from an earlier
// session cost nothing, and one right key resets it. The device must not be null.
bool NetworkComms::KeyCheck(CommDevice* device, unsigned short key, int now) {
    if (m_sessionKey == 0 || m_sessionKey == key) {
        device->m_keyMismatchTime = NEVER;
        return true;
    }
    if (device->m_keyMismatchTime == NEVER) {
        device->m_keyMismatchTime = now;
        return false;
    }
    // Wrong keys are put up with for up to KEY_MISMATCH_LIMIT inclusive; the first one after that
    // disconnects the peer.
    if (now - device->m_keyMismatchTime < KEY_MISMATCH_LIMIT + 1) {
        return false;
    }
    Disconnect("Wrong Sesion Id", device->m_index, false, true);
    return false;
}

// Does one round of work and returns 0 when the transport is not active, otherwise 1. The radio
// layer is updated in both cases.
int NetworkComms::Update() {
    NetworkBluetooth::Update();
    if (!m_active) {
        return 0;
    }
    int now = System::CurrentTimeMillis();
    if (m_mode == MODE_DISCOVERING && now - m_lastPing > TimeOf(1)) {
        OnTickDiscoverPing(this);
        m_lastPing = now;
    }

    // The variable holds either a step of the loop or the id of the packet just read, so one
    // switch serves both. In modes outside the range nothing is received, but the time-outs and
    // periodic sends below still run.
    unsigned int state = m_mode >= MODE_DISCOVERING && m_mode <= MODE_CONNECTED ? KUidStatePrepare : KUidStateDone;
    CommDevice* device = nullptr;
    unsigned short key = 0;
    unsigned char const* cursor = m_receiveBuffer;
    unsigned char const* end = m_receiveBuffer;
    sockaddr_in from;
    memset(&from, 0, sizeof(from));

    while (state != KUidStateDone) {
        switch (state) {
        case KUidStatePrepare:
            state = KUidStateWait;
            break;
        case KUidStateNextDatagram:
            // Gives up what is left of the current datagram. Packets carry no overall length, so
            // once one cannot be read the start of the next is unknown.
            cursor = end;
            state = KUidStateWait;
            break;
        case KUidStateWait:
            if (m_radio != nullptr) {
                state = m_radio->Received() ? KUidStateRead : KUidStateDone;
            } else {
                // A poll: the frame goes on when nothing is there (what arrives later is read
                // at the next frame).
                state = m_endpoint != nullptr && m_endpoint->Wait(0) ? KUidStateRead : KUidStateDone;
            }
            break;
        case KUidStateRead: {
            int length;
            if (m_radio != nullptr) {
                unsigned int radioAddress = 0;
                length = m_radio->SyncReceive(false, reinterpret_cast<char*>(m_receiveBuffer), BUFFER_SIZE, radioAddress);
                // An empty radio read ends the loop like an error. An empty UDP datagram does not:
                // its length of 0 goes on to parsing, which refreshes a known peer's activity and
                // skips it.
                if (length <= 0) length = -1;
                now = System::CurrentTimeMillis();
            } else {
                length = m_endpoint->ReceiveFrom(m_receiveBuffer, BUFFER_SIZE, from);
            }
            if (length < 0) {
                state = KUidStateDone;
                break;
            }
            if (length > BUFFER_SIZE) length = BUFFER_SIZE;
            cursor = m_receiveBuffer;
            end = m_receiveBuffer + length;
            state = KUidStateParse;
            break;
        }
        case KUidStateParse: {
            // A datagram can hold several packets, and this step runs before each of them. The
            // device is looked up again every time because the packet handled before may have
            // created or dropped it.
            device = GetDeviceByAddress(&from);
            if (device != nullptr) {
                // Any datagram from a known address counts as activity, even if its key is then
                // refused.
                device->m_lastReceive = now;
            }
            if (end - cursor < 4) {
                state = KUidStateNextDatagram;
                break;
            }
            unsigned int id = NetworkUtils::StreamTo_u32(cursor);
            cursor += 4;
            if (IsKeyed(id)) {
                if (end - cursor < 2) {
                    state = KUidStateNextDatagram;
                    break;
                }
                key = NetworkUtils::StreamTo_u16(cursor);
                cursor += 2;
                // A sender without a record has no mismatch clock, so its key is not checked here.
                // After a refusal the device may be gone, which is why it is not touched again.
                if (device != nullptr && !KeyCheck(device, key, now)) {
                    state = KUidStateNextDatagram;
                    break;
                }
            }
            state = id;
            break;
        }
        case KUidPackDiscoverServer:
        case KUidPackDiscoverRadio:
            state = OnDiscoverPing(state, device, from, now);
            break;
        case KUidPackDiscoverData:
            state = OnDiscoverData(device, from, key, cursor, end, now);
            break;
        case KUidPackConnect:
            OnConnect(device, cursor, end);
            state = KUidStateParse;
            break;
        case KUidPackConnected:
            OnConnected(device, cursor, end);
            state = KUidStateParse;
            break;
        case KUidPackDisconnect:
            OnDisconnectNotice(device);
            state = KUidStateParse;
            break;
        case KUidPackData: {
            if (device == nullptr) {
                state = KUidStateDone;   // datagrams still waiting are read next frame
                break;
            }
            // The state is tested first so that the stop happens once, not at every data packet.
            if (!m_host && device->IsOpenService(m_fixed[SVC_CONNECTED])) {
                device->StopService(m_fixed[SVC_CONNECTED]);   // the host's first frame confirms
            }
            // Assumes the frame is unusable and returns to parsing only once all of it was there.
            // A frame of 10 bytes takes 18 in the datagram: id 4, key 2, length 2 and the data.
            // One from a peer that is not connected is dropped with whatever follows it.
            state = KUidStateNextDatagram;
            if (device->m_state == DEVICE_CONNECTED && end - cursor >= 2) {
                int length = NetworkUtils::StreamTo_u16(cursor);
                cursor += 2;
                if (end - cursor >= length) {
                    unsigned char const* frame = cursor;
                    cursor += length;
                    ReceiveFrame(device->m_index, frame, length);
                    state = KUidStateParse;
                }
            }
            break;
        }
        default:
            if (state >= KUidPackService && state <= KUidPackServiceLast) {
                unsigned int id = state;
                state = KUidStateParse;
                if (!m_servicesMade) {
                    break;
                }
                Service* service = nullptr;
                for (Service* candidate : m_serviceTable) {
                    // The handle is tested too, because a disposed service keeps its old id.
                    if (candidate->m_handle != 0 && candidate->m_id == id) {
                        service = candidate;
                        break;
                    }
                }
                if (service == nullptr) {
                    break;
                }
                NetworkData::Entry* record = nullptr;
                // Odd service ids may be followed by one record; even ones have none, so the
                // cursor already stands at the next packet.
                if ((id & 1) != 0 && cursor < end) {
                    unsigned char const* next = Deserialize(record, cursor, end);
                    if (next == nullptr || record == nullptr) {
                        FreeRecord(record);
                        state = KUidStateNextDatagram;
                    } else {
                        cursor = next;
                    }
                }
                EventArgs args = {device, record, false};
                service->ReceiveEvent.Raise(&args);
                // It is args.record that is freed, not the local pointer, so a handler that sets
                // the field to null keeps the record.
                FreeRecord(args.record);
            } else {
                state = KUidStateNextDatagram;   // unknown id: the rest cannot be read
            }
            break;
        }
    }

    // Activity time-out over the discovered list.
    int limit = TimeOf(0);
    // Only the discovered list is checked here and served below, so a connected peer has to stay
    // in it to be timed out and to get its periodic packets. On a LAN over UDP the limit is 12000:
    // a peer last heard at 1000 is dropped from 13000 on.
    for (int i = 0; i < m_discovered.count;) {
        CommDevice* peer = m_discovered.items[i];
        if (now - peer->m_lastReceive >= limit) {
            int before = m_discovered.count;
            Disconnect("TIMEOUT_LAST_ACTIVITY", peer->m_index, false, false);
            if (m_discovered.count >= before) {
                ++i;   // a handler refused: the peer stays
            }
        } else {
            ++i;
        }
    }

    // Periodic service packets, one datagram per peer.
    for (int i = 0; i < m_discovered.count; ++i) {
        CommDevice* peer = m_discovered.items[i];
        // A null service gathers the due packets of the whole table into one datagram. The length
        // is 0 when nothing is due, and then nothing is sent.
        unsigned char* written = peer->FlushService(nullptr, m_sendBuffer, false);
        int length = static_cast<int>(written - m_sendBuffer);
        if (length > 0) {
            int before = m_discovered.count;
            SendData(length, peer->m_index);
            if (m_discovered.count < before) {
                --i;   // the peer was dropped by a failed send
            }
        }
    }

    // Checked last, so that a host lost in this same round, through the time-out or a failed send,
    // ends the attempt to join at once.
    if (!m_host && m_mode == MODE_CONNECTING && m_discovered.count == 0) {
        StopClient();
    }
    return 1;
}
