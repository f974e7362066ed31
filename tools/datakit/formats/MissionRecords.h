#pragma once
#include <vector>

#include "tools/datakit/DataKit.h"

// Writers of the mission-flow records of a checkpoint chunk: the objective table and the
// cut-scene state (layouts in game/gui/Objective.cpp and game/gui/CinematicMgr.cpp).
namespace datakit {

// One objective as the checkpoint keeps it (37 bytes).
struct ObjectiveRecord {
    int categoryFilter = -1;
    int aiCategory = -1;
    int height = 0;
    int type = 0;
    int markerKind = 0;
    int frame2D = 156;
    int id = 0;
    bool visible = false;
    int targetEntity = -1;
    int waypoint = -1;
};

// int32 count, then each objective; the count field may be given apart (malformed fixtures).
Bytes ObjectiveRecords(std::vector<ObjectiveRecord> const& objectives);
Bytes ObjectiveRecords(int countField, std::vector<ObjectiveRecord> const& objectives);

// The cut-scene state: on (byte), camera bind flag (byte), camera bind entity (int32).
Bytes CinematicRecord(bool on, bool cameraBindFlag, int cameraBindEntity);

}  // namespace datakit
