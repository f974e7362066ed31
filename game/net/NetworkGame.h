#pragma once
#include "game/net/NetworkComms.h"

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

    unsigned char* Serialize(unsigned char* out, NetworkData::Entry const* entry) override;
    unsigned char const* Deserialize(NetworkData::Entry*& entry, unsigned char const* in,
                                     unsigned char const* end) override;
    // Kind 2: resend period of unconfirmed reliable records; kind 3: keep-alive period;
    // every other kind from the transport's table.
    int TimeOf(int kind) override;
};
