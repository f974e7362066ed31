#pragma once
#include <cstddef>
#include <netinet/in.h>

#include "game/net/NetworkEvent.h"
#include "game/net/NetworkUserData.h"

class NetworkBluetooth;
class NetworkEndpoint;
class NetworkMutex;

// Packet ids: the high half is 0x7C3E. Keyed packets carry the u16 session key after the
// id. The KUidState* values never travel: they are the states of the receive loop.
enum : unsigned int {
    KUidStateDone = 0x7C3EC0D0,
    KUidStatePrepare = 0x7C3EC0D1,
    KUidStateNextDatagram = 0x7C3EC0D2,
    KUidStateWait = 0x7C3EC0D3,
    KUidStateRead = 0x7C3EC0D5,
    KUidStateParse = 0x7C3EC0D6,
    KUidPackDiscoverServer = 0x7C3EC0D7,   // 4 bytes, client ping over UDP
    KUidPackDiscoverRadio = 0x7C3EC0D8,    // 4 bytes, client ping over the radio link
    KUidPackDiscoverData = 0x7C3EC0D9,     // keyed; the host's match settings
    KUidPackDisconnect = 0x7C3EC0DA,       // keyed
    KUidPackConnect = 0x7C3EC0DB,          // keyed
    KUidPackConnected = 0x7C3EC0DC,        // keyed
    KUidPackData = 0x7C3EC0DD,             // keyed; u16 length, then a frame of records
    KUidPackConfig = 0x7C3EC0E3,           // never sent
    KUidPackService = 0x7C3EC0FE,          // + 2 × kind (+ 1 with a record), up to 0x7C3EC105
    KUidPackServiceLast = 0x7C3EC105,
};

enum {
    MODE_IDLE = 0,
    MODE_DISCOVERING = 1,
    MODE_HOSTING = 2,
    MODE_CONNECTING = 3,
    MODE_CONNECTED = 4,
    MODE_CLOSED = 5,
};

enum {
    DEVICE_FREE = 0,
    DEVICE_DISCOVERED = 1,   // host: a client that pinged and was answered
    DEVICE_HOST_FOUND = 2,   // client: a host that answered
    DEVICE_CONNECTING = 3,
    DEVICE_CONNECTED = 4,
};

// Send targets: 0..31 one device; DEVICE_GROUP with group flags names peer lists.
enum {
    DEVICE_GROUP = 0x8000,
    GROUP_DISCOVERED = 0x100,
    GROUP_CONNECTING = 0x200,
    GROUP_CONNECTED = 0x400,
    ALL_CONNECTED = 0x8400,   // given to Disconnect: this station itself
};

// A peer station as the transport knows it. Records live in the transport's device
// table (32, made once through the device factory, reused through a free list).
class Device {
public:
    virtual ~Device();

    static void* operator new(size_t size);        // record pool, zero-filled
    static void operator delete(void* p, size_t size);

    char const* GetAddressStr() const;   // "a.b.c.d:port"; one buffer shared by all devices

    sockaddr_in m_address;       // as the receive call reported it
    unsigned int m_radioAddress;
    int m_state;                 // DEVICE_*
    int m_index;                 // own slot while taken, next free slot while free
    int m_lastReceive;           // msec
    int m_lastSend;              // msec
    int m_keyMismatchTime;       // msec; 0x7FFFFFFF none
    int m_connectedAt;           // msec; 0 when not in the connected list
    int m_connectingAt;          // msec; 0 when not in the connecting list
    int m_discoveredAt;          // msec; 0 when not in the discovered list
    bool m_taken;                // between CreateDevice and FreeDevice
};

// NetworkComms — the multiplayer transport: little-endian UDP datagrams (at most 10240
// bytes) between this station and at most 32 peer devices, 8 periodic packet sources
// (services), discovery and the connection handshake, a 16-bit session key on every
// keyed packet, and the frames of records handed to the session layer. Everything runs
// on the game thread from Update(). Devices, services and payloads come from the pooled
// allocator; they are made once and reused, so nothing is allocated per packet except
// the records read. The match session derives from it and supplies the records.
class NetworkComms {
public:
    enum {
        BUFFER_SIZE = 10240,
        DEVICE_COUNT = 32,
        SERVICE_COUNT = 8,
        DEFAULT_PORT = 8376,
        SERVICE_LIFE = 12000,         // msec an opened handshake service is repeated
        DISCOVER_ANSWER_GAP = 300,    // msec between two answers to one peer's pings
        CONNECTING_RESTART = 3000,    // msec after which a connecting peer's ping restarts it
        KEY_MISMATCH_LIMIT = 3000,    // msec of failing keys before the peer is dropped
        NEVER = 0x7FFFFFFF,
    };

