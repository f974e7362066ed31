/*
 * Serialises parameter templates, the records laid out by them and groups of 16-bit numbers into
 * one binary file. KeldaLayout first turns records into an area with offsets, and KeldaBytes then
 * writes that image field by field. The actor half fills a ParamArea through the offsets of a
 * packed template, so a definition's bytes agree with the template written beside it. Template
 * order matters, because records refer to templates by position.
 */
#include "tools/datakit/formats/KeldaWriter.h"

#include <cstring>

#include "tools/datakit/formats/ArchiveWriter.h"

namespace datakit {

// Each offset is the sum of the sizes before it. With 4-byte integers and a 12-byte vector at
// parameter 7, the vector starts at 28 and parameter 8 at 40.
KeldaTemplate KeldaTemplate::Packed(std::vector<uint16_t> const& types) {
    KeldaTemplate t;
    int at = 0;
    for (uint16_t code : types) {
        t.offsets.push_back(static_cast<int16_t>(at));
        t.types.push_back(code);
        at += KeldaFormat::ParamSize(code);
    }
    return t;
}

KeldaImage KeldaLayout(std::vector<KeldaTemplate> const& templates, std::vector<KeldaRecord> const& records,
                       std::vector<std::vector<uint16_t>> const& groups) {
    KeldaImage image;
    image.templates = templates;
    image.groups = groups;
    for (KeldaRecord const& r : records) {
        // The offset is taken before the id is appended, so it points at the record's two id
        // bytes, not at its values. A first record with 10 value bytes puts the second at offset
        // 12. No padding is added.
        image.recordOffsets.push_back(static_cast<uint32_t>(image.area.size()));
        // The id is stored low byte first and keeps just its low 16 bits.
        image.area.push_back(static_cast<uint8_t>(r.templateId & 0xFF));
        image.area.push_back(static_cast<uint8_t>((r.templateId >> 8) & 0xFF));
        image.area.insert(image.area.end(), r.values.begin(), r.values.end());
    }
    return image;
}

Bytes KeldaBytes(KeldaImage const& image) {
    ByteWriter w;
    int templates = static_cast<int>(image.templates.size());
    // An override changes the written number alone. The loops still run over the real vectors, so
    // the bytes after a false count stay as they were.
    w.U16(image.templateCountField.value_or(templates));
    for (KeldaTemplate const& t : image.templates) w.I16(t.value);
    for (KeldaTemplate const& t : image.templates) w.I16(t.countField.value_or(static_cast<int16_t>(t.offsets.size())));
    // The offsets of all templates form one run and the type codes a second one. Nothing marks
    // where a template's share ends except the counts written above.
    for (KeldaTemplate const& t : image.templates) {
        for (int16_t o : t.offsets) w.I16(o);
    }
    for (KeldaTemplate const& t : image.templates) {
        for (uint16_t code : t.types) w.U16(code);
    }
    int records = static_cast<int>(image.recordOffsets.size());
    w.U16(image.recordCountField.value_or(records));
    for (uint32_t o : image.recordOffsets) w.U32(o);
    w.I32(image.areaSizeField.value_or(static_cast<int32_t>(image.area.size())));
    w.Raw(image.area);
    int groups = static_cast<int>(image.groups.size());
    w.U16(image.groupCountField.value_or(groups));
    for (std::vector<uint16_t> const& g : image.groups) {
        w.U16(static_cast<int>(g.size()));
        for (uint16_t m : g) w.U16(m);
    }
    return w.bytes();
}

Bytes KeldaFileBytes(std::vector<KeldaTemplate> const& templates, std::vector<KeldaRecord> const& records,
                     std::vector<std::vector<uint16_t>> const& groups) {
    return KeldaBytes(KeldaLayout(templates, records, groups));
}

namespace {

const uint16_t kInt = 2, kFloat = 4, kVector = 1024;
// One past the highest parameter filled in below: 34 for the player, and 52, the last of eight
// weapons from 45, for the other.
const int kPlayerParams = 35, kNpcParams = 53;

// Positions must be below count. Vectors are applied last, so they win over a float at the same
// position.
std::vector<uint16_t> DefinitionTypes(int count, std::vector<int> const& floats, std::vector<int> const& vectors) {
    std::vector<uint16_t> types(count, kInt);
    for (int p : floats) types[p] = kFloat;
    for (int p : vectors) types[p] = kVector;
    return types;
}

// The value area of one record of a packed template, written parameter by parameter.
class ParamArea {
public:
    // The size is summed with the same ParamSize that Packed uses, so the last parameter ends
    // exactly at the end of the buffer. The zero fill is what gives parameters that are never set
    // their value of 0.
    explicit ParamArea(KeldaTemplate const& t) : m_template(t) {
        int size = 0;
        for (uint16_t code : t.types) size += KeldaFormat::ParamSize(code);
        m_bytes.assign(size, 0);
    }
    void Int(int p, int32_t v) { Put(p, 0, static_cast<uint32_t>(v)); }
    void Float(int p, float v) { Put(p, 0, Bits(v)); }
    void Vector(int p, std::array<float, 3> const& v) {
        for (int i = 0; i < 3; ++i) Put(p, i, Bits(v[i]));
    }
    Bytes const& bytes() const { return m_bytes; }

private:
    static uint32_t Bits(float f) {
        uint32_t u;
        memcpy(&u, &f, 4);
        return u;
    }
    // Writes low byte first whatever the host's byte order. Neither p nor word is checked, so the
    // caller must pick the method that fits the parameter's type; Vector fills 12 bytes.
    void Put(int p, int word, uint32_t v) {
        int at = m_template.offsets[p] + word * 4;
        for (int i = 0; i < 4; ++i) m_bytes[at + i] = static_cast<uint8_t>(v >> (8 * i));
    }
    KeldaTemplate const& m_template;
    Bytes m_bytes;
};

}  // namespace

std::vector<KeldaTemplate> ActorDefinitionTemplates() {
    return {KeldaTemplate::Packed(DefinitionTypes(kPlayerParams, {11}, {7})),
            KeldaTemplate::Packed(DefinitionTypes(kNpcParams, {21, 22, 40}, {23, 24}))};
}

KeldaRecord ActorDefinitionRecord(ActorDefinition const& d) {
    std::vector<KeldaTemplate> templates = ActorDefinitionTemplates();
    bool player = d.templateId == 0;
    // The area keeps a reference to its template, so the vector must be a named local that
    // outlives it. Any id other than 0 selects template 1.
    ParamArea area(templates[player ? 0 : 1]);
    if (player) {
        area.Int(0, d.variantField);
        area.Int(1, d.partField);
        // Variants 0 to 4 land on parameters 2 to 6; a sixth would overwrite the size at 7. A
        // variant with no parts keeps the 0.
        for (size_t v = 0; v < d.models.size() && v < 5; ++v) {
            if (!d.models[v].empty()) area.Int(2 + static_cast<int>(v), d.models[v][0]);
        }
        area.Vector(7, d.size);
        area.Float(11, d.moveSpeed);
        area.Int(12, d.stateTable);
        area.Int(18, d.maxLife);
        area.Int(19, d.lifeRegen);
        for (size_t i = 0; i < d.weapons.size() && i < 14; ++i) area.Int(20 + static_cast<int>(i), d.weapons[i]);
        area.Int(34, d.mass);
    } else {
        area.Int(1, d.variantField);
        area.Int(2, d.partField);
        // A variant owns three parameters: two parts, then its distance. Variant 0 uses 3, 4 and
        // 5, and variant 5 uses 18, 19 and 20, just below the heights at 21. A third part would
        // fall on the distance, hence the limit of 2.
        for (size_t v = 0; v < d.models.size() && v < 6; ++v) {
            for (size_t p = 0; p < d.models[v].size() && p < 2; ++p) {
                area.Int((static_cast<int>(v) + 1) * 3 + static_cast<int>(p), d.models[v][p]);
            }
        }
        for (size_t v = 0; v < d.lodDistances.size() && v < 6; ++v) {
            area.Int(static_cast<int>(v) * 3 + 5, d.lodDistances[v]);
        }
        area.Float(21, d.heightOffsets[0]);
        area.Float(22, d.heightOffsets[1]);
        area.Vector(23, d.size);
        area.Vector(24, d.size2);
        area.Int(34, d.stateTable);
        area.Int(37, d.maxLife);
        area.Int(38, d.mass);
        area.Float(40, d.moveSpeed);
        for (size_t i = 0; i < d.weapons.size() && i < 8; ++i) area.Int(45 + static_cast<int>(i), d.weapons[i]);
    }
    // Writes the id of the template actually used, not the one in the definition.
    return {player ? 0 : 1, area.bytes()};
}

Bytes ActorDefinitionsFile(std::vector<ActorDefinition> const& definitions) {
    std::vector<KeldaRecord> records;
    for (ActorDefinition const& d : definitions) records.push_back(ActorDefinitionRecord(d));
    return KeldaFileBytes(ActorDefinitionTemplates(), records, {});
}

}  // namespace datakit
