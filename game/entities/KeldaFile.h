#pragma once

#include <cstdint>

class BufferStream;

// The template block of a level-entity file: per template its parameter count, and per
// parameter its byte offset inside a record's value area and its base type code. Owns its
// tables; lives as long as its file.
class EntityTemplates {
public:
    EntityTemplates() = default;
    ~EntityTemplates();
    bool LoadFromFile(BufferStream& stream, int skip);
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
    bool LoadFromFile(BufferStream& stream, int skip);
    int GetTemplateId(int entity);
    void GetParamValue(int entity, int param, void* out);  // 4, 8 or 12 bytes by base type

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
    bool LoadFromFile(BufferStream& stream, int skip);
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
class KeldaFile {
public:
    KeldaFile() = default;
    ~KeldaFile();
    bool Load(BufferStream& stream);
    int GetTemplateCount();
    int GetEntityCount();
    int GetEntityCount(int templateId);  // records of that template
    int GetTemplateId(int entity);
    void GetParamValue(int entity, int param, void* out);
    void GetBoolParamValue(int entity, int param, bool* out);
    void Update() {}

    EntityTemplates* m_templates = nullptr;
    EntityData* m_entityData = nullptr;
    int32_t m_groupCount = 0;
    Group** m_groups = nullptr;
};
