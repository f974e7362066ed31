#pragma once

// A decoder of sampled sound: delivers signed 16-bit samples (interleaved for stereo) a
// requested number of sample frames at a time, optionally looping. The queries answer -1
// when the decoder does not know.
class ISoundDecoder {
public:
    virtual ~ISoundDecoder() {}
    // Writes at most frames * channels samples to out; returns the frames written.
    virtual int Decode(short* out, int frames, bool loop) = 0;
    virtual void GoTo(int sample) = 0;  // rewinds to the first sample, whatever the argument
    virtual int GetNumSamplesPerDecode(int frames) { return frames; }
    virtual int GetSamplingRate() { return -1; }
    virtual int GetChannel() { return -1; }
    virtual int GetPCMSize() { return -1; }
    virtual int GetNbEffectiveSamples() { return -1; }
    virtual int GetTotalSamples() { return -1; }
    virtual int GetBitsNo() { return -1; }
    virtual void CacheFile() {}
};

// The two headers every WAV file starts with (layout in WavFormat.h).
struct RiffHeader {
    char chunkId[4];
    unsigned int chunkSize;
    char formType[4];
};

struct FormatHeader {
    char chunkId[4];
    unsigned int chunkSize;
    unsigned short formatTag;
    unsigned short channels;
    unsigned int sampleRate;
    unsigned int byteRate;
    unsigned short blockAlign;
    unsigned short bitsPerSample;
};
