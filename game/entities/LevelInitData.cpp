// Level settings object.
#include "game/entities/LevelInitData.h"

#include "game/Main.h"
#include "game/entities/KeldaParams.h"
#include "platform/BufferStream.h"

// Holds one level's settings, read from the parameters of its own record: fog, view distances, sky
// and NPC pool sizes. The constructor fills everything through LoadFromEntity, where absent
// parameters read as 0. View distances are kept twice, as current values that can be changed and
// as the record's defaults to return to. A saved state carries only the flag, the current
// distances and the two sky function values; the rest comes from the record again.
const int LevelInitData::s_poolSizeDefinition[kPoolSizeParams] = {4, 3, 7, 8, 11, 12, 9, 13, 14, 15, 16, 17};

LevelInitData::LevelInitData(KeldaFile* file, int levelIndex)
    : Entity(file, levelIndex), m_fogEnabled(false), m_fogColor(0), m_fogDensity(0), m_fogStart(0), m_fogEnd(0),
      m_fogMode(kFogModeLinear), m_param25(0), m_viewDistance(), m_defaultViewDistance(), m_skyRange(), m_skySpin(),
      m_skyFuncA(1.0f), m_skyFuncB(0.0f), m_saveFlag(false), m_npcPoolSize(nullptr),
      m_npcPoolSizeCount(0) {
    // Needs m_npcPoolSize to be null already, because the load deletes the old array before it
    // makes a new one.
    LoadFromEntity(file);
    m_saveFlag = false;
}

LevelInitData::~LevelInitData() { delete[] m_npcPoolSize; }

void LevelInitData::LoadFromEntity(KeldaFile* file) {
    using KeldaParams::Int;
    const int e = m_levelIndex;
    m_templateId = file != nullptr ? file->GetTemplateId(e) : -1;
    m_skyFuncA = 1.0f;
    m_skyFuncB = 0.0f;

    m_fogEnabled = KeldaParams::Bool(file, e, 20);
    m_fogColor = (uint32_t)Int(file, e, 21);
    m_fogStart = Int(file, e, 22);
    m_fogEnd = Int(file, e, 23);
    m_fogDensity = Int(file, e, 24);
    m_fogMode = kFogModeLinear;
    m_param25 = Int(file, e, 25);
    for (int i = 0; i < 3; ++i) {
        m_defaultViewDistance[i] = (uint32_t)Int(file, e, 26 + i);
        m_viewDistance[i] = m_defaultViewDistance[i];
    }

    for (int i = 0; i < 4; ++i) m_skyRange[i] = Int(file, e, 12 + i);
    // Parameters come in pairs: 16 and 17 for the first entry, 18 and 19 for the second.
    for (int i = 0; i < 2; ++i) {
        m_skySpin[i].modelId = Int(file, e, 16 + 2 * i);
        m_skySpin[i].speed = KeldaParams::Float(file, e, 17 + 2 * i);
    }

    // One entry per actor definition, and never fewer than the definitions the pool-size
    // parameters name.
    KeldaFile* definitionsFile = m_game != nullptr ? m_game->m_definitionsFile : nullptr;
    int definitions = definitionsFile != nullptr ? definitionsFile->GetEntityCount() : 0;
    // The table's highest definition is 17, so the array needs at least 18 entries, and
    // kMinPoolEntries must not fall below that.
    if (definitions < kMinPoolEntries) definitions = kMinPoolEntries;
    delete[] m_npcPoolSize;
    // Zeroed, so a definition that no parameter names has a pool size of 0.
    m_npcPoolSize = new int32_t[definitions]();
    m_npcPoolSizeCount = definitions;
    // Parameter p sizes the pool of definition s_poolSizeDefinition[p]: parameter 2, for example,
    // sets entry 7.
    for (int p = 0; p < kPoolSizeParams; ++p) m_npcPoolSize[s_poolSizeDefinition[p]] = Int(file, e, p);
}

// Zero or a negative value keeps the current distance: (500, 0, -1) changes only the first.
void LevelInitData::SetViewDistances(int farPlane, int boxFrustum, int entityVisibility) {
    const int values[3] = {farPlane, boxFrustum, entityVisibility};
    for (int i = 0; i < 3; ++i) {
        if (values[i] > 0) m_viewDistance[i] = (uint32_t)values[i];
    }
}

void LevelInitData::ResetViewDistances() {
    for (int i = 0; i < 3; ++i) m_viewDistance[i] = m_defaultViewDistance[i];
}

void LevelInitData::SaveState(BufferStream* out) {
    *out << m_saveFlag;
    for (int i = 0; i < 3; ++i) *out << m_viewDistance[i];
    *out << m_skyFuncA;
    *out << m_skyFuncB;
}

// Must read in SaveState's order. The defaults are not touched, so ResetViewDistances still
// returns to the record's values after a load.
void LevelInitData::LoadState(BufferStream* in) {
    *in >> m_saveFlag;
    for (int i = 0; i < 3; ++i) *in >> m_viewDistance[i];
    *in >> m_skyFuncA;
    *in >> m_skyFuncB;
}
