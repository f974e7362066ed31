// Actor definitions and state tables on arbitrary bytes. Input: one byte of level id, a
// 16-bit length L, L bytes of definitions file, then the state-table entry that every
// definition reads (every entry of "sf" holds it). The first few definitions of template 0
// or 1 (kActorDefinitionsDriven) each load, requests its animations, and every list of every state is walked
// within its count; ids outside the table read as the empty state.
#include <cstdint>
#include <string>

#include "game/entities/ActorData.h"
#include "tests/fuzz/FuzzActorInput.h"

namespace {

// Touches every value read; wraps instead of overflowing.
uint32_t Sum(int32_t const* list, int count) {
    uint32_t sum = 0;
    for (int i = 0; i < count; ++i) sum += static_cast<uint32_t>(list[i]);
    return sum;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    KeldaFile file;
    if (LoadFuzzedActorInput("fuzz_actor_tables", data, size, file)) {
        int driven = 0;
        for (int r = 0; r < file.GetEntityCount() && driven < kActorDefinitionsDriven; ++r) {
            int t = file.GetTemplateId(r);
            if (t != 0 && t != 1) continue;
            ++driven;
            ActorData d;
            d.m_recordIndex = r;
            d.LoadFromEntity(&file);
            if (d.m_variantCount < 1 || d.m_variantCount > ActorData::kMaxVariants) __builtin_trap();
            if (d.m_partCount < 1 || d.m_partCount > ActorData::kMaxParts) __builtin_trap();
            uint32_t sum = Sum(d.m_weaponParams, d.m_weaponParamCount) + Sum(d.m_lodDistances, d.m_variantCount);
            for (int v = 0; v < d.m_variantCount; ++v) sum += Sum(d.m_modelIds[v], d.m_partCount);
            d.InitStates();
            d.InitMCStates();
            for (int id = -1; id <= d.m_stateCount; ++id) {
                ActorState* st = d.GetState(id);
                if ((id < 0 || id == d.m_stateCount) && (st->m_kind != -1 || st->m_animCount != 0)) __builtin_trap();
                for (int ref : {st->m_nextState, st->m_hurtState, st->m_deathState, st->m_reloadState}) {
                    if (ref >= d.m_stateCount) __builtin_trap();
                }
                sum += Sum(st->m_anims, st->m_animCount) + Sum(st->m_fpAnims, st->m_fpAnimCount) +
                       Sum(st->m_extraAnims, st->m_extraAnimCount) + Sum(st->m_eventKeys, st->m_eventCount) +
                       Sum(st->m_eventStarts, st->m_eventCount) + Sum(st->m_eventEnds, st->m_eventCount) +
                       Sum(st->m_eventTargets, st->m_eventCount) + Sum(st->m_sounds, st->m_soundCount) +
                       Sum(st->m_weaponSounds, st->m_weaponSoundCount);
                for (int k = 0; k < st->m_displacementCount; ++k) sum += st->m_displacements[k] > 0.0f ? 1u : 0u;
            }
            (void)sum;
        }
    }
    for (int g = 0; g < file.m_groupCount; ++g) delete file.m_groups[g];
    delete[] file.m_groups;
    return 0;
}
