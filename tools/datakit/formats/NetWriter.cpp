/*
 * Builds multiplayer records and datagrams as little-endian bytes. Wire appends each value to its
 * buffer and returns itself, so a record is one chain that starts with Header and follows the wire
 * order of the fields. The record functions return such a buffer; Join can concatenate several,
 * and Keyed or Data wraps the result in a packet.
 */
#include "tools/datakit/formats/NetWriter.h"

#include <cstring>

namespace datakit {
namespace net {

Wire& Wire::U8(uint8_t v) {
    bytes.push_back(v);
    return *this;
}

// The shifts fix the order whatever the host's own is: 0x1234 is written as 34 12.
Wire& Wire::U16(uint16_t v) {
    bytes.push_back(static_cast<uint8_t>(v));
    bytes.push_back(static_cast<uint8_t>(v >> 8));
    return *this;
}

Wire& Wire::U32(uint32_t v) {
    for (int shift = 0; shift < 32; shift += 8) {
        bytes.push_back(static_cast<uint8_t>(v >> shift));
    }
    return *this;
}

// The float's bit pattern is copied into an integer, so it goes through the same byte order as U32
// and no numeric conversion takes place.
Wire& Wire::F32(float v) {
    uint32_t bits;
    memcpy(&bits, &v, 4);
    return U32(bits);
}

Wire& Wire::Array8(std::vector<uint8_t> const& values) {
    U16(static_cast<uint16_t>(values.size()));
    for (uint8_t v : values) U8(v);
    return *this;
}

Wire& Wire::Array16(std::vector<uint16_t> const& values) {
    // The prefix counts bytes, not elements: three values give a length of 6.
    U16(static_cast<uint16_t>(values.size() * 2));
    for (uint16_t v : values) U16(v);
    return *this;
}

Wire& Wire::Array32(std::vector<int32_t> const& values) {
    U16(static_cast<uint16_t>(values.size() * 4));
    for (int32_t v : values) S32(v);
    return *this;
}

Wire& Wire::Wide(std::string const& ascii) {
    std::vector<uint16_t> units;
    // Reading each char as unsigned keeps a byte above 127 from being sign-extended into a unit
    // such as 0xFFE9.
    for (unsigned char c : ascii) units.push_back(c);
    return Array16(units);
}

Wire& Wire::Raw(Bytes const& more) {
    bytes.insert(bytes.end(), more.begin(), more.end());
    return *this;
}

Bytes Signal(uint16_t id, int16_t code, uint8_t value) {
    // The temporary Wire lives until the end of the statement, and its buffer is copied into the
    // return value before that.
    return Wire().Header(10, id).S16(code).U8(value).bytes;
}

Bytes Time(uint16_t id, int32_t time, uint8_t probeIndex) {
    return Wire().Header(11, id).S32(time).U8(probeIndex).bytes;
}

Bytes ConfirmationRequest(uint16_t id) {
    return Wire().Header(12, id).bytes;
}

Bytes UserSettings(uint16_t id, std::string const& name, uint8_t faction, int8_t skin, bool ready) {
    return Wire().Header(7, id).Wide(name).U8(faction).S8(skin).Bool(ready).bytes;
}

Bytes PlayerFrameData(uint16_t id, FrameData const& f) {
    return Wire()
        .Header(1, id)
        .S16(f.yaw).S16(f.pitch).U8(f.health).S32(f.time).U16(f.stateAndWeapon)
        .S16(f.targetX).S16(f.targetY).S16(f.targetZ)
        .S16(f.posX).S16(f.posY).S16(f.posZ)
        .U8(f.connectivity)
        .bytes;
}

Bytes GameSettings(uint16_t id, Settings const& s) {
    return Wire()
        .Header(6, id)
        .Wide(s.serverName)
        .U8(s.matchType).U8(s.map).U8(s.alliesCount).U8(s.playerCount).U8(s.playerLimit)
        .Bool(s.autoAim).Bool(s.lifeRegeneration).Bool(s.teamAutoBalance)
        .S32(s.timeLimit).S32(s.scoreLimit)
        .Bool(s.flagA).Bool(s.flagB)
        .bytes;
}

Bytes GameScores(uint16_t id, Scores const& s) {
    return Wire()
        .Header(9, id)
        .S32(s.timeLeft).S16(s.alliesScore).S16(s.axisScore)
        .Array16(s.playerIds).Array16(s.kills).Array16(s.deaths).Array16(s.dogTags).Array16(s.headShots)
        .Array32(s.controlPointTimers)
        .bytes;
}

Bytes InitData(uint16_t id, Init const& d) {
    Wire w;
    w.Header(14, id).U8(d.rankRows).U8(d.rankColumns).Array16(d.rankTable).U16(d.weaponCount).Array16(d.weaponDamage);
    w.U8(d.marker);
    // These four bytes have no length prefix, unlike the arrays before them.
    for (int8_t v : d.dogTags) w.S8(v);
    return w.bytes;
}

Bytes Config(uint16_t id, std::vector<int32_t> const& values, std::vector<uint8_t> const& masks) {
    return Wire().Header(15, id).Array32(values).Array8(masks).bytes;
}

// Zeros inside the array stay, since later elements depend on their position: {5, 0, 3, 0, 0}
// becomes {5, 0, 3}. An array of zeros becomes empty.
std::vector<uint16_t> Trim16(std::vector<uint16_t> values) {
    while (!values.empty() && values.back() == 0) values.pop_back();
    return values;
}

Bytes Ping() {
    return Wire().U32(kPackDiscoverServer).bytes;
}

Bytes Keyed(uint32_t id, uint16_t key, Bytes const& body) {
    return Wire().U32(id).U16(key).Raw(body).bytes;
}

Bytes Data(uint16_t key, Bytes const& frame) {
    // The frame's length sits between the session key and the frame, which is what sets this apart
    // from Keyed.
    return Wire().U32(kPackData).U16(key).U16(static_cast<uint16_t>(frame.size())).Raw(frame).bytes;
}

Bytes Join(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (Bytes const& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

}
}
