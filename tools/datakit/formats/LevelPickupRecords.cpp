// Records of the scripted level objects.
#include "tools/datakit/formats/LevelPickupRecords.h"

namespace datakit {

using sample::BoolParam;
using sample::FloatParam;
using sample::IntParam;
using sample::Param;
using sample::VecParam;

namespace {

Param Vec(std::array<float, 3> const& v) { return VecParam(v[0], v[1], v[2]); }

}  // namespace

std::vector<Param> BulletGeneratorParams(BulletGeneratorSpec const& s) { return {IntParam(0), Vec(s.pos)}; }

std::vector<Param> ParticleEmitterParams(ParticleEmitterSpec const& s) {
    return {IntParam(0), BoolParam(s.enabled), IntParam(s.effectType), Vec(s.pos), Vec(s.extent), FloatParam(s.yaw)};
}

// A value's place in the list is its parameter number, so kind is parameter 5 and script 11.
// Reordering entries changes the record's layout.
std::vector<Param> RewardParams(RewardSpec const& s) {
    return {IntParam(0),           Vec(s.pos),         FloatParam(s.yaw),   Vec(s.extent),
            BoolParam(s.enabled),  IntParam(s.kind),   IntParam(s.ammoRow), IntParam(s.clips),
            IntParam(s.weaponRow), IntParam(0),        IntParam(s.respawn), IntParam(s.script)};
}

std::vector<Param> ControlPointParams(ControlPointSpec const& s) {
    return {Vec(s.pos),          FloatParam(s.radius),         IntParam(0),
            IntParam(0),         IntParam(0),                  IntParam(s.captureSeconds),
            IntParam(s.idForFaction10), IntParam(s.idForFaction0), IntParam(s.param8)};
}

// Just the types are read, so specs of one kind yield the same template whatever their values.
KeldaTemplate RecordTemplate(std::vector<Param> const& params) {
    std::vector<uint16_t> types;
    for (Param const& p : params) types.push_back(p.type);
    return KeldaTemplate::Packed(types);
}

// Values are joined without gaps, in list order. They match the packed offsets only if the
// template came from a list with the same types in the same order, and if each parameter holds as
// many bytes as its type's size.
KeldaRecord Record(int templateId, std::vector<Param> const& params) {
    KeldaRecord r;
    r.templateId = templateId;
    for (Param const& p : params) r.values.insert(r.values.end(), p.bytes.begin(), p.bytes.end());
    return r;
}

}  // namespace datakit
