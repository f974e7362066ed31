#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "game/entities/StateTableFormat.h"
#include "tools/datakit/DataKit.h"

// Writer of actor state tables, the entries of the archive "sf"
// (game/entities/StateTableFormat.h). Values are as the file stores them: offsets in whole
// degrees, times in units of 50 ms. Count fields may be set to lie, for malformed fixtures.
namespace datakit {

struct StateEvent {
    int16_t key = 0;     // key kind * 256 + key code
    int16_t start = 0;   // units of 50 ms
    int16_t end = 0;
    int16_t target = -1;
};

struct StateRecord {
    int16_t kind = 0, type = 0, side = 0;
    int16_t dirOffset = 0, dirOffsetAlt = 0, displayYawOffset = 0;
    std::vector<int16_t> displacements;
    // next, alternate next, hurt, death, reload, crouch, zoom, weapon change
    int16_t next = -1, altNext = -1, hurt = -1, death = -1, reload = -1, crouch = -1, zoom = -1, weaponChange = -1;
    std::vector<int16_t> anims;
    bool reverse = false;
    std::vector<int16_t> extraAnims;
    std::vector<int16_t> fpAnims;
    std::vector<StateEvent> events;
    int16_t soundTime = 0;  // units of 50 ms
    std::vector<int16_t> sounds;
    std::vector<int16_t> weaponSounds;
    bool rootMotion = false;
    uint32_t levelMask = 0xFFFFFFFFu;
    // Written in place of the real counts when set.
    std::optional<int16_t> animCountField;
    std::optional<int16_t> eventCountField;
};

struct StateTableImage {
    std::vector<StateRecord> states;
    std::optional<int16_t> countField;
};

Bytes StateRecordBytes(StateRecord const& state);
Bytes StateTableBytes(StateTableImage const& table);

}  // namespace datakit
