// The WAV reader: PCM reads with short reads and loop rewinds, IMA ADPCM block sizes and
// decoding (checked against SDL's own WAV loader), the nibble expansion, the unknown-tag
// message, and malformed headers that must be refused without reading out of bounds.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <SDL.h>

#include "game/sound/AdpcmDecoder.h"
#include "game/sound/CSoundDecoderMSWAV.h"
#include "game/sound/CSoundFile.h"
#include "platform/BufferStream.h"
#include "tests/support/TempDir.h"
#include "tools/datakit/formats/ArchiveWriter.h"
#include "tools/datakit/formats/WavWriter.h"
#include "tests/support/LogCapture.h"

namespace {

using datakit::Bytes;
using datakit::Samples;

// A decoder over a copy of the bytes in memory.
struct MemoryWav {
    // The stream is given the exact byte count of the input, one less than the allocation. The
    // destructor deletes only the decoder; the block, the stream and the CSoundFile are handed on
    // at construction, so a test must not free `block` itself.
    explicit MemoryWav(Bytes const& bytes) : copy(bytes) {
        block = new unsigned char[copy.size() + 1];
        std::copy(copy.begin(), copy.end(), block);
        decoder = new CSoundDecoderMSWAV(new CSoundFile(new BufferStream(1, static_cast<int>(copy.size()), block, true)));
    }
    ~MemoryWav() { delete decoder; }
    Bytes copy;
    unsigned char* block;
    CSoundDecoderMSWAV* decoder;
};

// Each value names its own position: with step 3, frame 7 reads 21, so one compare shows where a
// read began. Keep (count - 1) * step within 16 bits, or the cast changes the values.
Samples Ramp(int count, int step) {
    Samples s(count);
    for (int i = 0; i < count; ++i) s[i] = static_cast<int16_t>(i * step);
    return s;
}

TEST(WavDecoder, PcmShortReadAndLoopRewind) {
    MemoryWav wav(datakit::WavPcm16(22050, 1, Ramp(10, 3)));
    ISoundDecoder& d = *wav.decoder;
    EXPECT_EQ(22050, d.GetSamplingRate());
    EXPECT_EQ(1, d.GetChannel());
    EXPECT_EQ(10, d.GetTotalSamples());
    EXPECT_EQ(20, d.GetPCMSize());
    EXPECT_EQ(16, d.GetBitsNo());

    short out[8] = {};
    // Takes frames 0 to 7, so the last one is 7 * 3 = 21 and frames 8 and 9 are left for the next
    // call.
    EXPECT_EQ(8, d.Decode(out, 8, false));
    EXPECT_EQ(21, out[7]);
    EXPECT_EQ(2, d.Decode(out, 8, true));  // the remainder, then a rewind
    EXPECT_EQ(24, out[0]);
    EXPECT_EQ(27, out[1]);
    // Starts at frame 0 again only because the call before it passed the loop flag when it reached
    // the end. That call returned 2 and did not fill the rest of its request from the start.
    EXPECT_EQ(8, d.Decode(out, 8, false));
    EXPECT_EQ(0, out[0]);
    EXPECT_EQ(3, out[1]);
    EXPECT_EQ(2, d.Decode(out, 8, false));
    EXPECT_EQ(0, d.Decode(out, 8, false));  // without loop it stays at the end
}

TEST(WavDecoder, PcmStereoDeliversInterleavedFrames) {
    MemoryWav wav(datakit::WavPcm16(11025, 2, {1, -1, 2, -2, 3, -3}));
    // Counts are in frames, not in shorts: asking for 3 fills all six values, and out[5] is the
    // right half of the last frame.
    short out[6] = {};
    EXPECT_EQ(3, wav.decoder->GetTotalSamples());
    EXPECT_EQ(3, wav.decoder->Decode(out, 3, false));
    EXPECT_EQ(-3, out[5]);
}

TEST(WavDecoder, AdpcmSamplesPerBlock) {
    struct Case {
        int channels, blockAlign, perBlock;
    };
    // A block has a 4-byte header per channel, which itself yields one frame, and then two codes
    // per byte. Mono 256 gives (256 - 4) * 2 + 1 = 505; stereo 16 gives (16 - 8) * 2 / 2 + 1 = 9.
    Case const cases[] = {{1, 256, 505}, {2, 512, 505}, {1, 1024, 2041}, {2, 16, 9}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.blockAlign);
        // Exactly three full blocks, so the frames written and the frames the blocks can hold are
        // the same number and both counters must agree.
        Samples samples(static_cast<size_t>(c.perBlock) * 3 * c.channels, 0);
        MemoryWav wav(datakit::WavImaAdpcm(22050, c.channels, c.blockAlign, samples));
        ISoundDecoder& d = *wav.decoder;
        EXPECT_EQ(3 * c.perBlock, d.GetTotalSamples());
        EXPECT_EQ(3 * c.perBlock, d.GetNbEffectiveSamples());
        // The expected size is four bytes per frame for mono and stereo alike: 3 * 505 * 4 = 6060
        // in the first case.
        EXPECT_EQ(3 * c.perBlock * 4, d.GetPCMSize());
        // Room for two blocks and one marker value. The request below is one frame short of three
        // blocks (1514 for the first case), so a decoder that began the third block would
        // overwrite the 77.
        std::vector<short> out(static_cast<size_t>(c.perBlock) * 2 * c.channels + 1, 77);
        EXPECT_EQ(2 * c.perBlock, d.Decode(out.data(), 2 * c.perBlock + c.perBlock - 1, false));  // whole blocks only
        EXPECT_EQ(77, out.back());
    }
    MemoryWav wav(datakit::WavImaAdpcm(22050, 1, 256, Samples(505, 0)));
    // A request is rounded up to whole blocks: 1000 becomes 2 * 505 = 1010, while an exact
    // multiple stays as it is.
    EXPECT_EQ(1010, wav.decoder->GetNumSamplesPerDecode(1000));
    EXPECT_EQ(505, wav.decoder->GetNumSamplesPerDecode(505));
}

