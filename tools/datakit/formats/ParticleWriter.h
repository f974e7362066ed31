#pragma once
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/ParticleParameters.h"
#include "tools/datakit/DataKit.h"

// Writer of the "particles" archive (entry t: the definition of effect type t) and the
// sample set's particle looks on one 1024 x 1024 atlas texture.
namespace datakit {

// A record with every word 0.
ParticleParameters BlankParticleRecord();
// The 244 bytes of one record, word by word, little-endian.
Bytes ParticleRecordBytes(ParticleParameters const& record);
// One entry: the four header words as given (only the low byte of each is read), then the
// records. header[3] is the record count the reader trusts.
Bytes ParticleEntryRaw(uint32_t const header[4], std::vector<ParticleParameters> const& records);
// One well-formed entry: header words 0, 1, 2 (kept, never read) and the record count.
Bytes ParticleEntry(std::vector<ParticleParameters> const& records);

namespace sample {

enum { kParticleAtlasTexture = 20 };
// The records' texture rectangles are in texels of a 1024 x 1024 space; the atlas is stored
// at a quarter of that side.
enum { kParticleAtlasSpace = 1024, kParticleAtlasSize = 256 };

// Cells of the atlas (256 x 256 texels each of the 1024 space, white images tinted by the
// particles' colour).
enum ParticleCell { kCellPuff, kCellSpark, kCellFlame, kCellDrop };

// The sample looks.
enum ParticleLook { kLookSmoke, kLookSparks, kLookBlood, kLookExplosion, kLookFlameJet, kLookSmokePlume, kLookDust };
// Every look but the flame jet and the smoke plume is one-shot: its systems emit a
// fixed number of particles and the effect ends when they have died.
ParticleLook SampleParticleLook(int type);
std::vector<ParticleParameters> SampleParticleRecords(ParticleLook look, float size);
// Entries 0 to 73: 0 empty, 1 to 73 each in one of the looks.
std::vector<Bytes> SampleParticleEntries();
Bytes ParticlesArchive();
// The atlas texture stream (RGBA 4444, kParticleAtlasSize square) with its id.
std::pair<int, Bytes> ParticleAtlasTexture();

}  // namespace sample
}  // namespace datakit
