/*
 * Lays out templates, records and groups as a KeldaImage and serialises that image field by field.
 * KeldaLayout computes the record offsets and the shared area, and KeldaBytes writes what the
 * image holds, with the override fields replacing counts and sizes where set. An override changes
 * just the number written; the data after it keeps its real length.
 */
#include "tools/datakit/KeldaWriter.h"

#include "tools/datakit/ArchiveWriter.h"

namespace datakit {

KeldaTemplate KeldaTemplate::Packed(std::vector<uint16_t> const& types) {
    KeldaTemplate t;
    int at = 0;
    for (uint16_t code : types) {
        t.offsets.push_back(static_cast<int16_t>(at));
        t.types.push_back(code);
        // The offset is stored before the size is added: parameters of 2 and 4 bytes get offsets 0
        // and 2.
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
        // Taken before the record is appended, so it points at the low byte of the template id. A
        // record with 3 value bytes takes 5, and the next one starts 5 further on.
        image.recordOffsets.push_back(static_cast<uint32_t>(image.area.size()));
        image.area.push_back(static_cast<uint8_t>(r.templateId & 0xFF));
        image.area.push_back(static_cast<uint8_t>((r.templateId >> 8) & 0xFF));
        image.area.insert(image.area.end(), r.values.begin(), r.values.end());
    }
    return image;
}

Bytes KeldaBytes(KeldaImage const& image) {
    ByteWriter w;
    int templates = static_cast<int>(image.templates.size());
    w.U16(image.templateCountField.value_or(templates));
    for (KeldaTemplate const& t : image.templates) w.I16(t.value);
    // Templates are stored by column: all values, then all counts, then all offsets, then all
    // types. A reader needs the counts to split the later columns, so these loops can't be merged.
    for (KeldaTemplate const& t : image.templates) w.I16(t.countField.value_or(static_cast<int16_t>(t.offsets.size())));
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

}  // namespace datakit