// Our decoder against SDL's WAV loader on the same IMA ADPCM file, mono and stereo.
TEST(WavDecoder, AdpcmDecodesAsSdlDoesAndCloseToTheSource) {
    struct Case {
        int channels, blockAlign;
    };
    for (Case c : {Case{1, 256}, Case{2, 512}}) {
        SCOPED_TRACE(c.channels);
        Samples mono = datakit::Concat({datakit::Tone(440, 60, 22050, 0.5), datakit::Noise(30, 22050, 0.3, 7)});
        Samples source;
        for (int16_t s : mono) {
            // The right channel is the left one inverted at half height, so swapped or mixed
            // channels cannot pass the comparison in the stereo case.
            for (int ch = 0; ch < c.channels; ++ch) source.push_back(static_cast<int16_t>(ch ? -s / 2 : s));
        }
        Bytes file = datakit::WavImaAdpcm(22050, c.channels, c.blockAlign, source);

        MemoryWav wav(file);
        int perBlock = c.channels == 1 ? 505 : 505;
        int total = wav.decoder->GetTotalSamples();
        std::vector<short> ours(static_cast<size_t>(total) * c.channels);
        ASSERT_EQ(total, wav.decoder->Decode(ours.data(), total, false));

        SDL_AudioSpec audioFormat;
        Uint8* buffer = nullptr;
        Uint32 length = 0;
        // The 1 makes SDL close the RWops itself, on failure too; the sample buffer remains the
        // caller's and goes back through SDL_FreeWAV.
        ASSERT_NE(nullptr, SDL_LoadWAV_RW(SDL_RWFromConstMem(file.data(), static_cast<int>(file.size())), 1, &audioFormat,
                                          &buffer, &length))
            << SDL_GetError();
        size_t sdlSamples = length / 2;
        // Keeps the loop below inside SDL's buffer. Only as many samples as the source has are
        // compared, since the last block may decode to more than was put in.
        ASSERT_LE(mono.size() * c.channels, sdlSamples);
        double error = 0;
        for (size_t i = 0; i < mono.size() * c.channels; ++i) {
            int16_t theirs = static_cast<int16_t>(buffer[2 * i] | (buffer[2 * i + 1] << 8));
            // The two decoders must agree bit for bit. The source is only held to a mean error,
            // because IMA ADPCM is lossy.
            ASSERT_EQ(theirs, ours[i]) << "sample " << i;
            error += std::abs(ours[i] - source[i]);
        }
        EXPECT_LT(error / (mono.size() * c.channels), 600.0);  // amplitude up to 16000
        SDL_FreeWAV(buffer);
        EXPECT_EQ(0, total % perBlock);
    }
}

