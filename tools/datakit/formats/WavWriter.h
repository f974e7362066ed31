#pragma once
#include <cstdint>
#include <map>
#include <vector>

#include "tools/datakit/DataKit.h"

// Writers of RIFF WAV files (game/sound/WavFormat.h): PCM and IMA ADPCM, the raw header
// fields for malformed fixtures, synthesised signals of our own, and the "sounds" archive
// (entry index = sound id).
namespace datakit {

typedef std::vector<int16_t> Samples;  // interleaved for stereo

// The header fields of a WAV file as written; the defaults make a valid 16-bit PCM mono
// file at 22050 Hz. Sizes left at -1 are computed from the data.
struct WavFields {
    int formatTag = 1;
    int channels = 1;
    int sampleRate = 22050;
    int blockAlign = 2;
    int bitsPerSample = 16;
    Bytes formatExtra;          // bytes after the 16-byte format body (IMA ADPCM: cbSize...)
    bool withFact = false;      // a fact chunk before the data chunk
    int64_t factSamples = -1;   // -1: none given (0 written)
    int64_t dataSizeField = -1; // -1: the real data size
};

// A WAV file from fields and data bytes.
Bytes Wav(WavFields const& fields, Bytes const& data);

// 16-bit PCM.
Bytes WavPcm16(int sampleRate, int channels, Samples const& samples);

// IMA ADPCM, encoded from 16-bit samples (frames = samples / channels); the last block is
// padded with silence and the fact chunk holds the real frame count.
Bytes WavImaAdpcm(int sampleRate, int channels, int blockAlign, Samples const& samples);

// The fields of an IMA ADPCM file (format chunk with its 2-byte extra and fact chunk), for
// files whose blocks a test writes by hand.
WavFields ImaAdpcmFields(int sampleRate, int channels, int blockAlign, int64_t factSamples);

// One IMA ADPCM block header: first sample, step index, reserved byte 0.
Bytes AdpcmBlockHeader(int firstSample, int stepIndex);

// Signals at the given rate: a sine tone and a noise burst (fixed seed), both with a
// short fade in and out so they start and end at silence.
Samples Tone(double hz, int ms, int rate, double amplitude);
Samples Noise(int ms, int rate, double amplitude, uint32_t seed);
Samples Concat(std::vector<Samples> const& parts);

// The "sounds" archive: entries 0 to 1352, the given ones filled, the others empty.
Bytes SoundsArchive(std::map<int, Bytes> const& entries);

}
