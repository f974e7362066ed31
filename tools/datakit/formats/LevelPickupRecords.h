#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "tools/datakit/SampleLevel.h"
#include "game/entities/EntityTemplates.h"

// Level-entity records of the scripted level objects: the bullet generator (template 16),
// the particle emitter (23), the pickup (25) and the control point (33), each as the list of
// parameters LevelBuilder::AddRecord takes; RecordTemplate and Record turn a list into a
// packed template and record for fixtures that write a file of their own.
namespace datakit {


struct BulletGeneratorSpec {
    std::array<float, 3> pos{};
};

struct ParticleEmitterSpec {
    bool enabled = true;
    int32_t effectType = 1;
    std::array<float, 3> pos{};
    std::array<float, 3> extent{};
    float yaw = 0.0f;
};

// kind 0 ammunition (ammoRow, clips), kind 1 weapon (weaponRow); respawn msec, negative
// never; script: trigger-script slot, negative none.
struct RewardSpec {
    std::array<float, 3> pos{};
    float yaw = 0.0f;
    std::array<float, 3> extent{{30.0f, 30.0f, 30.0f}};
    bool enabled = true;
    int32_t kind = 0;
    int32_t ammoRow = 0;
    int32_t clips = 1;
    int32_t weaponRow = 0;
    int32_t respawn = -1;
    int32_t script = -1;
};

struct ControlPointSpec {
    std::array<float, 3> pos{};
    float radius = 300.0f;
    int32_t captureSeconds = 10;
    int32_t idForFaction10 = 1;
    int32_t idForFaction0 = 1;
    int32_t param8 = 0;
};

std::vector<sample::Param> BulletGeneratorParams(BulletGeneratorSpec const& s);
std::vector<sample::Param> ParticleEmitterParams(ParticleEmitterSpec const& s);
std::vector<sample::Param> RewardParams(RewardSpec const& s);
std::vector<sample::Param> ControlPointParams(ControlPointSpec const& s);

KeldaTemplate RecordTemplate(std::vector<sample::Param> const& params);
KeldaRecord Record(int templateId, std::vector<sample::Param> const& params);

}  // namespace datakit
