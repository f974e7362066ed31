#include "game/entities/WaterTransporterNPC.h"

WaterTransporterNPC::WaterTransporterNPC(int, int levelIndex) : NPC(levelIndex) {
// STUB(skills): the definition, its animations, size, collision cylinder and textures are
// not taken
}

WaterTransporterNPC::~WaterTransporterNPC() {}

// STUB(skills): the boat's checkpoint record is not written
void WaterTransporterNPC::SaveState(BufferStream*) {}
// STUB(skills): the boat's checkpoint record is not read
void WaterTransporterNPC::LoadState(BufferStream*) {}
// STUB(skills): not prepared for play
void WaterTransporterNPC::Init() {}
// STUB(skills): the next waypoint is not taken
void WaterTransporterNPC::SetNextWaypoint(int) {}
