/*
 * Makes test sounds and packs them. Tone, Noise and Concat produce 16-bit samples, WavPcm16 or
 * WavImaAdpcm turns samples into data bytes, and both finish in Wav, which lays out the RIFF
 * chunks. The ADPCM path keeps one state per channel and moves it with the game's own decoder, so
 * encoder and decoder predict alike. SoundsArchive places finished files by index.
 */
#include "tools/datakit/formats/WavWriter.h"

#include <cmath>

#include "game/sound/AdpcmDecoder.h"
#include "game/sound/WavFormat.h"
#include "tools/datakit/formats/ArchiveWriter.h"

namespace datakit {

namespace {

const int kSoundsEntries = 1353;

// The IMA ADPCM code for one sample against the state; the state follows the decoder.
int EncodeSample(int sample, AdpcmState& state) {
    int step = AdpcmDecoder::cAdpcmStepSizeTable[state.GetPrevIndex()];
    int diff = sample - state.GetPrevSample();
    int code = 0;
    if (diff < 0) {
        code = 8;
        diff = -diff;
    }
    // Bits 4, 2 and 1 stand for a step, a half and a quarter, each taken if the remaining
    // difference covers it. With step 16 and difference 21, 4 is taken and leaves 5, 8 is too
    // much, 4 fits: code 5.
    if (diff >= step) {
        code |= 4;
        diff -= step;
    }
    if (diff >= step / 2) {
        code |= 2;
        diff -= step / 2;
    }
    if (diff >= step / 4) {
        code |= 1;
    }
    // The state must follow the decoded value, not the true sample, or the rounding errors would
    // build up unseen during playback.
    AdpcmDecoder::DecodeAdpcm(code, &state);
    return code;
}

}

Bytes Wav(WavFields const& f, Bytes const& data) {
    ByteWriter w;
    uint32_t formatSize = static_cast<uint32_t>(WavFormat::kFormatBodySize + f.formatExtra.size());
    // A negative dataSizeField means the real size. An override reaches only the data chunk's
    // header, as riffSize still counts the real bytes.
    uint32_t dataSize = f.dataSizeField >= 0 ? static_cast<uint32_t>(f.dataSizeField)
                                             : static_cast<uint32_t>(data.size());
    // Counts all that follows the size field itself: 4 for "WAVE", 8 for each chunk header, the
    // bodies, and 12 for a whole fact chunk.
    uint32_t riffSize = 4 + 8 + formatSize + (f.withFact ? 12 : 0) + 8 + static_cast<uint32_t>(data.size());
    w.Text("RIFF").U32(riffSize).Text("WAVE");
    w.Text("fmt ").U32(formatSize).U16(f.formatTag).U16(f.channels).U32(f.sampleRate);
    w.U32(static_cast<uint32_t>(f.sampleRate) * (f.blockAlign > 0 ? f.blockAlign : 1));
    w.U16(f.blockAlign).U16(f.bitsPerSample).Raw(f.formatExtra);
    if (f.withFact) {
        w.Text("fact").U32(4).U32(static_cast<uint32_t>(f.factSamples >= 0 ? f.factSamples : 0));
    }
    w.Text("data").U32(dataSize).Raw(data);
    return w.bytes();
}

Bytes WavPcm16(int sampleRate, int channels, Samples const& samples) {
    WavFields f;
    f.channels = channels;
    f.sampleRate = sampleRate;
    // Two bytes per channel, so 4 for stereo. The format tag and bit depth are left at the
    // WavFields defaults.
    f.blockAlign = 2 * channels;
    ByteWriter data;
    for (int16_t s : samples) {
        data.I16(s);
    }
    return Wav(f, data.bytes());
}

WavFields ImaAdpcmFields(int sampleRate, int channels, int blockAlign, int64_t factSamples) {
    WavFields f;
    f.formatTag = WavFormat::kTagImaAdpcm;
    f.channels = channels;
    f.sampleRate = sampleRate;
    f.blockAlign = blockAlign;
    f.bitsPerSample = 4;
    int perBlock = WavFormat::AdpcmSamplesPerBlock(channels, blockAlign);
    // The extra bytes are their own length, 2, and then the samples per block.
    f.formatExtra = ByteWriter().U16(2).U16(perBlock).bytes();
    f.withFact = true;
    f.factSamples = factSamples;
    return f;
}

Bytes AdpcmBlockHeader(int firstSample, int stepIndex) {
    return ByteWriter().I16(firstSample).U8(stepIndex).U8(0).bytes();
}

Bytes WavImaAdpcm(int sampleRate, int channels, int blockAlign, Samples const& samples) {
    // channels must be 1 or 2, as there are two states and the interleaved branch codes exactly
    // two channels.
    int perBlock = WavFormat::AdpcmSamplesPerBlock(channels, blockAlign);
    size_t frames = samples.size() / channels;
    auto sampleAt = [&](size_t frame, int channel) -> int {
        // Reading past the end gives silence, which pads the last block; the fact chunk still
        // carries the real frame count.
        return frame < frames ? samples[frame * channels + channel] : 0;
    };
    AdpcmState states[2];
    for (AdpcmState& s : states) {
        s.SetPrevSample(0);
        s.SetPrevIndex(0);
    }
    ByteWriter data;
    for (size_t start = 0; start < frames; start += perBlock) {
        for (int c = 0; c < channels; ++c) {
            // A block's first sample is stored whole in its header, which clears any drift, while
            // the step index carries on from the block before. This is why the loops below start
            // at k = 1.
            states[c].SetPrevSample(static_cast<short>(sampleAt(start, c)));
            data.Raw(AdpcmBlockHeader(states[c].GetPrevSample(), states[c].GetPrevIndex()));
        }
        if (channels == 1) {
            for (int k = 1; k < perBlock; k += 2) {
                int low = EncodeSample(sampleAt(start + k, 0), states[0]);
                int high = EncodeSample(sampleAt(start + k + 1, 0), states[0]);
                // The earlier sample goes in the low nibble: codes 5 and 12 make 0xC5.
                data.U8(low | (high << 4));
            }
        } else {
            // Stereo data alternates 4 bytes, or 8 samples, per channel, so perBlock - 1 has to be
            // a multiple of 8 for the groups to fit.
            for (int k = 1; k < perBlock; k += 8) {
                for (int c = 0; c < 2; ++c) {
                    for (int j = 0; j < 8; j += 2) {
                        int low = EncodeSample(sampleAt(start + k + j, c), states[c]);
                        int high = EncodeSample(sampleAt(start + k + j + 1, c), states[c]);
                        data.U8(low | (high << 4));
                    }
                }
            }
        }
    }
    return Wav(ImaAdpcmFields(sampleRate, channels, blockAlign, static_cast<int64_t>(frames)), data.bytes());
}

Samples Tone(double hz, int ms, int rate, double amplitude) {
    int count = rate * ms / 1000;
    // At 22050 Hz this is 110 samples. Below 200 Hz it is 0, and then neither fade test holds, so
    // nothing is divided by zero.
    int fade = rate / 200;  // 5 ms
    Samples out(count);
    for (int i = 0; i < count; ++i) {
        double envelope = 1.0;
        // The fades bring the first and last samples to 0, so joined parts meet without a jump. In
        // a very short sound where both apply, the closing fade wins.
        if (i < fade) envelope = static_cast<double>(i) / fade;
        if (count - 1 - i < fade) envelope = static_cast<double>(count - 1 - i) / fade;
        double v = amplitude * envelope * std::sin(2.0 * M_PI * hz * i / rate);
        out[i] = static_cast<int16_t>(std::lround(v * 32767.0));
    }
    return out;
}

Samples Noise(int ms, int rate, double amplitude, uint32_t seed) {
    int count = rate * ms / 1000;
    int fade = rate / 200;
    Samples out(count);
    // The shifts and XORs below would stay at 0 for ever from a 0 start. One seed gives the same
    // samples each time.
    uint32_t x = seed ? seed : 1;
    for (int i = 0; i < count; ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        double envelope = 1.0;
        if (i < fade) envelope = static_cast<double>(i) / fade;
        if (count - 1 - i < fade) envelope = static_cast<double>(count - 1 - i) / fade;
        // Maps the low 16 bits to -1.0 up to just under 1.0: 0 gives -1.0 and 0x8000 gives 0.
        double r = static_cast<double>(x & 0xFFFF) / 32768.0 - 1.0;
        out[i] = static_cast<int16_t>(std::lround(amplitude * envelope * r * 32767.0));
    }
    return out;
}

Samples Concat(std::vector<Samples> const& parts) {
    Samples out;
    for (Samples const& p : parts) {
        out.insert(out.end(), p.begin(), p.end());
    }
    return out;
}

Bytes SoundsArchive(std::map<int, Bytes> const& entries) {
    // The archive has the same number of entries whatever is passed, so an id stays equal to its
    // position. Ids not given become empty entries, and ids out of range are dropped.
    std::vector<Bytes> all(kSoundsEntries);
    for (auto const& e : entries) {
        if (e.first >= 0 && e.first < kSoundsEntries) {
            all[e.first] = e.second;
        }
    }
    return Archive(all);
}

}