TEST(WavDecoder, AdpcmLoopRewindsAndReportsTheValidFrames) {
    // Two blocks holding 600 real frames. All data consumed with loop: rewound, and the
    // result is the fact count modulo the frames asked for.
    std::vector<short> out(1010);
    MemoryWav again(datakit::WavImaAdpcm(22050, 1, 256, Ramp(600, 10)));
    EXPECT_EQ(600, again.decoder->Decode(out.data(), 1010, true));
    EXPECT_EQ(0, out[0]);
    // One block is asked for and the first one must come: the ramp starts at 0 there, whereas the
    // second block starts at frame 505, near 5050.
    EXPECT_EQ(505, again.decoder->Decode(out.data(), 505, false));
    EXPECT_EQ(0, out[0]);  // from the first block again
}

TEST(WavDecoder, NibbleExpansion) {
    struct Case {
        int prev, index, code, sample, nextIndex;
    };
    // The 8 in a code is its sign, so codes 7 and 15 move the sample by the same 34 in opposite
    // directions, to 1034 and 966. Both raise the index by 8, while codes with a magnitude below 4
    // lower it by 1. In the last row the step is 32767, and 32767 / 8 = 4095.
    Case const cases[] = {
        {1000, 0, 8, 1000, 0},        // step 7: 7 / 8 is 0; index -1 clamps at 0
        {1000, 5, 8, 999, 4},         // step 12: lowered by 1, index -1
        {1000, 10, 7, 1034, 18},      // step 19: 2 + 19 + 9 + 4
        {1000, 10, 15, 966, 18},
        {32760, 88, 7, 32767, 88},    // clamped high
        {-32760, 88, 15, -32768, 88}, // clamped low
        {0, 200, 0, 4095, 87},        // an index beyond the table is read as 88
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.code);
        // A new state for each case: decoding writes the sample and the index back into it, so a
        // shared one would carry a result into the next row.
        AdpcmState state;
        state.SetPrevSample(static_cast<short>(c.prev));
        state.SetPrevIndex(static_cast<unsigned char>(c.index));
        EXPECT_EQ(c.sample, AdpcmDecoder::DecodeAdpcm(c.code, &state));
        EXPECT_EQ(c.sample, state.GetPrevSample());
        EXPECT_EQ(c.nextIndex, state.GetPrevIndex());
    }
}

