// The session's keep-alive service, the transport's connection events, connecting and
// leaving, and what the game reads of the match.
#include <cstring>

#include "game/entities/Actor.h"
#include "game/entities/NPC.h"
#include "game/net/LogDbg.h"
#include "game/net/NetworkGame.h"
#include "platform/System.h"

namespace {

// Runs the session side of a network match: one keep-alive service, the transport's discovery and
// connection events, joining and leaving, and lookups in the player table. A host publishes its
// settings when it is discovered. A client clones them onto the station it found, connects, and
// adopts them once the connection stands. The service index is -1 while there is no service, and
// the service methods reject that value. The lookups share m_players, walked up to m_playerCount,
// and m_localPlayerId, which several of them accept as id -1.
void OnKeepAliveEvent(NetworkComms::EventArgs* args) {
    if (args == nullptr || args->device == nullptr) return;
    if (auto* session = dynamic_cast<NetworkGame*>(args->device->m_comms)) session->OnReceiveKeepAlive(args);
}

}  // namespace

// ---- services --------------------------------------------------------------------------

bool NetworkGame::InitServices(bool host) {
    if (!NetworkComms::InitServices(host)) return false;
    m_dataServiceId = CreateService(0, TimeOf(3), nullptr);
    // A missing service does not fail the start: the index stays -1 and later calls that use it
    // return false. The event is cleaned before Add so that a handler from an earlier use of the
    // slot is not kept beside this one.
    if (m_dataServiceId >= 0) {
        Service* s = m_serviceTable[m_dataServiceId];
        s->ReceiveEvent.Clean();
        s->ReceiveEvent.Add(&OnKeepAliveEvent);
    }
    return true;
}

// The service goes before the base cleanup, because DisposeService does nothing unless
// m_servicesMade is set and it reads the service table. The index is then reset so that later
// calls fail the range check.
bool NetworkGame::CleanupServices() {
    DisposeService(m_dataServiceId);
    m_dataServiceId = -1;
    return NetworkComms::CleanupServices();
}

int NetworkGame::CreateService(int index, int period, NetworkData::Entry* data) {
    Service* s = NewService();
    if (s == nullptr) return -1;
    // Each index owns two neighbouring ids, the odd offset being for a service that carries data.
    // Index 3 gives offset 6 without data and 7 with it.
    s->Update(KUidPackService + static_cast<unsigned int>(index * 2 + (data != nullptr ? 1 : 0)), period, 2, data);
    s->SetParam_u16(m_sessionKey, 0);
    return s->m_index;
}

namespace {
bool ValidService(int service) {
    return service >= 0 && service < NetworkComms::SERVICE_COUNT;
}
}  // namespace

bool NetworkGame::StartService(int service, int device, int life) {
    if (!ValidService(service) || device < 0 || !m_servicesMade) return false;
    Service* s = m_serviceTable[service];
    if (s == nullptr || s->m_handle == 0) return false;
    // With no session key of its own, the station writes back the value already in parameter 0. On
    // a client that can be the host's key, which ConnectToServer put there; writing a plain 0
    // would lose it.
    s->SetParam_u16(m_sessionKey != 0 ? m_sessionKey : s->GetParam_u16(0), 0);
    // The broadcast form returns true even when nobody is connected, while a single device must be
    // taken.
    if (device == ALL_CONNECTED) {
        for (int i = 0; i < ConnectedCount(); ++i) ConnectedAt(i)->StartService(s, life);
        return true;
    }
    CommDevice* d = DeviceAt(device);
    if (!IsTaken(d)) return false;
    d->StartService(s, life);
    return true;
}

bool NetworkGame::StopService(int service, int device) {
    if (!ValidService(service) || device < 0 || !m_servicesMade) return false;
    Service* s = m_serviceTable[service];
    if (s == nullptr || s->m_handle == 0) return false;
    if (device == ALL_CONNECTED) {
        for (int i = 0; i < ConnectedCount(); ++i) ConnectedAt(i)->StopService(s);
        return true;
    }
    CommDevice* d = DeviceAt(device);
    if (!IsTaken(d)) return false;
    d->StopService(s);
    return true;
}

