// The game core's level save as the menu pages call it: records the level and checkpoint
// ids (-3 marks the level start) and writes the profile (when asked) to the main save file.
// STUB(levels): no checkpoint chunk is serialised.
#include "game/CSaveBuffer.h"
#include "game/Main.h"

int Main::SaveGame(int levelId, int checkpointId, bool withProfile) {
    m_savedLevelId = levelId;
    m_savedCheckpointId = checkpointId;
    if (m_saveBuffer == nullptr) return 0;
    if (withProfile) SaveProfileToBuffer(*m_saveBuffer);
    return SaveBufferToFile(SaveFileFormat::kMainFileName, *m_saveBuffer);
}
