// The level-entity file reader on arbitrary bytes: a file is either refused and left empty,
// or every read of every parameter of every record stays inside the record area and
// copies no more than its base type says, and every group member names a record.
#include <cstdint>
#include <cstring>

#include "game/entities/KeldaFile.h"
#include "game/entities/KeldaFormat.h"
#include "platform/BufferStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1 << 20) return 0;
    unsigned char* copy = new unsigned char[size > 0 ? size : 1];
    if (size) memcpy(copy, data, size);
    BufferStream s(1, static_cast<int>(size), copy, true);
    KeldaFile file;
    if (!file.Load(s)) {
        if (file.GetTemplateCount() != 0 || file.GetEntityCount() != 0 || file.m_groups != nullptr) __builtin_trap();
        return 0;
    }
    int records = file.GetEntityCount();
    for (int e = -1; e <= records; ++e) {
        int t = file.GetTemplateId(e);
        if ((e < 0 || e == records) != (t == -1)) __builtin_trap();
        int params = file.m_templates->GetParamCount(t);
        for (int p = -1; p <= params; ++p) {
            unsigned char out[16];
            memset(out, 0xA5, sizeof out);
            file.GetParamValue(e, p, out);
            int copied = KeldaFormat::ParamSize(file.m_templates->GetTemplateParamBaseType(t, p));
            if (t < 0 || p < 0 || p == params) copied = 4;
            for (int b = copied; b < 16; ++b) {
                if (out[b] != 0xA5) __builtin_trap();
            }
            bool flag = true;
            file.GetBoolParamValue(e, p, &flag);
        }
    }
    file.GetEntityCount(0);
    for (int g = 0; g < file.m_groupCount; ++g) {
        for (int k = 0; k < file.m_groups[g]->m_count; ++k) {
            if (file.m_groups[g]->m_members[k] < 0 || file.m_groups[g]->m_members[k] >= records) __builtin_trap();
        }
        delete file.m_groups[g];
    }
    delete[] file.m_groups;
    return 0;
}
