/*
 * Runs a multiplayer session over the transport. Outgoing records are cloned into pooled frames
 * and packed into datagrams for each target device; a record marked reliable is preceded by a
 * request id and kept as a confirmation until the target echoes that id. Incoming datagrams are
 * split into records, requests are answered, duplicates are dropped and the rest go out through
 * the receive events, whose handlers lead back to the session. Update drives the resends, then the
 * transport, then the match. Records, frames and confirmations come from pools, which teardown
 * must find alive before it frees into them.
 */
#include "game/net/NetworkGame.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "game/Main.h"
#include "game/net/NetworkCache.h"
#include "game/net/LogDbg.h"
#include "game/net/NetworkUtils.h"
#include "platform/System.h"

namespace {

MatchWorld s_neutralWorld;

NetworkUserData* Factory() {
    return NetworkUserData::DatabaseGameData();
}

int Now() {
    return System::CurrentTimeMillis();
}

// Duplicate windows: a base and 256 bits over 15-bit serial ids (the confirmation counter
// runs 0..32767 and starts again at 0). A base of -1 is an empty window that the first
// id recorded places.
int SerialAhead(int id, int base) {
    // The mask makes the distance wrap with the counter: id 2 against base 32760 gives -32758,
    // which masks to 10.
    return (id - base) & 0x7FFF;   // 0..32767; 16384 and more count as behind
}

// Tells whether an id was recorded. An id outside the 256 that start at the base, older or newer,
// reads as not recorded.
bool WindowHas(int base, unsigned char const* bits, int id) {
    if (base < 0) return false;
    int ahead = SerialAhead(id & 0x7FFF, base);
    if (ahead >= 256) return false;
    // The bit follows from the id itself, so sliding the window moves no bits. This holds across
    // the wrap because 256 divides 32768.
    int bit = (id & 0x7FFF) % 256;
    return (bits[bit / 8] & (1 << (bit % 8))) != 0;
}

// Records an id and slides the window forward when the id lies past its end, so that the newest id
// becomes the last of the 256.
void WindowMark(int& base, unsigned char* bits, int id) {
    id &= 0x7FFF;
    if (base < 0) {
        memset(bits, 0, 32);
        // The first id takes the last place, leaving room for 255 earlier ones that may arrive
        // late. Id 5 gives base 32518, and 5 is then 255 ahead of it.
        base = (id - 255) & 0x7FFF;
    }
    int ahead = SerialAhead(id, base);
    if (ahead >= 16384) return;   // behind the window
    if (ahead >= 256) {
        // This many ids drop out at the old end, and their bits must be cleared because the new
        // ids reuse them. With base 0 and id 300, ids 0 to 44 are cleared, the base becomes 45,
        // and bits 0 to 44 now stand for 256 to 300.
        int clear = ahead - 255;
        if (clear >= 256) {
            memset(bits, 0, 32);
        } else {
            for (int i = 0; i < clear; ++i) {
                int bit = ((base + i) & 0x7FFF) % 256;
                bits[bit / 8] &= static_cast<unsigned char>(~(1 << (bit % 8)));
            }
        }
        base = (id - 255) & 0x7FFF;
    }
    int bit = id % 256;
    bits[bit / 8] |= static_cast<unsigned char>(1 << (bit % 8));
}

// Yields null when the args are incomplete or the device belongs to a transport that is not a
// NetworkGame, and the handler then ignores the event.
template <typename Args>
NetworkGame* SessionOf(Args* args) {
    if (args == nullptr || args->device == nullptr || args->record == nullptr) return nullptr;
    return dynamic_cast<NetworkGame*>(args->device->m_comms);
}

// Event handlers are plain function pointers with no object, so one function is generated per
// record type to pass the record on to the session's OnReceive method. The name must match both
// the args type and that method.
#define SESSION_HANDLER(Name)                                                   \
    void On##Name(NetworkComms::Name##EventArgs* args) {                        \
        if (NetworkGame* session = SessionOf(args)) {                          \
            session->OnReceive##Name(args->device, *args->record);             \
        }                                                                       \
    }
SESSION_HANDLER(PlayerFrameData)
SESSION_HANDLER(PlayerHurtFire)
SESSION_HANDLER(PlayerDeadInfo)
SESSION_HANDLER(UserSettings)
SESSION_HANDLER(Player)
SESSION_HANDLER(GameScores)
SESSION_HANDLER(Signal)
SESSION_HANDLER(Time)
SESSION_HANDLER(InitData)
SESSION_HANDLER(GrenadeInfo)
#undef SESSION_HANDLER

