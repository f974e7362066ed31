#pragma once
#include <cstdint>

#include "engine/C3DVector.h"
#include "game/net/NetworkComms.h"

class MCActor;

// The multiplayer match session.
//
// STUB(mp-session): only what the transport needs of its session layer: records written
// and read through the game's record factory, the session's own timing table, and the
// per-frame calls the game object makes, as empty stand-ins; no frames, reliable delivery,
// roster, rules or signals.
class NetworkGame : public NetworkComms {
public:
    NetworkGame();
    ~NetworkGame() override;

    void Init();
    int Update() override;
    void OpenMsgBuffer() {}
    void SendMsgBuffer() {}
    void SendMCFrameData() {}
    void SendServerFrameData() {}
    // A player (-1, -1: this client) has entered the running match.
    virtual void OnPlayerEnteredGame(int, int) {}

    // Where the player left the multiplayer pages for a match (0 none, 2 local network,
    // 3 Bluetooth, 4 online) and the flags the way back to the menus reads.
    int m_multiplayerMenuPath = 0;
    bool m_returnToMultiplayer = false;
    bool m_bluetoothInUse = false;
    bool m_lobbyDropped = false;
    bool m_isHost = false;        // this device hosts the match
    bool m_onlineMatch = false;   // connected to an online match

    // What level loading reads and writes of the match start. STUB(mp-session): no roster,
    // so this machine's player record is the one below; signals are not sent (the virtual
    // stand-ins do nothing) and no clock synchronisation ever arrives.
    static const int MAX_WAIT_FOR_CLOCK_SYNC = 10000;  // msec
    struct Player {
        MCActor* actor = nullptr;
        int spawnSlot = -1;        // entity index of the respawn waypoint, -1 not yet given
        // STUB(mp-session): the match counters the score upload reads; nothing counts them yet.
        int kills = 0, deaths = 0, headShots = 0, points = 0;
    };
    virtual void SendGameSignal(int, int, int, int) {}
    virtual void DisconnectClient() {}
    // ---- what the status page's join wait and leaving a match use (game/menus/Main_Status.cpp).
    // STUB(mp-session): stand-ins; no settings are sent, no service is started, the server does
    // not drop its clients and the match's map stays 0.
    virtual void DisconnectServer(int) {}
    virtual void SendUserSettings() {}
    virtual void StartService(int, int, int) {}
    int GetMap() const { return m_map; }
    int m_map = 0;
    int m_dataServiceId = SVC_DATA;
    Player* GetThisPlayer() { return &m_thisPlayer; }

    // ---- what the soldier's life code asks of the match (game/entities/MC_life.cpp) ----
    // STUB(mp-session): no roster or match settings; the stand-ins answer for a match of one
    // local player whose id is m_localPlayerId, with regeneration on.
    static const int kPlayerSlots = 14;
    // The last hit the local player took, as the peers reported it, and the death info the
    // death report stores (killer id, weapon type, head shot).
    struct HitRecord {
        int killer = -1;
        int8_t weapon = -1;
        bool headShot = false;
    };
    HitRecord m_lastHit;
    HitRecord m_deathInfo;
    int m_localPlayerId = -1;                  // negative: none
    virtual bool IsLifeRegenerationOn() { return true; }
    // The match player that a networked entity plays, -1 when none or not known.
    virtual int GetPlayerIdOf(int) { return -1; }
    // A player id that names a slot of the match.
    virtual bool IsKnownPlayer(int id) { return id >= 0 && id < kPlayerSlots; }
    // False when the match refuses the change (it is then not applied locally).
    virtual bool OnPlayerHurt(int, int, int, bool) { return true; }
    // STUB(mp-session): set while a damage record received from a peer is replayed.
    bool m_applyingPeerDamage = false;
    void SetDeathInfo(int killer, int weapon, bool headShot) {
        m_deathInfo.killer = killer;
        m_deathInfo.weapon = static_cast<int8_t>(weapon);
        m_deathInfo.headShot = headShot;
    }
    virtual void SendPlayerDeadInfo(int, int, int) {}
    virtual void OnPlayerDead(int) {}
    bool IsClassicDeathMatch() const { return m_classicDeathMatch; }
    bool m_hosting = false;          // a match is hosted here
    bool m_connectedClient = false;  // connected to a hosted match
    bool m_clockSyncRequest = false; // send the clock-synchronisation signal at the match start
    bool m_clockSynced[2] = {};      // both set once the clocks agree
    bool m_spawnSent = false;        // the host has handed out its own spawn slot
    uint32_t m_clockSyncTime = 0;    // msec clock when the signal went out
    bool m_classicDeathMatch = false;
    bool m_hasMapCenter = false;
    C3DVector m_mapCenter;
    Player m_thisPlayer;