// For ALL_CONNECTED the service must be open on every connected device. An empty list answers
// false, so "open for all" is not reported when there is no one to be open for.
bool NetworkGame::IsOpenService(int service, int device) {
    if (!ValidService(service) || device < 0 || !m_servicesMade) return false;
    Service* s = m_serviceTable[service];
    if (s == nullptr || s->m_handle == 0) return false;
    if (device == ALL_CONNECTED) {
        for (int i = 0; i < ConnectedCount(); ++i) {
            if (!ConnectedAt(i)->IsOpenService(s)) return false;
        }
        return ConnectedCount() > 0;
    }
    CommDevice* d = DeviceAt(device);
    return IsTaken(d) && d->IsOpenService(s);
}

bool NetworkGame::SendService(int service, int device) {
    if (!ValidService(service) || !m_servicesMade) return false;
    Service* s = m_serviceTable[service];
    CommDevice* d = DeviceAt(device);
    if (s == nullptr || s->m_handle == 0 || !IsTaken(d)) return false;
    // The device's own pending data is written to the start of m_sendBuffer and the service's data
    // right behind it. Both calls return the new write position, so its distance from the buffer
    // start is the length to send.
    unsigned char* out = d->FlushService(nullptr, m_sendBuffer, false);
    out = s->Flush(out);
    return SendData(static_cast<int>(out - m_sendBuffer), d->m_index);
}

void NetworkGame::DisposeService(int service) {
    if (!ValidService(service) || !m_servicesMade) return;
    NetworkComms::DisposeService(m_serviceTable[service]);
}

// Only the host replies, and only to a connected device. A client that replied as well would make
// the two sides answer each other without end.
void NetworkGame::OnReceiveKeepAlive(EventArgs* args) {
    if (args->device->m_state == DEVICE_CONNECTED && m_isHost) SendService(m_dataServiceId, args->device->m_index);
}

// ---- transport events ------------------------------------------------------------------

void NetworkGame::OnDiscover(EventArgs* args) {
    CommDevice* device = args->device;
    if (m_isHost) {
        // The counts are refreshed before the record is published, because a joining client picks
        // its faction from them in OnConnected.
        m_settings->playerCount = static_cast<unsigned char>(GetNumStations());
        m_settings->alliesCount = static_cast<unsigned char>(GetPlayersWithFaction(FACTION_ALLIES, false));
        SetDiscoverData(m_settings->Record());
        LogDbg::LogDebug("OnDiscover device %s state %d numPlayers %d\n", device->GetAddressStr(), device->m_state,
                         m_playerCount);
        return;
    }
    auto* station = dynamic_cast<GameStation*>(device);
    // The record's type is checked before the cast below, since the event can carry no record or
    // one of another type.
    if (station == nullptr || args->record == nullptr || args->record->type != NetworkUserData::TYPE_GAME_SETTINGS)
        return;
    // The station keeps its own copy (the transport frees the event's record afterwards).
    auto* copy = static_cast<NetworkUserData::GameSettings*>(NetworkUserData::DatabaseGameData()->Clone(args->record));
    // The new clone must exist before the old one is freed, so a failed clone leaves the station
    // with its earlier settings.
    if (copy == nullptr) return;
    if (station->m_gameSettings != nullptr) NetworkUserData::DatabaseGameData()->Free(station->m_gameSettings);
    station->m_gameSettings = copy;
    // The name came from another station, so its last unit is forced to zero and string code
    // cannot run past the array.
    station->m_gameSettings->serverName[NetworkUserData::NAME_UNITS - 1] = 0;
}

void NetworkGame::OnConnecting(EventArgs* args) {
    if (!m_isHost) return;
    LogDbg::LogDebug("OnConnecting device %s state %d\n", args->device->GetAddressStr(), args->device->m_state);
    // The host itself takes a place when m_isLocal is set. With 8 players allowed, a local host
    // and 7 connected devices make 8, and the next station is refused.
    if (GetNumStations() >= GetMaxPlayers()) args->refuse = true;
}

