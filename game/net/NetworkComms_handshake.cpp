// Discovery, the connection handshake and leaving: the peer side of the transport.
#include <cstring>

#include "game/net/LogDbg.h"
#include "game/net/NetworkBluetooth.h"
#include "game/net/NetworkComms.h"
#include "platform/System.h"

// Takes a peer from its first ping to a live connection and out again. A host answers pings with
// its settings, and a client that wants to join takes over that host's session key. The two then
// trade connect and connected packets until each holds the other as connected. What a packet does
// depends on the station's mode and the peer's state, and discovery or handshake packets that fit
// neither are ignored. Event handlers may refuse a step; an accepted handshake step sends its
// packet at once and then opens a service that repeats it. A leaving peer comes off its lists
// before its slot is freed.
bool NetworkComms::ReadOptionalRecord(NetworkData::Entry*& record, unsigned char const*& cursor,
                                      unsigned char const* end) {
    record = nullptr;
    if (cursor >= end) {
        return true;
    }
    unsigned char const* after = Deserialize(record, cursor, end);
    if (after == nullptr || record == nullptr) {
        FreeRecord(record);
        record = nullptr;
        return false;
    }
    cursor = after;
    return true;
}

// Runs one handshake event and tells whether the step may go on. The refuse flag starts false, so
// a step goes ahead unless a handler objects. The record is copied back because a handler that
// keeps it nulls args.record; callers can then hand whatever is left to FreeRecord without freeing
// a record now held elsewhere.
bool NetworkComms::RaiseHandshake(Event& event, CommDevice* device, NetworkData::Entry*& record) {
    EventArgs args = {device, record, false};
    event.Raise(&args);
    record = args.record;   // null when a handler kept it
    return !args.refuse;
}

// Host side of a ping. The device pointer is updated for the receive loop: a fresh record for an
// unknown sender, or null once the peer was dropped. The result tells the loop whether to go on
// parsing or to move to the next datagram.
unsigned int NetworkComms::OnDiscoverPing(unsigned int id, CommDevice*& device, sockaddr_in const& from, int now) {
    bool radioPing = id == KUidPackDiscoverRadio;
    if (radioPing != (m_radio != nullptr)) {
        return KUidStateParse;   // a ping of the other carrier
    }
    if (!m_host || m_mode != MODE_HOSTING) {
        return KUidStateParse;
    }
    if (device != nullptr) {
        if (device->m_state == DEVICE_CONNECTED) {
            return KUidStateParse;
        }
        if (device->m_state == DEVICE_CONNECTING) {
            // A peer that is still connecting may have pings under way, so its handshake is left
            // alone for a while. With m_connectingAt at 5000, a ping at 8000 is ignored (3000 <=
            // 3000), while one at 8001 drops the peer and starts it over.
            if (now - device->m_connectingAt <= CONNECTING_RESTART) {
                return KUidStateParse;
            }
            if (!Disconnect("KUidPackDiscoverServer 1", device->m_index, false, false)) {
                return KUidStateParse;
            }
            device = nullptr;   // starts over as a new peer
        }
    }
    if (device == nullptr) {
        device = CreateDevice();
        if (device == nullptr) {
            return KUidStateNextDatagram;   // table full: a 33rd peer is not answered
        }
        device->m_address = from;
        device->m_lastReceive = now;
    }
    // A peer not yet in DEVICE_DISCOVERED is answered at once; a known one is rate limited. With
    // the last answer at 1000, a ping at 1300 gets nothing, since 300 is not above the gap, and
    // one at 1301 is answered.
    if (device->m_state != DEVICE_DISCOVERED || now - device->m_discoveredAt > DISCOVER_ANSWER_GAP) {
        NetworkData::Entry* record = nullptr;
        if (!RaiseHandshake(DiscoverEvent, device, record)) {
            Disconnect("KUidPackDiscoverServer 2", device->m_index, false, false);
            FreeDevice(device);
            device = nullptr;
            return KUidStateParse;
        }
        if (device->m_state != DEVICE_DISCOVERED) {
            Discover(true, device->m_index, "KUidPackDiscoverServer");
            device->m_state = DEVICE_DISCOVERED;
        }
        // False means the peer was dropped, so the pointer is cleared instead of stamped. While a
        // slot is free its m_index holds the next free slot, so later use through this pointer
        // could reach another device.
        if (!SendServiceTo(m_fixed[SVC_DISCOVER_DATA], device)) {
            device = nullptr;
            return KUidStateParse;
        }
        device->m_discoveredAt = now;
    }
    return KUidStateParse;
}

