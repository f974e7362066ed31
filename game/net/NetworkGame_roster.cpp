// The player roster: ids, joining, adding and removing players, sides and skins, the
// balance tables, entering the game.
#include <cstring>

#include "game/entities/Actor.h"
#include "game/entities/NPC.h"
#include "game/net/LogDbg.h"
#include "game/net/NetworkGame.h"
#include "game/weapons/Weapon.h"
#include "platform/System.h"

namespace {

// Keeps the match roster in m_players, whose first m_playerCount slots are in use without gaps,
// humans ahead of AI players. The host creates a slot and its id when a client's settings arrive
// marked ready, then sends out the roster; clients build their copy from those records in
// OnReceivePlayer. A human joins with inGame false, and OnPlayerEnteredGame sets it later.
// Insertion and removal move slots, so a pointer or index into m_players is good until the next
// one, while a playerId stays with its player.
void CopyName(unsigned short* to, unsigned short const* from) {
    // Clearing all the units first supplies the terminator, since the loop fills at most
    // NAME_UNITS - 1 of them. A null source leaves an empty name.
    memset(to, 0, NetworkUserData::NAME_UNITS * sizeof(unsigned short));
    for (int i = 0; from != nullptr && i < NetworkUserData::NAME_UNITS - 1 && from[i] != 0; ++i) to[i] = from[i];
}

}  // namespace

// 255 stands for no player, so it gives null, as do negative ids such as the -1 that
// m_localPlayerId can hold.
NetworkPlayer* NetworkGame::GetPlayer(int id) {
    if (id < 0 || id >= 255) return nullptr;
    for (int i = 0; i < m_playerCount; ++i) {
        if (m_players[i].playerId == id) return &m_players[i];
    }
    return nullptr;
}

int NetworkGame::GetPlayerIdx(int id) {
    NetworkPlayer* p = GetPlayer(id);
    return p != nullptr ? static_cast<int>(p - m_players) : -1;
}

// Serves the host: slots filled on a client have deviceIndex -1, as AI slots do.
int NetworkGame::GetPlayerIdx(Device* device) {
    if (device == nullptr) return -1;
    for (int i = 0; i < m_playerCount; ++i) {
        if (m_players[i].deviceIndex == device->m_index) return i;
    }
    return -1;
}

int NetworkGame::GetDeviceIdx(Device* device) {
    for (int i = 0; i < ConnectedCount(); ++i) {
        if (ConnectedAt(i) == device) return i;
    }
    return -1;
}

NetworkPlayer* NetworkGame::SlotOfDevice(CommDevice* device) {
    int i = GetPlayerIdx(device);
    return i >= 0 ? &m_players[i] : nullptr;
}

bool NetworkGame::FromHost(CommDevice* device) const {
    return !m_isHost && device != nullptr && device->m_taken && device->m_state == DEVICE_CONNECTED;
}

// Hands out ids 0 to 254, going from 254 back to 0 because 255 means no player. The search starts
// after the last id given, so the newest id is not reused straight after its player leaves.
int NetworkGame::GeneratePlayerUID() {
    for (int tries = 0; tries < 256; ++tries) {
        m_lastPlayerId = m_lastPlayerId + 1 >= 255 ? 0 : m_lastPlayerId + 1;
        if (GetPlayer(m_lastPlayerId) == nullptr) return m_lastPlayerId;
    }
    return m_lastPlayerId;
}

// Makes room for a human player in front of the first AI slot; `index` receives it.
void NetworkGame::InsertHumanSlot(int& index) {
    // Without an AI slot the human goes at the end. The caller must make sure that m_playerCount
    // is below MAX_PLAYERS, as the shift writes to that slot, and must raise the count itself.
    index = m_playerCount;
    for (int i = 0; i < m_playerCount; ++i) {
        if (m_players[i].isAI) {
            index = i;
            break;
        }
    }
    // Goes from the back so that no slot is overwritten before it has moved: with 2 humans and 3
    // AI players, index is 2 and slots 4, 3, 2 go to 5, 4, 3.
    for (int i = m_playerCount; i > index; --i) {
        m_players[i] = m_players[i - 1];
        // The grenade belongs to the moved slot now; a pointer left in both would let RemovePlayer
        // free it twice.
        m_players[i - 1].grenade = nullptr;
        m_players[i].slotIndex = static_cast<unsigned char>(i);
    }
    m_players[index].Clean(false);
}

