#pragma once
// The other stations of a LAN match the benchmark's game hosts: each a match session of its
// own (the real session code, the real UDP transport on loopback, a port of its own) that
// finds the host, connects, joins and then plays a soldier that runs a circle, sending the
// frame records a player's station sends every frame. Their soldiers exist only as those
// records: the host's game interpolates them as it does any remote player's.
//
// Holds at most NetworkGame::MAX_PLAYERS - 1 stations, made by Start and kept until the
// object goes; their work (sessions, sockets) is the stations', not the host's, and the
// benchmark leaves it out of the host's figures.
#include <netinet/in.h>

#include <memory>
#include <vector>

#include "engine/C3DVector.h"
#include "game/net/NetworkGame.h"

class RemoteStations {
public:
    RemoteStations();
    ~RemoteStations();

    // A free UDP port of this machine (0 when none could be had).
    static unsigned short FreeUdpPort();

    // `count` stations, each on a free port, pinging the host at 127.0.0.1:hostPort. False
    // when a port or a transport could not be had.
    bool Start(int count, unsigned short hostPort);
    // One frame of every station at the current clock: the session's update, and once the
    // station is a player of the running match, its soldier's frame record.
    void Frame();
    // How many stations have been given a player id by the host.
    int Joined() const;
    // Every joined station ends its level load: it asks the host for the clock and its start
    // waypoint and enters the game once both have come (a later Frame).
    void EnterGame();
    // How many stations play in the match.
    int Playing() const;

    // Where the soldiers run: a circle of `radius` around `centre` (level units, the host's
    // coordinates; records carry positions less the host's level `origin`), each soldier on
    // its own part of it; `ground` answers the terrain's height.
    void SetArena(C3DVector const& origin, C3DVector const& centre, float radius, float (*ground)(float x, float y));
    // The soldiers' state and weapon as a record carries them (state × 64 + weapon type).
    void SetStateAndWeapon(unsigned short stateAndWeapon) { m_stateAndWeapon = stateAndWeapon; }

private:
    struct Station;
    void SendSoldier(Station& s, int index);

    std::vector<std::unique_ptr<Station>> m_stations;
    unsigned short m_hostPort = 0;
    C3DVector m_origin;
    C3DVector m_centre;
    float m_radius = 0.0f;
    float (*m_ground)(float x, float y) = nullptr;
    unsigned short m_stateAndWeapon = 63;
    int m_frames = 0;
};