// Client side of a host's answer. An unknown sender gets a device record, and the event is raised
// even when the packet's record could not be read, then with a null record. Acceptance marks the
// peer as a found host, which is the state Connect requires.
unsigned int NetworkComms::OnDiscoverData(CommDevice*& device, sockaddr_in const& from, unsigned short key,
                                          unsigned char const*& cursor, unsigned char const* end, int now) {
    if (m_host || m_mode != MODE_DISCOVERING) {
        return KUidStateParse;
    }
    bool isNew = false;
    if (device == nullptr) {
        device = CreateDevice();
        if (device == nullptr) {
            return KUidStateNextDatagram;
        }
        device->m_address = from;
        device->m_lastReceive = now;
        isNew = true;
    }
    unsigned int next = KUidStateParse;
    NetworkData::Entry* record = nullptr;
    if (!ReadOptionalRecord(record, cursor, end)) {
        next = KUidStateNextDatagram;   // the record could not be read: nor can what follows
    }
    bool accepted = RaiseHandshake(DiscoverEvent, device, record);
    FreeRecord(record);
    if (!accepted) {
        Disconnect("KUidPackDiscoverData", device->m_index, false, false);
        FreeDevice(device);
        device = nullptr;
        return next;
    }
    device->m_state = DEVICE_HOST_FOUND;
    // Repeated answers from a known host pass this by, so the peer is listed once and keeps the
    // key from its first answer.
    if (isNew) {
        Discover(true, device->m_index, "KUidPackDiscoverData");
        device->m_hostKey = key;
    }
    return next;
}

// Client's request to join a found host. Handlers are asked before anything changes, so a refusal
// leaves the discovery list and the mode as they were.
bool NetworkComms::Connect(int index, char const* reason) {
    (void)reason;
    CommDevice* device = DeviceAt(index);
    if (!m_active || m_host || m_mode != MODE_DISCOVERING || !IsTaken(device) || device->m_state != DEVICE_HOST_FOUND) {
        return false;
    }
    NetworkData::Entry* record = nullptr;
    bool accepted = RaiseHandshake(ConnectingEvent, device, record);
    FreeRecord(record);
    if (!accepted) {
        return false;
    }
    // Drops every other found host, silently: no event and no notice. The search restarts each
    // round because Disconnect alters the list being walked. At most 31 others can exist, so 34
    // rounds are enough, and the limit ends the loop even if a peer will not go.
    for (int round = 0; round < DEVICE_COUNT + 2; ++round) {
        CommDevice* other = nullptr;
        for (int i = 0; i < m_discovered.count; ++i) {
            if (m_discovered.items[i] != device) {
                other = m_discovered.items[i];
                break;
            }
        }
        if (other == nullptr) {
            break;
        }
        Disconnect("NetworkComms::Connect", other->m_index, true, true);
    }
    if (m_discovered.count != 1 || m_discovered.items[0] != device) {
        return false;
    }
    device->m_state = DEVICE_CONNECTING;
    Connecting(true, device->m_index, "NetworkComms::Connect");
    m_mode = MODE_CONNECTING;
    // The connect packet is keyed, so the host's key must be in the services before the first
    // send.
    m_sessionKey = device->m_hostKey;
    WriteKeyToServices(m_sessionKey);
    if (!SendServiceTo(m_fixed[SVC_CONNECT], device)) {
        return false;
    }
    // The packet just went out once; the service repeats it for up to 12000 msec in case it is
    // lost. It is opened only after a good send, because a failed one has dropped the device.
    device->StartService(m_fixed[SVC_CONNECT], SERVICE_LIFE);
    return true;
}

// Host side of a join request. Requiring DEVICE_DISCOVERED makes the client's repeats harmless:
// once the first is accepted the peer is DEVICE_CONNECTING, and later copies return here without
// raising the event again.
void NetworkComms::OnConnect(CommDevice* device, unsigned char const*& cursor, unsigned char const* end) {
    if (!m_host || m_mode != MODE_HOSTING || device == nullptr || device->m_state != DEVICE_DISCOVERED) {
        return;
    }
    NetworkData::Entry* record = nullptr;
    ReadOptionalRecord(record, cursor, end);
    bool accepted = RaiseHandshake(ConnectingEvent, device, record);
    FreeRecord(record);
    if (!accepted) {
        return;   // not answered; the client's repeats ask again
    }
    device->m_state = DEVICE_CONNECTING;
    Connecting(true, device->m_index, "KUidPackConnect");
    device->StopService(m_fixed[SVC_DISCOVER_DATA]);
    if (SendServiceTo(m_fixed[SVC_CONNECTED], device)) {
        device->StartService(m_fixed[SVC_CONNECTED], SERVICE_LIFE);
    }
}

