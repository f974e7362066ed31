#pragma once
#include <cstdint>

struct ParticleParameters;

// The definition of one particle-effect type: the chain of particle-system records read
// from entry t of the archive "particles". Owns its records; loading replaces them.
// Layout of an entry: four header words (only the low byte of each is read, signed), then
// m_systemCount records of ParticleParameters::kSize bytes.
class ParticleEffectParameters {
public:
    enum { kHeaderSize = 16, kTypes = 74 };

    ParticleEffectParameters() {}
    ParticleEffectParameters(ParticleEffectParameters const&) = delete;
    ParticleEffectParameters& operator=(ParticleEffectParameters const&) = delete;
    ~ParticleEffectParameters();

    // size: bytes of the entry; a missing entry (null) or one too short for its header or
    // its record count is refused (logged) and leaves the definition empty. Frees the
    // records of an earlier load first; asks the texture manager for every record's texture.
    void loadFromBuffer(char* data, int size);

    int32_t m_reserved0 = 0;
    int32_t m_systemCount = 0;
    int32_t m_reserved1 = 0;
    int32_t m_reserved2 = 0;
    ParticleParameters** m_systems = nullptr;  // owned records

private:
    void Free();
};