    class CommDevice;
    class Service;

    struct EventArgs {
        CommDevice* device;            // absent for a service packet from an unknown sender
        NetworkData::Entry* record;    // a handler that keeps the record sets this to null
        bool refuse;                   // handshake events: set by a handler to refuse
    };
    typedef NetworkEvent<EventArgs> Event;

#define NETWORK_TYPED_EVENT(Name, Record)       \
    struct Name##EventArgs {                    \
        CommDevice* device;                     \
        NetworkUserData::Record* record;        \
        bool refuse;                            \
    };                                          \
    typedef NetworkEvent<Name##EventArgs> Name##ReceiveEvent;

    NETWORK_TYPED_EVENT(PlayerState, PlayerState)
    NETWORK_TYPED_EVENT(PlayerFrameData, PlayerFrameData)
    NETWORK_TYPED_EVENT(PlayerHurtFire, PlayerHurtFire)
    NETWORK_TYPED_EVENT(PlayerDeadInfo, PlayerDeadInfo)
    NETWORK_TYPED_EVENT(PlayerPickObject, PlayerPickObject)
    NETWORK_TYPED_EVENT(BulletCollision, BulletCollision)
    NETWORK_TYPED_EVENT(GameSettings, GameSettings)
    NETWORK_TYPED_EVENT(UserSettings, UserSettings)
    NETWORK_TYPED_EVENT(Player, Player)
    NETWORK_TYPED_EVENT(GameScores, GameScores)
    NETWORK_TYPED_EVENT(Signal, Signal)
    NETWORK_TYPED_EVENT(Time, Time)
    NETWORK_TYPED_EVENT(ConfirmationRequest, ConfirmationRequest)
    NETWORK_TYPED_EVENT(GrenadeInfo, GrenadeInfo)
    NETWORK_TYPED_EVENT(InitData, InitData)
    NETWORK_TYPED_EVENT(Config, Config)
