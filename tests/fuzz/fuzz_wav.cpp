// The WAV reader on arbitrary bytes: headers are refused or accepted, and decoding, looping
// and the queries stay inside the file and the caller's buffer (frames * channels samples).
#include <cstdint>
#include <cstring>
#include <vector>

#include "game/sound/CSoundDecoderMSWAV.h"
#include "game/sound/CSoundFile.h"
#include "platform/BufferStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    unsigned char* block = new unsigned char[size + 1];
    if (size) memcpy(block, data, size);
    CSoundDecoderMSWAV decoder(new CSoundFile(new BufferStream(1, static_cast<int>(size), block, true)));

    int channels = decoder.GetChannel();
    if (decoder.HasDecoder() && channels != 1 && channels != 2) __builtin_trap();
    decoder.GetSamplingRate();
    decoder.GetPCMSize();
    decoder.GetNbEffectiveSamples();
    decoder.GetTotalSamples();
    decoder.GetBitsNo();
    decoder.GetNumSamplesPerDecode(1000);
    decoder.CacheFile();

    int const asks[] = {1, 7, 505, 1010, 3000};
    for (int round = 0; round < 3; ++round) {
        for (int frames : asks) {
            // Exactly the samples the caller may be written: frames * channels.
            std::vector<short> out(static_cast<size_t>(frames) * (channels > 0 ? channels : 1));
            int got = decoder.Decode(out.data(), frames, round == 1);
            if (got < 0 || got > frames) __builtin_trap();
        }
        decoder.GoTo(0);
    }
    return 0;
}
