#pragma once
#include <vector>

#include "engine/C3DMatrix44.h"

class C3DPrimitive;
class C3DRenderMesh;
class C3DRenderObject;
class EffectObject;
class Entity;
class Mesh;
class Muzzle;
class ParticleEffect;
class RenderNode;
class SceneObject;
class Terrain;

// One drawable piece of the frame's 3D scene: a primitive group of a scene object's mesh,
// a material group of a terrain patch, or a whole entity, effect, effect object or muzzle flash.
class RenderItem {
public:
    enum {
        kColors = 1, kTransparent = 2, kAnimated = 4, kEffect = 8, kEntity = 16, kGround = 32, kEffectObj = 64,
        kMuzzle = 128,
    };
    RenderItem();
    void Reset();  // keeps the owner
    int InitAppearance();
    void RenderAsAnim(C3DMatrix44& m);
    bool IsStaticSceneObject() const { return (m_flags & 0xFC) == 0; }
    bool IsSceneObject() const { return (m_flags & 0xF8) == 0; }
    bool IsEffect() const { return (m_flags & kEffect) != 0; }
    bool IsEntity() const { return (m_flags & kEntity) != 0; }
    bool IsGround() const { return (m_flags & kGround) != 0; }
    bool IsEffectObj() const { return (m_flags & kEffectObj) != 0; }
    bool IsMuzzle() const { return (m_flags & kMuzzle) != 0; }
    SceneObject* GetSceneObject() const;

    RenderNode* m_pOwner;
    int m_groupNumber;
    C3DPrimitive* m_pGroup;
    int m_meshNumber;
    C3DRenderMesh* m_pMesh;
    int m_objectNumber;
    Mesh* m_pTileGroup;
    RenderItem* m_pNext;
    int m_flags;
    int m_shader;
    int m_texture;
    int m_sublist;
    // Static items: the merged group holding a copy of the item's vertices, and where they
    // start in it (-1: drawn on its own).
    int m_merged;
    int m_mergeBase;
};

// Everything the level's 3D scene draws in a frame, as render items in ten sublists:
// 0, 4, 5 static opaque (grouped by render state, sorted once at load), 6, 7 opaque
// entities (grouped by texture), 1, 2, 3, 8, 9 transparent (farthest first). The item
// array is allocated once by Init for the static items plus 100 extra items per frame; a
// push beyond the 100th is dropped. Lives with the level's data.
class SceneRenderList {
public:
    enum { kNumLists = 10, kMaxExtraItems = 100 };
    SceneRenderList();
    ~SceneRenderList();
    void Init(Terrain* terrain, SceneObject** objects, int count);
    // Init spread over loading turns: BeginInit makes the items' room and places the
    // terrain's; each ContinueInit places the objects' items in order, then merges the
    // static geometry, while `work` (vertices and indices handled) lasts, and is true once
    // the list is what Init leaves. The objects must stay as they are until then.
    void BeginInit(Terrain* terrain, SceneObject** objects, int count);
    bool ContinueInit(int& work);
    void SortLists(bool keepStaticOpaque, bool skipHidden);
    // The lists' first sort spread over loading turns: BeginSort empties the lists; each
    // ContinueSort inserts the next items in order while `work` (places in a list stepped
    // over, and one for each item) lasts, and is true once the lists are what
    // SortLists(false, false) leaves. Nothing else may touch the lists meanwhile.
    void BeginSort();
    bool ContinueSort(int work);
    void RefreshLists(bool keepStaticOpaque);
    void SortOpaqueEntitiesList();
    // Returns the places in its list it stepped over to find the item's own.
    int InsertItem(RenderItem* item, bool skipOpaque);
    void InsertAfter(RenderItem* after, RenderItem* item);
    void PushEntityToExtraItems(Entity* entity, bool firstOpaqueList);
    void PushEffectToExtraItems(ParticleEffect* effect);
    void PushEffectObjToExtraItems(EffectObject* object);
    void PushMuzzleToExtraItems(Muzzle* muzzle);
    void PushSceneObjectToExtraItems(SceneObject* object);
    void PopAllExtraItems() { m_numExtra = 0; }
    void Render(int list);
    void UpdateItemsAnims(int first, int count);
    static bool IsOpaqueList(int list) { return list == 0 || list == 4 || list == 5 || list == 6 || list == 7; }
    static bool IsStaticOpaqueList(int list) { return list == 0 || list == 4 || list == 5; }
    void SetItemsFlag(int flags, int first, int count);
    void RemoveItemsFlag(int flags, int first, int count);
    void SetRenderMeshes(int first, int, C3DRenderObject* object);

    RenderItem* GetList(int list) { return list >= 0 && list < kNumLists ? m_heads[list].m_pNext : nullptr; }
    int GetNumStatic() const { return m_numStatic; }
    int GetNumExtra() const { return m_numExtra; }
    RenderItem* GetItem(int i) { return i >= 0 && i < m_numStatic + m_numExtra ? &m_pItems[i] : nullptr; }

    RenderItem* m_pItems;
    RenderItem m_heads[kNumLists];
    int m_numStatic;
    int m_numExtra;

private:
    int m_sortNext = 0;  // the next item ContinueSort inserts
    // Static items of one render state share a vertex array (the level's static geometry
    // is in world space); a frame draws the visible ones of a run with one call.
    struct MergedGroup {
        int flags, shader, texture, stride;
        bool noFog;
        std::vector<unsigned char> vertices;
        std::vector<unsigned short> indices;  // room for every item's indices, filled a frame
        int numVertices = 0, numIndices = 0;
        void const* lastSource = nullptr;  // the last vertex array copied in, and where
        int lastBase = 0;
    };
    void BuildMergedGroups();
    int MergeItem(RenderItem& it);
    int PlaceObjectItems(SceneObject* o, int index);
    void FreeMergedGroups();
    void DrawMerged(MergedGroup& g);
    std::vector<MergedGroup> m_merged;

    RenderItem* NewExtraItem(RenderNode* owner);
    void AnimateItem(RenderItem* item, bool testHidden, bool draw);
    int m_capacity;
    // Where a spread Init stands.
    SceneObject** m_initObjects = nullptr;
    int m_initCount = 0;
    int m_initNextObject = 0;
    int m_initNextMerge = 0;
};
