#pragma once
// Opaque meshes of many actors drawn together: while a batch is open and an actor's look is
// set, its meshes' groups are copied into one vertex array per texture and look (positions
// taken through the model-view stack on the CPU, texture offsets added to the coordinates)
// and drawn at End with one draw call each, in place of one call per mesh and group.
// The arrays are made once, by Prepare (a level's loading) or else at the first Begin;
// nothing is allocated per frame.
#include "engine/C3DMatrix44.h"

class C3DPrimitive;
class C3DRenderMesh;

namespace C3DMeshBatch {

// Off: every mesh is drawn on its own, as it comes, and the scene's static groups one by
// one (for comparisons).
extern bool s_enabled;

// Makes the arrays if they are not made yet.
void Prepare();
// Opens a batch (nothing happens while one is open or when batching is off).
void Begin();
// Draws what was gathered and closes the batch.
void End();
bool IsOpen();

// The look the next meshes are drawn with: the shader and the constant colour it is given.
// Between BeginActor and EndActor, in an open batch, meshes are gathered. A lit actor has
// the second texture unit on for its first meshes: one-texture meshes before its first
// two-texture mesh are drawn as they come; its two-texture meshes drawn while the unit is
// on are gathered with the unit's texture and coordinates (AddLit).
void BeginActor(int shader, float r, float g, float b, float a, bool lit);
void EndActor();
bool IsLit();
bool IsGathering();

// A mesh is placed anew (its groups added after this share one copy of its vertices).
void NextMesh();
// Adds one group of a mesh drawn with texture (a GL name) at matrix m, its texture
// coordinates moved by (du, dv). Draws at once what it has to make room.
void Add(C3DRenderMesh const& mesh, C3DPrimitive const& group, unsigned texture, C3DMatrix44 const& m, float du,
         float dv);

// As Add, for a mesh drawn with the second texture unit on: that unit samples texture
// `light` (a GL name) at the same coordinates moved by (du1, dv1). The unit's combine state
// is the shader's (or what the GL holds) at End, as it is for a mesh drawn on its own.
void AddLit(C3DRenderMesh const& mesh, C3DPrimitive const& group, unsigned texture, C3DMatrix44 const& m, float du,
            float dv, unsigned light, float du1, float dv1);

// out[i] = in[i] + base for count indices, eight at a time; an index at or above limit
// (when limit is under 65536) is taken as 0 before the base is added. out and in are
// separate arrays.
void RebaseIndices(unsigned short* out, unsigned short const* in, int count, unsigned short base, int limit);

// Draw calls End has made since the last reset (for the frame statistics and tests).
int DrawCount();
void ResetDrawCount();

}  // namespace C3DMeshBatch