    unsigned char* Serialize(unsigned char* out, NetworkData::Entry const* entry) override;
    unsigned char const* Deserialize(NetworkData::Entry*& entry, unsigned char const* in,
                                     unsigned char const* end) override;
    // Kind 2: resend period of unconfirmed reliable records; kind 3: keep-alive period;
    // every other kind from the transport's table.
    int TimeOf(int kind) override;

    // What the name label above a player's soldier shows (game/entities/NPC_spawn.cpp).
    // STUB(mp-session): no roster, so no player of a slot (-1: this machine's) is known.
    static const int kLabelNameSize = 32;
    struct LabelPlayer {
        unsigned short name[kLabelNameSize] = {};
        int rank = 0;
        int faction = 0;
        int status = 0;  // 1 shown, 2 blinking
    };
    virtual LabelPlayer const* GetLabelPlayer(int) { return nullptr; }
    int m_matchType = 0;

    // The side of a player (-1: this machine's); the roster that keeps it is not built.
    int GetPlayerFaction(int) { return m_playerFaction; }  // STUB(mp-session): one side for all
    int m_playerFaction = 0;

    // What the in-play HUD reads of the match. STUB(mp-session): no roster, clock or
    // connection statistics feed these; they keep their start values.
    static const int LOCAL_RENDER_TIME_DELAY = 190;   // msec
    static const int ONLINE_RENDER_TIME_DELAY = 320;  // msec
    bool CanUseHelper(int helper) { return helper >= 0 && helper < 3 && m_helperAvailable[helper]; }
    bool m_helperAvailable[3] = {};
    int GetPlayerDogTags(int) { return m_dogTags; }
    int m_dogTags = 0;
    int m_playerCount = 1;
    int m_matchPhase = 0;            // 0 not started, 1 running, 2 ended
    unsigned char m_matchRunning = 0;
    int m_timeLeft = 0;              // msec of match time left
    unsigned char m_warningPushed = 0;
    bool m_lanMatch = false;
    int m_framesReceived = 0, m_framesExpected = 0, m_receptionPercent = 100;
    int m_leadSum = 0, m_leadSamples = 0, m_bufferPercent = 100;
    bool m_poorConnection = false, m_disconnectWarning = false;
    int m_disconnectCountdown = -1;  // seconds, -1 none
    uint32_t m_lastCountdownStep = 0;

    // ---- what the control points ask of the match (game/entities/ControlPoint.cpp) ----
    // STUB(mp-session): no roster or match rules; the slots below stay empty and the events
    // are stand-ins until the session fills and handles them.
    static const int DOG_TAGS_PER_FREE_CONTROLPOINT = 2;
    static const int DOG_TAGS_PER_CAPTURE_CONTROLPOINT = 3;
    struct ControlPointSlot {
        bool playing = false;      // both status flags of the slot set
        bool alive = false;
        MCActor* character = nullptr;
        int faction = 0;
        int controlPoint = -1;     // level index of the point the player stands at, -1 none
    };
    ControlPointSlot m_controlPointSlots[kPlayerSlots];
    bool m_dominationMatch = false;
    bool IsDominationMatch() const { return m_dominationMatch; }
    virtual void OnControlPointAttackedByFaction(int, int, int) {}
    virtual void OnControlPointConqueredByFaction(int, int, int) {}
    virtual void OnControlPointFreedByFaction(int, int) {}

    // ---- what the death screen and the online pages' connection check use
    // (game/gui/Main_MissionFlow.cpp). STUB(mp-session): plain fields and empty stand-ins;
    // the match session sets and sends them.
    bool m_respawnRequest = false;        // respawn the local player at once
    uint32_t m_deathTime = 0;             // msec clock of the local player's death, 0 none
    bool m_factionChangePending = false;  // the local player asked to change side
    bool m_connectingClient = false;      // a client connection to a host is being made
    int m_connectionType = 0;             // 0 none
    int m_matchPlayerCount = 1;
    virtual void SetPlayerFaction(int faction, bool) { m_playerFaction = faction; }
    virtual void InvertNPCAllyFlag() {}

    // Projectile pool: announces the local player's grenade (player -1: this machine's).
    // STUB(mp-session): nothing is sent.
    virtual void SendGrenadeInfo(int, C3DVector*, C3DVector*, float, int) {}
};