// Serves both ends of the last exchange. The client gets the host's connected packet first and
// answers with its own, which completes the host's side. Once a side is through, its peer is
// DEVICE_CONNECTED and further copies match neither branch.
void NetworkComms::OnConnected(CommDevice* device, unsigned char const*& cursor, unsigned char const* end) {
    if (device == nullptr) {
        return;
    }
    if (!m_host && m_mode == MODE_CONNECTING && device->m_state == DEVICE_CONNECTING) {
        NetworkData::Entry* record = nullptr;
        ReadOptionalRecord(record, cursor, end);
        bool accepted = RaiseHandshake(ConnectedEvent, device, record);
        FreeRecord(record);
        if (!accepted) {
            Disconnect("KUidPackConnected 2", device->m_index, false, false);
            return;
        }
        Connecting(false, device->m_index, "KUidPackConnected 1");
        device->m_state = DEVICE_CONNECTED;
        Connected(true, device->m_index, "KUidPackConnected 1");
        m_mode = MODE_CONNECTED;
        device->StopService(m_fixed[SVC_CONNECT]);
        // The host leaves its connecting state on receiving this packet, so it too is repeated for
        // a time rather than sent once.
        if (SendServiceTo(m_fixed[SVC_CONNECTED], device)) {
            device->StartService(m_fixed[SVC_CONNECTED], SERVICE_LIFE);
        }
        return;
    }
    if (m_host && m_mode == MODE_HOSTING && device->m_state == DEVICE_CONNECTING) {
        NetworkData::Entry* record = nullptr;
        bool accepted = RaiseHandshake(ConnectedEvent, device, record);
        FreeRecord(record);
        if (!accepted) {
            Disconnect("KUidPackConnected 4", device->m_index, false, false);
            return;
        }
        Connecting(false, device->m_index, "KUidPackConnected 3");
        device->m_state = DEVICE_CONNECTED;
        Connected(true, device->m_index, "KUidPackConnected 3");
        // The client's packet proves that the host's own connected packet arrived, so its repeats
        // can end.
        device->StopService(m_fixed[SVC_CONNECTED]);
    }
}

// The peer has already left, so noNotice is set and no notice is sent back. The event is still
// raised for a connecting or connected peer. Both branches act alike and differ only in the logged
// reason.
void NetworkComms::OnDisconnectNotice(CommDevice* device) {
    if (device == nullptr) {
        return;
    }
    if (!m_host && m_mode == MODE_CONNECTING) {
        Disconnect("KUidPackDisconnect 1", device->m_index, false, true);
    } else {
        Disconnect("KUidPackDisconnect 2", device->m_index, false, true);
    }
}

// Drops one peer, or this whole station for ALL_CONNECTED. False means the transport is inactive,
// the slot is not taken or a handler refused; a station already closed reports true and does
// nothing.
bool NetworkComms::Disconnect(char const* reason, int index, bool noEvent, bool noNotice) {
    if (!m_active) {
        return false;
    }
    if (m_mode == MODE_CLOSED) {
        return true;
    }
    if (index == ALL_CONNECTED) {
        return DisconnectAll(reason, noEvent, noNotice);
    }
    CommDevice* device = DeviceAt(index);
    if (!IsTaken(device)) {
        return false;
    }
    LogDbg::LogDebug("Disconnect device %s state %d magic %s\n", device->GetAddressStr(), device->m_state, reason);
    if ((device->m_state == DEVICE_CONNECTED || device->m_state == DEVICE_CONNECTING) && !noEvent) {
        NetworkData::Entry* record = nullptr;
        if (!RaiseHandshake(DisconnectEvent, device, record)) {
            return false;
        }
    }
    if (device->m_state == DEVICE_CONNECTED) {
        Connected(false, index, "NetworkComms::Disconnect 4");
    } else if (device->m_state == DEVICE_CONNECTING) {
        Connecting(false, index, "NetworkComms::Disconnect 4");
    }
    // Nothing confirms a notice, so three copies are sent to make it likelier that one arrives.
    for (int i = 0; i < 3 && !noNotice; ++i) {
        if (!SendServiceTo(m_fixed[SVC_DISCONNECT], device)) {
            return true;   // the failed send dropped the peer already
        }
    }
    // Freeing comes last: the lists hold pointers to the device, and its slot can be handed out
    // again once free.
    device->StopAllServices();
    Discover(false, index, "NetworkComms::Disconnect 4");
    FreeDevice(device);
    return true;
}