TEST(WavDecoder, HandWrittenBlocksDecodeLowNibbleFirstAndStereoByGroups) {
    // Mono, block align 6: header, then codes 0x41 and 0x00 -> 5 samples.
    Bytes mono = datakit::AdpcmBlockHeader(100, 0);
    mono.push_back(0x41);  // code 1 then code 4
    mono.push_back(0x00);
    MemoryWav m(datakit::Wav(datakit::ImaAdpcmFields(8000, 1, 6, 5), mono));
    short out[5] = {};
    ASSERT_EQ(5, m.decoder->Decode(out, 5, false));
    // The first frame is the header's sample as it stands; no code is spent on it.
    EXPECT_EQ(100, out[0]);
    EXPECT_EQ(100 + 0 + 1, out[1]);        // code 1, step 7: 7/8 + 7/4
    EXPECT_EQ(101 + 0 + 7, out[2]);        // code 4, step 7 (index 0 - 1 clamped): 7/8 + 7
    // Stereo, block align 16: left header 10, right header -10, then 4 bytes of left codes
    // and 4 of right codes: 9 frames.
    Bytes stereo = datakit::AdpcmBlockHeader(10, 0);
    Bytes right = datakit::AdpcmBlockHeader(-10, 0);
    stereo.insert(stereo.end(), right.begin(), right.end());
    // Code 4 adds a full step and 0xC is the same code with the sign set. Four bytes are eight
    // codes per channel, which with the header frame makes 9.
    for (int i = 0; i < 4; ++i) stereo.push_back(0x44);  // left rises
    for (int i = 0; i < 4; ++i) stereo.push_back(0xCC);  // right falls
    MemoryWav s(datakit::Wav(datakit::ImaAdpcmFields(8000, 2, 16, 9), stereo));
    short frames[18] = {};
    ASSERT_EQ(9, s.decoder->Decode(frames, 9, false));
    EXPECT_EQ(10, frames[0]);
    EXPECT_EQ(-10, frames[1]);
    // Neighbouring frames of one channel are two shorts apart. If the groups of four bytes were
    // given to the wrong channel, the directions would turn round or mix.
    for (int f = 1; f < 9; ++f) {
        EXPECT_GT(frames[2 * f], frames[2 * f - 2]) << f;
        EXPECT_LT(frames[2 * f + 1], frames[2 * f - 1]) << f;
    }
}

TEST(WavDecoder, UnknownFormatTagPrintsItsMessageAndDecodesNothing) {
    datakit::WavFields fields;
    fields.formatTag = 2;
    // The capture has to exist before the decoder does, since the message is printed during
    // construction.
    LogCapture log(LogCapture::kStdout);
    MemoryWav wav(datakit::Wav(fields, Bytes(64, 1)));
    std::string printed = log.Text();
    EXPECT_EQ("CSoundDecoderMSWAV::CSoundDecoderMSWAV: asked to decompess unknown format: 2\n", printed);
    short out[16] = {};
    EXPECT_FALSE(wav.decoder->HasDecoder());
    // Loop is passed on purpose: with nothing to rewind to, the call must still return 0 instead
    // of trying again.
    EXPECT_EQ(0, wav.decoder->Decode(out, 16, true));
    EXPECT_EQ(0, wav.decoder->GetTotalSamples());
    EXPECT_EQ(0, wav.decoder->GetNumSamplesPerDecode(100));
}

TEST(WavDecoder, MalformedHeadersAreRefused) {
    // The fields go into the header unchecked and 64 data bytes follow, so a refusal comes from
    // the header values and not from a lack of data.
    auto pcm = [](int channels, int align, int bits) {
        datakit::WavFields f;
        f.channels = channels;
        f.blockAlign = align;
        f.bitsPerSample = bits;
        return datakit::Wav(f, Bytes(64, 9));
    };
    auto adpcm = [](int channels, int align) {
        return datakit::Wav(datakit::ImaAdpcmFields(22050, channels, align, 100), Bytes(64, 9));
    };
    struct Case {
        char const* what;
        Bytes file;
    };
    Bytes cut = datakit::WavPcm16(22050, 1, Ramp(4, 1));
    cut.resize(30);
    // PCM needs a block align of channels * bits / 8, which is 2 for 16-bit mono. Stereo ADPCM
    // codes come in groups of 8 bytes after the 8-byte header, so an align of 20 leaves 12 bytes,
    // one group and a half.
    Case const cases[] = {
        {"pcm no channels", pcm(0, 2, 16)},     {"pcm three channels", pcm(3, 6, 16)},
        {"pcm block align 0", pcm(1, 0, 16)},   {"pcm align too wide", pcm(1, 4, 16)},
        {"pcm 12 bits", pcm(1, 2, 12)},         {"adpcm no channels", adpcm(0, 256)},
        {"adpcm three channels", adpcm(3, 256)}, {"adpcm block align 0", adpcm(1, 0)},
        {"adpcm header-only block", adpcm(1, 4)}, {"adpcm stereo partial group", adpcm(2, 20)},
        {"adpcm block beyond the buffer", adpcm(1, 5000)}, {"headers cut short", cut},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        LogCapture quiet(LogCapture::kStdout);
        MemoryWav wav(c.file);
        quiet.Text();
        short out[64] = {};
        EXPECT_FALSE(wav.decoder->HasDecoder());
        EXPECT_EQ(0, wav.decoder->Decode(out, 32, true));
        EXPECT_EQ(0, wav.decoder->GetTotalSamples());
    }
}

