#pragma once

// Terrain patch record of the scene file, one per patch after the scene header, as the
// terrain reads it and the data kit writes it. Little-endian, no alignment.
//
//   [skip bytes]                      as many as the reader is asked to skip
//   s16 V                             collision vertices
//   s16 F                             collision faces
//   V x 3 x s32                       vertex x, y, z
//   F x 3 x s16                       face vertex indices (< V)
//   F x u8                            face flags (bit 7: ground face)
//   F x 3 x f32                       face normal x, y, z
//   s16 R                             drawn vertices
//   s16                               unused
//   R x 3 x f32                       drawn vertex x, y, z
//   s16 G                             material groups (>= 0)
//   G x group:
//     s16 texture id                  1: never drawn
//     s16 T                           triangles
//     T x triangle (36 bytes):
//       3 x s16                       drawn vertex indices (< R)
//       3 x 2 x f32                   u, v of each vertex in index order
//       3 x s32                       colour 0xBBGGRR of each vertex; 0 is white
namespace patchformat {

enum {
    kVertexSize = 12,
    kFaceSize = 6,
    kNormalSize = 12,
    kDrawPositionSize = 12,
    kGroupHeaderSize = 4,
    kTriangleSize = 36,
    kHiddenTextureId = 1,  // a group that only takes part in the face brightness
    kMaxGridCells = 65536, // a patch whose 128-unit grid is larger is refused
};

}  // namespace patchformat
