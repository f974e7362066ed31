#include "tests/fuzz/seeds/ActorInputSeed.h"
#include "tests/fuzz/seeds/SeedRegistry.h"
#include "tools/datakit/SampleActors.h"
#include "tools/datakit/formats/StateTableWriter.h"

FUZZ_SEEDS(fuzz_npc_states) {
    datakit::Bytes definitions = datakit::SampleActorDefinitionsFile();
    std::vector<datakit::Bytes> tables = datakit::SampleStateTables();
    WriteSeed(dir, "sample_soldier", ActorInputSeed(1, definitions, tables[datakit::sampleactors::kSoldierTable]));
    WriteSeed(dir, "sample_stand_in", ActorInputSeed(2, definitions, tables[datakit::sampleactors::kStandInTable]));
}
