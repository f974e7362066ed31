// Level-entity file reader: template block, record block, groups.
#include "game/entities/KeldaFile.h"

#include <cstdint>
#include <cstring>

#include "game/entities/KeldaFormat.h"
#include "platform/BoundedReader.h"
#include "platform/BufferStream.h"
#include "platform/DataStream.h"
#include "platform/System.h"

namespace {

// Loads a level-entity file in stream order: templates, then records, then groups. Each block
// reader wraps the same stream and takes over where the last one stopped, bounded by the bytes
// left, which this function gives as 0 or more. The order matters, because records are checked
// against the templates and group members against the record count. Afterwards a parameter read
// goes from record to template id, from there to offset and type code, and copies the bytes from
// the record area. Any failure empties the whole file object.
int RemainingOf(BufferStream& s) {
    int left = s.GetSize() - s.Tell();
    return left < 0 ? 0 : left;
}

// A count stored unsigned but used as a signed 16-bit value.
bool ReadCount(BoundedReader& in, int& count) {
    // The limit keeps the later cast to int16_t from turning negative: 40000 would become -25536.
    count = in.U16();
    return in.Ok() && count <= KeldaFormat::kMaxCount;
}

}  // namespace

// ---- EntityTemplates ----

EntityTemplates::~EntityTemplates() {
    // After a failed load some entries may still be null, which delete[] accepts.
    for (int t = 0; t < m_count; ++t) {
        if (m_paramOffsets != nullptr) delete[] m_paramOffsets[t];
        if (m_paramTypes != nullptr) delete[] m_paramTypes[t];
    }
    delete[] m_paramOffsets;
    delete[] m_paramTypes;
    delete[] m_paramCounts;
    delete[] m_templateValues;
}

bool EntityTemplates::LoadFromFile(BufferStream& stream, int skip) {
    DataStream ds(stream, DataStream::LITTLE_ENDIAN_ORDER);
    BoundedReader in(ds, RemainingOf(stream));
    int count = 0;
    // Each template needs at least 4 bytes, its int16 value and its int16 parameter count, so a
    // count the stream cannot hold is refused before anything is allocated.
    if (!in.Skip(skip) || !ReadCount(in, count) || !in.Fits(count, 4)) return false;
    // The tables are sized before any per-template array exists, so the destructor can walk
    // them whatever point a failure is found at.
    m_count = static_cast<int16_t>(count);
    m_templateValues = new int16_t[count > 0 ? count : 1];
    m_paramCounts = new int16_t[count > 0 ? count : 1];
    m_paramOffsets = new int16_t*[count > 0 ? count : 1]();
    m_paramTypes = new uint16_t*[count > 0 ? count : 1]();
    for (int t = 0; t < count; ++t) m_templateValues[t] = static_cast<int16_t>(in.S16());
    int64_t total = 0;
    for (int t = 0; t < count; ++t) {
        int params = in.S16();
        if (params < 0) return false;
        m_paramCounts[t] = static_cast<int16_t>(params);
        total += params;
    }
    // Dividing the bytes left, rather than multiplying the total, avoids overflow: the total can
    // reach 32767 * 32767, and four times that exceeds 32 bits. With 10 bytes left, 2 parameters
    // pass and 3 are refused.
    if (!in.Ok() || total > in.Remaining() / 4) return false;  // offsets and types, 2 + 2 each
    for (int t = 0; t < count; ++t) {
        m_paramOffsets[t] = new int16_t[m_paramCounts[t] > 0 ? m_paramCounts[t] : 1];
        for (int p = 0; p < m_paramCounts[t]; ++p) {
            int offset = in.S16();
            // Only the sign can be judged here. Whether the offset stays inside the area depends
            // on each record's position, which EntityData::LoadFromFile checks.
            if (offset < 0) return false;
            m_paramOffsets[t][p] = static_cast<int16_t>(offset);
        }
    }
    for (int t = 0; t < count; ++t) {
        m_paramTypes[t] = new uint16_t[m_paramCounts[t] > 0 ? m_paramCounts[t] : 1];
        for (int p = 0; p < m_paramCounts[t]; ++p) m_paramTypes[t][p] = static_cast<uint16_t>(in.U16());
    }
    return in.Ok();
}

int EntityTemplates::GetParamCount(int templateId) const {
    if (templateId < 0 || templateId >= m_count || m_paramCounts == nullptr) return 0;
    return m_paramCounts[templateId];
}