// Empties the connected, connecting and discovered lists in that order. A refusal in the first two
// passes returns false with the mode not yet closed, and peers dropped before it stay dropped.
bool NetworkComms::DisconnectAll(char const* reason, bool noEvent, bool noNotice) {
    LogDbg::LogDebug("Disconnect myself magic %s\n", reason);
    enum { PASS_ROUNDS = 34 };

    int rounds = 0;
    // Takes the head each time, as each drop shortens the list. A full table of 32 needs 32
    // rounds, so reaching 34 with peers left means they are not coming off, and CleanupDevices
    // takes over.
    while (m_connected.count > 0 && rounds < PASS_ROUNDS) {
        ++rounds;
        CommDevice* device = m_connected.items[0];
        if (!noEvent) {
            NetworkData::Entry* record = nullptr;
            if (!RaiseHandshake(DisconnectEvent, device, record)) {
                return false;
            }
        }
        bool alive = true;
        for (int i = 0; i < 3 && !noNotice && alive; ++i) {
            alive = SendServiceTo(m_fixed[SVC_DISCONNECT], device);
        }
        if (!alive) continue;
        device->StopAllServices();
        Connected(false, device->m_index, "NetworkComms::Disconnect 1");
        Discover(false, device->m_index, "NetworkComms::Disconnect 1");
        FreeDevice(device);
    }
    if (m_connected.count > 0) {
        LogDbg::LogDebug("NetworkComms::Disconnect 1 infinite loop\n");
        CleanupDevices();
    }

    rounds = 0;
    while (m_connecting.count > 0 && rounds < PASS_ROUNDS) {
        ++rounds;
        CommDevice* device = m_connecting.items[0];
        if (!noEvent) {
            NetworkData::Entry* record = nullptr;
            if (!RaiseHandshake(DisconnectEvent, device, record)) {
                return false;
            }
        }
        // A connecting peer gets one notice, not three. When the send fails the peer is already
        // gone, so the loop just takes the new head.
        if (!noNotice && !SendServiceTo(m_fixed[SVC_DISCONNECT], device)) {
            continue;
        }
        device->StopAllServices();
        Connecting(false, device->m_index, "NetworkComms::Disconnect 2");
        Discover(false, device->m_index, "NetworkComms::Disconnect 2");
        FreeDevice(device);
    }
    if (m_connecting.count > 0) {
        LogDbg::LogDebug("NetworkComms::Disconnect 2 infinite loop\n");
        CleanupDevices();
    }

    // Set only after the first two passes, which rely on a failed send dropping the peer through
    // Disconnect; from here on Disconnect returns at once. The discovered pass raises no event, so
    // nothing can refuse the closing any more.
    m_mode = MODE_CLOSED;
    if (m_radio != nullptr) {
        m_radio->SetClosing(true);
    }

    rounds = 0;
    while (m_discovered.count > 0 && rounds < PASS_ROUNDS) {
        ++rounds;
        CommDevice* device = m_discovered.items[0];
        bool alive = true;
        for (int i = 0; i < 3 && !noNotice && alive; ++i) {
            alive = SendServiceTo(m_fixed[SVC_DISCONNECT], device);
        }
        if (!alive) {
            // A failed send in MODE_CLOSED cannot drop the peer, so it is taken off here.
            Discover(false, device->m_index, "NetworkComms::Disconnect 3");
            FreeDevice(device);
            continue;
        }
        device->StopAllServices();
        Discover(false, device->m_index, "NetworkComms::Disconnect 3");
        FreeDevice(device);
    }
    if (m_discovered.count > 0) {
        LogDbg::LogDebug("NetworkComms::Disconnect 3 infinite loop\n");
        CleanupDevices();
    }
    return true;
}
