#include "tests/fuzz/seeds/SeedRegistry.h"
#include "tools/datakit/ArchiveWriter.h"
#include "tools/datakit/SampleActors.h"
#include "tools/datakit/StateTableWriter.h"

namespace {

datakit::Bytes Seed(int level, datakit::Bytes const& definitions, datakit::Bytes const& table) {
    datakit::ByteWriter w;
    w.U8(level).U16(static_cast<int>(definitions.size())).Raw(definitions).Raw(table);
    return w.bytes();
}

}  // namespace

FUZZ_SEEDS(fuzz_npc_states) {
    datakit::Bytes definitions = datakit::SampleActorDefinitionsFile();
    std::vector<datakit::Bytes> tables = datakit::SampleStateTables();
    WriteSeed(dir, "sample_soldier", Seed(1, definitions, tables[datakit::sampleactors::kSoldierTable]));
    WriteSeed(dir, "sample_stand_in", Seed(2, definitions, tables[datakit::sampleactors::kStandInTable]));
}
