// The match clock (the host's probes, the client's offset) and the watch over the links.
#include "game/net/LogDbg.h"
#include "game/net/NetworkGame.h"
#include "platform/System.h"

// Aligns a client's match clock with the host's and drops players whose link has failed. The host
// sends a connected device a run of time requests, OnReceiveTime turns the answers into round
// trips and clock offsets, and ProbeClocks then sends back the offset measured on the fastest
// trip. The client stores it, negated, as m_timeBase. The probe arrays are indexed by device and a
// negative m_probeIndex means no probing, whereas the link checks walk the roster.
void NetworkGame::ProbeClocks() {
    for (int d = 0; d < DEVICE_COUNT; ++d) {
        int& p = m_probeIndex[d];
        if (p < 0) continue;
        CommDevice* device = DeviceAt(d);
        if (!IsTaken(device) || device->m_state != DEVICE_CONNECTED) continue;
        if (p < PROBES) {
            // Holds minus the send time until OnReceiveTime adds the arrival time: -1000 + 1100
            // leaves a trip of 100. A probe sent at a positive time and not answered stays
            // negative, so the search below passes over it.
            m_probeTrip[d][p] = ClockDiff(0, MatchTime());
            SendGameSignal(SIGNAL_REQUEST_TIME, p, 0, d);
            ++p;
        } else if (p < PROBES + PROBE_GRACE) {
            // These calls send nothing; they leave time for late answers before the best probe is
            // chosen.
            ++p;
        } else {
            int best = 9999999;
            int k = -1;
            for (int i = 0; i < PROBES; ++i) {
                if (m_probeTrip[d][i] > 0 && m_probeTrip[d][i] < best) {
                    best = m_probeTrip[d][i];
                    k = i;
                }
            }
            p = -1;
            if (k < 0) {
                Disconnect("NetworkGame::Update 1", d, false, false);
                continue;
            }
            NetworkUserData::Time record;
            record.id = 0;
            record.probeIndex = 255;
            record.time = m_probeOffset[d][k];
            Send(&record, true, 1, d);
            LogDbg::LogDebug("Time now on server %d, Delta = %d, index = %d clId = %d device %s", MatchTime(),
                             record.time, k, d, IsTaken(device) ? device->GetAddressStr() : "<NULL>");
        }
    }
}

void NetworkGame::OnReceiveTime(CommDevice* device, NetworkUserData::Time const& record) {
    if (device == nullptr) return;
    if (m_isHost) {
        int const d = device->m_index;
        int const k = record.probeIndex;
        if (d < 0 || d >= DEVICE_COUNT || k >= PROBES) return;
        int const r = MatchTime();
        // Sent at 1000, answered at 1100 with client time 400: (1100 + 1000) / 2 = 1050 is the
        // midpoint, so the offset is 650. This must run before the next line, which replaces the
        // stored send time with the trip.
        m_probeOffset[d][k] = ClockDiff(ClockDiff(r, m_probeTrip[d][k]) / 2, record.time);
        m_probeTrip[d][k] = static_cast<int>(static_cast<uint32_t>(m_probeTrip[d][k]) + static_cast<uint32_t>(r));
        return;
    }
    if (!FromHost(device) || record.probeIndex != 255) return;
    // A base that is already set is kept, so a repeated record does not make the clock jump.
    if (m_timeBase == 0) {
        m_timeBase = ClockDiff(0, record.time);
        m_clockSynced = true;
    }
}

void NetworkGame::CheckPlayersDevices() {
    for (int i = 0; i < m_playerCount; ++i) {
        NetworkPlayer& slot = m_players[i];
        if (slot.IsLocal() || slot.deviceIndex < 0) continue;
        CommDevice* device = DeviceAt(slot.deviceIndex);
        if (!IsTaken(device) || device->m_state != DEVICE_CONNECTED) {
            RemovePlayer(slot.playerId);
            // RemovePlayer shifts the later slots down, so the walk stops here; the next call
            // finds any other lost device.
            return;
        }
    }
}

void NetworkGame::WatchConnections(bool& leave) {
    leave = false;
    if (!m_isHost) {
        for (int i = 0; i < m_playerCount; ++i) {
            NetworkPlayer& slot = m_players[i];
            if (!slot.inGame) continue;
            if (slot.connectivityState == 1) {
                m_poorConnection = true;
            } else if (slot.connectivityState == 2) {
                m_disconnectWarning = true;
                // -1 means that no countdown is running, so the same bad state seen again does not
                // restart it.
                if (m_disconnectCountdown == -1) {
                    m_disconnectCountdown = BAD_CONNECTIVITY_DISC_TIMER;
                    m_lastCountdownStep = static_cast<uint32_t>(System::CurrentTimeMillis());
                }
            } else {
                m_poorConnection = false;
                m_disconnectWarning = false;
                m_disconnectCountdown = -1;
            }
        }
        if (m_disconnectCountdown == 0) {
            m_disconnectWarning = false;
            m_disconnectCountdown = -1;
            m_connectionLost = true;
            EndMatch(true);
            DisconnectClient();
            leave = true;
        }
        return;
    }
    int const now = System::CurrentTimeMillis();
    for (int i = 0; i < m_playerCount; ++i) {
        NetworkPlayer& slot = m_players[i];
        if (!slot.inGame) continue;
        if (m_isLocal && slot.IsLocal()) continue;
        if (slot.badSince != 0 && now - slot.badSince > BAD_CONNECTIVITY_MAX_TIME) {
            LogDbg::LogDebug("server send KICKKK player: %d\n", slot.playerId);
            if (slot.deviceIndex >= 0) Disconnect("NetworkGame::Update 2", slot.deviceIndex, false, false);
            return;
        }
    }
}
