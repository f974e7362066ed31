// MINIMAL FORM — the game core's level save as the menu pages call it: records the level
// and checkpoint ids (-3 marks the level start) and writes the profile (when asked) to the
// main save file; no checkpoint chunk is serialised. The issue that builds the game state
// machine and the checkpoints replaces this file.
#include "game/CSaveBuffer.h"
#include "game/Main.h"

int Main::SaveGame(int levelId, int checkpointId, bool withProfile) {
    m_savedLevelId = levelId;
    m_savedCheckpointId = checkpointId;
    if (m_saveBuffer == nullptr) return 0;
    if (withProfile) SaveProfileToBuffer(*m_saveBuffer);
    return SaveBufferToFile(SaveFileFormat::kMainFileName, *m_saveBuffer);
}
