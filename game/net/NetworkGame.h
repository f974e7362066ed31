#pragma once
#include <cstdint>

#include "engine/C3DVector.h"
#include "game/net/MPGameSettings.h"
#include "game/net/MPUserSettings.h"
#include "game/net/MatchWorld.h"
#include "game/net/NetworkComms.h"
#include "game/net/NetworkPlayer.h"

// The multiplayer match session: the transport plus frames of records, reliable delivery
// (confirmation requests, acknowledgements, duplicate windows, resends), the per-frame
// message buffer, clock synchronisation, the connection watch, the player roster, the
// match rules and scores, signals and combat messages. One object serves as host or as
// client. The game around it is reached through a MatchWorld (the game object, or a test
// world); with none set, a neutral world answers.
//
// Files: NetworkGame.cpp (frames, reliability, receiving, the per-frame update),
// NetworkGame_clock.cpp (clock probes, connection watch), NetworkGame_roster.cpp (players
// and joining), NetworkGame_rules.cpp (match rules, scores, control points),
// NetworkGame_signals.cpp (signals, frame records, combat relays, power-ups),
// NetworkGame_session.cpp (services, transport events, connecting and leaving, accessors).
class NetworkGame : public NetworkComms {
public:
    enum {
        MAX_PLAYERS = 14,
        MAX_WAIT_FOR_CLOCK_SYNC = 10000,      // msec
        BAD_CONNECTIVITY_MAX_TIME = 10000,    // msec
        BAD_CONNECTIVITY_DISC_TIMER = 10,     // countdown steps
        LOCAL_RENDER_TIME_DELAY = 190,        // msec
        ONLINE_RENDER_TIME_DELAY = 320,       // msec
        CONNECTIVITY_SAMPLE_TIME = 2000,      // msec
        PROBES = 50,
        PROBE_GRACE = 20,
        FIRST_RESEND = 200,                   // msec after a send
        SCORES_PERIOD = 60000,                // msec
        NOT_ENOUGH_PLAYERS_TIME = 10000,      // msec
        REMATCH_DELAY = 3000,                 // msec
        TEAM_BALANCE_COOLDOWN = 2000,         // msec
        RESPAWN_DELAY = 3000,                 // msec
        NO_DEVICE = -1,
        FACTION_ALLIES = 10,
        FACTION_AXIS = 0,
        WEAPON_NONE = 63,
        WEAPON_TYPES = 51,
        GRENADE_CLASS = 8,
    };
    static const int kPlayerSlots = MAX_PLAYERS;
    static const int kLabelNameSize = NetworkUserData::NAME_UNITS;

    enum Signal {
        SIGNAL_NONE = 0,
        SIGNAL_START_LOAD,
        SIGNAL_SERVER_SETUP_DONE,
        SIGNAL_PLAYER_ENTERED_GAME,
        SIGNAL_PLAYER_DISCONNECTED,
        SIGNAL_PLAYER_RESPAWN,
        SIGNAL_REQUEST_SPAWN_AI,
        SIGNAL_POWERUP_EXPIRED,
        SIGNAL_CP_CONQUERED_BY_ALLIES,
        SIGNAL_CP_CONQUERED_BY_AXIS,
        SIGNAL_CP_ATTACKED_BY_ALLIES,
        SIGNAL_CP_ATTACKED_BY_AXIS,
        SIGNAL_START_MATCH,
        SIGNAL_REMATCH,
        SIGNAL_END_MATCH,
        SIGNAL_REQUEST_PLAYERS_INFO,
        SIGNAL_CHANGED_FACTION,
        SIGNAL_REQUEST_SYNC,
        SIGNAL_REQUEST_TIME,
        SIGNAL_INITIAL_WAYPOINT,
        SIGNAL_SERVER_FINISHED_LOADING,
        SIGNAL_RESPAWN_WAYPOINT,
        SIGNAL_I_AM_DEAD,
        SIGNAL_RESPAWN_WAYPOINT_WITH_CHANGE,
        SIGNAL_CP_FREED,
        SIGNAL_CLIENT_REMATCH,
        SIGNAL_CHANGED_SKIN,
        SIGNAL_COUNT,
    };
    static char const* const signalNames__[SIGNAL_COUNT];

    // A peer as the session knows it.
    class GameStation : public CommDevice {
    public:
        GameStation();
        ~GameStation() override;

        bool IsConfirmed(int id) const;
        void MarkConfirm(int id);
        void ClearWindow();

        int m_windowBase;
        unsigned char m_window[32];
        NetworkUserData::UserSettings* m_userSettings;   // owned
        NetworkUserData::GameSettings* m_gameSettings;   // owned; advertised by this host
    };