NetworkGame* SessionOfEvent(NetworkComms::EventArgs* args) {
    // The record is not checked here, since these handlers pass the args on whole.
    if (args == nullptr || args->device == nullptr) return nullptr;
    return dynamic_cast<NetworkGame*>(args->device->m_comms);
}
void OnDiscoverEvent(NetworkComms::EventArgs* args) {
    if (NetworkGame* s = SessionOfEvent(args)) s->OnDiscover(args);
}
void OnConnectingEvent(NetworkComms::EventArgs* args) {
    if (NetworkGame* s = SessionOfEvent(args)) s->OnConnecting(args);
}
void OnConnectedEvent(NetworkComms::EventArgs* args) {
    if (NetworkGame* s = SessionOfEvent(args)) s->OnConnected(args);
}
void OnDisconnectEvent(NetworkComms::EventArgs* args) {
    if (NetworkGame* s = SessionOfEvent(args)) s->OnDisconnected(args);
}

}  // namespace

// One counter serves all devices and sessions, so a record sent to two stations gets two different
// ids and a single station sees gaps in the sequence.
int NetworkGame::s_confirmCounter = 0;

// The array bound makes a surplus name fail to compile, but a missing one would just leave a null
// pointer at the end.
char const* const NetworkGame::signalNames__[SIGNAL_COUNT] = {
    "SIGNAL_NONE", "SIGNAL_START_LOAD", "SIGNAL_SERVER_SETUP_DONE", "SIGNAL_PLAYER_ENTERED_GAME",
    "SIGNAL_PLAYER_DISCONNECTED", "SIGNAL_PLAYER_RESPAWN", "SIGNAL_REQUEST_SPAWN_AI", "SIGNAL_POWERUP_EXPIRED",
    "SIGNAL_CP_CONQUERED_BY_ALLIES", "SIGNAL_CP_CONQUERED_BY_AXIS", "SIGNAL_CP_ATTACKED_BY_ALLIES",
    "SIGNAL_CP_ATTACKED_BY_AXIS", "SIGNAL_START_MATCH", "SIGNAL_REMATCH", "SIGNAL_END_MATCH",
    "SIGNAL_REQUEST_PLAYERS_INFO", "SIGNAL_CHANGED_FACTION", "SIGNAL_REQUEST_SYNC", "SIGNAL_REQUEST_TIME",
    "SIGNAL_INITIAL_WAYPOINT", "SIGNAL_SERVER_FINISHED_LOADING", "SIGNAL_RESPAWN_WAYPOINT", "SIGNAL_I_AM_DEAD",
    "SIGNAL_RESPAWN_WAYPOINT_WITH_CHANGE", "SIGNAL_CP_FREED", "SIGNAL_CLIENT_REMATCH", "SIGNAL_CHANGED_SKIN",
};

// ---- stations, frames, confirmations -----------------------------------------------------

NetworkGame::GameStation::GameStation() : m_windowBase(-1), m_userSettings(nullptr), m_gameSettings(nullptr) {
    // The window holds the ids of reliable records received from this station. The station owns
    // both settings records and gives them back through the factory in its destructor.
    memset(m_window, 0, sizeof(m_window));
    m_userSettings = new NetworkUserData::UserSettings;
    memset(m_userSettings->name, 0, sizeof(m_userSettings->name));
    m_gameSettings = new NetworkUserData::GameSettings;
}

NetworkGame::GameStation::~GameStation() {
    if (m_userSettings != nullptr) Factory()->Free(m_userSettings);
    if (m_gameSettings != nullptr) Factory()->Free(m_gameSettings);
    m_userSettings = nullptr;
    m_gameSettings = nullptr;
}

// Concerns requests that came from this station; the session's own IsConfirmed concerns replies to
// requests it sent.
bool NetworkGame::GameStation::IsConfirmed(int id) const {
    return WindowHas(m_windowBase, m_window, id);
}

void NetworkGame::GameStation::MarkConfirm(int id) {
    WindowMark(m_windowBase, m_window, id);
}

void NetworkGame::GameStation::ClearWindow() {
    // With base -1 the next id places the window afresh, wherever the sender's counter stands.
    m_windowBase = -1;
    memset(m_window, 0, sizeof(m_window));
}

NetworkGame::Frame::~Frame() {
    // The clones must go back to the factory before the array that points to them is deleted.
    Close();
    delete[] m_entries;
}

// Stamps the caller's record and stores a clone, so the caller keeps ownership and may reuse the
// record at once. If cloning fails, nothing is added.
void NetworkGame::Frame::AddMessage(NetworkData::Entry* record, int flags, int stamp) {
    if (record == nullptr) return;
    if (m_count == m_capacity) {
        auto** grown = new NetworkData::Entry*[m_capacity + 4]();
        for (int i = 0; i < m_count; ++i) grown[i] = m_entries[i];
        delete[] m_entries;
        m_entries = grown;
        m_capacity += 4;
    }
    if (stamp < 0) stamp = 0;   // only the reliable mark makes a stamp negative
    record->time = stamp;
    // The complement is negative even for stamp 0, which becomes -1; plain negation would leave 0
    // unmarked.
    if (flags & 1) record->time = ~record->time;
    NetworkData::Entry* clone = Factory()->Clone(record);
    if (clone == nullptr) return;
    m_entries[m_count++] = clone;
}

