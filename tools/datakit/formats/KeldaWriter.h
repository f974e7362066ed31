#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "game/entities/KeldaFormat.h"
#include "tools/datakit/DataKit.h"

// Writer of the level-entity and actor definitions files (game/entities/KeldaFormat.h).
// A KeldaImage holds every field as the file stores it, so malformed fixtures are a
// well-formed image with one field changed.
namespace datakit {

struct KeldaTemplate {
    int16_t value = 0;                // the per-template int16 the game keeps but never reads
    std::vector<int16_t> offsets;     // per parameter: byte offset in the value area
    std::vector<uint16_t> types;      // per parameter: base type code
    std::optional<int16_t> countField;  // the parameter count as written, when set

    // Parameters laid out back to back in the given order, each by its code's size.
    static KeldaTemplate Packed(std::vector<uint16_t> const& types);
};

// One record: its template id and its value area.
struct KeldaRecord {
    int templateId = 0;
    Bytes values;
};

struct KeldaImage {
    std::vector<KeldaTemplate> templates;
    std::vector<uint32_t> recordOffsets;
    Bytes area;
    std::vector<std::vector<uint16_t>> groups;
    // Count and size fields as written when set, else the real ones: fixtures lie with them.
    std::optional<int> templateCountField;
    std::optional<int> recordCountField;
    std::optional<int32_t> areaSizeField;
    std::optional<int> groupCountField;
};

// Records placed in order, back to back, in the record area.
KeldaImage KeldaLayout(std::vector<KeldaTemplate> const& templates, std::vector<KeldaRecord> const& records,
                       std::vector<std::vector<uint16_t>> const& groups);

Bytes KeldaBytes(KeldaImage const& image);

// Both in one: a well-formed file.
Bytes KeldaFileBytes(std::vector<KeldaTemplate> const& templates, std::vector<KeldaRecord> const& records,
                     std::vector<std::vector<uint16_t>> const& groups);

// The actor definitions file (archive "cdef", entry 1): template 0 is the player's
// definition, template 1 a computer-controlled one. Parameters as the game reads them:
//   template 0: 0 V, 1 P, 2 + v model of variant v, 7 size (vector), 11 speed (float),
//               12 state table, 18 life, 19 life regeneration, 20..33 weapons, 34 mass
//   template 1: 1 V, 2 P, (v + 1) * 3 + p model of variant v part p, v * 3 + 5 distance of
//               variant v, 21 and 22 heights (float), 23 size, 24 second size (vectors),
//               34 state table, 37 life, 38 mass, 40 speed (float), 45..52 weapons
// Other parameters are 4-byte integers written 0.
struct ActorDefinition {
    int templateId = 1;
    int32_t variantField = 1;  // V and P as written
    int32_t partField = 1;
    std::vector<std::vector<int32_t>> models;  // [variant][part]; template 0 writes part 0
    std::vector<int32_t> lodDistances;         // template 1, per variant
    std::array<float, 3> size{};
    std::array<float, 3> size2{};
    std::array<float, 2> heightOffsets{};
    int32_t mass = 0;
    int32_t maxLife = 0;
    int32_t lifeRegen = 0;
    float moveSpeed = 0.0f;
    int32_t stateTable = 0;
    std::vector<int32_t> weapons;  // up to 14 (template 0) or 8 (template 1)
};

// Templates 0 and 1 of the definitions file.
std::vector<KeldaTemplate> ActorDefinitionTemplates();
// The record; the models and distances of variants whose parameters would run into the
// fixed ones (template 0: past 5 variants, template 1: past 6) are not written.
KeldaRecord ActorDefinitionRecord(ActorDefinition const& definition);
Bytes ActorDefinitionsFile(std::vector<ActorDefinition> const& definitions);

}  // namespace datakit