    // Records waiting to go out together.
    class Frame {
    public:
        virtual ~Frame();
        void AddMessage(NetworkData::Entry* record, int flags, int stamp);
        void Close();

        bool m_open = false;
        int m_index = 0;
        int m_capacity = 0;
        int m_count = 0;
        NetworkData::Entry** m_entries = nullptr;   // owned clones
    };

    // A reliable record waiting for its acknowledgement.
    class Confirmation : public NetworkUserData::ConfirmationRequest {
    public:
        Confirmation() {}
        virtual ~Confirmation();

        bool m_open = false;
        int m_index = 0;
        NetworkData::Entry* m_copy = nullptr;   // owned clone of the protected record
        int m_destination = -1;
        unsigned int m_order = 0;               // creation order: resends keep the sending order
    };

    NetworkGame();
    ~NetworkGame() override;

    // The game around the session; not owned. Null: a neutral world.
    void SetWorld(MatchWorld* world) { m_world = world; }
    MatchWorld* World();
    static NetworkGame* GetNetGame();

    void Init();
    int Update() override;

    // ---- transport overrides ----
    bool StartServer(bool radio) override;
    bool StopServer() override;
    bool StartClient(bool radio) override;
    bool StopClient() override;
    bool ReceiveFrame(int device, unsigned char const* data, int length) override;
    unsigned char* Serialize(unsigned char* out, NetworkData::Entry const* entry) override;
    unsigned char const* Deserialize(NetworkData::Entry*& entry, unsigned char const* in,
                                     unsigned char const* end) override;
    bool CleanUp() override;
    bool InitServices(bool host) override;
    bool CleanupServices() override;
    CommDevice* NewDevice() override;
    void DeleteDevice(CommDevice* device) override;
    CommDevice* CreateDevice() override;
    void FreeDevice(CommDevice* device) override;
    int TimeOf(int kind) override;

    // ---- frames and sending ----
    int OpenFrame();
    void AddMessage(int frame, NetworkData::Entry* record, int flags);
    bool SendFrame(int frame, int device);
    void CloseFrame(int frame);
    void Send(NetworkData::Entry* record, bool immediate, int flags, int device);
    void OpenMsgBuffer();
    void SendMsgBuffer();
    void AddMsgToSendBuffer(NetworkData::Entry* record, int flags);

    // ---- reliability ----
    static bool NeedConfirm(NetworkData::Entry const* record) { return record->time < 0; }
    static void Confirm(bool on, NetworkData::Entry* record) {
        if (NeedConfirm(record) != on) record->time = ~record->time;
    }
    int OpenConfirm();
    void CloseConfirm(int index);
    void CleanupConfirm(int device);
    bool IsConfirmed(int id) const;
    void MarkConfirm(int id);
    void OnTimeoutConfirm();
    int OpenConfirmations() const;   // how many wait for their acknowledgement
    static int s_confirmCounter;

    // ---- clock and connection watch ----
    void ProbeClocks();
    void CheckPlayersDevices();
    void WatchConnections(bool& leave);
    int MatchTime() const;

    // ---- roster ----
    NetworkPlayer* GetPlayer(int id);
    int GetPlayerIdx(int id);
    int GetPlayerIdx(Device* device);
    int GetDeviceIdx(Device* device);
    NetworkPlayer* GetThisPlayer() { return GetPlayer(m_localPlayerId); }
    NetworkPlayer* GetSlot(int i) { return i >= 0 && i < MAX_PLAYERS ? &m_players[i] : nullptr; }
    int GeneratePlayerUID();
    void AddPlayer(Device* device, NetworkUserData::UserSettings* settings);
    void AddPlayerOnClient(NetworkUserData::Player* record);
    bool AddAiPlayer(int waypoint, int faction, int slot, NetworkUserData::Player* record);
    void RemovePlayer(int id);
    virtual void SendUserSettings();
    void SendGamePlayers();
    void SendPlayersInfo(int device);
    void RequestPlayersInfo();
    void SendGameInitData(int device);
    virtual void SetPlayerFaction(int faction, bool localOnly);
    void SetPlayerSkin(int skin);
    bool IsFactionAvailable(int faction);
    virtual void OnPlayerEnteredGame(int id, int waypoint);
    void SpawnPlayers();
    virtual void InvertNPCAllyFlag();
    void SetMPName(char const* name);

