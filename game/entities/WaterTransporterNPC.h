#pragma once

#include "game/entities/NPC.h"

class BufferStream;

// A boat of the NPC pool (actor definition 13): drives along waypoints, its drawn heading
// taken from its yaw when it first moves.
//
// Level lifetime, made by the entity factory with (definition, level index); allocates
// nothing during play.
class WaterTransporterNPC : public NPC {
public:
    WaterTransporterNPC(int definition, int levelIndex);
    ~WaterTransporterNPC() override;

    // ---- overrides, in slot order ----
    void SaveState(BufferStream* out) override;
    void LoadState(BufferStream* in) override;
    void Init() override;
    void SetNextWaypoint(int waypoint) override;

    bool m_drawnYawSet = false;         // the drawn yaw has been taken from the yaw once
};