void NetworkGame::AddPlayer(Device* device, NetworkUserData::UserSettings* settings) {
    // Null settings stand for this machine's own. The name is copied on a client too, ahead of the
    // host check.
    if (settings == nullptr) CopyName(m_mpName, m_userSettings->name);
    if (!m_isHost) return;
    // Settings sent again by the same client must not give it a second slot.
    if (device != nullptr && GetPlayerIdx(device) >= 0) {
        LogDbg::LogDebug("Device %d already has an assigned player\n", device->m_index);
        return;
    }
    if (m_playerCount >= MAX_PLAYERS) return;
    ++m_playerCount;
    LogDbg::LogDebug("Add player. New noPlayers=%d\n", m_playerCount);
    int index = 0;
    --m_playerCount;   // the insertion walks the slots in use before the new one
    InsertHumanSlot(index);
    ++m_playerCount;
    for (int i = 0; i < index; ++i) m_players[i].playerCount = static_cast<unsigned char>(m_playerCount);
    NetworkPlayer& slot = m_players[index];
    slot.deviceIndex = static_cast<short>(device != nullptr ? device->m_index : -1);
    slot.playerCount = static_cast<unsigned char>(m_playerCount);
    slot.slotIndex = static_cast<unsigned char>(index);
    slot.id = static_cast<unsigned short>(index);
    slot.faction = settings != nullptr ? settings->faction : m_userSettings->faction;
    slot.skin = settings != nullptr ? settings->skin : m_userSettings->skin;
    slot.playerId = static_cast<unsigned char>(GeneratePlayerUID());
    slot.kind = 0;
    CopyName(slot.name, settings != nullptr ? settings->name : m_userSettings->name);
    slot.isAI = false;
    slot.inGame = false;
    if (device != nullptr) {
        // The roster goes to the connected devices, the loading signal and the balance tables to
        // the newcomer alone.
        SendGamePlayers();
        if (m_hostStarted) SendGameSignal(SIGNAL_SERVER_FINISHED_LOADING, 0, 0, device->m_index);
        if (!m_isLocal) SendGameInitData(device->m_index);
    } else if (m_isLocal) {
        m_localPlayerId = slot.playerId;
    }
}

void NetworkGame::AddPlayerOnClient(NetworkUserData::Player* record) {
    if (record == nullptr || m_playerCount >= MAX_PLAYERS) return;
    // The host sets isYou in the copy meant for this machine, which is how a client learns its own
    // id.
    if (record->isYou) m_localPlayerId = record->playerId;
    int index = 0;
    InsertHumanSlot(index);
    ++m_playerCount;
    LogDbg::LogDebug("Add player on client. New noPlayers=%d\n", m_playerCount);
    for (int i = 0; i < index; ++i) m_players[i].playerCount = static_cast<unsigned char>(m_playerCount);
    NetworkPlayer& slot = m_players[index];
    slot.deviceIndex = -1;
    slot.playerCount = static_cast<unsigned char>(m_playerCount);
    slot.slotIndex = static_cast<unsigned char>(index);
    slot.id = static_cast<unsigned short>(index);
    slot.faction = record->faction;
    slot.skin = record->skin;
    slot.playerId = record->playerId;
    slot.waypoint = record->waypoint;
    slot.kind = 0;
    CopyName(slot.name, record->name);
    slot.isAI = false;
    slot.inGame = false;
    slot.SetRank(0);
}

