#include "tests/fuzz/seeds/ActorInputSeed.h"
#include "tests/fuzz/seeds/SeedRegistry.h"
#include "tools/datakit/SampleActors.h"
#include "tools/datakit/formats/StateTableWriter.h"

FUZZ_SEEDS(fuzz_actor_tables) {
    datakit::Bytes definitions = datakit::SampleActorDefinitionsFile();
    std::vector<datakit::Bytes> tables = datakit::SampleStateTables();
    WriteSeed(dir, "sample_soldier", ActorInputSeed(1, definitions, tables[datakit::sampleactors::kSoldierTable]));
    WriteSeed(dir, "sample_stand_in", ActorInputSeed(2, definitions, tables[datakit::sampleactors::kStandInTable]));
    // The table made from this state has two entries, the filled record and an empty optional.
    datakit::StateRecord s;
    s.anims = {1, 2};
    s.fpAnims = {3};
    s.extraAnims = {4};
    s.events = {{19, 1, 2, 0}};
    s.sounds = {5};
    s.weaponSounds = {6};
    s.displacements = {7};
    WriteSeed(dir, "one_state", ActorInputSeed(5, definitions, datakit::StateTableBytes({{s}, std::nullopt})));
}