    // ---- rules and scores ----
    bool CanStartMatch();
    void StartMatch();
    void EndMatch(bool disconnected);
    void ReMatch();
    void UpdateMPMatch();
    void ResetTimeLeft();
    void UpdateTimeLeft(int ms);
    void AddKill(int id);
    void AddDeath(int id);
    void AddDogTags(int killer, int victim);
    void AddNumDogTags(int id, int n);
    void AddHeadshot(int id);
    void ResetPlayerStats();
    void SendGameScores();
    virtual void OnPlayerDead(int id);
    void SetDeathString(int weapon, int killer);
    int GetAlliesScore();
    int GetAxisScore();
    int GetWinningTeam();
    virtual void OnControlPointFreedByFaction(int cp, int faction);
    virtual void OnControlPointAttackedByFaction(int cp, int faction, int tags);
    virtual void OnControlPointConqueredByFaction(int cp, int faction, int tags);
    void OnControlPointFreed(int cp, int faction);
    void OnControlPointAttacked(int cp, int faction);
    void OnControlPointConquered(int cp, int faction);

    // ---- signals and combat ----
    virtual void SendGameSignal(int signal, int value, int playerId, int device);
    void SendMCFrameData();
    void SendServerFrameData();
    void FillFrameData(NetworkUserData::PlayerFrameData& out, Actor* character, int playerId, int time,
                       bool isPlayerCharacter, int connectivity);
    // `weapon` is the weapon type that dealt the hit when the caller knows it (a grenade's
    // blast, a bullet), -1 to take the attacker's current weapon.
    virtual bool OnPlayerHurt(int victim, int attackerEntity, int damage, bool headshot, int weapon = -1);
    void SendPlayerHurt(int attacker, int victim, int damage, bool headshot, int weapon);
    virtual void SendPlayerDeadInfo(int victim, int killer, int weaponCode);
    virtual void SendGrenadeInfo(int thrower, C3DVector* start, C3DVector* velocity, float fuse, int weapon);
    void SendPlayerState(int) {}
    virtual bool CanUseHelper(int item);
    bool ApplyPowerUpCost(int playerId, int kind);
    void OnPlayerPowerUpExpired(int playerId);

    // Handlers (the record arrives from `device`; a host or a client as stated in each).
    void OnReceiveSignal(CommDevice* device, NetworkUserData::Signal const& record);
    void OnReceivePlayerFrameData(CommDevice* device, NetworkUserData::PlayerFrameData const& record);
    void OnReceivePlayerHurtFire(CommDevice* device, NetworkUserData::PlayerHurtFire const& record);
    void OnReceivePlayerDeadInfo(CommDevice* device, NetworkUserData::PlayerDeadInfo const& record);
    void OnReceiveUserSettings(CommDevice* device, NetworkUserData::UserSettings const& record);
    void OnReceivePlayer(CommDevice* device, NetworkUserData::Player const& record);
    void OnReceiveGameScores(CommDevice* device, NetworkUserData::GameScores const& record);
    void OnReceiveTime(CommDevice* device, NetworkUserData::Time const& record);
    void OnReceiveInitData(CommDevice* device, NetworkUserData::InitData const& record);
    void OnReceiveGrenadeInfo(CommDevice* device, NetworkUserData::GrenadeInfo const& record);

    // ---- services, connections, session life ----
    int CreateService(int index, int period, NetworkData::Entry* data);
    virtual bool StartService(int service, int device, int life);
    bool StopService(int service, int device);
    bool SendService(int service, int device);
    bool IsOpenService(int service, int device);
    void DisposeService(int service);
    using NetworkComms::DisposeService;
    void OnDiscover(EventArgs* args);
    void OnConnecting(EventArgs* args);
    void OnConnected(EventArgs* args);
    void OnDisconnected(EventArgs* args);
    void OnReceiveKeepAlive(EventArgs* args);
    bool ConnectToServer(CommDevice* host);
    bool ConnectToServer(int discovered);
    void ExitMultiplayer();
    virtual bool DisconnectClient();
    virtual bool DisconnectServer(int discovered);