#undef NETWORK_TYPED_EVENT

    // One periodic packet source: a packet id and a payload (an optional u16 parameter,
    // the session key, followed by one serialized record).
    class Service {
    public:
        virtual ~Service();
        static void* operator new(size_t size);
        static void operator delete(void* p, size_t size);

        void Update(unsigned int id, int periodMs, int paramSize, NetworkData::Entry* entry);
        unsigned char* Flush(unsigned char* out) const;   // id then payload; position after
        unsigned short GetParam_u16(int offset) const;
        void SetParam_u16(unsigned short value, int offset);

        NetworkComms* m_comms;
        unsigned char* m_payload;   // pooled byte array, length remembered; null when empty
        unsigned int m_id;
        int m_handle;               // 0 while free; 3, 6, 9, ... program-wide
        int m_index;                // slot 0..7, or the next free slot while free
        int m_period;               // msec
        int m_paramSize;            // 0 or 2
        Event ReceiveEvent;
    };

    // A peer with per-service send state (allocated on first use) and, on a client, the
    // session key its host announced.
    class CommDevice : public Device {
    public:
        struct ServiceState {
            int state;      // handle + 1 open, handle + 2 stopped
            int lastSend;   // msec
            int expiry;     // msec; NEVER
        };

        ~CommDevice() override;

        bool InitServices();
        void StartService(Service* service, int lifeMs);
        void StopService(Service* service);
        void StopAllServices();
        unsigned char* FlushService(Service* service, unsigned char* out, bool force);
        bool IsOpenService(Service* service) const;

        NetworkComms* m_comms;
        ServiceState* m_services;   // SERVICE_COUNT entries, or null
        unsigned short m_hostKey;
    };

    NetworkComms();
    virtual ~NetworkComms();

    // Transport operations (the session layer overrides some).
    virtual int Update();
    virtual void DisposeBluetoothWifi();
    virtual void CleanupDevices();
    virtual bool StartServer(bool radio);
    virtual bool StopServer();
    virtual bool StartClient(bool radio);
    virtual bool StopClient();
    virtual bool Connect(int device, char const* reason);
    virtual bool Disconnect(char const* reason, int device, bool noEvent, bool noNotice);
    virtual void Connected(bool add, int device, char const* reason);
    virtual void Connecting(bool add, int device, char const* reason);
    virtual void Discover(bool add, int device, char const* reason);
    virtual bool ReceiveFrame(int device, unsigned char const* data, int length);
    // One record at `out`; the base writes none and returns null.
    virtual unsigned char* Serialize(unsigned char* out, NetworkData::Entry const* entry);
    // One record from [in, end); the base reads none and returns null.
    virtual unsigned char const* Deserialize(NetworkData::Entry*& entry, unsigned char const* in,
                                             unsigned char const* end);
    virtual bool SendData(int length, int target);
    virtual bool CleanUp();
    virtual bool InitServices(bool host);
    virtual bool CleanupServices();
    virtual CommDevice* NewDevice();
    virtual void DeleteDevice(CommDevice* device);
    virtual CommDevice* CreateDevice();
    virtual void FreeDevice(CommDevice* device);
    virtual int TimeOf(int kind);

    Service* NewService();
    void DisposeService(Service* service);
    void SetDiscoverData(NetworkData::Entry* entry);
    void SendBroadcast(unsigned int id);
    // Sends one discover ping from the given transport (the game passes its session).
    static void OnTickDiscoverPing(NetworkComms* comms);
    static void OnReceive(EventArgs* args);
    static int RandomKey(char const* name);
    CommDevice* GetDeviceByAddress(sockaddr_in const* address);
    CommDevice* GetDeviceByAddress(unsigned int radioAddress);

    // Where this station listens and where a LAN client pings (defaults: port 8376 and
    // 255.255.255.255:8376), so several stations can share one machine. Set before a start.
    // A client whose port is taken joins from a free port the system picks; a host fails.
    void SetStationPort(unsigned short port) { m_stationPort = port; }
    void SetDiscoveryAddress(unsigned int ipNetworkOrder, unsigned short port);
    // The carrier; null restores the owned UDP socket. Not owned. Set while not active.
    void SetEndpoint(NetworkEndpoint* endpoint);
    // The game server of an online match (dotted IPv4 text and its second port), handed
    // over by the online front end before an online StartClient.
    static void SetOnlineGameServer(char const* dottedAddress, unsigned short port);

    // State the session layer and the menus read.
    bool IsActive() const { return m_active; }
    bool IsHost() const { return m_host; }
    bool IsLan() const { return m_lan; }
    void SetLan(bool lan) { m_lan = lan; }
    int Mode() const { return m_mode; }
    unsigned short SessionKey() const { return m_sessionKey; }
    CommDevice* DeviceAt(int index) const;   // null outside 0..31 or before the table exists
    int ConnectedCount() const { return m_connected.count; }
    int ConnectingCount() const { return m_connecting.count; }
    int DiscoveredCount() const { return m_discovered.count; }
    CommDevice* ConnectedAt(int i) const { return i >= 0 && i < m_connected.count ? m_connected.items[i] : nullptr; }
    CommDevice* ConnectingAt(int i) const { return i >= 0 && i < m_connecting.count ? m_connecting.items[i] : nullptr; }
    CommDevice* DiscoveredAt(int i) const { return i >= 0 && i < m_discovered.count ? m_discovered.items[i] : nullptr; }
    int DiscoveredCapacity() const { return m_discovered.capacity; }
    char const* HostName() const { return m_hostName; }
    unsigned char* SendBuffer() { return m_sendBuffer; }

    // The fixed services, in creation order.
    enum {
        SVC_DATA = 0,
        SVC_DISCOVER_SERVER,
        SVC_DISCOVER_DATA,
        SVC_CONNECT,
        SVC_CONNECTED,
        SVC_DISCONNECT,
        SVC_CONFIG,
        FIXED_SERVICES,
    };
    Service* FixedService(int which) const { return which >= 0 && which < FIXED_SERVICES ? m_fixed[which] : nullptr; }

    Event DiscoverEvent;
    Event ConnectingEvent;
    Event ConnectedEvent;
    Event DisconnectEvent;
    Event ReceiveEvent;

    static unsigned int m_serverIP;       // network order: where discover pings go
    static unsigned short m_serverPort;   // host order

    static PlayerStateReceiveEvent receivePlayerState;
    static PlayerFrameDataReceiveEvent receivePlayerFrameData;
    static PlayerHurtFireReceiveEvent receivePlayerHurtFire;
    static PlayerDeadInfoReceiveEvent receivePlayerDeadInfo;
    static PlayerPickObjectReceiveEvent receivePlayerPickObject;
    static BulletCollisionReceiveEvent receiveBulletCollision;
    static GameSettingsReceiveEvent receiveGameSettings;
    static UserSettingsReceiveEvent receiveUserSettings;
    static PlayerReceiveEvent receivePlayer;
    static GameScoresReceiveEvent receiveGameScores;
    static SignalReceiveEvent receiveSignal;
    static TimeReceiveEvent receiveTime;
    static ConfirmationRequestReceiveEvent receiveConfirmationRequest;
    static GrenadeInfoReceiveEvent receiveGrenadeInfo;
    static InitDataReceiveEvent receiveInitData;
    static ConfigReceiveEvent receiveConfig;

