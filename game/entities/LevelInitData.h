#pragma once

#include <cstdint>

#include "game/entities/Entity.h"

// The level's settings (template 20): fog, view distances, sky layers and the pool size of
// each actor definition. One per level, held by the game object instead of the entity
// table. Owns m_npcPoolSize (one entry per definitions record, at least 18). Writes its own
// 21-byte checkpoint block without the Entity block: the save flag (1 byte), the three
// current view distances and the two sky function values.
class LevelInitData : public Entity {
public:
    static const int kFogModeLinear = 9729;
    static const int kPoolSizeParams = 12;
    static const int kMinPoolEntries = 18;  // the highest definition a pool-size parameter names, plus one
    static const int s_poolSizeDefinition[kPoolSizeParams];  // definition of pool-size parameter n

    struct SkySpin {
        int32_t modelId;
        float speed;  // the scene turns by speed * 0.1
    };

    LevelInitData(KeldaFile* file, int levelIndex);
    ~LevelInitData() override;
    void LoadFromEntity(KeldaFile* file) override;
    void SaveState(BufferStream* out) override;
    void LoadState(BufferStream* in) override;
    // The script's view-distance commands: a value of 0 or less leaves that distance.
    void SetViewDistances(int farPlane, int boxFrustum, int entityVisibility);
    void ResetViewDistances();

    bool m_fogEnabled;
    uint32_t m_fogColor;              // 0xRRGGBB
    int32_t m_fogDensity;             // percent
    int32_t m_fogStart;
    int32_t m_fogEnd;
    int32_t m_fogMode;
    int32_t m_param25;                // kept for other parts
    uint32_t m_viewDistance[3];       // far plane, box frustum test, entity visibility test
    uint32_t m_defaultViewDistance[3];
    int32_t m_skyRange[4];            // model id ranges of the two sky layers
    SkySpin m_skySpin[2];
    float m_skyFuncA;
    float m_skyFuncB;
    bool m_saveFlag;
    int32_t* m_npcPoolSize;           // owned; per actor definition
    int m_npcPoolSizeCount;           // entries of m_npcPoolSize: max(definitions, 18)
};
