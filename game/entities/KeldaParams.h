#pragma once

#include <cstdint>
#include <cstring>

#include "engine/C3DVector.h"
#include "game/entities/KeldaFile.h"
#include "game/entities/KeldaFormat.h"

// Typed reads of one parameter of a level record. A parameter whose stored size differs
// from the size asked for, a missing file, record or parameter all read as 0 (a zero
// vector), so a record of the wrong shape never writes past the value read into.
namespace KeldaParams {

// Copies parameter `param` of record `entity` into `out` when it holds exactly `size`
// bytes; otherwise `out` is zeroed.
inline void Read(KeldaFile* file, int entity, int param, void* out, int size) {
    memset(out, 0, size);
    if (file == nullptr || file->m_templates == nullptr) return;
    int templateId = file->GetTemplateId(entity);
    if (templateId < 0) return;
    if (KeldaFormat::ParamSize(file->m_templates->GetTemplateParamBaseType(templateId, param)) != size) return;
    unsigned char buffer[12] = {};
    file->GetParamValue(entity, param, buffer);
    memcpy(out, buffer, size);
}

inline int32_t Int(KeldaFile* file, int entity, int param) {
    int32_t value;
    Read(file, entity, param, &value, 4);
    return value;
}

inline float Float(KeldaFile* file, int entity, int param) {
    float value;
    Read(file, entity, param, &value, 4);
    return value;
}

inline bool Bool(KeldaFile* file, int entity, int param) { return Int(file, entity, param) != 0; }

inline C3DVector Vector(KeldaFile* file, int entity, int param) {
    float xyz[3];
    Read(file, entity, param, xyz, 12);
    return C3DVector(xyz[0], xyz[1], xyz[2]);
}

}  // namespace KeldaParams