// Frees the clones but keeps the array and its capacity, so a reopened frame can fill up again
// without allocating.
void NetworkGame::Frame::Close() {
    for (int i = 0; i < m_count; ++i) {
        Factory()->Free(m_entries[i]);
        m_entries[i] = nullptr;
    }
    m_count = 0;
    m_open = false;
}

NetworkGame::Confirmation::~Confirmation() {
    if (m_copy != nullptr) Factory()->Free(m_copy);
    m_copy = nullptr;
}

// ---- life ------------------------------------------------------------------------------

NetworkGame::NetworkGame() {
    // Remembered so that the destructor can tell whether the pools its records came from still
    // exist.
    m_poolGeneration = NetworkCache::Generation();
    Factory();
    RegisterHandlers();
    DiscoverEvent.Add(&OnDiscoverEvent);
    ConnectingEvent.Add(&OnConnectingEvent);
    ConnectedEvent.Add(&OnConnectedEvent);
    DisconnectEvent.Add(&OnDisconnectEvent);
    memset(m_settings->serverName, 0, sizeof(m_settings->serverName));
    m_settings->matchType = 0;
    m_settings->alliesCount = m_settings->playerCount = 0;
    m_settings->autoAim = m_settings->teamAutoBalance = false;
    m_settings->timeLimit = m_settings->scoreLimit = 0;
    m_settings->flagA = m_settings->flagB = false;
    m_settings->id = 0;
    m_settings->time = 0;
    m_settings->lifeRegeneration = true;
    m_settings->playerLimit = 4;
    m_settings->map = 14;
    m_userSettings = new MPUserSettings;
    m_userSettings->Reset();
    memset(m_spareSettings.name, 0, sizeof(m_spareSettings.name));
    m_spareSettings.faction = FACTION_ALLIES;
    m_spareSettings.skin = 0;
    m_spareSettings.ready = false;
    // Every slot gets a pointer back to this session, and every frame record pointer gets its own
    // element of the fixed store.
    for (int i = 0; i < MAX_PLAYERS; ++i) {
        m_players[i].m_session = this;
        m_frameRecords[i] = &m_frameRecordStore[i];
    }
    for (int d = 0; d < DEVICE_COUNT; ++d) m_probeIndex[d] = -1;
    memset(m_probeTrip, 0, sizeof(m_probeTrip));
    memset(m_probeOffset, 0, sizeof(m_probeOffset));
    m_levelOrigin = C3DVector(0.0f, 0.0f, 0.0f);
}

bool NetworkGame::PoolAlive() const {
    return NetworkCache::Generation() == m_poolGeneration;
}

// Takes one of two paths. With the pools gone, pooled records are forgotten and just the plain
// heap objects are deleted; with the pools alive, everything is handed back in order.
NetworkGame::~NetworkGame() {
    if (!PoolAlive()) {
        // The caches went with the game object's teardown, and every pooled record with them.
        for (NetworkPlayer& slot : m_players) slot.Forget();
        for (int i = 0; i < m_frameCount; ++i) {
            // A count of zero keeps the frame's destructor from passing records that no longer
            // exist to the factory.
            m_frames[i]->m_count = 0;   // their records were pooled
            delete m_frames[i];
        }
        delete[] m_frames;
        delete[] m_confirms;   // the confirmations themselves were pooled
        delete m_userSettings;
        return;
    }
    // The session's cleanup comes first because it still goes through the device table to clear
    // the stations' windows.
    NetworkGame::CleanUp();
    NetworkComms::CleanUp();
    delete m_userSettings;
    for (NetworkPlayer& slot : m_players) {
        if (slot.grenade != nullptr) Factory()->Free(slot.grenade);
        slot.grenade = nullptr;
        // The soldiers are the level's: the game object unloads its level before it deletes
        // the session, so an ending session lets go of them without reaching into them.
        slot.character = nullptr;
        slot.Clean(true);
    }
}

// The typed receive events are the transport's, one set per process: each session
// handler is added once and finds its session through the sending device.
void NetworkGame::RegisterHandlers() {
    // An event has two handler slots, so without the Has test a second session would fill the
    // other slot with the same function and every record would be handled twice.
    auto once = [](auto& event, auto handler) {
        if (!event.Has(handler)) event.Add(handler);
    };
    once(receivePlayerFrameData, &OnPlayerFrameData);
    once(receivePlayerHurtFire, &OnPlayerHurtFire);
    once(receivePlayerDeadInfo, &OnPlayerDeadInfo);
    once(receiveUserSettings, &OnUserSettings);
    once(receivePlayer, &OnPlayer);
    once(receiveGameScores, &OnGameScores);
    once(receiveSignal, &OnSignal);
    once(receiveTime, &OnTime);
    once(receiveInitData, &OnInitData);
    once(receiveGrenadeInfo, &OnGrenadeInfo);
}

