#pragma once

#include "game/sound/ISoundDecoder.h"

class ISoundFile;

// The WAV container: reads the RIFF and format headers and hands decoding to the codec
// decoder of the format tag (1 PCM, 17 IMA ADPCM). Without a codec (another tag, a short
// header or a format the codec refuses) every operation answers 0. Owns the file and the
// codec decoder.
class CSoundDecoderMSWAV : public ISoundDecoder {
public:
    explicit CSoundDecoderMSWAV(char const* name);   // an absolute file name
    CSoundDecoderMSWAV(int descriptor, int offset);
    explicit CSoundDecoderMSWAV(ISoundFile* file);   // takes ownership
    ~CSoundDecoderMSWAV() override;

    bool HasDecoder() const { return m_decoder != nullptr; }

    int Decode(short* out, int frames, bool loop) override;
    void GoTo(int sample) override;
    int GetNumSamplesPerDecode(int frames) override;
    int GetSamplingRate() override;
    int GetChannel() override;
    int GetPCMSize() override;
    int GetNbEffectiveSamples() override;
    int GetTotalSamples() override;
    int GetBitsNo() override { return m_format.bitsPerSample; }
    void CacheFile() override;

private:
    void ReadHeaders();

    ISoundDecoder* m_decoder;
    ISoundFile* m_file;
    RiffHeader m_riff;
    FormatHeader m_format;
};
