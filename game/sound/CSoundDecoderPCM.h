#pragma once

#include "game/sound/ISoundDecoder.h"

class ISoundFile;

// Decoder of PCM WAV data (format tag 1): hands the stored samples out unconverted. Reads
// the data chunk header at construction (right after the two headers). Does not own the
// file. Allocates its 512-byte work buffer once.
class CSoundDecoderPCM : public ISoundDecoder {
public:
    CSoundDecoderPCM(ISoundFile* file, RiffHeader const& riff, FormatHeader const& format);
    ~CSoundDecoderPCM() override;

    // Whether a PCM decoder can hand out whole frames of this format: 1 or 2 channels of 8
    // or 16 bits with block align = channels * bits / 8.
    static bool IsFormatValid(FormatHeader const& format);

    int Decode(short* out, int frames, bool loop) override;
    void GoTo(int sample) override;
    int GetSamplingRate() override { return static_cast<int>(m_format.sampleRate); }
    int GetChannel() override { return m_format.channels; }
    int GetPCMSize() override { return static_cast<int>(m_dataSize); }
    int GetNbEffectiveSamples() override { return GetTotalSamples(); }
    int GetTotalSamples() override;

private:
    ISoundFile* m_file;
    long m_riffStart;
    unsigned char* m_workBuffer;
    int m_workBufferSize;
    [[maybe_unused]] RiffHeader m_riff;  // kept with the container's headers
    FormatHeader m_format;
    char m_dataId[4];
    unsigned int m_dataSize;
    unsigned int m_consumed;
};
