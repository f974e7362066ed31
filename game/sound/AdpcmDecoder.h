#pragma once
#include <cstdint>

// The running state of one IMA ADPCM channel: the previous sample and step index.
class AdpcmState {
public:
    AdpcmState() : m_prevSample(-1), m_prevIndex(255), m_spare(0) {}
    void SetPrevSample(short sample) { m_prevSample = sample; }
    short GetPrevSample() const { return m_prevSample; }
    void SetPrevIndex(unsigned char index) { m_prevIndex = index; }
    unsigned char GetPrevIndex() const { return m_prevIndex; }

private:
    short m_prevSample;
    unsigned char m_prevIndex;
    [[maybe_unused]] unsigned char m_spare;
};

// The IMA ADPCM (DVI) expansion of 4-bit codes.
class AdpcmDecoder {
public:
    static const signed char cAdpcmIndexTable[16];
    static const short cAdpcmStepSizeTable[89];

    // Expands one code (low 4 bits) against the state and returns the new sample. A step
    // index outside the table (a state never set from a block header) is taken as 88.
    static short DecodeAdpcm(int code, AdpcmState* state);
};