// Appends at the end, which keeps AI players behind the humans. Without a record the skin and id
// are drawn here; with one, as OnReceivePlayer passes it on a client, both come from the host, so
// the rosters agree.
bool NetworkGame::AddAiPlayer(int waypoint, int faction, int, NetworkUserData::Player* record) {
    if (m_playerCount >= MAX_PLAYERS) return false;
    int const index = m_playerCount++;
    LogDbg::LogDebug("Add AI player. New noPlayers=%d\n", m_playerCount);
    NetworkPlayer& slot = m_players[index];
    slot.Clean(false);
    slot.deviceIndex = -1;
    slot.playerCount = static_cast<unsigned char>(m_playerCount);
    slot.slotIndex = static_cast<unsigned char>(index);
    slot.id = static_cast<unsigned short>(index);
    slot.faction = static_cast<unsigned char>(faction);
    slot.skin = static_cast<signed char>(record != nullptr ? record->skin : World()->MatchRand(0, 6));
    slot.waypoint = waypoint;
    slot.playerId = static_cast<unsigned char>(record != nullptr ? record->playerId : GeneratePlayerUID());
    slot.kind = 2;
    if (m_isHost) AddMsgToSendBuffer(&slot, 1);
    slot.isAI = true;
    NetworkPlayer* me = GetThisPlayer();
    // An AI player added in mid-match spawns at once, unless this machine has a player of its own
    // who has not entered yet.
    if (IsPlayingState() && (me == nullptr || me->inGame)) {
        slot.inGame = true;
        slot.SpawnNPC();
    }
    return true;
}

// Releases what the slot holds, then closes the gap; an unknown id changes nothing. Code that
// walks m_players must stop after this call or go backwards, since the following slots move down
// by one.
void NetworkGame::RemovePlayer(int id) {
    LogDbg::LogDebug("RemovePlayer(%d) noPlayers %d\n", id, m_playerCount);
    int const index = GetPlayerIdx(id);
    if (index < 0) return;
    NetworkPlayer& slot = m_players[index];
    if (slot.character != nullptr) {
        if (NPC* npc = dynamic_cast<NPC*>(slot.GetNPC())) npc->KillNow();
        slot.ResetWaypoint();
    }
    slot.CleanMsgQueue();
    if (slot.playerId == m_localPlayerId) m_localPlayerId = -1;
    // Needs the name and the inGame flag, so it has to come before Clean.
    if (World()->MatchGameState() == 20 && !slot.isAI && slot.inGame) ShowFormatted(131, slot.name, 0, 2000, false);
    if (slot.grenade != nullptr) NetworkUserData::DatabaseGameData()->Free(slot.grenade);
    slot.grenade = nullptr;
    slot.Clean(true);
    // With 5 players and index 2, slots 3 and 4 move to 2 and 3. From here on `slot` refers to the
    // next player, not to the removed one.
    for (int i = index; i + 1 < m_playerCount; ++i) {
        m_players[i] = m_players[i + 1];
        m_players[i + 1].grenade = nullptr;
        m_players[i].slotIndex = static_cast<unsigned char>(i);
        m_players[i].id = static_cast<unsigned short>(i);
    }
    --m_playerCount;
    m_players[m_playerCount].Clean(false);
}

void NetworkGame::SendUserSettings() {
    m_userSettings->ready = true;
    NetworkUserData::UserSettings record;
    record.id = 0;
    CopyName(record.name, m_mpName);
    record.faction = m_userSettings->faction;
    record.skin = m_userSettings->skin;
    // This flag makes the host's OnReceiveUserSettings add the player.
    record.ready = true;
    Send(&record, true, 1, ALL_CONNECTED);
}

void NetworkGame::OnReceiveUserSettings(CommDevice* device, NetworkUserData::UserSettings const& record) {
    if (!m_isHost) return;
    auto* station = dynamic_cast<GameStation*>(device);
    if (station == nullptr || station->m_userSettings == nullptr) return;
    NetworkUserData::UserSettings* kept = station->m_userSettings;
    // Received values are limited before they are stored: a faction other than axis becomes
    // allies, and a skin outside 0 to 5, such as 7, becomes 0.
    kept->faction = record.faction == FACTION_AXIS ? FACTION_AXIS : FACTION_ALLIES;
    kept->skin = record.skin >= 0 && record.skin < 6 ? record.skin : 0;
    kept->ready = record.ready;
    CopyName(kept->name, record.name);
    // AddPlayer turns away a device that has a slot, so later settings change the stored copy and
    // not the roster.
    if (kept->ready) AddPlayer(station, kept);
}

