#pragma once

// Pieces the computer-controlled tank, jeep and half-track share: their definition set-up,
// the state-table lookups, the faction/wreck texture swap around a draw and the checks of
// their checkpoint records. Internal to those three classes.

class BufferStream;
class C3DRenderObject;
class NPC;

namespace groundvehicle {

// The common constructor work: definition, size, box collision volume, state table and
// animations, initial state 21, yaw 0, objective yaw 999, the faction and wreck textures
// requested.
void SetUp(NPC* npc, int definition);

int KindOf(NPC* npc, int state);  // -1 when the state is not in the table
int TypeOf(NPC* npc, int state);
float DirOffsetOf(NPC* npc, int state);

// The objective yaw toward p from the vehicle, with the state's direction offset; the
// objective yaw is left alone when p lies straight above or below.
void AimObjectiveYaw(NPC* npc, float px, float py);

// The base texture of the definition becomes its faction texture (or its wreck texture in
// a kind-9 state) on every mesh of the current model for one draw.
struct TextureSwap {
    void Apply(NPC* npc);
    void Restore();
    C3DRenderObject* object = nullptr;
    int from = -1, to = -1;
    bool swapped = false;
};

// Record checks: -1 or an NPC of the level; a finite number.
bool IsNpcOrNone(int index);
bool IsFinite(float value);
// A bad record fails the whole load: the stream is left at its end and one more byte is
// asked, so the checkpoint reader sees it come up short.
void FailLoad(BufferStream* in, char const* what);

}  // namespace groundvehicle
