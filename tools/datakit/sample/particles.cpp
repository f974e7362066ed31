// The "particles" archive: every effect type's definition in one of the sample looks.
#include "tools/datakit/formats/ParticleWriter.h"
#include "tools/datakit/SampleData.h"

SAMPLE_DATA(particles) { return datakit::WriteFile(dir + "particles.bin", datakit::sample::ParticlesArchive()); }
