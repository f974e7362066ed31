#include "tests/fuzz/seeds/SeedRegistry.h"
#include "tools/datakit/formats/ParticleWriter.h"

// Byte 0: 20 updates (and for some seeds the flame jet's type, a moving emitter); byte 1:
// 40 ms frames; then each of the sample looks' entries.
FUZZ_SEEDS(fuzz_particles_entry) {
    using namespace datakit::sample;
    int const types[] = {2, 3, 4, 5, 6, 8, 7};
    for (int type : types) {
        datakit::Bytes seed = {static_cast<uint8_t>(20 | (type == 5 ? 32 : 0) | (type == 4 ? 128 : 0)), 40};
        datakit::Bytes entry = datakit::ParticleEntry(SampleParticleRecords(SampleParticleLook(type), 1.0f));
        seed.insert(seed.end(), entry.begin(), entry.end());
        WriteSeed(dir, ("look_type_" + std::to_string(type)).c_str(), seed);
    }
    datakit::Bytes empty = {4, 40};
    datakit::Bytes header = datakit::ParticleEntry({});
    empty.insert(empty.end(), header.begin(), header.end());
    WriteSeed(dir, "empty_definition", empty);
}