    // ---- what the game reads and sets ----
    void LoadMPSettings();
    void SetMap(int map) { m_settings->map = static_cast<unsigned char>(map + 14); }
    int GetMap() const { return m_settings->map - 14; }
    void SetType(int type) { m_settings->matchType = static_cast<unsigned char>(type); }
    int GetType() const { return m_settings->matchType; }
    bool IsDominationMatch() const { return m_settings->matchType == 1; }
    bool IsClassicDeathMatch() const { return m_settings->matchType == 2; }
    void SetTimeLimit(int minutes) { m_settings->timeLimit = minutes; }
    int GetTimeLimit() const { return m_settings->timeLimit; }
    void SetScoreLimit(int limit) { m_settings->scoreLimit = limit; }
    int GetScoreLimit() const { return m_settings->scoreLimit; }
    void SetMaxPlayers(int n) { m_settings->playerLimit = static_cast<unsigned char>(n); }
    int GetMaxPlayers() const { return m_settings->playerLimit; }
    void SetAutoAimMode(bool on) { m_settings->autoAim = on; }
    bool GetAutoAimMode() const { return m_settings->autoAim; }
    void SetLifeRegeneration(bool on) { m_settings->lifeRegeneration = on; }
    bool IsLifeRegenerationOn() const { return m_settings->lifeRegeneration; }
    void SetTeamAutoBalance(bool on) { m_settings->teamAutoBalance = on; }
    bool GetTeamAutoBalance() const { return m_settings->teamAutoBalance; }
    void SetServerName(unsigned short const* name);
    MPGameSettings* Settings() { return m_settings; }
    MPUserSettings* UserSettings() { return m_userSettings; }

    void SetPickedServerGS(int i);
    NetworkUserData::GameSettings* GetPickedServerGS();
    void ResetPickedServerGS() { m_pickedDevice = -1; }
    CommDevice* GetPickedDevice() { return m_pickedDevice >= 0 ? DeviceAt(m_pickedDevice) : nullptr; }

    bool IsPlayingState();
    bool IsOnline() const { return !m_isLocal; }
    int GetNumStations();
    int GetPlayersWithFaction(int faction, bool inGameOnly);
    int GetActivePlayers(bool withAi);
    int GetPlayerFaction(int id);
    int GetPlayerSkin(int id);
    int GetPlayerDogTags(int id);
    int GetPlayerInitialWpIdx(int id);
    int GetSortedPlayers(bool allies, int* out);
    int GetFactionSlots(int faction);   // slots of a side, AI players included

    // What the soldier's life code asks: the player a networked entity plays (-1 none),
    // whether an id names a player, the last hit the local player took.
    virtual int GetPlayerIdOf(int entity);
    // The match player a network-driven soldier (pool soldier of a match) stands for; null
    // for any other actor or an unknown player.
    NetworkPlayer* RemotePlayerOf(Actor* actor);
    bool IsKnownPlayer(int id) { return GetPlayer(id) != nullptr; }
    struct HitRecord {
        int killer = -1;
        int8_t weapon = -1;
        bool headShot = false;
    };
    HitRecord LastHit();
    void SetDeathInfo(int killer, int weapon, bool headShot);   // the local player's slot

    // The name label above a player's soldier (-1: this machine's player).
    struct LabelPlayer {
        unsigned short name[kLabelNameSize] = {};
        int rank = 0;
        int faction = 0;
        int status = 0;  // 1 shown, 2 blinking
    };
    virtual LabelPlayer const* GetLabelPlayer(int id);

    // ---- fields the menus, the HUD and the game keep here ----
    bool m_localPagesOpen = false;   // the local-game page has been opened
    bool m_useBluetooth = false;     // the bluetooth-link choice
    bool m_leftOnline = false;       // the lobby ended the game
    bool m_connectionLost = false;   // a client lost its host (link gone, or the lost-host countdown ran out)
    bool m_isHost = false;
    bool m_isLocal = true;           // local network; clear online
    int m_connectionType = 0;        // 0 none, 2 wifi, 3 bluetooth, 4 online
    bool m_connecting = false;
    bool m_connected = false;
    bool m_hostStarted = false;      // the host's level is loaded (server finished loading)
    bool m_localReady = false;       // the player confirmed the skin page
    bool m_rematchAllowed = false;   // the host offered a replay
    int m_playerCount = 0;
    int m_localPlayerId = -1;
    int m_dataServiceId = -1;        // the keep-alive service

    // Clock and link.
    bool m_clockSynced = false;
    bool m_initialWaypointSet = false;
    bool m_syncRequested = false;
    int m_syncRequestTime = 0;
    int m_framesReceived = 0, m_framesExpected = 0, m_receptionPercent = 0;
    int m_leadSum = 0, m_leadSamples = 0, m_bufferPercent = 100;
    bool m_poorConnection = false, m_disconnectWarning = false;
    int m_disconnectCountdown = -1;  // steps, -1 none
    uint32_t m_lastCountdownStep = 0;

