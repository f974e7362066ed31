#pragma once
#include <cstdint>
#include <cstring>

// Layout of a C3D block: one archive entry holding a geometry, a model animation or a
// camera animation, little-endian, read in place. Shared by the engine's readers and the
// data kit's writers.
//
//   OFFSET  SIZE  FIELD
//   0       4     not interpreted
//   4       4     total size of the block
//   8       4     type: 0 geometry, 1 model animation, 5 camera animation
//   12      4     version (<= 0x10000: old format, animation flags cleared on load)
//   16      24    resource header: u32 id, u32 size of header + chunks, u32, i32 duration
//                 (ms), i32 sample rate (frames per second), u32 flags
//   40      ...   chunks: u32 id, u32 size (header included), usually u32 count
//
// Geometry chunks, in order: [45 bounding sphere, 24 bytes] [49 materials] pivot list,
// mesh list. Mesh records: 32-byte head (u32, u32 size, u32 texture-coordinate sets,
// u32 pivot index, 8, u32 skinned, 4), [45], then the sub-chunks below. Primitive lists
// (13) hold id-14 records: 24-byte head, then index lists 42 or 60.
//
// Animation chunks: 37 animated pivots (id-28 records: flags at 8, pivot id at 16, then
// 36 position / 35 rotation / 34 scale, each a list of id-27 tracks from offset 12),
// 33 animated meshes (id-29 records), 58 material animations (id-59 records), 46 ignored.
// Camera chunks: 40 (up to seven id-27 tracks: position x y z, rotation x y z w) and a
// top-level 27 (field of view). Track record 27: u32 id, u32 size, u32 key count, 12
// bytes, keys from 24.
//
// Values are read and written with the accessors below (memcpy), never through a cast of
// the block's bytes: offsets inside a block carry no alignment promise.
namespace C3DFormat {
enum {
    kTypeGeometry = 0,
    kTypeAnimation = 1,
    kTypeCamera = 5,

    kFileHeaderSize = 16,
    kResHeaderOffset = 16,
    kResHeaderSize = 24,
    kChunksOffset = 40,
    kChunkHeaderSize = 12,

    // Resource header fields, from the header's start.
    kResHdrSize = 4,
    kResHdrDuration = 12,
    kResHdrSampleRate = 16,
    kResHdrFlags = 20,

    kVersionNewFlags = 0x10001,
    kAniFlagSampled = 0x1000000,
    kAniFlagVertexMask = 0x07,

    kChunkVertices = 6,
    kChunkColors = 11,
    kChunkTexCoords = 12,
    kChunkElements = 13,
    kChunkPrimitive = 14,
    kChunkMorph = 22,
    kChunkBlend = 25,
    kChunkSkin = 26,
    kChunkTrack = 27,
    kChunkAniPivot = 28,
    kChunkAniMesh = 29,
    kChunkAniMeshes = 33,
    kChunkScaleTracks = 34,
    kChunkRotTracks = 35,
    kChunkPosTracks = 36,
    kChunkAniPivots = 37,
    kChunkCameraTracks = 40,
    kChunkIndices32 = 42,
    kChunkVertexAni = 44,
    kChunkBSphere = 45,
    kChunkAniBSphere = 46,
    kChunkMaterials = 49,
    kChunkParam = 51,
    kChunkTrackMap = 54,
    kChunkTexAni = 55,
    kChunkColorAni = 56,
    kChunkAlphaAni = 57,
    kChunkMaterialAnis = 58,
    kChunkMaterialAni = 59,
    kChunkIndices16 = 60,

    kBSphereSize = 24,
    kPivotHeadSize = 20,
    kMeshHeadSize = 32,
    kPrimitiveHeadSize = 24,
    kMaterialHeadSize = 25,  // 24 fixed bytes and the name-length byte
    kParamHeadSize = 24,
    kTrackHeadSize = 24,

    kMaxPivots = 1024,

    // Pivot flags.
    kPivotPosition = 1,
    kPivotRotation = 2,
    kPivotScale = 4,
    kPivotMatrix = 8,
    kPivotBone = 0x10,

    // Key sizes of the track kinds.
    kKeyNormalSize = 24,
    kKeySampleSize = 4,
    kKeyTexSize = 12,
    kKeyColorSize = 8,
    kKeyAlphaSize = 8,
};

inline uint32_t RdU32(void const* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
inline int32_t RdI32(void const* p) {
    int32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
inline float RdF32(void const* p) {
    float v;
    std::memcpy(&v, p, 4);
    return v;
}
inline uint16_t RdU16(void const* p) {
    uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}
inline void WrU32(void* p, uint32_t v) { std::memcpy(p, &v, 4); }
inline void WrI32(void* p, int32_t v) { std::memcpy(p, &v, 4); }
inline void WrF32(void* p, float v) { std::memcpy(p, &v, 4); }
inline void WrU16(void* p, uint16_t v) { std::memcpy(p, &v, 2); }

// Truncation toward zero of a float that may come from file data: not-a-number gives 0,
// values beyond +-1e9 are clamped (a plain cast would be undefined).
inline int TruncInt(float f) {
    if (!(f == f)) return 0;
    if (f >= 1.0e9f) return 1000000000;
    if (f <= -1.0e9f) return -1000000000;
    return static_cast<int>(f);
}

// True when [offset, offset + length) lies inside [0, size); overflow-safe.
inline bool Fits(int64_t offset, int64_t length, int64_t size) {
    return offset >= 0 && length >= 0 && offset <= size && length <= size - offset;
}
}
