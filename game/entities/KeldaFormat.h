#pragma once
#include <cstdint>

// Layout of a level-entity file (archive "clev") and of the actor definitions file
// (archive "cdef"), little-endian, blocks back to back with no padding:
//
//   SIZE                 FIELD
//   2                    T, unsigned, used as a signed count: at most 32767 templates
//   2 * T                one int16 per template (kept, never read)
//   2 * T                P[t], int16: the parameter count of template t
//   2 * sum(P)           per template in order: int16 byte offset of each parameter inside
//                        a record's value area
//   2 * sum(P)           per template in order: uint16 base type code of each parameter
//   2                    N, unsigned, used as a signed count: at most 32767 records
//   4 * N                uint32 offset of each record inside the record area
//   4                    S, int32: size of the record area
//   S                    record area: a record is an int16 template id, then its value area
//   2                    G, the group count
//   G * (2 + 2 * K)      per group: uint16 K, then K uint16 record indices
//
// Parameter p of a record at offset o lies at o + 2 + offset[t][p]; its size follows from
// its base type code (ParamSize). Values need not be aligned. Shared by the game's reader
// (game/entities/KeldaFile) and the data kit's writer.
namespace KeldaFormat {

const int kMaxCount = 32767;     // templates and records
const int kTemplateIdSize = 2;   // the int16 at the start of every record

// Bytes a parameter of this base type code takes: 4, 8 or 12 (a vector x, y, z); 0 for a
// code that copies nothing.
inline int ParamSize(int baseType) {
    switch (baseType) {
    case 1: case 2: case 4: case 32: case 64: case 512: case 2048: return 4;
    case 8: case 128: return 8;
    case 16: case 1024: return 12;
    default: return 0;
    }
}

}  // namespace KeldaFormat