MatchWorld* NetworkGame::World() {
    // Falls back to a shared neutral world, so callers can query the result without a null check.
    return m_world != nullptr ? m_world : &s_neutralWorld;
}

NetworkGame* NetworkGame::GetNetGame() {
    Main* game = GetGame();
    return game != nullptr ? game->m_networkGame : nullptr;
}

// Puts the match state back to its starting values. Frames and confirmations stay in their pools.
void NetworkGame::Init() {
    m_connectionLost = false;
    m_poorConnection = false;
    m_disconnectWarning = false;
    m_disconnectCountdown = -1;
    m_msgBuffer = -1;
    // Zero means the match clock has not been set; on the host, Update then sets it to the current
    // time.
    m_timeBase = 0;
    for (int d = 0; d < DEVICE_COUNT; ++d) m_probeIndex[d] = -1;
    m_lastPlayerId = 16;
    m_playerCount = 0;
    m_localPlayerId = -1;
    for (int i = 0; i < MAX_PLAYERS; ++i) {
        m_players[i].slotIndex = 255;
        m_players[i].Clean(true);
    }
    m_clockSynced = false;
    m_localReady = false;
    m_respawnRequest = false;
    m_rematchAllowed = false;
    m_remoteHurt = false;
    m_initialWaypointSet = false;
    m_factionChangePending = false;
    // A match that is not local counts as started by the host from the outset.
    m_hostStarted = !m_isLocal;
    m_scoresChanged = false;
    m_matchRunning = 0;
    m_matchPhase = 0;
    m_rematchCountdown = 0;
    m_lastScoresTime = 0;
    m_timeLeftClock = 0;
    m_deathTime = 0;
    m_notEnoughPlayersTime = 0;
    m_teamBalanceCooldown = 0;
    m_alliesScore = m_axisScore = 0;
    ResetTimeLeft();
    // Emptied together with the match state, so ids acknowledged earlier cannot make a new
    // acknowledgement look like a repeat.
    m_ackBase = -1;
    memset(m_ackWindow, 0, sizeof(m_ackWindow));
    m_lastScoresCounter = -1;
}

// ---- pools -----------------------------------------------------------------------------

int NetworkGame::OpenFrame() {
    // Takes the first closed frame, or else grows the pool by four and takes the first new one:
    // with four open frames the result is index 4. Just the pointer array is replaced, so Frame
    // pointers held by callers stay valid. The caller must hand the index back through CloseFrame.
    for (int i = 0; i < m_frameCount; ++i) {
        if (!m_frames[i]->m_open) {
            m_frames[i]->m_open = true;
            return i;
        }
    }
    auto** grown = new Frame*[m_frameCount + 4];
    for (int i = 0; i < m_frameCount; ++i) grown[i] = m_frames[i];
    for (int i = 0; i < 4; ++i) {
        grown[m_frameCount + i] = new Frame;
        grown[m_frameCount + i]->m_index = m_frameCount + i;
    }
    delete[] m_frames;
    m_frames = grown;
    int index = m_frameCount;
    m_frameCount += 4;
    m_frames[index]->m_open = true;
    return index;
}

void NetworkGame::AddMessage(int frame, NetworkData::Entry* record, int flags) {
    if (frame < 0 || frame >= m_frameCount) return;
    // Stamps count from the match clock's base, the same scale MatchTime returns.
    m_frames[frame]->AddMessage(record, flags, ClockDiff(Now(), m_timeBase));
}

void NetworkGame::CloseFrame(int frame) {
    if (frame < 0 || frame >= m_frameCount) return;
    m_frames[frame]->Close();
}

// Works like OpenFrame. The caller has to fill in the destination, id, copy and order, since the
// resend and reply code reads them from every open slot.
int NetworkGame::OpenConfirm() {
    for (int i = 0; i < m_confirmCount; ++i) {
        if (!m_confirms[i]->m_open) {
            m_confirms[i]->m_open = true;
            return i;
        }
    }
    auto** grown = new Confirmation*[m_confirmCount + 4];
    for (int i = 0; i < m_confirmCount; ++i) grown[i] = m_confirms[i];
    for (int i = 0; i < 4; ++i) {
        grown[m_confirmCount + i] = new Confirmation;
        grown[m_confirmCount + i]->m_index = m_confirmCount + i;
    }
    delete[] m_confirms;
    m_confirms = grown;
    int index = m_confirmCount;
    m_confirmCount += 4;
    m_confirms[index]->m_open = true;
    return index;
}

