#pragma once
#include <cstdint>

// The record of the last checkpoint: level id, checkpoint id (-1 level start, -3 level
// finished, 0 or more the entity index of the checkpoint reached) and a reserved value.
// A plain value owned by the game object; allocates nothing.
class CheckPointData {
public:
    CheckPointData() { Reset(); }
    ~CheckPointData() {}

    void Reset() { m_levelId = -1; m_checkpointId = -1; m_reserved = -1; }
    void Init(int level, int checkpoint) { m_levelId = level; m_checkpointId = checkpoint; }

    int32_t m_levelId;
    int32_t m_checkpointId;
    int32_t m_reserved;
};
