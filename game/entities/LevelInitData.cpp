// Level settings object.
#include "game/entities/LevelInitData.h"

const int LevelInitData::s_poolSizeDefinition[kPoolSizeParams] = {4, 3, 7, 8, 11, 12, 9, 13, 14, 15, 16, 17};

LevelInitData::LevelInitData(KeldaFile* file, int levelIndex)
    : Entity(file, levelIndex), m_fogEnabled(false), m_fogColor(0), m_fogDensity(0), m_fogStart(0), m_fogEnd(0),
      m_fogMode(kFogModeLinear), m_param25(0), m_viewDistance(), m_defaultViewDistance(), m_skyRange(), m_skySpin(),
      m_skyFuncA(1.0f), m_skyFuncB(0.0f), m_saveFlag(false), m_npcPoolSize(nullptr) {
    LoadFromEntity(file);
    m_saveFlag = false;
}

LevelInitData::~LevelInitData() { delete[] m_npcPoolSize; }

void LevelInitData::LoadFromEntity(KeldaFile*) {
    // STUB(static-world): fog, view distances, sky and pool sizes are not read
}

void LevelInitData::SaveState(BufferStream*) {
    // STUB(static-world): the 21-byte block is not written
}

void LevelInitData::LoadState(BufferStream*) {
    // STUB(static-world): the 21-byte block is not read
}
