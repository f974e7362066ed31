/*
 * Runs the scene's render list on a small fixed scene and checks which numbered list an item lands
 * in, in what order, and what drawing it sends to GL. Init builds lasting items from the terrain
 * and the static objects; entities, effects and the like are pushed as extra items behind them.
 * SortLists then links both kinds into the lists, which Render draws one at a time. Here ground
 * goes to list 0, static objects to 4, opaque entity parts to 6 and 7, and transparent parts and
 * effects to 8. PopAllExtraItems empties the extra part and leaves the static items.
 */
#include <gtest/gtest.h>

#include <GLES/gl.h>
#include <memory>
#include <vector>

#include "engine/C3DRenderObject.h"
#include "engine/GLObjAnimMgr.h"
#include "engine/GLObjAnimation3D.h"
#include "engine/GLObjModelMgr.h"
#include "engine/GameLink.h"
#include "engine/OGLWrapper.h"
#include "engine/TextureMgr.h"
#include "game/entities/Entity.h"
#include "game/scene/EffectObject.h"
#include "game/scene/ParticleEffect.h"
#include "game/scene/SceneObject.h"
#include "game/scene/SceneRenderList.h"
#include "game/scene/Terrain.h"
#include "game/weapons/Muzzle.h"
#include "platform/BufferStream.h"
#include "tools/datakit/formats/PatchWriter.h"
#include "support/GLFixture.h"
#include "support/GLRecorder.h"
#include "tests/engine_c3d/C3DFixtures.h"

using namespace c3dtest;

namespace {
// Records how it was asked to draw instead of drawing: 'T' when both flags are set, 'O' when
// neither is, and '?' for a mixed pair, which no case expects.
struct Drawn : Entity {
    void Render(bool a, bool b, C3DVector*) override { calls.push_back(a && b ? 'T' : (!a && !b ? 'O' : '?')); }
    std::vector<char> calls;
};

// Follows m_pNext, so the result has the order in which Render would meet the items. The pointers
// are the list's own items: a later SortLists may relink them, but the returned vector keeps the
// order of this moment.
std::vector<RenderItem*> ListOf(SceneRenderList& l, int list) {
    std::vector<RenderItem*> out;
    for (RenderItem* it = l.GetList(list); it != nullptr; it = it->m_pNext) out.push_back(it);
    return out;
}

// A scene with one terrain patch of two drawn material groups and one never drawn
// (texture id 1), and one static scene object (a quad of two groups).
class RenderList : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        // The cached GL state and the game link are global, so both are reset here; otherwise a
        // case would depend on the ones run before it.
        OGLInvalidateCache();
        g_gameLink = GameLink{};
        dk::Geometry g = OneQuad();
        g.meshes[0].primitives.push_back(g.meshes[0].primitives[0]);
        models.m_ppGeometry[1] = LoadGeom(dk::GeometryBlock(g));
        model.Load(1, false);
        object.m_objFlags = SceneObject::kFlagRenderList;
        object.m_anim = &model;
        // Zero means visible. With 1, the object is left out when the lists are rebuilt and
        // skipped when they are drawn.
        object.m_hiddenFrames = 0;
        datakit::PatchImage patch = datakit::FlatSquarePatch(0, 0, 1, 1, 0, 2, 0);
        datakit::PatchGroup one = patch.groups[0];
        // Cut to one triangle, so a ground group drawn on its own shows up as a call with 3
        // indices.
        one.triangles.resize(1);
        patch.groups = {one, one, one};
        patch.groups[1].textureId = 3;
        patch.groups[2].textureId = 1;
        patchBytes = datakit::PatchBytes(patch);
        BufferStream in(1, static_cast<int>(patchBytes.size()), patchBytes.data());
        terrain.m_terrainTextureMgr = &textures;
        ASSERT_EQ(0, terrain.LoadFromFile(in, 1));
    }
    void TearDown() override { OGLInvalidateCache(); }
    // Separate from SetUp, so that a case can change the object before its items are made, as the
    // no-fog case does.
    void Build() {
        SceneObject* objects[] = {&object};
        list.Init(&terrain, objects, 1);
        list.SortLists(false, false);
    }
    // Members are destroyed in reverse order, so the list goes before the terrain and object it
    // was built from, and the model before the manager it points to.
    GLObjModelMgr models{4};
    GLObjAnimation3D model{&models, nullptr};
    SceneObject object;
    datakit::Bytes patchBytes;
    TextureMgr textures;
    Terrain terrain;
    SceneRenderList list;
};
}

