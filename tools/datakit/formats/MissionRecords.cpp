/*
 * Serializes checkpoint records for objectives and the cut-scene state, field by field through a
 * ByteWriter, so struct padding never reaches the output.
 */
#include "tools/datakit/formats/MissionRecords.h"

#include "tools/datakit/formats/ArchiveWriter.h"

namespace datakit {

Bytes ObjectiveRecords(std::vector<ObjectiveRecord> const& objectives) {
    return ObjectiveRecords(static_cast<int>(objectives.size()), objectives);
}

Bytes ObjectiveRecords(int countField, std::vector<ObjectiveRecord> const& objectives) {
    ByteWriter w;
    w.I32(countField);
    for (ObjectiveRecord const& o : objectives) {
        // The write order is the format. Nine 4-byte integers and the one-byte visible flag make
        // 37 bytes per objective.
        w.I32(o.categoryFilter).I32(o.aiCategory).I32(o.height).I32(o.type).I32(o.markerKind).I32(o.frame2D);
        w.I32(o.id).U8(o.visible ? 1 : 0).I32(o.targetEntity).I32(o.waypoint);
    }
    return w.bytes();
}

Bytes CinematicRecord(bool on, bool cameraBindFlag, int cameraBindEntity) {
    ByteWriter w;
    w.U8(on ? 1 : 0).U8(cameraBindFlag ? 1 : 0).I32(cameraBindEntity);
    return w.bytes();
}

}  // namespace datakit
