/*
 * Runs several client sessions of the match code inside one process, so that a host on the
 * loopback address has remote players to serve. Start builds the stations, and Frame then steps
 * each one through its phases from searching to playing. One step comes from outside: a joined
 * station waits until EnterGame asks the host for synchronisation, and later Frame calls finish
 * the entry. SetArena belongs before that, because SendSoldier works out each position from the
 * arena fields and the shared frame counter.
 */
#include "bench/RemoteStations.h"

#include <arpa/inet.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "game/net/NetworkUserData.h"
#include "platform/System.h"

namespace {

const int kFrameMs = 40;                 // the loop's frame
const int kKeepAliveLife = 0x7FFFFFFF;   // the keep-alive service runs until the station leaves
const float kDegrees = 57.29578f;

// A station's view of the game around its session: always playing, one frame a loop turn.
struct StationWorld : MatchWorld {
    int MatchGameState() override { return 20; }
    int MatchRealFrameMs() override { return kFrameMs; }
    int MatchCappedFrameMs() override { return kFrameMs; }
    int MatchScaledFrameMs() override { return kFrameMs; }
};

// Saturates before the cast, since converting an out-of-range float to short is undefined: 40000
// becomes 32767. The fraction is cut towards zero.
short Clamp16(float v) {
    return static_cast<short>(v < -32768.0f ? -32768.0f : v > 32767.0f ? 32767.0f : v);
}

}  // namespace

struct RemoteStations::Station {
    // The order matters: Joined counts every phase from JOINED upwards, so a new phase must go on
    // the right side of it.
    enum Phase { SEARCHING, CONNECTING, JOINING, JOINED, SYNCING, PLAYING };

    // Runs before the members are destroyed, so the session shuts down while the world it was
    // given still exists. The qualified call picks the base class's own clean-up.
    ~Station() {
        game.CleanUp();
        game.NetworkComms::CleanUp();
    }

    NetworkGame game;
    StationWorld world;
    NetworkUserData::PlayerFrameData record;
    Phase phase = SEARCHING;
};

// Defined here because the unique_ptr members need the complete Station type, which the header
// only declares.
RemoteStations::RemoteStations() = default;
RemoteStations::~RemoteStations() = default;