TEST_F(RenderList, StaticItemsAreBuiltAndPlaced) {
    Build();
    // Two ground groups and two object groups make 4; the group with texture id 1 gets no item.
    // Ground items come first, at 0 and 1, which is why the object's run starts at 2.
    EXPECT_EQ(4, list.GetNumStatic());
    ASSERT_EQ(2u, ListOf(list, 0).size());
    EXPECT_EQ(RenderItem::kGround | RenderItem::kColors, ListOf(list, 0)[0]->m_flags);
    EXPECT_EQ(7, ListOf(list, 0)[0]->m_shader);
    ASSERT_EQ(2u, ListOf(list, 4).size());
    EXPECT_EQ(2, object.m_firstItem);
    EXPECT_EQ(2, object.m_numItems);
    EXPECT_EQ(nullptr, model.m_pRenderObject->m_pMeshes[0].m_ppVertexLists);  // baked and dropped
    EXPECT_EQ(C3DVector(1, 1, 0), object.m_boxMax);
}

TEST_F(RenderList, TheHundredAndFirstExtraItemIsDropped) {
    Build();
    std::vector<ParticleEffect> effects(100);
    for (ParticleEffect& e : effects) list.PushEffectToExtraItems(&e);
    EXPECT_EQ(100, list.GetNumExtra());
    Drawn entity;
    EffectObject effectObject;
    Muzzle muzzle;
    // Each kind of push has its own entry point, so each is tried against the full list. None may
    // raise the count above 100.
    list.PushEntityToExtraItems(&entity, true);
    list.PushEffectObjToExtraItems(&effectObject);
    list.PushMuzzleToExtraItems(&muzzle);
    list.PushSceneObjectToExtraItems(&object);
    EXPECT_EQ(100, list.GetNumExtra());
    list.SortLists(true, true);
    EXPECT_EQ(100u, ListOf(list, 8).size());
    list.PopAllExtraItems();
    for (int i = 0; i < 99; ++i) list.PushEffectToExtraItems(&effects[i]);
    // The 99 effects leave one place: the object's first group takes it and the second is dropped,
    // so an object can end up listed in part.
    list.PushSceneObjectToExtraItems(&object);  // two groups, room for one
    EXPECT_EQ(100, list.GetNumExtra());
    // Extra items are numbered after the static ones, so the hundredth is at GetNumStatic() + 99.
    // Sublist 4 shows that it is the object's group and not an effect.
    EXPECT_EQ(4, list.GetItem(list.GetNumStatic() + 99)->m_sublist);
}

TEST_F(RenderList, TransparentItemsGoFarthestFirstAndEqualDepthsKeepOrder) {
    Build();
    Drawn e[4];
    // A larger depth is farther away, so 5, 9, 5, 1 must come out as 9, 5, 5, 1. Entities 0 and 2
    // tie at 5 and stay in the order they were pushed.
    float depths[4] = {5, 9, 5, 1};
    for (int i = 0; i < 4; ++i) {
        e[i].m_renderFlags = 4;
        e[i].m_viewDepth = depths[i];
        e[i].m_hiddenFrames = 0;
        list.PushEntityToExtraItems(&e[i], true);
    }
    list.SortLists(true, true);
    std::vector<RenderItem*> items = ListOf(list, 8);
    ASSERT_EQ(4u, items.size());
    EXPECT_EQ(&e[1], items[0]->m_pOwner);
    EXPECT_EQ(&e[0], items[1]->m_pOwner);
    EXPECT_EQ(&e[2], items[2]->m_pOwner);
    EXPECT_EQ(&e[3], items[3]->m_pOwner);
}

TEST_F(RenderList, OpaqueEntitiesAreGroupedByTexture) {
    Build();
    Drawn e[3];
    // Hides the fixture's texture manager of the same name inside this case.
    int textures[3] = {11, 22, 11};
    for (int i = 0; i < 3; ++i) {
        e[i].m_textureGLID0 = textures[i];
        e[i].m_hiddenFrames = 0;
        list.PushEntityToExtraItems(&e[i], true);
    }
    Drawn both;
    // These two flags split the entity into a part in list 7 and a transparent part in list 8,
    // each with its own item.
    both.m_renderFlags = 2 | 4;
    both.m_textureGLID0 = 33;
    list.PushEntityToExtraItems(&both, false);
    list.SortLists(true, true);
    // Grouping is a separate step after SortLists. Keys 11, 22, 11 become 11, 11, 22, with the
    // later 11 in front of the earlier one, so push order does not hold among equal textures as it
    // does among equal depths.
    list.SortOpaqueEntitiesList();
    std::vector<RenderItem*> six = ListOf(list, 6);
    ASSERT_EQ(3u, six.size());
    EXPECT_EQ(&e[2], six[0]->m_pOwner);  // directly before the item with the same texture
    EXPECT_EQ(&e[0], six[1]->m_pOwner);
    EXPECT_EQ(&e[1], six[2]->m_pOwner);
    ASSERT_EQ(1u, ListOf(list, 7).size());
    EXPECT_EQ(33, ListOf(list, 7)[0]->m_texture);  // the last part added takes the key
    EXPECT_EQ(0, ListOf(list, 8)[0]->m_texture);
    // List 7 is not rendered, so the entity with two parts records only its transparent call.
    list.Render(6);
    list.Render(8);
    EXPECT_EQ(std::vector<char>{'O'}, e[0].calls);
    EXPECT_EQ(std::vector<char>{'T'}, both.calls);
}

