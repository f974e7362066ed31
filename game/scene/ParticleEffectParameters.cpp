/*
 * Turns one archive entry into an array of separately allocated records. A load first drops the
 * old records, then checks the size against the header and the record count, and only then
 * allocates, so a refused entry leaves a count of 0 and no array.
 */
#include "game/scene/ParticleEffectParameters.h"

#include <cstring>

#include "engine/GameLink.h"
#include "engine/ParticleParameters.h"
#include "engine/TextureMgr.h"
#include "platform/System.h"

namespace {
// Only the low byte of a header word counts, read as a signed 8-bit value.
int32_t HeaderWord(char const* data, int word) { return static_cast<int8_t>(data[4 * word]); }
}

ParticleEffectParameters::~ParticleEffectParameters() { Free(); }

void ParticleEffectParameters::Free() {
    if (m_systems != nullptr) {
        for (int i = 0; i < m_systemCount; ++i) delete m_systems[i];
        delete[] m_systems;
        m_systems = nullptr;
    }
    m_systemCount = 0;
}

void ParticleEffectParameters::loadFromBuffer(char* data, int size) {
    Free();
    m_reserved0 = m_reserved1 = m_reserved2 = 0;
    if (data == nullptr || size < kHeaderSize) {
        System::Println("ParticleEffectParameters::loadFromBuffer: \"particles\" entry missing or %d bytes; "
                        "empty definition", size);
        return;
    }
    m_reserved0 = HeaderWord(data, 0);
    m_reserved1 = HeaderWord(data, 1);
    m_reserved2 = HeaderWord(data, 2);
    // The count is the fourth header word, although its field is declared second. As a signed byte
    // it is at most 127, so the size product below cannot overflow; 3 records need 16 + 3 * 244 =
    // 748 bytes.
    int count = HeaderWord(data, 3);
    if (count <= 0) return;
    if (size < kHeaderSize + ParticleParameters::kSize * count) {
        System::Println("ParticleEffectParameters::loadFromBuffer: \"particles\" entry of %d bytes is short "
                        "for %d records; empty definition", size, count);
        return;
    }
    m_systems = new ParticleParameters*[count];
    TextureMgr* textures = C3DTextureMgr();
    char const* p = data + kHeaderSize;
    for (int i = 0; i < count; ++i, p += ParticleParameters::kSize) {
        ParticleParameters record;
        std::memcpy(&record, p, sizeof record);  // the entry may sit at any alignment
        m_systems[i] = new ParticleParameters();
        copyParticleParameters(&record, m_systems[i]);
        if (textures != nullptr) textures->RequestTextureId(m_systems[i]->m_textureId);
    }
    // Set last, so the count stays 0 until every record exists.
    m_systemCount = count;
}