void NetworkGame::OnConnected(EventArgs* args) {
    CommDevice* device = args->device;
    if (m_isHost) {
        LogDbg::LogInfo("Client from IP %s accepted by this server\n", device->GetAddressStr());
        // The device joins the connected list only after this event.
        if (GetNumStations() >= GetMaxPlayers()) args->refuse = true;
        return;
    }
    auto* station = dynamic_cast<GameStation*>(device);
    if (station != nullptr && station->m_gameSettings != nullptr) m_settings->AdoptHostSettings(*station->m_gameSettings);
    int const stations = m_settings->playerCount;
    int const allies = m_settings->alliesCount;
    // The client joins the smaller side, and a tie goes to the Allies. With 5 stations and 3
    // Allies, 2 < 3 gives Axis; with 4 and 2, 2 < 2 is false and gives Allies.
    SetPlayerFaction(stations - allies < allies ? FACTION_AXIS : FACTION_ALLIES, false);
    m_connecting = false;
    m_connected = true;
    World()->MatchConnectedToServer();
}

void NetworkGame::OnDisconnected(EventArgs* args) {
    CommDevice* device = args->device;
    if (m_isHost) {
        int index = GetPlayerIdx(device);
        // The id is read while the slot still exists, because RemovePlayer below takes the player
        // out of the table. A device that never got a slot is only logged.
        int id = index >= 0 ? m_players[index].playerId : -1;
        LogDbg::LogDebug("OnDisconnected device %s state %d player idx %d uid %d\n", device->GetAddressStr(),
                         device->m_state, index, id);
        if (index >= 0) {
            CleanupConfirm(device->m_index);
            // The leaving player travels in the signal's value, which receivers hand to
            // RemovePlayer; the -1 fills the id field with the sender's own id.
            SendGameSignal(SIGNAL_PLAYER_DISCONNECTED, id, -1, ALL_CONNECTED);
            RemovePlayer(id);
        }
        return;
    }
    // Only the loss of an established connection raises m_connectionLost. A failed attempt just
    // ends the connecting state.
    if (m_mode == MODE_CONNECTED) {
        m_connected = false;
        m_connectionLost = true;
    } else if (m_mode == MODE_CONNECTING) {
        m_connecting = false;
    }
    EndMatch(true);
    for (int i = 0; i < m_confirmCount; ++i) CloseConfirm(i);
    if (IsOpenService(m_dataServiceId, device->m_index)) StopService(m_dataServiceId, device->m_index);
}

// ---- connecting and leaving ------------------------------------------------------------

bool NetworkGame::ConnectToServer(CommDevice* host) {
    if (host == nullptr) return false;
    // m_connecting is raised only after Connect succeeds, so a refused attempt leaves the state as
    // it was.
    if (!Connect(host->m_index, "NetworkGame::ConnectToServer")) return false;
    m_connecting = true;
    // The service may be absent, since InitServices goes on without it, so its index and table
    // entry are checked before the host's key is stored.
    if (ValidService(m_dataServiceId) && m_servicesMade && m_serviceTable[m_dataServiceId] != nullptr)
        m_serviceTable[m_dataServiceId]->SetParam_u16(host->m_hostKey, 0);
    return true;
}

bool NetworkGame::ConnectToServer(int discovered) {
    CommDevice* device = DiscoveredAt(discovered);
    return device != nullptr && ConnectToServer(device);
}

void NetworkGame::ExitMultiplayer() {
    Disconnect("ExitMultiplayer", ALL_CONNECTED, false, false);
    // The walk covers the whole array, not just m_playerCount slots. Each slot owns its grenade
    // record, a database clone, which is given back and cleared before the slot is wiped.
    for (NetworkPlayer& slot : m_players) {
        if (slot.grenade != nullptr) NetworkUserData::DatabaseGameData()->Free(slot.grenade);
        slot.grenade = nullptr;
        slot.Clean(true);
    }
    CleanUp();
    m_localPlayerId = -1;
    m_playerCount = 0;
    m_timeBase = 0;
    m_rematchAllowed = false;
    // The settings may still be those adopted from a host, so the menu's choices are loaded again.
    LoadMPSettings();
}

bool NetworkGame::DisconnectClient() {
    ExitMultiplayer();
    m_connecting = false;
    m_connected = false;
    m_clockSynced = false;
    bool result = StopClient();
    if (!m_isLocal) World()->MatchLeaveLobby();
    return result;
}

