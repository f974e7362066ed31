#pragma once
// Input of the actor fuzz targets: one byte of level id, a 16-bit length L, L bytes of
// definitions file, then the state-table entry that every definition reads (every entry of
// "sf" that a definition can name holds it).
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/GLObjAnimMgr.h"
#include "game/entities/KeldaFile.h"
#include "platform/BufferStream.h"
#include "tests/fuzz/FuzzGame.h"
#include "tools/datakit/ArchiveWriter.h"

// Sets the game's level id, writes the "sf" archive and loads the definitions into file;
// false when the input is too short or too long or the definitions file is refused.
inline bool LoadFuzzedActorInput(char const* target, const uint8_t* data, size_t size, KeldaFile& file) {
    if (size < 3 || size > 1 << 20) return false;
    std::string dir;
    Main* game = FuzzGame(target, dir);
    if (game->m_animMgr == nullptr) game->m_animMgr = new GLObjAnimMgr();
    game->m_levelId = data[0] % 40;
    size_t length = data[1] | (data[2] << 8);
    if (length > size - 3) length = size - 3;
    datakit::Bytes definitions(data + 3, data + 3 + length);
    datakit::Bytes table(data + 3 + length, data + size);
    // Five copies so that every entry a definition names within 0..4 holds the table.
    datakit::WriteFile(dir + "sf.bin", datakit::Archive({table, table, table, table, table}));
    BufferStream s(1, static_cast<int>(definitions.size()), definitions.data());
    return file.Load(s);
}
