// A computer-controlled actor driven through arbitrary definitions and state tables.
// Input: as fuzz_actor_tables (one byte of level id, a 16-bit length L, L bytes of
// definitions file, then the state-table entry every definition reads). The first few
// definitions of template 0 or 1 (kActorDefinitionsDriven) each become an NPC that is initialised, sent through every state id
// (and a few outside the table) and updated; the state always stays inside the table.
#include <cstdint>
#include <string>

#include "game/entities/ActorData.h"
#include "game/entities/NPC.h"
#include "tests/fuzz/FuzzActorInput.h"

namespace {

const int kMaxStatesDriven = 400;

void Drive(ActorData* data, int definition, uint8_t seed) {
    NPC npc(200);
    npc.m_actorData = data;
    npc.m_definition = definition;
    npc.m_initialState = seed % (data->m_stateCount + 2) - 1;
    npc.m_flags = (seed & 1) ? static_cast<uint32_t>(NPC::FLAG_HELD) : 0u;
    npc.Init();
    const int last = data->m_stateCount < kMaxStatesDriven ? data->m_stateCount : kMaxStatesDriven;
    for (int id = -1; id <= last; ++id) {
        if (id == last) npc.m_savedMoveState = seed;
        npc.SetState(id);
        npc.UpdateState();
        npc.Update();
        npc.Reload();
        if (data->m_stateCount > 0 && (npc.m_state < 0 || npc.m_state >= data->m_stateCount)) __builtin_trap();
    }
    npc.Init();  // a second Init keeps the weapons
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    KeldaFile file;
    if (LoadFuzzedActorInput("fuzz_npc_states", data, size, file)) {
        int driven = 0;
        for (int r = 0; r < file.GetEntityCount() && driven < kActorDefinitionsDriven; ++r) {
            int t = file.GetTemplateId(r);
            if (t != 0 && t != 1) continue;
            ++driven;
            ActorData d;
            d.m_recordIndex = r;
            d.LoadFromEntity(&file);
            Drive(&d, r, data[0]);
        }
    }
    for (int g = 0; g < file.m_groupCount; ++g) delete file.m_groups[g];
    delete[] file.m_groups;
    return 0;
}