bool NetworkGame::DisconnectServer(int discovered) {
    ExitMultiplayer();
    // A negative index means this station's own server is to be stopped. Otherwise the index names
    // a discovered host, and one that can no longer be found counts as success, as there is no
    // link left to drop.
    if (discovered < 0) return StopServer();
    CommDevice* device = DiscoveredAt(discovered);
    if (device == nullptr) return true;
    return Disconnect("NetworkGame::DisconnectServer", device->m_index, false, false);
}

// ---- settings and questions ------------------------------------------------------------

void NetworkGame::LoadMPSettings() {
    MatchWorld::MenuChoices c = World()->MatchMenuChoices();
    SetMap(c.map);
    SetTimeLimit(c.timeLimit);
    SetScoreLimit(c.scoreLimit);
    SetType(c.type);
    SetAutoAimMode(c.autoAim);
    SetLifeRegeneration(c.lifeRegeneration);
    SetTeamAutoBalance(c.teamAutoBalance);
    SetMaxPlayers(m_useBluetooth ? c.maxPlayersBluetooth : c.maxPlayers);
}

void NetworkGame::SetServerName(unsigned short const* name) {
    // The array is zeroed and at most NAME_UNITS - 1 units are copied, so the name is always
    // terminated.
    memset(m_settings->serverName, 0, sizeof(m_settings->serverName));
    for (int i = 0; i < NetworkUserData::NAME_UNITS - 1; ++i) {
        // Without a name the byte string m_hostName is widened. The unsigned cast keeps 0xE9 as
        // 0x00E9; a signed char would become 0xFFE9.
        unsigned short c = name != nullptr ? name[i] : static_cast<unsigned char>(m_hostName[i]);
        if (c == 0) break;
        m_settings->serverName[i] = c;
    }
}

void NetworkGame::SetPickedServerGS(int i) {
    auto* station = dynamic_cast<GameStation*>(DiscoveredAt(i));
    if (station == nullptr || station->m_state == DEVICE_FREE) return;
    m_pickedSettings = station->m_gameSettings;
    m_pickedEntry = i;
    m_pickedDevice = station->m_index;
}

// The settings are read from the station again on each call, because OnDiscover replaces that
// record whenever a newer one arrives. A station that has since been released gives null.
NetworkUserData::GameSettings* NetworkGame::GetPickedServerGS() {
    if (m_pickedDevice < 0) return nullptr;
    auto* station = dynamic_cast<GameStation*>(DeviceAt(m_pickedDevice));
    if (station == nullptr || !station->m_taken || station->m_state == DEVICE_FREE) return nullptr;
    return station->m_gameSettings;
}

int NetworkGame::GetNumStations() {
    if (m_isHost) return ConnectedCount() + (m_isLocal ? 1 : 0);
    // A client relies on the player table instead of its links, so AI slots are counted here too.
    return m_playerCount;
}

int NetworkGame::GetPlayersWithFaction(int faction, bool inGameOnly) {
    int n = 0;
    for (int i = 0; i < m_playerCount; ++i) {
        NetworkPlayer& p = m_players[i];
        if (p.isAI || p.faction != faction || (inGameOnly && !p.inGame)) continue;
        ++n;
    }
    return n;
}

int NetworkGame::GetActivePlayers(bool withAi) {
    int n = 0;
    for (int i = 0; i < m_playerCount; ++i) {
        if (m_players[i].inGame && (withAi || !m_players[i].isAI)) ++n;
    }
    return n;
}

int NetworkGame::GetPlayerFaction(int id) {
    // The local player's answer comes from the user settings, so it is available before a slot
    // exists. Other ids need a slot, and an unknown one gives -1.
    if (id == -1 || id == m_localPlayerId) return m_userSettings->faction;
    NetworkPlayer* p = GetPlayer(id);
    return p != nullptr ? p->faction : -1;
}

int NetworkGame::GetPlayerSkin(int id) {
    if (id == -1 || id == m_localPlayerId) return m_userSettings->skin;
    NetworkPlayer* p = GetPlayer(id);
    return p != nullptr ? p->skin : -1;
}

