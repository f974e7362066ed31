#pragma once
#include <cstdint>

// Layout of the RIFF WAV files the WAV decoders read, little-endian:
//
//   OFFSET  SIZE  FIELD
//   0       4     chunk id "RIFF"              } RiffHeader (12 bytes)
//   4       4     chunk size                   }
//   8       4     form type "WAVE"             }
//   12      4     chunk id "fmt "              } FormatHeader (24 bytes)
//   16      4     format chunk size F (>= 16)  }
//   20      2     format tag: 1 PCM, 17 IMA ADPCM
//   22      2     channels (1 or 2)
//   24      4     sample rate
//   28      4     byte rate
//   32      2     block align
//   34      2     bits per sample
//   36      F-16  extra format bytes (IMA ADPCM only; a PCM format chunk is exactly 16)
//   PCM:       36: data chunk id "data", 40: data size, 44: samples
//   IMA ADPCM: 20 + F: fact chunk id, size (4), sample count; then "data", size; the
//              blocks start at 40 + F.
//
// An IMA ADPCM block of `block align` bytes holds per channel a 4-byte header {first
// sample s16, step index u8 (0..88), reserved u8}, then 4-bit codes: mono, two per byte,
// low nibble first; stereo, groups of 8 bytes (4 of left codes, 4 of right codes).
// Samples per block: mono (align - 4) * 2 + 1, stereo (align - 8) + 1 per channel.
// Shared by the decoders (game/sound) and the data kit's WAV writer.
namespace WavFormat {
const int kRiffHeaderSize = 12;
const int kFormatHeaderSize = 24;
const int kFormatBodySize = 16;
const int kPcmDataOffset = 44;
const int kFactChunkSize = 12;
const int kDataHeaderSize = 8;
const int kTagPcm = 1;
const int kTagImaAdpcm = 17;
const int kAdpcmMaxStepIndex = 88;
const int kAdpcmReadBufferSize = 4096;  // the largest block align the decoder takes

inline uint16_t GetU16(uint8_t const* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

inline uint32_t GetU32(uint8_t const* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

inline int AdpcmSamplesPerBlock(int channels, int blockAlign) {
    return channels == 1 ? (blockAlign - 4) * 2 + 1 : (blockAlign - 8) + 1;
}
}