// Frees the kept copy and makes the slot reusable. The object stays in the pool, so the indices of
// other confirmations do not shift.
void NetworkGame::CloseConfirm(int index) {
    if (index < 0 || index >= m_confirmCount) return;
    Confirmation* c = m_confirms[index];
    if (c->m_copy != nullptr) Factory()->Free(c->m_copy);
    c->m_copy = nullptr;
    c->m_destination = -1;
    c->m_open = false;
}

void NetworkGame::CleanupConfirm(int device) {
    // The wildcard is expanded into one call per connected device, because a confirmation stores
    // the index of a single device.
    if (device == ALL_CONNECTED) {
        for (int i = 0; i < ConnectedCount(); ++i) CleanupConfirm(ConnectedAt(i)->m_index);
        return;
    }
    for (int i = 0; i < m_confirmCount; ++i) {
        if (m_confirms[i]->m_open && m_confirms[i]->m_destination == device) CloseConfirm(i);
    }
}

int NetworkGame::OpenConfirmations() const {
    int n = 0;
    for (int i = 0; i < m_confirmCount; ++i) n += m_confirms[i]->m_open ? 1 : 0;
    return n;
}

// Concerns ids this session sent and has seen acknowledged, so that a second acknowledgement of
// the same id is ignored.
bool NetworkGame::IsConfirmed(int id) const {
    return WindowHas(m_ackBase, m_ackWindow, id);
}

void NetworkGame::MarkConfirm(int id) {
    WindowMark(m_ackBase, m_ackWindow, id);
}

// ---- sending ---------------------------------------------------------------------------

void NetworkGame::StartDatagram(CommDevice* device, unsigned char*& out, unsigned char*& lengthField) {
    // Pending service data goes first, then the data service's header. The two bytes skipped after
    // it are the length field, which FinishDatagram fills in once the size is known.
    out = device->FlushService(nullptr, m_sendBuffer, false);
    out = m_fixed[SVC_DATA]->Flush(out);
    lengthField = out;
    out += 2;
}

void NetworkGame::FinishDatagram(CommDevice* device, unsigned char* out, unsigned char* lengthField) {
    // The length leaves out its own two bytes. With the field at offset 10 and the end at offset
    // 52 it is 40, while SendData gets the full 52.
    NetworkUtils::StreamFrom_u16(lengthField, static_cast<unsigned short>(out - lengthField - 2));
    SendData(static_cast<int>(out - m_sendBuffer), device->m_index);
}

namespace {
// Room kept for one request and one record: a datagram continues in another before the
// next pair could pass the transport's buffer.
const int kPairRoom = 2 * NetworkUserData::MAX_ENTRY_SIZE + 16;
}  // namespace

// Writes the frame's records for one device, over several datagrams if need be. It sets confirmed
// when a reliable record was written and leaves it alone otherwise, so the caller can gather it
// over several devices.
bool NetworkGame::WriteFrame(Frame* frame, CommDevice* device, int now, bool& confirmed) {
    if (!IsTaken(device) || m_fixed[SVC_DATA] == nullptr) return false;
    unsigned char* out = nullptr;
    unsigned char* lengthField = nullptr;
    StartDatagram(device, out, lengthField);
    for (int i = 0; i < frame->m_count; ++i) {
        NetworkData::Entry* entry = frame->m_entries[i];
        // Room is checked for a request and its record together, because the receiver applies a
        // request to the next record of the same datagram.
        if (out + kPairRoom > m_sendBuffer + BUFFER_SIZE) {
            FinishDatagram(device, out, lengthField);
            // Sending may change the device's state, so it is checked again before more is written
            // for it.
            if (!IsTaken(device)) return false;
            StartDatagram(device, out, lengthField);
        }
        if (NeedConfirm(entry)) {
            s_confirmCounter += 1;
            // Keeps the counter within 15 bits: 32768 becomes 0.
            if (s_confirmCounter & 0x8000) s_confirmCounter %= 256;
            int const slot = OpenConfirm();
            Confirmation* c = m_confirms[slot];
            c->m_destination = device->m_index;
            // The complement marks a request by its top bit. Counter 5 goes out as 0xFFFA, which
            // is -6 as a signed short, and the receiver flips it back to 5 for its reply.
            c->id = static_cast<unsigned short>(~s_confirmCounter & 0xFFFF);
            // The frame frees its records when it closes, so a resend needs its own copy.
            c->m_copy = Factory()->Clone(entry);
            c->m_order = ++m_confirmOrder;
            out = Serialize(out, c);
            // Local bookkeeping for the resend timer; the time field is not sent.
            c->time = now;
            confirmed = true;
        }
        unsigned char* next = Serialize(out, entry);
        // A record that could not be written leaves the position unchanged, so the next one takes
        // its place.
        if (next != nullptr) out = next;
    }
    FinishDatagram(device, out, lengthField);
    return true;
}

