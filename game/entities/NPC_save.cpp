// NPC checkpoint record.
#include "game/entities/NPC.h"

void NPC::SaveState(BufferStream*) {
    // STUB(npc-behaviour): the NPC record is not written
}

void NPC::LoadState(BufferStream*) {
    // STUB(npc-behaviour): the NPC record is not read
}