TEST_F(RenderList, KeepingStaticOpaqueListsAcrossFrames) {
    Build();
    std::vector<RenderItem*> ground = ListOf(list, 0), statics = ListOf(list, 4);
    Drawn e;
    e.m_renderFlags = 4;
    e.m_hiddenFrames = 0;
    object.m_hiddenFrames = 1;
    list.PushEntityToExtraItems(&e, true);
    list.SortLists(true, true);
    // Compared by pointer: with true as the first argument the very same items stay linked, even
    // those of the object hidden since the lists were built.
    EXPECT_EQ(ground, ListOf(list, 0));
    EXPECT_EQ(statics, ListOf(list, 4));
    EXPECT_EQ(1u, ListOf(list, 8).size());
    list.SortLists(false, true);
    EXPECT_TRUE(ListOf(list, 4).empty());  // hidden owner left out when the lists are rebuilt
}

TEST_F(RenderList, NoFogObjectsDrawWithoutFogAndTheFogComesBack) {
    object.m_objFlags |= SceneObject::kFlagNoFog;
    Build();
    SetFogEnabled(1, true);
    GLRecorder rec;
    list.Render(4);
    // The quad's two groups share one render state: drawn with one call.
    EXPECT_EQ(1, rec.Count("DrawElements"));
    // A quad is two triangles, 6 indices, so both groups in one call make 12.
    EXPECT_TRUE(rec.Has("DrawElements 12")) << rec.Dump();
    EXPECT_TRUE(rec.Has("Disable 0xb60")) << rec.Dump();
    // Both the engine's own fog flag and GL's state have to be back on; if they disagreed, code
    // that trusts the flag would draw with the wrong fog.
    EXPECT_EQ(1, m_globalFogEnabled);
    EXPECT_TRUE(glIsEnabled(GL_FOG));
    rec.Clear();
    list.Render(0);
    // One triangle has 3 indices; had the two ground groups been joined, the call would show 6.
    EXPECT_TRUE(rec.Has("DrawElements 3")) << rec.Dump();
    // The lists are not rebuilt after this, so it is Render itself that must notice the hidden
    // owner.
    object.m_hiddenFrames = 1;
    rec.Clear();
    list.Render(4);
    EXPECT_EQ(0, rec.Count("DrawElements"));
    SetFogEnabled(0, true);
}

TEST_F(RenderList, AnimatedObjectsApplyAndComputeOncePerFrame) {
    models.m_ppGeometry[2] = LoadGeom(dk::GeometryBlock(OneQuad()));
    dk::Animation a;
    dk::AniPivot p;
    p.id = 100;
    p.flags = 1;
    // Constant keys make the pose the same at any time, so the mesh matrix must show x = 3
    // whichever frame is computed.
    p.position = {dk::Constant(3), dk::Constant(0), dk::Constant(0)};
    a.pivots = {p};
    GLObjAnimMgr anims;
    anims.RequestAnim(1, 2);
    // The animation is loaded against geometry 2, the model it will move, and put in slot 1, which
    // SetAnim(1, ...) picks below.
    anims.m_ppAnims[1] = LoadAni(dk::AnimationBlock(a), models.m_ppGeometry[2]);
    GLObjAnimation3D moving(&models, &anims);
    moving.Load(2, false);
    moving.SetAnim(1, 0x01);
    SceneObject animated;
    animated.m_objFlags = SceneObject::kFlagRenderList;
    animated.m_anim = &moving;
    animated.m_hiddenFrames = 0;
    SceneObject* objects[] = {&animated};
    // A null terrain is accepted and adds no items, so list 4 holds just the one quad.
    list.Init(nullptr, objects, 1);
    list.SortLists(false, false);
    std::vector<RenderItem*> items = ListOf(list, 4);
    ASSERT_EQ(1u, items.size());
    EXPECT_EQ(RenderItem::kAnimated, items[0]->m_flags & RenderItem::kAnimated);
    // Poses are worked out here, ahead of Render. The valid mark says that the stored matrix is
    // current, and ResetRenderListAnim clears it so that the next frame computes a new one.
    list.UpdateItemsAnims(0, 1);
    EXPECT_EQ(1, animated.m_animApplied);
    EXPECT_EQ(1, animated.m_meshMatrixValid[0]);
    EXPECT_FLOAT_EQ(3.0f, animated.m_meshMatrices[0].m[12]);
    GLRecorder rec;
    list.Render(4);
    EXPECT_EQ(1, rec.Count("DrawElements"));
    animated.ResetRenderListAnim();
    EXPECT_EQ(0, animated.m_meshMatrixValid[0]);
    anims.UnloadAll();
}
