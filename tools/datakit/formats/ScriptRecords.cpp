/*
 * Turns trigger, waypoint and show-hide specs into positional parameter lists. A parameter is
 * known only by its index, so each function returns a list of fixed length (16, 36 and 16 entries)
 * and fills unused places with a neutral value. Waypoint flag indices out of range and surplus
 * show-hide objects throw std::logic_error.
 */
#include "tools/datakit/formats/ScriptRecords.h"

#include <stdexcept>

namespace datakit {
namespace sample {

namespace {

Param Vec(std::array<float, 3> const& v) { return VecParam(v[0], v[1], v[2]); }

}  // namespace

std::vector<Param> TriggerParams(TriggerSpec const& t) {
    // The type decides where kind and count land, and the places of the other types stay 0. Type 3
    // with kind 2 and count 5 writes 0, 2, 5, 0 at indices 4 to 7.
    return {IntParam(0),
            BoolParam(t.enabled),
            IntParam(t.activator),
            IntParam(t.type),
            IntParam(t.type == 2 ? t.count : 0),
            IntParam(t.type == 3 ? t.kind : 0),
            IntParam(t.type == 3 ? t.count : 0),
            IntParam(t.type == 4 ? t.kind : 0),
            IntParam(t.percent),
            IntParam(t.prompt),
            IntParam(t.interval),
            Vec(t.box.pos),
            Vec(t.box.extent),
            FloatParam(t.box.yaw),
            IntParam(t.script),
            IntParam(t.oneShot ? 1 : 0)};
}

std::vector<Param> WaypointParams(WaypointSpec const& w) {
    std::vector<Param> p(36, IntParam(0));
    for (int f : w.flagParams) {
        if (f < 0 || f >= 36) throw std::logic_error("waypoint flag parameter out of range");
        p[f] = BoolParam(true);
    }
    // These assignments follow the flag loop on purpose of order: a flagParams entry that names
    // one of these indices is overwritten by the field's own value.
    p[0] = BoolParam(w.enabled);
    p[1] = IntParam(w.script);
    p[2] = IntParam(w.slotCount);
    p[3] = BoolParam(w.occupied);
    p[10] = IntParam(w.kind);
    p[13] = IntParam(w.cover);
    p[14] = IntParam(w.startKind);
    p[22] = IntParam(w.gunEntity);
    p[23] = IntParam(w.planeMode);
    p[25] = IntParam(w.stance);
    p[26] = FloatParam(w.speedFactor);
    p[27] = Vec(w.pos);
    p[28] = Vec(w.size);
    p[30] = FloatParam(w.yaw);
    p[32] = BoolParam(w.isChild);
    p[33] = IntParam(w.param33);
    p[34] = IntParam(w.parent);
    p[35] = IntParam(w.linkGroup);
    return p;
}

std::vector<Param> ShowHideParams(ShowHideSpec const& s) {
    if (s.objects.size() > kShowHideSlots) throw std::logic_error("too many show-hide objects");
    std::vector<Param> p = {IntParam(0),         BoolParam(s.enabled), Vec(s.box.pos),
                            Vec(s.box.extent),   FloatParam(s.box.yaw), IntParam(s.mode),
                            BoolParam(s.keepFlag),
                            IntParam(s.countField ? *s.countField : static_cast<int>(s.objects.size()))};
    // All slots are written to keep the length fixed: objects 7 and 9 give 7, 9 and then six times
    // -1.
    for (int k = 0; k < kShowHideSlots; ++k) {
        p.push_back(IntParam(k < static_cast<int>(s.objects.size()) ? s.objects[k] : -1));
    }
    return p;
}

}  // namespace sample
}  // namespace datakit