protected:
    struct DeviceList {
        CommDevice** items;
        int count;
        int capacity;
    };

    // NetworkComms_handshake.cpp
    unsigned int OnDiscoverPing(unsigned int id, CommDevice*& device, sockaddr_in const& from, int now);
    unsigned int OnDiscoverData(CommDevice*& device, sockaddr_in const& from, unsigned short key,
                                unsigned char const*& cursor, unsigned char const* end, int now);
    void OnConnect(CommDevice* device, unsigned char const*& cursor, unsigned char const* end);
    void OnConnected(CommDevice* device, unsigned char const*& cursor, unsigned char const* end);
    void OnDisconnectNotice(CommDevice* device);
    bool DisconnectAll(char const* reason, bool noEvent, bool noNotice);
    bool SendServiceTo(Service* service, CommDevice* device);   // forced flush; false when the peer was dropped
    void WriteKeyToServices(unsigned short key);
    bool RaiseHandshake(Event& event, CommDevice* device, NetworkData::Entry*& record);
    // The record a handshake packet may carry after its header: none when the packet ends,
    // else read and kept in record. False (record null) when it cannot be read.
    bool ReadOptionalRecord(NetworkData::Entry*& record, unsigned char const*& cursor, unsigned char const* end);

    // NetworkComms.cpp
    bool ListAdd(DeviceList& list, CommDevice* device);
    bool ListRemove(DeviceList& list, CommDevice* device);
    static bool ListHas(DeviceList const& list, CommDevice const* device);
    void ListRelease(DeviceList& list);
    bool OpenLink(bool radio, bool host);
    // Adds the device at index to list (stamping its entry time) or takes it off (clearing it).
    CommDevice* TrackDevice(DeviceList& list, int CommDevice::*since, bool add, int index);
    bool OpenEndpoint(bool server);
    bool KeyCheck(CommDevice* device, unsigned short key, int now);
    unsigned short DrawSessionKey();
    void FreeRecord(NetworkData::Entry*& record);
    bool IsTaken(CommDevice const* device) const { return device != nullptr && device->m_taken; }

    char m_hostName[33];
    bool m_active;
    bool m_host;
    bool m_lan;
    NetworkBluetooth* m_radio;
    NetworkEndpoint* m_endpoint;          // the carrier in use
    NetworkEndpoint* m_ownedEndpoint;     // the UDP socket this transport owns
    unsigned char m_sendBuffer[BUFFER_SIZE];
    unsigned char m_receiveBuffer[BUFFER_SIZE];
    int m_lastPing;
    unsigned short m_sessionKey;
    NetworkMutex* m_mutex;
    int m_mode;
    Service* m_serviceTable[SERVICE_COUNT];   // made together on first need
    bool m_servicesMade;
    int m_serviceFreeHead;
    CommDevice* m_devices[DEVICE_COUNT];
    bool m_devicesMade;
    int m_deviceFreeHead;
    DeviceList m_connected;
    DeviceList m_connecting;
    DeviceList m_discovered;
    Service* m_fixed[FIXED_SERVICES];
    NetworkData::Entry* m_discoverData;   // clone owned by the transport
    unsigned short m_stationPort;
    unsigned int m_discoveryIP;           // network order
    unsigned short m_discoveryPort;

    static int s_serviceHandles;

private:
    NetworkComms(NetworkComms const&) = delete;
    NetworkComms& operator=(NetworkComms const&) = delete;
};
