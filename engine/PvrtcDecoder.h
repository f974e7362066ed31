#pragma once

#include <cstdint>

// Software decoder of PVRTC 2 and 4 bits-per-pixel texture data into RGBA 8888, for GL
// implementations without the compressed formats. Stateless; allocates nothing.
//
// Data layout: 64-bit blocks (4 x 4 pixels at 4 bpp, 8 x 4 at 2 bpp) in Morton order of
// the block coordinates; each block is a little-endian 32-bit modulation word followed by
// a 32-bit colour word (two endpoint colours A and B and the modulation-mode bit). The
// endpoint colours are spread bilinearly over the neighbouring blocks, then each pixel
// takes a weighted mix of A and B given by its modulation value.
namespace Pvrtc {

// Bytes of one level of a w x h texture (the padded minimum size included).
uint32_t LevelSize(int width, int height, int bpp);

// Decodes one level. data must hold LevelSize(width, height, bpp) bytes; out receives
// width * height RGBA pixels. False (out untouched) for a bpp other than 2 or 4, a size
// outside 1..4096, or too little data.
bool Decode(uint8_t const* data, uint32_t dataSize, int width, int height, int bpp, uint8_t* out);

}