void NetworkGame::SendGamePlayers() {
    if (!m_isHost) return;
    CommDevice* targets[DEVICE_COUNT];
    int n = 0;
    for (int i = 0; i < ConnectedCount() && n < DEVICE_COUNT; ++i) targets[n++] = ConnectedAt(i);
    for (int d = 0; d < n; ++d) {
        int frame = OpenFrame();
        for (int i = 0; i < m_playerCount; ++i) {
            NetworkPlayer& slot = m_players[i];
            slot.playerCount = static_cast<unsigned char>(m_playerCount);
            // Differs for each receiver, so the roster is packed anew into one frame per device.
            slot.isYou = slot.deviceIndex == targets[d]->m_index;
            slot.id = static_cast<unsigned short>(i);
            AddMessage(frame, &slot, 1);
        }
        SendFrame(frame, targets[d]->m_index);
        CloseFrame(frame);
    }
    for (int i = 0; i < m_playerCount; ++i) m_players[i].isYou = false;
    // The host's clock is the reference and needs no probing; a client sets this flag in
    // OnReceiveTime.
    m_clockSynced = true;
}

// Refreshes humans the client already knows. In OnReceivePlayer a record of kind 1 updates
// faction, waypoint and skin for a known id and is dropped for an unknown one, so it adds nobody.
void NetworkGame::SendPlayersInfo(int device) {
    if (!m_isHost) return;
    int frame = OpenFrame();
    for (int i = 0; i < m_playerCount; ++i) {
        if (m_players[i].isAI) continue;
        NetworkUserData::Player record;
        static_cast<NetworkUserData::Player&>(record) = static_cast<NetworkUserData::Player const&>(m_players[i]);
        record.kind = 1;
        record.isYou = false;
        AddMessage(frame, &record, 1);
    }
    SendFrame(frame, device);
    CloseFrame(frame);
}

void NetworkGame::RequestPlayersInfo() {
    SendGameSignal(SIGNAL_REQUEST_PLAYERS_INFO, 0, -1, ALL_CONNECTED);
}

void NetworkGame::OnReceivePlayer(CommDevice* device, NetworkUserData::Player const& record) {
    if (m_isHost || !FromHost(device)) return;
    if (record.playerId == 255) return;
    NetworkPlayer* known = GetPlayer(record.playerId);
    if (known != nullptr) {
        known->faction = record.faction;
        known->waypoint = record.waypoint;
        known->skin = record.skin;
        return;
    }
    // An unknown id adds a slot: kind 0 a human, kind 2 an AI player, other kinds nothing. The
    // copy is needed because the record is const and its faction may be changed.
    NetworkUserData::Player copy = record;
    if (copy.faction != FACTION_AXIS) copy.faction = FACTION_ALLIES;
    if (copy.kind == 0) AddPlayerOnClient(&copy);
    else if (copy.kind == 2) AddAiPlayer(copy.waypoint, copy.faction, copy.slotIndex, &copy);
}