TEST(WavDecoder, AStepIndexBeyondTheTableStopsTheDecoding) {
    Bytes blocks = datakit::AdpcmBlockHeader(0, 10);
    blocks.resize(8, 0x11);
    // The highest valid step index is 88, so 89 is the first one outside the table. Each 8-byte
    // block holds 1 + 4 * 2 = 9 frames, and the two blocks would give 18.
    Bytes bad = datakit::AdpcmBlockHeader(0, 89);
    bad.resize(8, 0x11);
    blocks.insert(blocks.end(), bad.begin(), bad.end());
    MemoryWav wav(datakit::Wav(datakit::ImaAdpcmFields(22050, 1, 8, 18), blocks));
    short out[18] = {};
    EXPECT_EQ(9, wav.decoder->Decode(out, 18, false));  // the good block only
    // The bad block ends the decoding for later calls too: it is not skipped, and the good block
    // is not delivered again.
    EXPECT_EQ(0, wav.decoder->Decode(out, 18, false));
}

TEST(WavDecoder, DataSizeBeyondTheFileYieldsWhatIsThere) {
    datakit::WavFields f;
    // The header claims 1000000 bytes but only two 16-bit samples follow, so the count returned
    // must come from what was read.
    f.dataSizeField = 1000000;
    MemoryWav wav(datakit::Wav(f, datakit::ByteWriter().I16(5).I16(6).bytes()));
    short out[64] = {};
    EXPECT_EQ(2, wav.decoder->Decode(out, 64, false));
    EXPECT_EQ(6, out[1]);
}

TEST(WavDecoder, FilesByNameAndCacheFileKeepsThePosition) {
    TempProgramDir dir;
    std::string path = dir.path() + "tone.wav";
    ASSERT_TRUE(datakit::WriteFile(path, datakit::WavPcm16(22050, 1, Ramp(100, 1))));
    CSoundDecoderMSWAV wav(path.c_str());
    ASSERT_TRUE(wav.HasDecoder());
    short out[10] = {};
    EXPECT_EQ(10, wav.Decode(out, 10, false));
    // Called between two reads so that a lost position shows: the next read must begin at frame
    // 10, whose value is 10, and a restart would give 0.
    wav.CacheFile();
    EXPECT_EQ(10, wav.Decode(out, 10, false));
    EXPECT_EQ(10, out[0]);

    CSoundDecoderMSWAV missing((dir.path() + "none.wav").c_str());
    EXPECT_FALSE(missing.HasDecoder());
    CSoundFile unbound(3, 0, false);
    EXPECT_EQ(-1, unbound.GetFileDescriptor());
    // With no file bound, a read reports 0 bytes and not an error value, so callers see it as the
    // end of the data.
    EXPECT_EQ(0, unbound.read(out, 4));
    CSoundFile named(path.c_str(), true);
    EXPECT_GE(named.GetFileDescriptor(), 0);
}

}
