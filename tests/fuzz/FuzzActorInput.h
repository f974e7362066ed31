#pragma once
// Input of the actor fuzz targets: one byte of level id, a 16-bit length L, L bytes of
// definitions file, then the state-table entry that every definition reads (every entry of
// "sf" that a definition can name holds it).
#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/GLObjAnimMgr.h"
#include "game/entities/KeldaFile.h"
#include "platform/BufferStream.h"
#include "tests/fuzz/FuzzGame.h"
#include "tools/datakit/formats/ArchiveWriter.h"

// How many actor definitions (template 0 or 1) of one input are loaded and driven. Each one
// re-reads the whole state table through the same code, so later ones add time, not reach:
// a sample definitions file holds some twenty, and reading all of them held the targets to a
// few hundred inputs a second.
constexpr int kActorDefinitionsDriven = 3;

// Writes the "sf" archive with five copies of the table, so that every entry a definition
// names within 0..4 holds it; the file is left as it is when the table is the last input's
// (most mutations change the definitions only).
inline void WriteFuzzedStateArchive(std::string const& path, const uint8_t* table, size_t size) {
    static std::string last;
    static bool written = false;
    if (written && last.size() == size && std::equal(last.begin(), last.end(), table)) return;
    last.assign(reinterpret_cast<char const*>(table), size);
    written = false;
    const int kCopies = 5;
    std::vector<uint32_t> offsets;
    for (int i = 0; i <= kCopies; ++i) offsets.push_back(static_cast<uint32_t>(i * size));
    datakit::Bytes header = datakit::ArchiveRaw(kCopies + 1, offsets, {});
    FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr) return;
    bool ok = std::fwrite(header.data(), 1, header.size(), out) == header.size();
    for (int i = 0; i < kCopies && ok; ++i) ok = size == 0 || std::fwrite(table, 1, size, out) == size;
    written = std::fclose(out) == 0 && ok;
}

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
    WriteFuzzedStateArchive(dir + "sf.bin", data + 3 + length, size - 3 - length);
    datakit::Bytes definitions(data + 3, data + 3 + length);
    BufferStream s(1, static_cast<int>(definitions.size()), definitions.data());
    return file.Load(s);
}