// A real parameter may also lie at offset 0, so this result cannot signal a miss. The base type
// can: its 0 has a ParamSize of 0.
int EntityTemplates::GetTemplateParamOffset(int templateId, int param) {
    if (param < 0 || param >= GetParamCount(templateId) || m_paramOffsets == nullptr) return 0;
    return m_paramOffsets[templateId][param];
}

int EntityTemplates::GetTemplateParamBaseType(int templateId, int param) {
    if (param < 0 || param >= GetParamCount(templateId) || m_paramTypes == nullptr) return 0;
    return m_paramTypes[templateId][param];
}

// ---- EntityData ----

EntityData::~EntityData() {
    delete[] m_recordOffsets;
    delete[] m_data;
}

// The templates must already be loaded, since the record checks below use their counts, offsets
// and types.
bool EntityData::LoadFromFile(BufferStream& stream, int skip) {
    DataStream ds(stream, DataStream::LITTLE_ENDIAN_ORDER);
    BoundedReader in(ds, RemainingOf(stream));
    int count = 0;
    if (m_templates == nullptr || !in.Skip(skip) || !ReadCount(in, count) || !in.Fits(count, 4)) return false;
    m_count = static_cast<int16_t>(count);
    m_recordOffsets = new uint32_t[count > 0 ? count : 1];
    // Read as signed but kept as uint32_t; the cast preserves the bits, so large offsets reach the
    // range check as large values, not negative ones.
    for (int e = 0; e < count; ++e) m_recordOffsets[e] = static_cast<uint32_t>(in.S32());
    int size = in.S32();
    if (!in.Ok() || size < 0 || !in.Fits(size, 1)) return false;
    m_dataSize = size;
    m_data = new unsigned char[size > 0 ? size : 1];
    if (!in.Bytes(m_data, size)) return false;

    // Every record's template id and every parameter its template gives it must lie inside
    // the area, so that a read never needs a check beyond its indices.
    for (int e = 0; e < count; ++e) {
        // Held in 64 bits so that the sums cannot wrap: offset 0xFFFFFFFF plus 2 would be 1 in 32
        // bits and pass the check.
        int64_t at = m_recordOffsets[e];
        if (at + KeldaFormat::kTemplateIdSize > size) return false;
        int16_t t;
        // Copied with memcpy because a record may start at an odd address.
        memcpy(&t, m_data + at, sizeof t);
        if (t < 0 || t >= m_templates->m_count) return false;
        int params = m_templates->GetParamCount(t);
        for (int p = 0; p < params; ++p) {
            // For a record at 100 with a parameter offset of 8 and type code 16, the end is 100 +
            // 2 + 8 + 12 = 122, which may equal the area size but not exceed it.
            int64_t end = at + KeldaFormat::kTemplateIdSize + m_templates->GetTemplateParamOffset(t, p) +
                          KeldaFormat::ParamSize(m_templates->GetTemplateParamBaseType(t, p));
            if (end > size) return false;
        }
    }
    return true;
}

int EntityData::GetTemplateId(int entity) {
    if (entity < 0 || entity >= m_count || m_data == nullptr) return -1;
    int16_t t;
    memcpy(&t, m_data + m_recordOffsets[entity], sizeof t);
    return t;
}

// The out buffer needs room for the parameter's stored size, up to 12 bytes. A bad index writes
// only 4 bytes and an unknown type code writes none, so a caller with a larger buffer clears it
// first, as KeldaParams::Read does.
void EntityData::GetParamValue(int entity, int param, void* out) {
    int t = GetTemplateId(entity);
    if (t < 0 || param < 0 || param >= m_templates->GetParamCount(t)) {
        memset(out, 0, 4);
        return;
    }
    // No bounds check is needed here, because loading has already proved that every parameter of
    // every record lies inside the area.
    unsigned char const* src = m_data + m_recordOffsets[entity] + KeldaFormat::kTemplateIdSize +
                               m_templates->GetTemplateParamOffset(t, param);
    int size = KeldaFormat::ParamSize(m_templates->GetTemplateParamBaseType(t, param));
    if (size > 0) memcpy(out, src, size);
}

// ---- Group ----

Group::Group(int) {}

Group::~Group() { delete[] m_members; }

