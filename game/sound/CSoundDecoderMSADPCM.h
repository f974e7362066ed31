#pragma once

#include "game/sound/AdpcmDecoder.h"
#include "game/sound/ISoundDecoder.h"

class ISoundFile;

// Decoder of IMA ADPCM WAV data (format tag 17), mono or stereo, whole blocks at a time.
// Reads the fact chunk and the data chunk header at construction. Does not own the file.
// Allocates its 4096-byte read buffer once; a block align above that is refused (see
// IsFormatValid). A block whose header holds a step index beyond the table stops the
// decoding for good.
class CSoundDecoderMSADPCM : public ISoundDecoder {
public:
    CSoundDecoderMSADPCM(ISoundFile* file, RiffHeader const& riff, FormatHeader const& format);
    ~CSoundDecoderMSADPCM() override;

    // 1 or 2 channels, a format chunk of at least 16 bytes, and a block align that holds
    // the block headers and at least one code byte (stereo: whole 8-byte groups) and fits
    // the read buffer.
    static bool IsFormatValid(FormatHeader const& format);

    int Decode(short* out, int frames, bool loop) override;
    void GoTo(int sample) override;
    int GetNumSamplesPerDecode(int frames) override;
    int GetSamplingRate() override { return static_cast<int>(m_format.sampleRate); }
    int GetChannel() override { return m_format.channels; }
    int GetPCMSize() override { return m_pcmSize; }
    int GetNbEffectiveSamples() override { return m_effectiveSamples; }
    int GetTotalSamples() override;

private:
    void DecodeBlock(unsigned char const* block, short* out);

    AdpcmState m_left;
    AdpcmState m_right;
    ISoundFile* m_file;
    unsigned char* m_readBuffer;
    int m_readBufferSize;
    int m_groupPos;
    int m_blockPos;
    [[maybe_unused]] RiffHeader m_riff;  // kept with the container's headers
    FormatHeader m_format;
    char m_factId[4];
    unsigned int m_factSize;
    unsigned int m_factSamples;
    char m_dataId[4];
    unsigned int m_dataSize;
    int m_pcmSize;
    int m_effectiveSamples;
    int m_samplesPerBlock;
    unsigned char m_headerSize;
    unsigned int m_consumed;
    long m_riffStart;
    unsigned int m_flags;  // bit 0 at block start, bit 1 stopped on a bad block
};
