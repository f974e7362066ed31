/*
 * Writes the tutorial checkpoint record as a packed run of little-endian fields: the timeline
 * values first, then the same six values for each of the four tasks.
 */
#include "tools/datakit/formats/TutorialRecordWriter.h"

#include <cstring>

#include "game/gui/TutorialRecord.h"

namespace datakit {

namespace {
void PutI32(Bytes& out, int v) {
    uint32_t u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(u >> (8 * i)));
}
void PutF32(Bytes& out, float f) {
    uint32_t u;
    memcpy(&u, &f, 4);
    PutI32(out, static_cast<int>(u));
}
}  // namespace

Bytes TutorialRecord(TutorialRecordDef const& def) {
    Bytes out;
    PutI32(out, def.count);
    PutI32(out, def.waitingScript);
    PutI32(out, def.cursor);
    PutI32(out, def.time);
    PutI32(out, def.prevTime);
    // The state takes one byte, so only its low 8 bits are kept and the fields after it are not
    // 4-byte aligned.
    out.push_back(static_cast<uint8_t>(def.state));
    PutI32(out, def.flags);
    for (TutorialTaskDef const& t : def.tasks) {
        PutI32(out, t.free);
        PutI32(out, t.wanted);
        PutI32(out, t.done);
        PutI32(out, t.script);
        PutF32(out, t.referenceAngle);
        PutF32(out, t.threshold);
    }
    return out;
}

// 6 ints and 1 byte make 25, and 4 tasks of 24 bytes add 96. This tests the constant, not the
// bytes written above.
static_assert(kTutorialRecordSize == 121, "the record's size is fixed");

}  // namespace datakit
