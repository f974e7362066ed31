// Boat: an NPC on waypoints whose drawn heading is taken from its yaw on its first leg.
#include "game/entities/WaterTransporterNPC.h"

#include "game/Main.h"
#include "game/entities/PoolActorSetup.h"
#include "platform/BufferStream.h"

WaterTransporterNPC::WaterTransporterNPC(int definition, int levelIndex) : NPC(levelIndex) {
    SetUpPoolActor(this, definition, COLLISION_CYLINDER);
    // The faction and wreck textures.
    RequestActorTexture(true, definition);
    if (m_game != nullptr) RequestActorTexture(true, definition + m_game->m_actorDefinitionCount);
}

WaterTransporterNPC::~WaterTransporterNPC() {}

void WaterTransporterNPC::SaveState(BufferStream* out) {
    NPC::SaveState(out);
    *out << m_drawnYawSet;
}

void WaterTransporterNPC::LoadState(BufferStream* in) {
    NPC::LoadState(in);
    *in >> m_drawnYawSet;
}

void WaterTransporterNPC::Init() {
    NPC::Init();
    m_drawnYawSet = false;
}

void WaterTransporterNPC::SetNextWaypoint(int waypoint) {
    NPC::SetNextWaypoint(waypoint);
    if (m_drawnYawSet) return;
    m_renderYaw = m_yaw;
    m_drawnYawSet = true;
}