// Sends the host's rank, weapon damage and dog tag values, which OnReceiveInitData writes over the
// client's own, so that both sides count alike.
void NetworkGame::SendGameInitData(int device) {
    if (!m_isHost) return;
    NetworkUserData::InitData record;
    memset(record.rankTable, 0, sizeof(record.rankTable));
    memset(record.weaponDamage, 0, sizeof(record.weaponDamage));
    record.id = 0;
    record.rankRows = NetworkPlayer::RANKS;
    record.rankColumns = 2;
    for (int r = 0; r < NetworkPlayer::RANKS; ++r) {
        // The two columns lie side by side in a flat table: row 3 fills entries 6 and 7.
        record.rankTable[r * 2] = static_cast<unsigned short>(NetworkPlayer::RANKS_TABLE[r][0]);
        record.rankTable[r * 2 + 1] = static_cast<unsigned short>(NetworkPlayer::RANKS_TABLE[r][1]);
    }
    record.weaponCount = WEAPON_TYPES;
    for (int w = 0; w < WEAPON_TYPES; ++w) record.weaponDamage[w] = static_cast<unsigned short>(WEAPON_TYPE[w][WCOL_DAMAGE_MP]);
    record.marker = 0x21;
    record.dogTagsPerPlayerKilled = static_cast<signed char>(NetworkPlayer::DOG_TAGS_PER_PLAYERS_KILLED);
    record.dogTagsPerNpcKilled = static_cast<signed char>(NetworkPlayer::DOG_TAGS_PER_NPC_KILLED);
    record.dogTagsPerFreeControlPoint = static_cast<signed char>(NetworkPlayer::DOG_TAGS_PER_FREE_CONTROLPOINT);
    record.dogTagsPerCaptureControlPoint = static_cast<signed char>(NetworkPlayer::DOG_TAGS_PER_CAPTURE_CONTROLPOINT);
    Send(&record, true, 1, device);
}

void NetworkGame::OnReceiveInitData(CommDevice* device, NetworkUserData::InitData const& record) {
    if (m_isHost || !FromHost(device)) return;
    record.ApplyRanks(NetworkPlayer::RANKS_TABLE);
    // ApplyWeaponDamage works on a flat list, so the damage column is copied out, changed and
    // written back for the first `set` weapons.
    int damage[WEAPON_TYPES];
    for (int w = 0; w < WEAPON_TYPES; ++w) damage[w] = WEAPON_TYPE[w][WCOL_DAMAGE_MP];
    int set = record.ApplyWeaponDamage(damage, WEAPON_TYPES);
    for (int w = 0; w < set && w < WEAPON_TYPES; ++w) WEAPON_TYPE[w][WCOL_DAMAGE_MP] = damage[w];
    // The order here must match the write-back below, which happens if ApplyDogTags returns true.
    int tags[4] = {NetworkPlayer::DOG_TAGS_PER_PLAYERS_KILLED, NetworkPlayer::DOG_TAGS_PER_NPC_KILLED,
                   NetworkPlayer::DOG_TAGS_PER_FREE_CONTROLPOINT, NetworkPlayer::DOG_TAGS_PER_CAPTURE_CONTROLPOINT};
    if (record.ApplyDogTags(tags)) {
        NetworkPlayer::DOG_TAGS_PER_PLAYERS_KILLED = tags[0];
        NetworkPlayer::DOG_TAGS_PER_NPC_KILLED = tags[1];
        NetworkPlayer::DOG_TAGS_PER_FREE_CONTROLPOINT = tags[2];
        NetworkPlayer::DOG_TAGS_PER_CAPTURE_CONTROLPOINT = tags[3];
    }
}

// Stores the choice in the settings, then deals with the running roster: the host edits its own
// slot and resends the players, while a client sends a signal and leaves its slot alone.
void NetworkGame::SetPlayerFaction(int faction, bool localOnly) {
    m_userSettings->faction = static_cast<unsigned char>(faction);
    if (localOnly) return;
    if (m_isHost) {
        if (NetworkPlayer* me = GetThisPlayer()) me->faction = static_cast<unsigned char>(faction);
        SendGamePlayers();
    } else if (ConnectedCount() > 0) {
        SendGameSignal(SIGNAL_CHANGED_FACTION, faction, -1, ALL_CONNECTED);
    }
}

void NetworkGame::SetPlayerSkin(int skin) {
    m_userSettings->skin = static_cast<signed char>(skin);
    if (m_isHost) {
        if (NetworkPlayer* me = GetThisPlayer()) me->skin = static_cast<signed char>(skin);
        SendGamePlayers();
    } else if (ConnectedCount() > 0) {
        SendGameSignal(SIGNAL_CHANGED_SKIN, skin, -1, ALL_CONNECTED);
    }
}

