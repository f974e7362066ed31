#pragma once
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

}  // namespace datakit