bool Group::LoadFromFile(BufferStream& stream, int skip) {
    DataStream ds(stream, DataStream::LITTLE_ENDIAN_ORDER);
    BoundedReader in(ds, RemainingOf(stream));
    if (!in.Skip(skip)) return false;
    int count = in.U16();
    // Unlike templates and records, a group may have up to 65535 members, since its count is kept
    // in 32 bits. The members' range is checked by KeldaFile::Load, which knows the record count.
    if (!in.Fits(count, 2)) return false;
    delete[] m_members;
    m_count = count;
    m_members = new int32_t[count > 0 ? count : 1];
    for (int i = 0; i < count; ++i) m_members[i] = in.U16();
    return in.Ok();
}

void Group::SaveState(BufferStream* out) { *out << m_enabled; }

void Group::LoadState(BufferStream* in) { *in >> m_enabled; }

// ---- KeldaFile ----

KeldaFile::~KeldaFile() { Clear(false); }

// Pass true only while the groups still belong to this object, as after a failed load. With false
// the pointers are just forgotten, because their users own them by then.
void KeldaFile::Clear(bool freeGroups) {
    delete m_entityData;
    delete m_templates;
    m_entityData = nullptr;
    m_templates = nullptr;
    if (freeGroups && m_groups != nullptr) {
        for (int i = 0; i < m_groupCount; ++i) delete m_groups[i];
        delete[] m_groups;
    }
    m_groups = nullptr;
    m_groupCount = 0;
}

bool KeldaFile::Load(BufferStream& stream) {
    Clear(false);  // groups of an earlier load belong to whoever they were handed to
    m_templates = new EntityTemplates();
    bool ok = m_templates->LoadFromFile(stream, 0);
    if (ok) {
        // The records borrow the template pointer, so both objects are kept and freed together.
        m_entityData = new EntityData(m_templates);
        ok = m_entityData->LoadFromFile(stream, 0);
    }
    if (ok) {
        DataStream ds(stream, DataStream::LITTLE_ENDIAN_ORDER);
        // A fresh reader, so that its bound counts only what the two earlier blocks left over.
        BoundedReader in(ds, RemainingOf(stream));
        int count = in.U16();
        ok = in.Ok() && in.Fits(count, 2);
        if (ok && count > 0) {
            // Zeroed and counted before the groups are made, so that Clear(true) can walk the
            // whole array after a failure halfway; slots not reached are null.
            m_groups = new Group*[count]();
            m_groupCount = count;
            for (int i = 0; ok && i < count; ++i) {
                m_groups[i] = new Group(i);
                ok = m_groups[i]->LoadFromFile(stream, 0);
                for (int k = 0; ok && k < m_groups[i]->m_count; ++k) {
                    // Members were read unsigned, so only the upper end needs a test: with 10
                    // records, 0 to 9 pass.
                    ok = m_groups[i]->m_members[k] < m_entityData->m_count;
                }
            }
        }
    }
    if (!ok) {
        System::Println("KeldaFile::Load: malformed level-entity file; no templates, records or groups");
        Clear(true);
    }
    return ok;
}

int KeldaFile::GetTemplateCount() { return m_templates != nullptr ? m_templates->m_count : 0; }

int KeldaFile::GetEntityCount() { return m_entityData != nullptr ? m_entityData->m_count : 0; }

// Scans every record on each call. Asking for -1 finds nothing, since loaded records have template
// ids of 0 or more.
int KeldaFile::GetEntityCount(int templateId) {
    int found = 0;
    for (int e = 0; e < GetEntityCount(); ++e) {
        if (m_entityData->GetTemplateId(e) == templateId) ++found;
    }
    return found;
}

int KeldaFile::GetTemplateId(int entity) {
    return m_entityData != nullptr ? m_entityData->GetTemplateId(entity) : -1;
}

void KeldaFile::GetParamValue(int entity, int param, void* out) {
    if (m_entityData == nullptr) {
        memset(out, 0, 4);
        return;
    }
    m_entityData->GetParamValue(entity, param, out);
}

void KeldaFile::GetBoolParamValue(int entity, int param, bool* out) {
    int t = GetTemplateId(entity);
    // A parameter index outside the template gives base type 0 and so size 0, which lands here as
    // well. A valid t also means that m_templates is set.
    if (t < 0 || KeldaFormat::ParamSize(m_templates->GetTemplateParamBaseType(t, param)) != 4) {
        *out = false;
        return;
    }
    int32_t value = 0;
    m_entityData->GetParamValue(entity, param, &value);
    *out = value != 0;
}