// With auto balance a side is open while it has fewer players than the other: at 1 allied and 2
// axis, allies are open and axis closed. Without it the limit is GetMaxPlayers() - 1. Either way a
// side with 3 is full.
bool NetworkGame::IsFactionAvailable(int faction) {
    if (IsClassicDeathMatch()) return true;
    int const allies = GetPlayersWithFaction(FACTION_ALLIES, false);
    int const axis = GetPlayersWithFaction(FACTION_AXIS, false);
    int const mine = faction == FACTION_ALLIES ? allies : axis;
    int const other = faction == FACTION_ALLIES ? axis : allies;
    bool available = GetTeamAutoBalance() ? mine < other : mine < GetMaxPlayers() - 1;
    return available && mine < 3;
}

void NetworkGame::OnPlayerEnteredGame(int id, int waypoint) {
    MatchWorld* world = World();
    int const state = world->MatchGameState();
    if (state == 40 || state == 30) return;
    // A waypoint is sent as one byte, where -1 & 0xFF gives 255, so 255 is turned back here.
    if (waypoint == 255) waypoint = -1;
    bool const local = id == -1;
    if (local) {
        StopService(m_dataServiceId, ALL_CONNECTED);
        m_localEntryTime = System::CurrentTimeMillis();
        id = m_localPlayerId;
    }
    NetworkPlayer* slot = GetPlayer(id);
    if (slot != nullptr) {
        slot->SetInvulnerable();
        if (slot->waypoint < 0) slot->waypoint = waypoint;
    }
    // Meant for the first entry alone, so it must run before inGame is set below.
    if (local && slot != nullptr && !slot->inGame && m_playerCount > 0)
        SendGameSignal(SIGNAL_PLAYER_ENTERED_GAME, slot->waypoint & 0xFF, -1, ALL_CONNECTED);
    NetworkPlayer* me = GetThisPlayer();
    // Entries of others are not announced during the first 1500 ms after this machine's own player
    // came in.
    if (state == 20 && slot != nullptr && !slot->isAI && !slot->IsLocal() && !slot->inGame && me != nullptr &&
        me->inGame && System::CurrentTimeMillis() - m_localEntryTime > 1500)
        ShowFormatted(132, slot->name, 0, 2000, false);
    // Must precede the spawn check, because `me` may be this very slot.
    if (slot != nullptr) slot->inGame = true;
    if (IsPlayingState() && (me == nullptr || me->inGame)) SpawnPlayers();
    if (m_isHost) {
        LogDbg::LogDebug("Player entered game.  playerId %d wpIdx %d\n", id, waypoint);
        for (int i = 0; i < m_playerCount; ++i) {
            if (!m_players[i].inGame) continue;
            int value = slot != nullptr ? slot->waypoint & 0xFF : 255;
            SendGameSignal(SIGNAL_PLAYER_ENTERED_GAME, value, m_players[i].playerId, ALL_CONNECTED);
        }
        SendGameScores();
    }
}

void NetworkGame::SpawnPlayers() {
    // Runs again whenever someone enters, so SpawnNPC is also called for slots that already have a
    // character.
    for (int i = 0; i < m_playerCount; ++i) m_players[i].SpawnNPC();
}

void NetworkGame::InvertNPCAllyFlag() {
    for (int i = 0; i < m_playerCount; ++i) {
        // Toggles the bit, so a second call restores the old sides. The cast gives null for slots
        // without an NPC.
        if (NPC* npc = dynamic_cast<NPC*>(m_players[i].GetNPC())) npc->m_flags ^= NPC::FLAG_PLAYER_SIDE;
    }
}

void NetworkGame::SetMPName(char const* name) {
    memset(m_mpName, 0, sizeof(m_mpName));
    // The cast to unsigned char keeps bytes above 127 from being sign-extended: 0xE9 becomes
    // 0x00E9, not 0xFFE9.
    for (int i = 0; name != nullptr && i < NetworkUserData::NAME_UNITS - 1 && name[i] != 0; ++i)
        m_mpName[i] = static_cast<unsigned char>(name[i]);
    CopyName(m_userSettings->name, m_mpName);
}