bool NetworkGame::SendFrame(int frame, int device) {
    if (frame < 0 || frame >= m_frameCount || device < 0) return false;
    if (ConnectedCount() == 0) return false;
    int const now = Now();
    bool confirmed = false;
    Frame* f = m_frames[frame];
    if (device == ALL_CONNECTED) {
        // The targets are copied first, so a change to the connected list while sending does not
        // upset the loop.
        CommDevice* targets[DEVICE_COUNT];
        int n = 0;
        for (int i = 0; i < ConnectedCount() && n < DEVICE_COUNT; ++i) targets[n++] = ConnectedAt(i);
        for (int i = 0; i < n; ++i) WriteFrame(f, targets[i], now, confirmed);
    } else {
        CommDevice* target = DeviceAt(device);
        if (!IsTaken(target)) return false;
        WriteFrame(f, target, now, confirmed);
    }
    // The timer is started just when none is running; a deadline already set stays as it is.
    if (confirmed && m_resendDeadline == NEVER) m_resendDeadline = now + FIRST_RESEND;
    return true;
}

void NetworkGame::Send(NetworkData::Entry* record, bool immediate, int flags, int device) {
    if (record == nullptr || device < 0) return;
    // The shared buffer goes to all connected devices, so a record for a single device is sent at
    // once even when immediate is false.
    if (!immediate && device == ALL_CONNECTED) {
        AddMsgToSendBuffer(record, flags);
        return;
    }
    int frame = OpenFrame();
    AddMessage(frame, record, flags);
    SendFrame(frame, device);
    CloseFrame(frame);
}

void NetworkGame::OpenMsgBuffer() {
    // A buffer still open is sent first, so its records are not lost and its frame returns to the
    // pool.
    if (m_msgBuffer >= 0) SendMsgBuffer();
    m_msgBuffer = OpenFrame();
}

void NetworkGame::SendMsgBuffer() {
    if (m_msgBuffer < 0) return;
    // CleanUp empties the frame pool without resetting this index, so it may point past the end.
    if (m_msgBuffer < m_frameCount) {
        SendFrame(m_msgBuffer, ALL_CONNECTED);
        CloseFrame(m_msgBuffer);
    }
    m_msgBuffer = -1;
}

void NetworkGame::AddMsgToSendBuffer(NetworkData::Entry* record, int flags) {
    // Without an open buffer the record is dropped, so OpenMsgBuffer has to come first.
    if (m_msgBuffer < 0 || m_msgBuffer >= m_frameCount) return;
    AddMessage(m_msgBuffer, record, flags);
}

// Resends unacknowledged reliable records. For each device, one overdue confirmation causes all of
// its open ones to be sent again, and the next deadline is worked out on the way.
void NetworkGame::OnTimeoutConfirm() {
    int const now = Now();
    // Cleared first, then lowered by each confirmation still waiting; if none is open the timer
    // stays off.
    m_resendDeadline = NEVER;
    CommDevice* targets[DEVICE_COUNT];
    int n = 0;
    for (int i = 0; i < ConnectedCount() && n < DEVICE_COUNT; ++i) targets[n++] = ConnectedAt(i);
    for (int d = 0; d < n; ++d) {
        CommDevice* device = targets[d];
        if (!IsTaken(device) || m_fixed[SVC_DATA] == nullptr) continue;
        bool started = false;
        unsigned char* out = nullptr;
        unsigned char* lengthField = nullptr;
        // The device's open confirmations in the order they were first sent, so a resend
        // repeats a frame's records in their order (the scores before the end of a match).
        std::vector<Confirmation*> open;
        for (int i = 0; i < m_confirmCount; ++i) {
            Confirmation* c = m_confirms[i];
            if (c->m_open && c->m_destination == device->m_index) open.push_back(c);
        }
        std::stable_sort(open.begin(), open.end(),
                         [](Confirmation const* a, Confirmation const* b) { return a->m_order < b->m_order; });
        for (size_t i = 0; i < open.size(); ++i) {
            Confirmation* c = open[i];
            // Until something is found overdue this pass just looks, and lets confirmations not
            // yet due pull the deadline closer.
            if (!started) {
                int due = c->time + FIRST_RESEND;
                if (now < due) {
                    if (due < m_resendDeadline) m_resendDeadline = due;
                    continue;
                }
                StartDatagram(device, out, lengthField);
                started = true;
                // The loop's increment wraps this to 0, so the entries passed over while looking
                // are sent too, ahead of the overdue one and in their first order.
                i = static_cast<size_t>(-1);   // again from the first, now sending
                continue;
            }
            if (out + kPairRoom > m_sendBuffer + BUFFER_SIZE) {
                FinishDatagram(device, out, lengthField);
                if (!IsTaken(device)) break;
                StartDatagram(device, out, lengthField);
            }
            out = Serialize(out, c);
            // Restarts this confirmation's wait. Its id stays the same, which lets the receiver
            // recognise a repeat.
            c->time = now;
            if (now + FIRST_RESEND < m_resendDeadline) m_resendDeadline = now + TimeOf(2);
            unsigned char* next = Serialize(out, c->m_copy);
            if (next != nullptr) out = next;
        }
        // A device lost during the resend gets no closing datagram.
        if (started && IsTaken(device)) FinishDatagram(device, out, lengthField);
    }
}

