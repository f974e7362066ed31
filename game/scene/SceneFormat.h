#pragma once

// Scene file of a level: the entry of archive "l" whose id is the level id, as the scene
// manager reads it and the data kit writes it. Little-endian, no alignment.
//
//   u8  P                             terrain patches
//   5 x u16, 2 x s16                  header words the game ignores
//   P patch records                   game/scene/PatchFormat.h
//   s16 N                             scene objects
//   N x object record (44 bytes):
//     s16 model id                    > 0: resource id in "obj"; <= 0: its negation is the model index
//     s16 packed flags                -1: none
//     3 x f32 position
//     3 x f32 quaternion x, y, z      negated by the reader
//     f32 quaternion w
//     3 x f32 scale
//
// Packed flags: bits 0-3 render layer (15 none), bits 4-7 animation play flags, bit 9 fog off
// (layer 15 becomes 5), bits 12-15 constant alpha ((flags & 0xF000) >> 8) / 255.
namespace sceneformat {

enum {
    kHeaderSize = 15,
    kObjectRecordSize = 44,
    kNoFlags = -1,
    kLayerMask = 0x000F,
    kNoLayer = 15,
    kPlayFlagsShift = 4,
    kPlayFlagsMask = 0x00F0,
    kFogOffBit = 0x0200,
    kAlphaMask = 0xF000,
    kFogOffLayer = 5,  // layer of a fog-off object that names none
};

}  // namespace sceneformat
