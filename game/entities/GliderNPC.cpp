#include "game/entities/GliderNPC.h"

GliderNPC::GliderNPC(int, int levelIndex) : NPC(levelIndex) {
// STUB(skills): the definition, its animations, size and collision cylinder are not taken
}

GliderNPC::~GliderNPC() {}

// STUB(skills): the glider is not drawn
void GliderNPC::Render(bool, bool, C3DVector*) {}
// STUB(skills): the NPC record is not read
void GliderNPC::LoadState(BufferStream*) {}
// STUB(skills): the visible flag is not set
bool GliderNPC::IsVisible() { return true; }
// STUB(skills): the glider does not turn
void GliderNPC::UpdateRotation() {}
// STUB(skills): the objective is not set
void GliderNPC::SetObjectivePos(C3DVector*) {}
