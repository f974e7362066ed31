// The save-file reader and the start-up read on arbitrary main files: a file is either
// refused (the game runs on the backup or the defaults) or read within the chunk areas,
// and the profile the game ends up with only holds values its settings can take.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "game/CSaveBuffer.h"
#include "game/Main.h"
#include "tests/fuzz/FuzzGame.h"
#include "platform/ProgramEntry.h"


extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 400000) return 0;
    std::string dir;
    Main* game = FuzzGame("save", dir);
    std::string mainPath = dir + SaveFileFormat::kMainFileName;
    FILE* f = fopen(mainPath.c_str(), "wb");
    if (!f) return 0;
    if (size) fwrite(data, 1, size, f);
    fclose(f);
    remove((dir + SaveFileFormat::kBackupFileName).c_str());

    int read = game->LoadFileToBuffer(SaveFileFormat::kMainFileName, *game->m_saveBuffer);
    if (read != 1 && read != -1) __builtin_trap();
    for (int i = 0; i < SaveFileFormat::kChunks; ++i) {
        if (!CSaveBuffer::IsChunkSizeValid(i, game->m_saveBuffer->m_chunkSizes[i])) __builtin_trap();
    }

    game->m_profileReady = false;
    game->LoadSaveData();
    if (game->m_saveFileRead != (read == 1)) __builtin_trap();
    if (game->m_controlsLayout < 0 || game->m_controlsLayout > 3) __builtin_trap();
    if (game->m_orientation != 2 && game->m_orientation != 4) __builtin_trap();
    if (game->m_language < -1 || game->m_language > 6) __builtin_trap();
    if (game->m_difficulty < 0 || game->m_difficulty > 2) __builtin_trap();
    if (!(game->m_controlOpacity >= 0.0f && game->m_controlOpacity <= 1.0f)) __builtin_trap();
    if (game->m_startCounter < 0 || game->m_startCounter > 9) __builtin_trap();
    if (game->m_saveBuffer->m_chunkSizes[0] != SaveFileFormat::kProfileSize) __builtin_trap();
    game->m_keepBadMainFile = false;
    return 0;
}
