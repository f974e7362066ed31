#pragma once
#include <optional>
#include <vector>

#include "tools/datakit/SampleLevel.h"
#include "game/entities/EntityTemplates.h"

// Level records of the scripted entities: triggers (template 1), waypoints (templates 3 to
// 15) and show-hide volumes (template 28), parameter by parameter as the game reads them.
// Every record of one template has the same parameter list, so one file can hold many.
namespace datakit {
namespace sample {


// Trigger: 1 enabled, 2 activator, 3 type, 4 count (type 2), 5 kind and 6 count (type 3),
// 7 kind and 8 percent (type 4), 9 prompt, 10 interval, 11 position, 12 size, 13 yaw,
// 14 script slot, 15 one-shot.
struct TriggerSpec {
    BoxSpec box;
    bool enabled = true;
    int activator = 0;
    int type = 0;
    int count = 0;
    int kind = 0;
    int percent = 0;
    int prompt = 0;
    int interval = -1;
    int script = -1;
    bool oneShot = false;
};
std::vector<Param> TriggerParams(TriggerSpec const& t);
enum { kTriggerScriptParam = 14 };

// Waypoint: 0 enabled, 1 script slot, 2 slot count, 3 initially occupied, 4..9, 11, 12,
// 15..21, 24 flag parameters (set through `flagParams`), 10 kind, 13 cover kind, 14 start
// point kind, 22 gun object entity, 23 plane mode, 25 stance, 26 speed factor,
// 27 position, 28 size, 30 yaw, 32 is child, 33, 34 parent, 35 link group.
struct WaypointSpec {
    std::array<float, 3> pos{};
    std::array<float, 3> size{{60, 60, 200}};
    float yaw = 0;
    bool enabled = true;
    int script = -1;
    int slotCount = 0;
    bool occupied = false;
    int kind = 1;
    int cover = 0;
    int startKind = 0;
    int gunEntity = -1;
    int planeMode = 0;
    int stance = 1;
    float speedFactor = 1.0f;
    bool isChild = false;
    int param33 = 0;
    int parent = -1;
    int linkGroup = -1;
    std::vector<int> flagParams;  // flag parameters written true
};
std::vector<Param> WaypointParams(WaypointSpec const& w);

// Show-hide volume: 1 enabled, 2 position, 3 size, 4 yaw, 5 mode (0 show, 1 hide), 6 the
// keep flag, 7 count, 8.. scene-object indices (kShowHideSlots written, unused ones -1).
enum { kShowHideSlots = 8 };
struct ShowHideSpec {
    BoxSpec box;
    bool enabled = true;
    int mode = 0;
    bool keepFlag = false;
    std::vector<int> objects;  // at most kShowHideSlots
    std::optional<int> countField;  // the count as written, when set; else the list's size
};
std::vector<Param> ShowHideParams(ShowHideSpec const& s);

}  // namespace sample
}  // namespace datakit
