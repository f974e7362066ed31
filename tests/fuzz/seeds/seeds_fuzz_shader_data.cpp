/*
 * Writes the standard shader set and one hand-made shader, which pairs a combine stage with a
 * stage left at its defaults and turns on the constant, material and colour parts.
 */
#include "tests/fuzz/seeds/SeedRegistry.h"
#include "tools/datakit/formats/GfxWriters.h"

FUZZ_SEEDS(fuzz_shader_data) {
    WriteSeed(dir, "standard", datakit::ShaderData(datakit::StandardShaders()));
    datakit::ShaderDef combine;
    datakit::ShaderStageDef stage;
    stage.mode = 0x8570;
    stage.combineRGB = 0x8575;  // interpolate
    stage.hasConst = true;
    combine.stages = {stage, datakit::ShaderStageDef()};
    combine.hasMaterial = true;
    combine.hasColor = true;
    WriteSeed(dir, "combine", datakit::ShaderData({combine}));
}