// ---- receiving -------------------------------------------------------------------------

bool NetworkGame::ReceiveFrame(int device, unsigned char const* data, int length) {
    if (data == nullptr || length <= 0) return true;
    CommDevice* commDevice = DeviceAt(device);
    auto* station = dynamic_cast<GameStation*>(commDevice);
    int reply = -1;
    bool skip = false;
    unsigned char const* cursor = data;
    unsigned char const* end = data + length;
    while (cursor < end) {
        NetworkData::Entry* record = nullptr;
        unsigned char const* next = Deserialize(record, cursor, end);
        // Anything unreadable ends the datagram, though the records before it have been handled.
        // The test for progress also prevents an endless loop on a record that consumes nothing.
        if (record == nullptr || next == nullptr || next <= cursor || next > end) {
            if (record != nullptr) Factory()->Free(record);
            break;
        }
        cursor = next;
        if (record->type == NetworkUserData::TYPE_CONFIRMATION_REQUEST) {
            short id = static_cast<short>(record->id);
            // The sign tells the two uses apart: negative is a request from the other side, zero
            // or more is a reply to one of ours.
            if (id < 0) {
                record->id = static_cast<unsigned short>(~record->id);
                if (reply < 0) reply = OpenFrame();
                // A repeated request is answered too, since the sender repeats it until a reply
                // gets through. Flag 0 keeps the reply itself from needing confirmation.
                AddMessage(reply, record, 0);
                int const counter = record->id & 0x7FFF;
                skip = station != nullptr && station->IsConfirmed(counter);
                // Holds the reliable id while its record is dispatched, and goes back to -1
                // afterwards.
                m_dispatchCounter = counter;
                if (!skip && station != nullptr) station->MarkConfirm(counter);
            } else if (!IsConfirmed(id)) {
                // Flips the reply back into the stored form: reply 5 looks for 0xFFFA. The
                // destination must match as well, so one device cannot settle another's
                // confirmation.
                unsigned short const want = static_cast<unsigned short>(~record->id);
                for (int i = 0; i < m_confirmCount; ++i) {
                    Confirmation* c = m_confirms[i];
                    if (c->m_open && c->id == want && c->m_destination == device) {
                        MarkConfirm(id);
                        CloseConfirm(i);
                        break;
                    }
                }
            }
        } else if (skip) {
            // The skip covers a single record; the one after it is dispatched as usual.
            skip = false;
            m_dispatchCounter = -1;
        } else {
            Dispatch(commDevice, record);
            m_dispatchCounter = -1;
        }
        // The record goes back to the pool here, so a handler that needs its data later must copy
        // it.
        Factory()->Free(record);
    }
    if (reply >= 0) {
        // All replies to this datagram leave in one frame, after its records have been handled.
        SendFrame(reply, device);
        CloseFrame(reply);
    }
    return true;
}

void NetworkGame::Dispatch(CommDevice* device, NetworkData::Entry* record) {
    EventArgs args = {device, record, true};
    ReceiveEvent.Raise(&args);
}

unsigned char* NetworkGame::Serialize(unsigned char* out, NetworkData::Entry const* entry) {
    return Factory()->Serialize(out, entry);
}

unsigned char const* NetworkGame::Deserialize(NetworkData::Entry*& entry, unsigned char const* in,
                                              unsigned char const* end) {
    return Factory()->Deserialize(entry, in, end);
}

// ---- transport overrides ---------------------------------------------------------------

bool NetworkGame::CleanUp() {
    // Pooled copies are freed here, so the pools must still exist. Afterwards the session can
    // still open frames and confirmations, because both pools grow again from zero.
    for (int i = 0; i < m_confirmCount; ++i) {
        CloseConfirm(i);
        delete m_confirms[i];
    }
    delete[] m_confirms;
    m_confirms = nullptr;
    m_confirmCount = 0;
    m_ackBase = -1;
    memset(m_ackWindow, 0, sizeof(m_ackWindow));
    for (int i = 0; i < m_frameCount; ++i) delete m_frames[i];
    delete[] m_frames;
    m_frames = nullptr;
    m_frameCount = 0;
    m_resendDeadline = NEVER;
    for (int d = 0; d < DEVICE_COUNT; ++d) {
        if (auto* station = dynamic_cast<GameStation*>(m_devices[d])) station->ClearWindow();
    }
    return true;
}