    // Match.
    int m_matchPhase = 0;            // 0 waiting, 1 running, 2 ended
    unsigned char m_matchRunning = 0;
    int m_timeLeft = 0;              // msec
    int m_timeLeftClock = 0;
    unsigned char m_warningPushed = 0;
    unsigned short m_alliesScore = 0, m_axisScore = 0;
    bool m_scoresChanged = false;
    int m_lastScoresTime = 0;
    int m_rematchCountdown = 0;
    int m_notEnoughPlayersTime = 0;
    int m_teamBalanceCooldown = 0;
    bool m_respawnRequest = false;
    uint32_t m_deathTime = 0;
    bool m_factionChangePending = false;
    int m_grenadeKills = 0;
    int m_localEntryTime = 0;
    bool m_remoteHurt = false;       // a relayed hit is being applied
    C3DVector m_levelOrigin;
    int m_dispatchCounter = -1;      // confirmation order of the record being dispatched, -1 none
    int m_lastScoresCounter = -1;    // that of the last scores taken
    unsigned short m_mpName[NetworkUserData::NAME_UNITS] = {};

protected:
    void StartDatagram(CommDevice* device, unsigned char*& out, unsigned char*& lengthField);
    void FinishDatagram(CommDevice* device, unsigned char* out, unsigned char* lengthField);
    bool WriteFrame(Frame* frame, CommDevice* device, int now, bool& confirmed);
    void Dispatch(CommDevice* device, NetworkData::Entry* record);
    bool FromHost(CommDevice* device) const;
    NetworkPlayer* SlotOfDevice(CommDevice* device);
    void InsertHumanSlot(int& index);
    void FillSlot(NetworkPlayer& slot, int index);
    void ShowFormatted(int textId, unsigned short const* name, int number, int ms, bool topLeft);
    void RegisterHandlers();
    void OnOtherPlayerRespawn(NetworkUserData::Signal const& record);

    MatchWorld* m_world = nullptr;
    unsigned int m_poolGeneration = 0;   // NetworkCache generation the session's records came from
    // The session's own records are members, not pool cells: a session may outlive the
    // game object's release of the record caches (and be used again).
    MPGameSettings m_settingsStore;
    MPGameSettings* m_settings = &m_settingsStore;
    MPUserSettings* m_userSettings;
    NetworkUserData::UserSettings m_spareSettings;
    NetworkUserData::PlayerFrameData m_frameRecordStore[MAX_PLAYERS];
    NetworkUserData::GameScores m_scoresStore;
    Frame** m_frames = nullptr;
    int m_frameCount = 0;
    Confirmation** m_confirms = nullptr;
    int m_confirmCount = 0;
    int m_resendDeadline = NEVER;
    unsigned int m_confirmOrder = 0;
    int m_ackBase = 0;
    unsigned char m_ackWindow[32] = {};
    int m_msgBuffer = -1;
    NetworkPlayer m_players[MAX_PLAYERS];
    int m_lastPlayerId = 16;
    NetworkUserData::PlayerFrameData* m_frameRecords[MAX_PLAYERS] = {};
    NetworkUserData::GameScores* m_scores = &m_scoresStore;
    int m_timeBase = 0;
    int m_probeIndex[DEVICE_COUNT];
    int m_probeTrip[DEVICE_COUNT][PROBES];
    int m_probeOffset[DEVICE_COUNT][PROBES];
    int m_pickedDevice = -1;
    int m_pickedEntry = -1;
    NetworkUserData::GameSettings* m_pickedSettings = nullptr;
    LabelPlayer m_labels[2];
    int m_labelNext = 0;

public:
    // False once the game's teardown has released the record caches the session's records
    // came from (a session that outlives the game object then only forgets them).
    bool PoolAlive() const;
    int TimeBase() const { return m_timeBase; }
    // The match clock counts in 32-bit milliseconds that wrap: a peer's time (any value the
    // wire holds) and ours are subtracted modulo 2^32, never overflowing.
    static int ClockDiff(int a, int b) { return static_cast<int>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b)); }
    void SetTimeBase(int base) { m_timeBase = base; }
    int ProbeIndex(int device) const { return device >= 0 && device < DEVICE_COUNT ? m_probeIndex[device] : -1; }
    int ProbeTrip(int device, int k) const { return m_probeTrip[device][k]; }
    int ProbeOffset(int device, int k) const { return m_probeOffset[device][k]; }
    int AckBase() const { return m_ackBase; }
    int ConfirmCount() const { return m_confirmCount; }
    Confirmation const* ConfirmAt(int i) const { return i >= 0 && i < m_confirmCount ? m_confirms[i] : nullptr; }
    int FrameCount() const { return m_frameCount; }
    int MsgBufferIndex() const { return m_msgBuffer; }
};
