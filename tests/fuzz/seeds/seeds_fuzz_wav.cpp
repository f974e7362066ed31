/*
 * Encodes one short tone as PCM and IMA ADPCM, mono and stereo, and ends with a file of another
 * format tag.
 */
#include "tests/fuzz/seeds/SeedRegistry.h"
#include "tools/datakit/formats/WavWriter.h"

FUZZ_SEEDS(fuzz_wav) {
    using datakit::Bytes;
    datakit::Samples tone = datakit::Tone(440, 50, 22050, 0.4);
    WriteSeed(dir, "pcm_mono", datakit::WavPcm16(22050, 1, tone));
    // Joining the tone to itself keeps the sample count even, as two channels need.
    WriteSeed(dir, "pcm_stereo", datakit::WavPcm16(11025, 2, datakit::Concat({tone, tone})));
    WriteSeed(dir, "adpcm_mono", datakit::WavImaAdpcm(22050, 1, 256, tone));
    WriteSeed(dir, "adpcm_stereo", datakit::WavImaAdpcm(22050, 2, 512, datakit::Concat({tone, tone})));
    // Two 4-byte channel headers leave 8 data bytes in a 16-byte block.
    WriteSeed(dir, "adpcm_small_blocks", datakit::WavImaAdpcm(8000, 2, 16, datakit::Concat({tone, tone})));
    datakit::WavFields tag2;
    tag2.formatTag = 2;
    WriteSeed(dir, "unknown_tag", datakit::Wav(tag2, Bytes(32, 1)));
}