int NetworkGame::GetPlayerDogTags(int id) {
    NetworkPlayer* p = GetPlayer(id == -1 ? m_localPlayerId : id);
    return p != nullptr ? p->dogTags : 0;
}

int NetworkGame::GetPlayerInitialWpIdx(int id) {
    NetworkPlayer* p = GetPlayer(id);
    return p != nullptr ? p->waypoint : -1;
}

// Writes slot indices, not player ids, so out needs room for up to m_playerCount entries. AI
// players are left out, and in classic death match the faction is ignored.
int NetworkGame::GetSortedPlayers(bool allies, int* out) {
    int n = 0;
    for (int i = 0; i < m_playerCount; ++i) {
        NetworkPlayer& p = m_players[i];
        if (p.isAI) continue;
        if (!IsClassicDeathMatch() && (p.faction == FACTION_ALLIES) != allies) continue;
        out[n++] = i;
    }
    if (n >= 2) {
        // Exchange sort, most kills first. Kills of 3, 7, 5 become 7, 3, 5 after the first pass
        // and 7, 5, 3 after the second.
        for (int i = 0; i < n - 1; ++i) {
            for (int j = i + 1; j < n; ++j) {
                if (m_players[out[i]].kills < m_players[out[j]].kills) {
                    int t = out[i];
                    out[i] = out[j];
                    out[j] = t;
                }
            }
        }
    }
    return n;
}

int NetworkGame::GetPlayerIdOf(int entity) {
    Actor* a = World()->MatchEntity(entity);
    // The null test comes first, otherwise an unknown entity would match a missing player
    // character and be reported as the local player.
    if (a != nullptr && a == World()->MatchPlayerCharacter()) return m_localPlayerId;
    NPC* npc = dynamic_cast<NPC*>(a);
    if (npc == nullptr || npc->m_netSlot < 0) return -1;
    return GetPlayer(npc->m_netSlot) != nullptr ? npc->m_netSlot : -1;
}

NetworkPlayer* NetworkGame::RemotePlayerOf(Actor* actor) {
    NPC* npc = dynamic_cast<NPC*>(actor);
    if (npc == nullptr || (npc->m_flags & NPC::FLAG_MP_SOLDIER) == 0 || npc->m_netSlot < 0) return nullptr;
    NetworkPlayer* p = GetPlayer(npc->m_netSlot);
    return p != nullptr && !p->isAI && !p->IsLocal() ? p : nullptr;
}

NetworkGame::HitRecord NetworkGame::LastHit() {
    HitRecord hit;
    if (NetworkPlayer* me = GetThisPlayer()) {
        // The killer is stored with 255 for "nobody", which callers see as -1. Without a local
        // slot the record keeps its defaults.
        hit.killer = me->deathKillerId == 255 ? -1 : me->deathKillerId;
        hit.weapon = me->deathWeapon;
        hit.headShot = me->deathHeadShot;
    }
    return hit;
}

void NetworkGame::SetDeathInfo(int killer, int weapon, bool headShot) {
    if (NetworkPlayer* me = GetThisPlayer()) me->SetDeathInfo(killer, weapon, headShot);
}

NetworkGame::LabelPlayer const* NetworkGame::GetLabelPlayer(int id) {
    NetworkPlayer* p = GetPlayer(id == -1 ? m_localPlayerId : id);
    // Two answers stay valid together (a soldier's label compares with the local player's).
    m_labelNext ^= 1;
    LabelPlayer& m_label = m_labels[m_labelNext];
    if (p == nullptr) {
        // Only the local player gets a label without a slot, built from the profile name and user
        // settings. The result points into m_labels, so callers must not free it or keep it for
        // long.
        if (id != -1) return nullptr;
        m_label = LabelPlayer();
        memcpy(m_label.name, m_mpName, sizeof(m_label.name));
        m_label.faction = m_userSettings->faction;
        m_label.status = 1;
        return &m_label;
    }
    m_label = LabelPlayer();
    memcpy(m_label.name, p->name, sizeof(m_label.name));
    m_label.name[kLabelNameSize - 1] = 0;
    m_label.rank = p->rank < 0 ? 0 : p->rank;
    m_label.faction = p->faction;
    m_label.status = p->IsInvulnerable() ? 2 : 1;
    return &m_label;
}
