#pragma once

#include "game/entities/Entity.h"

// A box (template 24) that saves the game once when the controlled actor enters it; the
// final checkpoint also completes the mission. Tests the player on alternate frames by
// level-index parity; keeps the Entity checkpoint block only.
// Entered while a move carries the player (a vault over a cover), the save waits for the
// move to end, so it keeps him where he lands and not inside what he was carried through.
class CheckPoint : public Entity {
public:
    enum { TYPE_FINAL = 2 };
    CheckPoint(KeldaFile* file, int levelIndex);
    void LoadFromEntity(KeldaFile* file) override;
    void ResetState() override;
    void Update() override;
    void Render() {}

    int m_checkpointType;  // 2: the mission's final checkpoint
    bool m_heldForMove;    // entered during a carried move; saved once it ends (not saved)
};