NetworkComms::CommDevice* NetworkGame::NewDevice() {
    // Devices are created as GameStation, which is what lets the dynamic_casts in this code find
    // the duplicate window.
    return new GameStation();
}

void NetworkGame::DeleteDevice(CommDevice* device) {
    delete device;
}

NetworkComms::CommDevice* NetworkGame::CreateDevice() {
    return NetworkComms::CreateDevice();
}

void NetworkGame::FreeDevice(CommDevice* device) {
    if (device != nullptr && device->m_state != DEVICE_FREE) {
        // The window is cleared before the device is released, so the next peer to use it does not
        // have its ids taken for repeats of the last peer's.
        if (auto* station = dynamic_cast<GameStation*>(device)) station->ClearWindow();
    }
    NetworkComms::FreeDevice(device);
}

bool NetworkGame::StartServer(bool radio) {
    if (!NetworkComms::StartServer(radio)) return false;
    // The service gets the session key after the base class has started the server. If there is no
    // such service, the start still counts as a success.
    if (Service* keepAlive = m_serviceTable[0] != nullptr && m_dataServiceId >= 0 ? m_serviceTable[m_dataServiceId] : nullptr)
        keepAlive->SetParam_u16(m_sessionKey, 0);
    return true;
}

bool NetworkGame::StopServer() {
    return NetworkComms::StopServer();
}

bool NetworkGame::StartClient(bool radio) {
    return NetworkComms::StartClient(radio);
}

bool NetworkGame::StopClient() {
    return NetworkComms::StopClient();
}

// Gives the times in milliseconds by link type. For kinds 2 and 3 the radio matters just on a
// local link: kind 2 gives 500 online, 300 over radio and 120 otherwise.
int NetworkGame::TimeOf(int kind) {
    bool radio = m_radio != nullptr;
    switch (kind) {
    case 2:   // resend period of unconfirmed reliable records
        return !m_lan ? 500 : radio ? 300 : 120;
    case 3:   // keep-alive service period
        return !m_lan ? 400 : radio ? 500 : 200;
    // The menus' times follow the match they set up: an online match is online before its
    // transport is (the link turns online only when the game server is handed over).
    case 4:   // wait for the game server of an online match
        return !m_lan || !m_isLocal ? 45000 : 0;
    case 5:   // server list refresh interval
        return !m_lan || !m_isLocal ? 10000 : radio ? 60000 : 12000;
    default:
        return NetworkComms::TimeOf(kind);
    }
}

int NetworkGame::MatchTime() const {
    return ClockDiff(Now(), m_timeBase);
}

// ---- the per-frame update --------------------------------------------------------------

bool NetworkGame::IsPlayingState() {
    MatchWorld* world = World();
    // Without a player character no game state counts as playing.
    if (!world->MatchHasPlayerCharacter()) return false;
    int s = world->MatchGameState();
    return s == 20 || s == 45 || s == 58 || s == 70 || s == 100;
}

// Resends and transport run on every call, even with no match; the match steps follow when a match
// is active. The result is 1 on every path.
int NetworkGame::Update() {
    if (m_resendDeadline <= Now()) OnTimeoutConfirm();
    NetworkComms::Update();
    if (!IsActive()) return 1;   // no match: single player, or the menus before a start
    MatchWorld* world = World();
    int const state = world->MatchGameState();
    if (m_isHost && state != 40) {
        // The host fixes the zero point of the match clock the first time it gets here, before the
        // clocks are probed.
        if (m_timeBase == 0) m_timeBase = Now();
        ProbeClocks();
    }
    CheckPlayersDevices();
    if (!m_isLocal && (IsPlayingState() || state == 40) && world->MatchLobbyEnded()) {
        // The score is uploaded before the client disconnects, and is left out if the local player
        // has no slot.
        if (NetworkPlayer* me = GetThisPlayer())
            world->MatchUploadScore(me->kills, me->deaths, me->headShots, me->dogTagsEarned, 1);
        DisconnectClient();
        m_leftOnline = true;
    }
    if (IsPlayingState() && state != 45) {
        for (int i = 0; i < MAX_PLAYERS; ++i) {
            // Adds one for every player in the game on each update, so the total grows with both
            // players and frames.
            if (m_players[i].IsUsed() && m_players[i].inGame) ++m_framesExpected;
        }
        // A client that has lost its connection is sent to the end menu, while the players are
        // still updated below.
        if (!m_isHost && !m_connected) world->MatchEndMenu(true);
        for (int i = 0; i < m_playerCount; ++i) m_players[i].Update();
        bool leave = false;
        WatchConnections(leave);
        // When the connection check asks to leave, the match itself is not advanced any further in
        // this update.
        if (leave) return 1;
        UpdateMPMatch();
    }
    return 1;
}