unsigned short RemoteStations::FreeUdpPort() {
    int const s = socket(AF_INET, SOCK_DGRAM, 0);
    if (s < 0) return 0;
    sockaddr_in address;
    memset(&address, 0, sizeof(address));
    // The port stays zero from the memset, which makes bind choose an unused one; getsockname then
    // reads back which it was.
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    unsigned short port = 0;
    if (bind(s, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
        getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
        port = ntohs(address.sin_port);
    }
    close(s);
    return port;
}

bool RemoteStations::Start(int count, unsigned short hostPort) {
    m_hostPort = hostPort;
    // One place is left for the host. A larger count is cut down without making the result false.
    for (int i = 0; i < count && i < NetworkGame::MAX_PLAYERS - 1; ++i) {
        unsigned short const port = FreeUdpPort();
        if (port == 0) return false;
        // Each station has its own heap block, so the address of its world stays valid when the
        // vector grows.
        m_stations.emplace_back(new Station());
        Station& s = *m_stations.back();
        NetworkGame& g = s.game;
        g.SetWorld(&s.world);
        g.SetStationPort(port);
        g.SetDiscoveryAddress(htonl(INADDR_LOOPBACK), hostPort);
        g.m_isHost = false;
        g.m_isLocal = true;
        g.Init();
        char name[16];
        snprintf(name, sizeof(name), "Remote %d", i + 1);
        g.SetMPName(name);
        // On failure the stations made so far, this one included, stay in m_stations until the
        // object is destroyed.
        if (!g.StartClient(false)) return false;
    }
    return true;
}

void RemoteStations::Frame() {
    ++m_frames;
    for (size_t i = 0; i < m_stations.size(); ++i) {
        Station& s = *m_stations[i];
        NetworkGame& g = s.game;
        // Whatever the update and the phase step send falls between this call and SendMsgBuffer;
        // EnterGame, running outside Frame, opens its own pair.
        g.OpenMsgBuffer();
        g.Update();
        switch (s.phase) {
        case Station::SEARCHING:
            // The host's match settings come with its later answers; the player picks it then.
            if (g.DiscoveredCount() > 0) {
                if (g.GetPickedServerGS() == nullptr) {
                    g.SetPickedServerGS(0);
                } else if (g.ConnectToServer(g.DiscoveredAt(0))) {
                    // A failed connect leaves the phase at SEARCHING, so the next frame tries
                    // again.
                    s.phase = Station::CONNECTING;
                }
            }
            break;
        case Station::CONNECTING:
            if (g.m_connected) {
                g.SendUserSettings();
                g.StartService(g.m_dataServiceId, ALL_CONNECTED, kKeepAliveLife);
                s.phase = Station::JOINING;
            }
            break;
        case Station::JOINING:
            if (g.m_localPlayerId >= 0) s.phase = Station::JOINED;
            break;
        case Station::JOINED:
            break;
        case Station::SYNCING:
            // As a station's level load ends: the clock and the start waypoint from the host,
            // then into the game.
            if (g.m_clockSynced && g.m_initialWaypointSet) {
                g.OnPlayerEnteredGame(-1, -1);
                // The first soldier record goes out on the next Frame, as the switch has already
                // chosen its case.
                s.phase = Station::PLAYING;
            }
            break;
        case Station::PLAYING:
            if (g.m_connected) SendSoldier(s, static_cast<int>(i));
            break;
        }
        g.SendMsgBuffer();
    }
}

int RemoteStations::Playing() const {
    int n = 0;
    for (auto const& s : m_stations) n += s->phase == Station::PLAYING ? 1 : 0;
    return n;
}

int RemoteStations::Joined() const {
    int n = 0;
    for (auto const& s : m_stations) n += s->phase >= Station::JOINED ? 1 : 0;
    return n;
}

void RemoteStations::EnterGame() {
    for (auto& s : m_stations) {
        // Stations still on their way are skipped, not remembered, so wait for Joined to reach the
        // wanted number or call again. Those already past JOINED are not asked twice.
        if (s->phase != Station::JOINED) continue;
        s->game.OpenMsgBuffer();
        s->game.SendGameSignal(NetworkGame::SIGNAL_REQUEST_SYNC, 0, -1, ALL_CONNECTED);
        s->game.m_syncRequestTime = static_cast<int>(System::CurrentTimeMillis());
        s->game.SendMsgBuffer();
        s->phase = Station::SYNCING;
    }
}

void RemoteStations::SetArena(C3DVector const& origin, C3DVector const& centre, float radius,
                              float (*ground)(float x, float y)) {
    m_origin = origin;
    m_centre = centre;
    m_radius = radius;
    m_ground = ground;
}

// The soldier a station plays: a lap of the circle every 12 s, the soldiers spread evenly
// over it, aiming at the circle's centre.
void RemoteStations::SendSoldier(Station& s, int index) {
    NetworkGame& g = s.game;
    NetworkPlayer* me = g.GetThisPlayer();
    if (me == nullptr) return;
    // The remainder is taken in integers, so the fraction stays precise in long runs. Frame 75
    // gives 3000 ms, a lap of 0.25; station 1 of 4 adds another 0.25 and stands at half a turn.
    float const lap = static_cast<float>(m_frames * kFrameMs % 12000) / 12000.0f;
    float const angle = 6.2831853f * (lap + static_cast<float>(index) / static_cast<float>(m_stations.size()));
    float const x = m_centre.x + m_radius * std::cos(angle);
    float const y = m_centre.y + m_radius * std::sin(angle);
    float const z = m_ground != nullptr ? m_ground(x, y) : m_centre.z;
    C3DVector const& origin = m_origin;
    NetworkUserData::PlayerFrameData& r = s.record;
    r.id = static_cast<unsigned short>(me->playerId);
    // The heading is the circle's tangent, 90 degrees ahead of the angle. Wrapping it below 180
    // keeps hundredths of a degree within a short: at half a turn, 270 becomes -90 and is stored
    // as -9000.
    float heading = std::fmod(angle * kDegrees + 90.0f, 360.0f);
    if (heading >= 180.0f) heading -= 360.0f;
    r.yaw = Clamp16(heading * 100.0f);
    r.pitch = 0;
    r.health = 100;
    r.time = static_cast<int>(System::CurrentTimeMillis()) - g.TimeBase();
    r.stateAndWeapon = m_stateAndWeapon;
    // Target coordinates are stored in quarters, which widens the reach of 16 bits to about 131000
    // units; 10000 is stored as 2500. Positions below keep whole units, relative to the origin.
    r.targetX = Clamp16(m_centre.x / 4.0f);
    r.targetY = Clamp16(m_centre.y / 4.0f);
    r.targetZ = Clamp16((m_centre.z + 40.0f) / 4.0f);
    r.posX = Clamp16(x - origin.x);
    r.posY = Clamp16(y - origin.y);
    r.posZ = Clamp16(z - origin.z);
    r.connectivity = 0;
    int const frame = g.OpenFrame();
    g.AddMessage(frame, &r, 0);
    g.SendFrame(frame, ALL_CONNECTED);
    g.CloseFrame(frame);
}
