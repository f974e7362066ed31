/*
 * Serialises state tables as a count followed by the records back to back. A record holds lists of
 * varying length and the table stores no offsets or record sizes, so the write order in
 * StateRecordBytes is the only guide to where a field lies.
 */
#include "tools/datakit/formats/StateTableWriter.h"

#include "tools/datakit/formats/ArchiveWriter.h"

namespace datakit {

namespace {

void List(ByteWriter& w, std::vector<int16_t> const& values, std::optional<int16_t> countField = std::nullopt) {
    // An override replaces the count but all values still follow: {5, 6} with countField 9 writes
    // 9, 5, 6. An empty list without one is a single 0.
    w.I16(countField.value_or(static_cast<int16_t>(values.size())));
    for (int16_t v : values) w.I16(v);
}

}  // namespace

Bytes StateRecordBytes(StateRecord const& s) {
    ByteWriter w;
    w.I16(s.kind).I16(s.type).I16(s.side).I16(s.dirOffset).I16(s.dirOffsetAlt).I16(s.displayYawOffset);
    List(w, s.displacements);
    w.I16(s.next).I16(s.altNext).I16(s.hurt).I16(s.death).I16(s.reload).I16(s.crouch).I16(s.zoom).I16(s.weaponChange);
    List(w, s.anims, s.animCountField);
    w.U8(s.reverse ? 1 : 0);
    List(w, s.extraAnims);  // the extras come before the first-person list in the file
    List(w, s.fpAnims);
    // Same count rule as List, but each event takes four 16-bit values, so two events fill 2 + 16
    // bytes.
    w.I16(s.eventCountField.value_or(static_cast<int16_t>(s.events.size())));
    for (StateEvent const& e : s.events) w.I16(e.key).I16(e.start).I16(e.end).I16(e.target);
    w.I16(s.soundTime);
    List(w, s.sounds);
    List(w, s.weaponSounds);
    w.U8(s.rootMotion ? 1 : 0);
    w.U32(s.levelMask);
    return w.bytes();
}

Bytes StateTableBytes(StateTableImage const& table) {
    ByteWriter w;
    w.I16(table.countField.value_or(static_cast<int16_t>(table.states.size())));
    for (StateRecord const& s : table.states) w.Raw(StateRecordBytes(s));
    return w.bytes();
}

}  // namespace datakit
