#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "tools/datakit/DataKit.h"

// Writers of the multiplayer wire format, independent of the game's own code: records
// (type u8, id u16, body) and datagrams (u32 packet id, u16 session key on keyed packets,
// bodies). Everything little-endian. Arrays are written exactly as given (a u16 byte
// length, then the elements), so tests can also build malformed ones.
namespace datakit {
namespace net {

enum : uint32_t {
    kPackDiscoverServer = 0x7C3EC0D7,
    kPackDiscoverRadio = 0x7C3EC0D8,
    kPackDiscoverData = 0x7C3EC0D9,
    kPackDisconnect = 0x7C3EC0DA,
    kPackConnect = 0x7C3EC0DB,
    kPackConnected = 0x7C3EC0DC,
    kPackData = 0x7C3EC0DD,
    kPackConfig = 0x7C3EC0E3,
    kPackService = 0x7C3EC0FE,
};

class Wire {
public:
    Wire& U8(uint8_t v);
    Wire& S8(int8_t v) { return U8(static_cast<uint8_t>(v)); }
    Wire& Bool(bool v) { return U8(v ? 1 : 0); }
    Wire& U16(uint16_t v);
    Wire& S16(int16_t v) { return U16(static_cast<uint16_t>(v)); }
    Wire& U32(uint32_t v);
    Wire& S32(int32_t v) { return U32(static_cast<uint32_t>(v)); }
    Wire& F32(float v);
    Wire& Vec(float x, float y, float z) { return F32(x).F32(y).F32(z); }
    // u16 byte length, then the elements as given.
    Wire& Array8(std::vector<uint8_t> const& values);
    Wire& Array16(std::vector<uint16_t> const& values);
    Wire& Array32(std::vector<int32_t> const& values);
    // A name as an array of u16 code units (ASCII text widened; no terminator sent).
    Wire& Wide(std::string const& ascii);
    Wire& Raw(Bytes const& bytes);
    Wire& Header(uint8_t type, uint16_t id) { return U8(type).U16(id); }

    Bytes bytes;
};

// One entry each: header and body.
Bytes Signal(uint16_t id, int16_t code, uint8_t value);
Bytes Time(uint16_t id, int32_t time, uint8_t probeIndex);
Bytes ConfirmationRequest(uint16_t id);
Bytes UserSettings(uint16_t id, std::string const& name, uint8_t faction, int8_t skin, bool ready);

struct FrameData {
    int16_t yaw, pitch;
    uint8_t health;
    int32_t time;
    uint16_t stateAndWeapon;
    int16_t targetX, targetY, targetZ;
    int16_t posX, posY, posZ;
    uint8_t connectivity;
};
Bytes PlayerFrameData(uint16_t id, FrameData const& f);

struct Settings {
    std::string serverName;
    uint8_t matchType, map, alliesCount, playerCount, playerLimit;
    bool autoAim, lifeRegeneration, teamAutoBalance;
    int32_t timeLimit, scoreLimit;
    bool flagA, flagB;
};
Bytes GameSettings(uint16_t id, Settings const& s);

struct Scores {
    int32_t timeLeft;
    int16_t alliesScore, axisScore;
    std::vector<uint16_t> playerIds, kills, deaths, dogTags, headShots;   // as sent
    std::vector<int32_t> controlPointTimers;                             // as sent
};
Bytes GameScores(uint16_t id, Scores const& s);

struct Init {
    uint8_t rankRows, rankColumns;
    std::vector<uint16_t> rankTable;    // as sent
    uint16_t weaponCount;
    std::vector<uint16_t> weaponDamage; // as sent
    uint8_t marker;
    int8_t dogTags[4];
};
Bytes InitData(uint16_t id, Init const& d);
Bytes Config(uint16_t id, std::vector<int32_t> const& values, std::vector<uint8_t> const& masks);

// The elements of a fixed array up to its last non-zero one, as the writer sends them.
std::vector<uint16_t> Trim16(std::vector<uint16_t> values);

// Datagram packets.
Bytes Ping();                                                       // 4 bytes
Bytes Keyed(uint32_t id, uint16_t key, Bytes const& body = Bytes());
Bytes Data(uint16_t key, Bytes const& frame);                       // u16 length + frame
Bytes Join(std::initializer_list<Bytes> parts);

}
}
