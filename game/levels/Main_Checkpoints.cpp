// Checkpoints of the level: the save chunk written and read back.
#include "game/Main.h"

void Main::SaveCheckpointToBuffer(CheckPointData const&, CSaveBuffer&, bool) {
    // STUB(levels): writes and reads no checkpoint chunk; does nothing yet.
}

int Main::LoadCheckpointFromBuffer(CheckPointData&, CSaveBuffer&) {
    // STUB(levels): writes and reads no checkpoint chunk; answers 0.
    return 0;
}

int Main::LoadEntityFromBuffer(CSaveBuffer&, int) {
    // STUB(levels): writes and reads no checkpoint chunk; answers 0.
    return 0;
}
