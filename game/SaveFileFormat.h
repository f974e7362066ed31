#pragma once
#include <cstdint>

// Layout of the save files, shared by the game's reader and writer and by the data kit.
//
//   offset  size    field
//   0       4       CRC-32 of chunk 0's bytes
//   4       4       CRC-32 of chunk 1's bytes
//   8       4       CRC-32 of chunk 2's bytes
//   12      4       version (57)
//   16      4       size of chunk 0 (signed)
//   20      4       size of chunk 1 (signed)
//   24      4       size of chunk 2 (signed)
//   28      ...     chunk 0, chunk 1, chunk 2 back to back; nothing follows
//
// All values little-endian. Chunk 0 is the profile, chunk 1 the user data (always empty),
// chunk 2 the checkpoint. An empty chunk has size 0 and CRC 0 (the CRC-32 of no bytes).
namespace SaveFileFormat {

const uint32_t kVersion = 57;
const int kHeaderSize = 28;
const int kChunks = 3;
const int kChunkProfile = 0;
const int kChunkUserData = 1;
const int kChunkCheckpoint = 2;
const int kChunkOffsets[kChunks] = {0, 1024, 2048};
const int kChunkMaxSizes[kChunks] = {1024, 1024, 307200};
const int kDataSize = 2048 + 307200;  // 309,248 bytes: the three areas back to back
const int kProfileSize = 229;         // the profile chunk as this build writes it
const int kLevelFlags = 18;
const int kAchievements = 26;

const char kMainFileName[] = "Orvek2.data";
const char kBackupFileName[] = "Orvek2_bak.data";

}  // namespace SaveFileFormat
