#pragma once

#include <cstdint>

class BufferStream;

// The template block of a level-entity file (layout in game/entities/KeldaFormat.h): per
// template its parameter count, and per parameter its byte offset inside a record's value
// area and its base type code. Owns its tables; lives as long as its file. Look-ups outside
// the tables give 0 (offset 0, a base type that copies nothing).
class EntityTemplates {
public:
    EntityTemplates() = default;
    ~EntityTemplates();
    // False when the block is cut short, a count is negative or above 32767, or an offset
    // is negative; what was read is freed with the object.
    bool LoadFromFile(BufferStream& stream, int skip);
    int GetParamCount(int templateId) const;  // 0 outside the table
    int GetTemplateParamOffset(int templateId, int param);
    int GetTemplateParamBaseType(int templateId, int param);

    int16_t m_count = 0;
    int16_t* m_templateValues = nullptr;  // read and kept, never used
    int16_t* m_paramCounts = nullptr;
    int16_t** m_paramOffsets = nullptr;
    uint16_t** m_paramTypes = nullptr;
};

// The record block: record offsets and the record area. A record is an int16 template id
// followed by its value area. Owns the offsets and the area, not the templates.
class EntityData {
public:
    explicit EntityData(EntityTemplates* templates) : m_templates(templates) {}
    ~EntityData();
    // False when the block is cut short, N is above 32767, S is negative, or a record's
    // template id or one of its parameters lies outside the area or the templates.
    bool LoadFromFile(BufferStream& stream, int skip);
    int GetTemplateId(int entity);  // -1 for an index outside the records
    // Copies 4, 8 or 12 bytes by base type (nothing for other codes); a record or parameter
    // index outside the tables writes a 4-byte 0.
    void GetParamValue(int entity, int param, void* out);

    EntityTemplates* m_templates;
    int16_t m_count = 0;
    uint32_t* m_recordOffsets = nullptr;
    int32_t m_dataSize = 0;
    unsigned char* m_data = nullptr;
};

// A set of record indices with an enabled flag; the flag is one byte of every checkpoint.
class Group {
public:
    explicit Group(int index);  // the index is not kept
    ~Group();
    bool LoadFromFile(BufferStream& stream, int skip);  // false when cut short
    void SetEnabled(bool enabled) { m_enabled = enabled; }
    void SaveState(BufferStream* out);
    void LoadState(BufferStream* in);

    int32_t m_count = 0;
    int32_t* m_members = nullptr;
    bool m_enabled = true;
};

// A level-entity file (archive "clev") or the actor definitions file (archive "cdef"): the
// template block, the record block and the groups, kept in memory as read and answered by
// typed parameter reads (parameter P of record E). Lives from its load to the next level
// load; the groups are handed on to their users, everything else is freed with the file.
// Load reads from the stream's position, checks every count against the bytes left, every
// record offset and template id, every parameter's extent and every group member against
// the records before it keeps anything: a file that fails a check is refused and the
// object stays empty (no templates, records or groups). A parameter read of the wrong size
// or index gives 0; the template id of an index outside the records is -1. Allocates only
// while loading.
class KeldaFile {
public:
    KeldaFile() = default;
    ~KeldaFile();  // frees the templates and records, never the groups (handed on)
    bool Load(BufferStream& stream);
    int GetTemplateCount();
    int GetEntityCount();
    int GetEntityCount(int templateId);  // records of that template
    int GetTemplateId(int entity);
    void GetParamValue(int entity, int param, void* out);
    void GetBoolParamValue(int entity, int param, bool* out);  // false unless a 4-byte value
    void Update() {}

    EntityTemplates* m_templates = nullptr;
    EntityData* m_entityData = nullptr;
    int32_t m_groupCount = 0;
    Group** m_groups = nullptr;

private:
    void Clear(bool freeGroups);
};
