/*
 * Keeps one array of drawable items for a level and draws it list by list. The static part comes
 * first, with one item per drawable terrain group and per primitive of each participating model,
 * and the extra items pushed for entities, effects and muzzles follow it. BeginInit sizes the
 * array and fills the terrain part, then ContinueInit is called until it returns true, first
 * placing the objects and then merging static items into shared vertex arrays. Sorting links the
 * items by m_pNext behind the list heads, and Render walks one such list. Links point into the
 * array, so a new initialisation needs a new sort before drawing.
 */
#include "game/scene/SceneRenderList.h"

#include <GLES/gl.h>
#include <climits>
#include <cmath>

#include "engine/C3DMatrixStack44.h"
#include "engine/C3DMeshBatch.h"
#include "engine/C3DRenderObject.h"
#include "engine/C3DResource.h"
#include "engine/GLDispatch.h"
#include "engine/GLObjAnimation3D.h"
#include "engine/GameLink.h"
#include "engine/OGL2D.h"
#include "engine/OGLWrapper.h"
#include "engine/Shader.h"
#include "engine/ShaderMgr.h"
#include "engine/Texture.h"
#include "engine/TextureMgr.h"
#include "game/entities/Entity.h"
#include "game/scene/EffectObject.h"
#include "game/scene/ParticleEffect.h"
#include "game/scene/SceneObject.h"
#include "game/scene/Terrain.h"
#include "game/weapons/Muzzle.h"

namespace {
C3DRenderObject* ModelOf(SceneObject* o) {
    return o != nullptr && o->m_anim != nullptr ? o->m_anim->m_pRenderObject : nullptr;
}

// BeginInit sizes the array with this test and PlaceObjectItems fills it with the same test, so an
// object's flags and model must not change between the two, even when the initialisation is spread
// over many calls.
bool TakesPart(SceneObject* o) {
    return o != nullptr && (o->m_objFlags & (SceneObject::kFlagRenderList | SceneObject::kFlagRenderList2)) != 0 &&
           !o->IsSkyObject() && ModelOf(o) != nullptr;
}

// Reads m_anim without a test, so the object must already have passed ModelOf or TakesPart.
bool IsAnimatedObject(SceneObject* o) { return o->m_anim->m_numAnims > 0; }

// The count is in indices, not triangles: a quad of two triangles adds 6.
void AddDrawn(int count) {
    if (g_gameLink.addDrawnIndices != nullptr) g_gameLink.addDrawnIndices(count);
}

// Does nothing when the manager or the shader is absent, so callers need not test for either.
void SetShaderConstant(int shader, float r, float g, float b, float a) {
    ShaderMgr* mgr = g_gameLink.shaderMgr;
    Shader* s = mgr != nullptr ? mgr->GetShader(shader) : nullptr;
    if (s != nullptr) {
        s->SetConstantColor(r, g, b, a);
        s->ApplyConstantColor();
    }
}

// The depth belongs to the owner, so the items of one object share it and the transparent sort
// cannot separate them by depth.
float DepthOf(RenderItem const* item) { return item->m_pOwner != nullptr ? item->m_pOwner->m_viewDepth : 0.0f; }
}

// ---- items ----

RenderItem::RenderItem()
    : m_pOwner(nullptr), m_groupNumber(0), m_pGroup(nullptr), m_meshNumber(0), m_pMesh(nullptr), m_objectNumber(0),
      m_pTileGroup(nullptr), m_pNext(nullptr), m_flags(0), m_shader(-1), m_texture(0), m_sublist(-1),
      m_merged(-1), m_mergeBase(0) {}

// Used when an extra slot is taken again. The owner, tile group and number fields are left alone
// because NewExtraItem sets them itself. A sublist of -1 keeps the item out of the lists until a
// push function picks one, and m_merged of -1 makes Render draw it singly.
void RenderItem::Reset() {
    m_pGroup = nullptr;
    m_pMesh = nullptr;
    m_pNext = nullptr;
    m_flags = 0;
    m_shader = -1;
    m_texture = 0;
    m_sublist = -1;
    m_merged = -1;
    m_mergeBase = 0;
}

// The cast is unchecked, so the owner must really be a SceneObject; test the item's kind first for
// terrain, entity or effect items.
SceneObject* RenderItem::GetSceneObject() const { return static_cast<SceneObject*>(m_pOwner); }

// Derives flags, shader, texture and list from the material of the item's primitive. The owner,
// m_pMesh and m_pGroup must be set beforehand. Without a usable material the item keeps its shader
// and texture and goes to list 8, unless a render layer says otherwise.
int RenderItem::InitAppearance() {
    SceneObject* o = GetSceneObject();
    m_flags = 0;
    m_sublist = 8;
    if (m_pMesh != nullptr && m_pMesh->HasColors()) m_flags |= kColors;
    C3DResGeom* geom = o->m_anim->m_pGeometry;
    if (geom != nullptr && geom->m_pMaterials != nullptr && geom->m_numMaterials > 0 && m_pGroup != nullptr &&
        m_pGroup->m_material >= 0 && m_pGroup->m_material < geom->m_numMaterials) {
        C3DMaterial& m = geom->m_pMaterials[m_pGroup->m_material];
        m_shader = m.m_shaderId;
        // The order matters: a tint selects shader 32, but a negative material shader id then
        // overrides it with 8.
        if (o->m_tintColor > 0) m_shader = 32;
        if (m.m_shaderId < 0) m_shader = 8;
        TextureMgr* textures = C3DTextureMgr();
        Texture* t = textures != nullptr ? textures->GetTexture(m.GetTextureId()) : nullptr;
        // A missing texture counts as opaque, so the item goes to list 4 with texture name 0.
        if (t == nullptr || (!t->m_hasAlpha && !t->m_gradedAlpha)) {
            m_sublist = 4;
        } else {
            m_flags |= kTransparent;
            // One transparent primitive marks the whole object, while kTransparent and the list
            // stay particular to each item.
            o->m_objFlags |= SceneObject::kFlagTransparentPart;
        }
        m_texture = t != nullptr ? static_cast<int>(t->m_glName) : 0;
    }
    // A render layer set on the object overrides the list chosen from the texture; -1 leaves that
    // choice standing.
    if (o->m_renderLayer >= 0 && o->m_renderLayer < SceneRenderList::kNumLists) m_sublist = o->m_renderLayer;
    if (IsAnimatedObject(o)) m_flags |= kAnimated;
    return 1;
}

// Draws a mesh whose vertices are still in model space, so the world matrix goes on the GL stack
// around the call. Vertices are interleaved: three position floats at byte 0, two texture floats
// at 12, and four colour bytes at 20 when the mesh has colours.
void RenderItem::RenderAsAnim(C3DMatrix44& m) {
    SceneObject* o = GetSceneObject();
    if (m_pMesh == nullptr || m_pMesh->m_pArray == nullptr || m_pGroup == nullptr) return;
    g_gl.PushMatrix();
    g_gl.MultMatrixf(m.m);
    int stride = m_pMesh->GetStride();
    unsigned char* a = m_pMesh->m_pArray;
    OGLSetVertexClientState(true, false);
    g_gl.VertexPointer(3, GL_FLOAT, stride, a);
    OGLSetTexCoordClientState(0, true, false);
    g_gl.TexCoordPointer(2, GL_FLOAT, stride, a + 12);
    if (m_flags & kColors) {
        OGLSetColorClientState(true, false);
        g_gl.ColorPointer(4, GL_UNSIGNED_BYTE, stride, a + 20);
    } else {
        OGLSetColorClientState(false, false);
    }
    // Objects can share a shader, so its constant colour is set again for each draw with this
    // object's alpha or tint.
    if (m_shader == 30) SetShaderConstant(30, 1.0f, 1.0f, 1.0f, o->m_alpha);
    if (m_shader == 32 && o->m_tintColor >= 0) {
        // Splits 0xRRGGBB into fractions: a tint of 0xFF8000 gives 255/255 = 1.0, 128/255 = about
        // 0.5 and 0.
        SetShaderConstant(32, ((o->m_tintColor >> 16) & 255) / 255.0f, ((o->m_tintColor >> 8) & 255) / 255.0f, (o->m_tintColor & 255) / 255.0f, 1.0f);
    }
    GameLinkSetShader(m_shader);
    EnableTexMap(0, m_texture);
    AddDrawn(m_pGroup->m_numIndices);
    g_gl.DrawElements(GL_TRIANGLES, m_pGroup->m_numIndices, GL_UNSIGNED_SHORT, m_pGroup->m_pIndices);
    g_gl.PopMatrix();
}

// ---- the list ----

SceneRenderList::SceneRenderList() : m_pItems(nullptr), m_numStatic(0), m_numExtra(0), m_capacity(0) {}

// Frees only the item array. Owners, meshes and the matrices given to animated objects are left to
// others. The heads are cleared because they point into the freed array.
SceneRenderList::~SceneRenderList() {
    delete[] m_pItems;
    m_pItems = nullptr;
    for (RenderItem& h : m_heads) h.m_pNext = nullptr;
}

// Runs the whole initialisation in one call. ContinueInit lowers the budget through its reference,
// so it is refilled before every further round.
void SceneRenderList::Init(Terrain* terrain, SceneObject** objects, int count) {
    BeginInit(terrain, objects, count);
    int all = INT_MAX;
    while (!ContinueInit(all)) all = INT_MAX;
}

// Counts first and fills second, using the same conditions in both passes so that the array fits.
// Terrain items are written here at once; objects are only counted, and ContinueInit places them.
void SceneRenderList::BeginInit(Terrain* terrain, SceneObject** objects, int count) {
    m_numExtra = 0;
    int total = 0;
    for (int p = 0; terrain != nullptr && p < terrain->m_numPatches; ++p) {
        Mesh* patch = terrain->m_patches[p];
        for (int g = 0; patch != nullptr && g < patch->m_numGroups; ++g) {
            if (patch->m_groupVertices[g] != nullptr) ++total;
        }
    }
    for (int i = 0; objects != nullptr && i < count; ++i) {
        if (!TakesPart(objects[i])) continue;
        C3DRenderObject* ro = ModelOf(objects[i]);
        // One item per primitive: a model with two meshes of 3 and 1 primitives adds 4.
        for (int m = 0; m < ro->m_numMeshes; ++m) total += ro->m_pMeshes[m].m_pMesh->m_numPrimitives;
    }
    delete[] m_pItems;
    // Extra items live behind the static ones in the same array, so their maximum is reserved now
    // and pushing them never reallocates.
    m_capacity = total + kMaxExtraItems;
    m_pItems = new RenderItem[m_capacity];
    m_numStatic = 0;
    for (int p = 0; terrain != nullptr && p < terrain->m_numPatches; ++p) {
        Mesh* patch = terrain->m_patches[p];
        for (int g = 0; patch != nullptr && g < patch->m_numGroups; ++g) {
            if (patch->m_groupVertices[g] == nullptr) continue;  // a group that is never drawn
            RenderItem& it = m_pItems[m_numStatic++];
            // The patch is stored twice: as the owner for the common node fields, and as
            // m_pTileGroup so that its groups can be reached without a cast.
            it.m_pOwner = patch;
            it.m_pTileGroup = patch;
            it.m_meshNumber = g;
            it.m_flags = RenderItem::kGround | RenderItem::kColors;
            it.m_shader = 7;
            it.m_texture = static_cast<int>(patch->GetGroupTextureName(g));
            it.m_sublist = 0;
            it.m_groupNumber = -1;
            it.m_objectNumber = -1;
        }
    }
    // The object array is kept by pointer, not copied, so it must stay alive until ContinueInit
    // returns true, which drops it.
    m_initObjects = objects;
    m_initCount = objects != nullptr ? count : 0;
    m_initNextObject = 0;
    m_initNextMerge = 0;
    FreeMergedGroups();
}

// Resumes where the last call stopped and returns true when all is done. The budget is tested
// before each step, not during it: with 10 left, an object costing 400 is still placed whole and
// leaves -390. A call therefore needs a positive budget to make progress.
bool SceneRenderList::ContinueInit(int& work) {
    for (; m_initNextObject < m_initCount && work > 0; ++m_initNextObject) {
        work -= PlaceObjectItems(m_initObjects[m_initNextObject], m_initNextObject);
    }
    // Merging waits until the last object is placed, because m_numStatic, the bound of the merge
    // loop, grows with every placed primitive.
    if (m_initNextObject < m_initCount) return false;
    for (; m_initNextMerge < m_numStatic && work > 0; ++m_initNextMerge) {
        work -= MergeItem(m_pItems[m_initNextMerge]);
    }
    if (m_initNextMerge < m_numStatic) return false;
    m_initObjects = nullptr;
    m_initCount = 0;
    return true;
}

// Places the items of scene object i; the work it took (vertices and items).
int SceneRenderList::PlaceObjectItems(SceneObject* o, int i) {
    // A skipped object still costs 1, so a long run of them uses up the budget too.
    if (!TakesPart(o)) return 1;
    int work = 1;
    C3DRenderObject* ro = ModelOf(o);
    bool animated = IsAnimatedObject(o);
    // Animated meshes keep their model-space vertices and get a matrix each. Old arrays are
    // deleted first, so the object may be placed again. The trailing parentheses zero the valid
    // bytes, which makes AnimateItem compute each matrix on first use.
    if (animated) {
        delete[] o->m_meshMatrices;
        delete[] o->m_meshMatrixValid;
        o->m_meshMatrices = new C3DMatrix44[ro->m_numMeshes > 0 ? ro->m_numMeshes : 1];
        o->m_meshMatrixValid = new unsigned char[ro->m_numMeshes > 0 ? ro->m_numMeshes : 1]();
    }
    // The object's items are contiguous, so m_firstItem and m_numItems form the range that
    // SetItemsFlag, RemoveItemsFlag and UpdateItemsAnims accept.
    o->m_firstItem = m_numStatic;
    // The box starts inverted so that the first vertex replaces both corners.
    C3DVector min(999999.0f, 999999.0f, 999999.0f), max(-999999.0f, -999999.0f, -999999.0f);
    for (int m = 0; m < ro->m_numMeshes; ++m) {
        C3DRenderMesh* rm = &ro->m_pMeshes[m];
        if (!animated) {
            C3DMatrix44 world;
            // Static vertices are moved to world space once, here. That lets Render draw them
            // without a matrix and lets meshes of different objects share one merged vertex array.
            o->ComputeMatForRenderMesh(m, &world);
            rm->TransformVtx(&world);
            rm->ComputeBoundingBox(&min, &max);
            work += 4 * rm->m_numVertices;  // transformed and boxed: dearer than merged
        }
        for (int p = 0; p < rm->m_pMesh->m_numPrimitives; ++p) {
            RenderItem& it = m_pItems[m_numStatic++];
            it.m_pOwner = o;
            it.m_pGroup = &rm->m_pMesh->m_pPrimitives[p];
            it.m_pMesh = rm;
            it.m_meshNumber = m;
            it.m_groupNumber = p;
            it.m_objectNumber = i;
            // Must follow the assignments above, since it reads the mesh and the primitive.
            it.InitAppearance();
            if (it.IsStaticSceneObject()) rm->FreeInterleavedPointers();
            work += 16;
        }
    }
    if (!animated) {
        o->m_boxMin = min;
        o->m_boxMax = max;
        C3DVector center = (min + max) * 0.5f;
        // The corners are in world space but the centre is kept relative to the object's position:
        // with x from 10 to 14 and a position of 11, the centre is 12 and 1 is stored.
        o->m_boxCenter = center - o->m_objPos;
        C3DVector d = max - min;
        // Half the box diagonal: a box of 6 by 0 by 8 has a diagonal of 10 and a radius of 5.
        o->m_radius = 0.5f * std::sqrt(d * d);
    }
    o->m_numItems = m_numStatic - o->m_firstItem;
    return work;
}

namespace {
// The vertex array, stride, indices and index count an item draws; false for an item drawn
// otherwise (or never).
bool StaticSource(RenderItem const& it, unsigned char const*& vertices, int& stride, unsigned short const*& indices,
                  int& count, int& numVertices) {
    if (it.IsGround()) {
        Mesh* patch = it.m_pTileGroup;
        int g = it.m_meshNumber;
        if (patch == nullptr || g < 0 || g >= patch->m_numGroups || patch->m_groupVertices[g] == nullptr) return false;
        vertices = static_cast<unsigned char const*>(patch->m_groupVertices[g]);
        stride = 24;
        indices = patch->m_groupIndices[g];
        count = 3 * patch->m_groupTriCount[g];
        // The vertex count is not given for a terrain group; -1 tells MergeItem to derive it from
        // the indices.
        numVertices = -1;
        return indices != nullptr && count > 0;
    }
    if (!it.IsStaticSceneObject()) return false;
    C3DRenderMesh* rm = it.m_pMesh;
    if (rm == nullptr || rm->m_pArray == nullptr || it.m_pGroup == nullptr) return false;
    vertices = rm->m_pArray;
    stride = rm->GetStride();
    indices = reinterpret_cast<unsigned short const*>(it.m_pGroup->m_pIndices);
    count = it.m_pGroup->m_numIndices;
    numVertices = rm->m_numVertices;
    return indices != nullptr && count > 0;
}
}  // namespace

// Gives the memory back as well as emptying the vector. Items keep their old m_merged value, so
// they must be merged again or replaced; Render checks the value against the vector's size.
void SceneRenderList::FreeMergedGroups() {
    m_merged.clear();
    m_merged.shrink_to_fit();
}

// Does in one go what ContinueInit does in steps. Array order matters, because primitives of one
// mesh stand together and can then share one copy of its vertices.
void SceneRenderList::BuildMergedGroups() {
    FreeMergedGroups();
    for (int i = 0; i < m_numStatic; ++i) MergeItem(m_pItems[i]);
}

// Merges one static item into its group; the work it took (indices and vertices handled).
int SceneRenderList::MergeItem(RenderItem& it) {
    // Indices are 16-bit. With at most 65535 vertices in a group, the highest rebased index is
    // 65534 and still fits.
    enum { kMaxVertices = 65535 };
    // Cleared first, so every early return leaves the item to be drawn singly.
    it.m_merged = -1;
    unsigned char const* vertices = nullptr;
    unsigned short const* indices = nullptr;
    int stride = 0, count = 0, numVertices = 0;
    if (!StaticSource(it, vertices, stride, indices, count, numVertices)) return 1;
    int highest = 0;
    for (int k = 0; k < count; ++k) highest = indices[k] > highest ? indices[k] : highest;
    // Terrain only: indices 0, 1, 2, 2, 1, 3 have a highest value of 3, so 4 vertices are copied.
    if (numVertices < 0) numVertices = highest + 1;
    if (highest >= numVertices || numVertices > kMaxVertices) return 1 + count;  // drawn as it is
    // Fog is part of the group's key because one draw call can have only one fog setting.
    bool const noFog = !it.IsGround() && (it.GetSceneObject()->m_objFlags & SceneObject::kFlagNoFog) != 0;
    int work = 16 + count + static_cast<int>(m_merged.size());
    int found = -1;
    // There is no early exit, so the last matching group wins, which is the newest with room. A
    // mesh that the group copied last needs no room. Otherwise 65000 held plus 600 new exceeds
    // 65535 and a new group is opened.
    for (int g = 0; g < static_cast<int>(m_merged.size()); ++g) {
        MergedGroup& m = m_merged[g];
        if (m.flags != it.m_flags || m.shader != it.m_shader || m.texture != it.m_texture || m.stride != stride ||
            m.noFog != noFog)
            continue;
        if (m.lastSource == vertices || m.numVertices + numVertices <= kMaxVertices) found = g;
    }
    if (found < 0) {
        m_merged.emplace_back();
        MergedGroup& m = m_merged.back();
        m.flags = it.m_flags;
        m.shader = it.m_shader;
        m.texture = it.m_texture;
        m.stride = stride;
        m.noFog = noFog;
        found = static_cast<int>(m_merged.size()) - 1;
    }
    MergedGroup& m = m_merged[found];
    // Further primitives of the mesh copied last reuse its vertices. If a mesh of 100 vertices
    // lands at base 400, the group grows to 500 once, and each of its primitives in this group
    // gets merge base 400, so its index 2 becomes 402.
    if (m.lastSource != vertices) {
        m.lastSource = vertices;
        m.lastBase = m.numVertices;
        m.vertices.insert(m.vertices.end(), vertices, vertices + static_cast<size_t>(numVertices) * stride);
        m.numVertices += numVertices;
        work += numVertices * stride / 4;
    }
    it.m_merged = found;
    it.m_mergeBase = m.lastBase;
    // Only the size is reserved; Render writes the contents for the items it meets. The buffer has
    // room for every member at its present index count.
    m.indices.resize(m.indices.size() + static_cast<size_t>(count));
    return work;
}

// Draws the indices gathered so far with the shader, texture and colour state Render has already
// set, so it must run before that state changes. Resetting the count afterwards lets the same
// buffer be filled again.
void SceneRenderList::DrawMerged(MergedGroup& g) {
    if (g.numIndices <= 0) return;
    unsigned char* v = g.vertices.data();
    OGLSetVertexClientState(true, false);
    g_gl.VertexPointer(3, GL_FLOAT, g.stride, v);
    OGLSetTexCoordClientState(0, true, false);
    g_gl.TexCoordPointer(2, GL_FLOAT, g.stride, v + 12);
    // A stride of 24 is 12 bytes of position, 8 of texture coordinates and 4 of colour; a shorter
    // vertex has no colour to point at.
    if (g.stride == 24) g_gl.ColorPointer(4, GL_UNSIGNED_BYTE, g.stride, v + 20);
    g_gl.DrawElements(GL_TRIANGLES, g.numIndices, GL_UNSIGNED_SHORT, g.indices.data());
    g.numIndices = 0;
}

// Only the heads are cleared. Stale links inside items do no harm, since InsertItem overwrites an
// item's link before using it.
void SceneRenderList::RefreshLists(bool keepStaticOpaque) {
    for (int l = 0; l < kNumLists; ++l) {
        if (keepStaticOpaque && IsStaticOpaqueList(l)) continue;
        m_heads[l].m_pNext = nullptr;
    }
}

// Relinks static and extra items. With keepStaticOpaque the static opaque lists keep their links
// and no opaque item is inserted, so SortOpaqueEntitiesList is the way to refill lists 6 and 7.
// With skipHidden an item hidden now stays out until the next sort, even if its owner is shown
// sooner; otherwise Render does the skipping.
void SceneRenderList::SortLists(bool keepStaticOpaque, bool skipHidden) {
    RefreshLists(keepStaticOpaque);
    int n = m_numStatic + m_numExtra;
    for (int i = 0; i < n; ++i) {
        RenderItem* it = &m_pItems[i];
        if (skipHidden && it->m_pOwner != nullptr && it->m_pOwner->m_hiddenFrames != 0) continue;
        InsertItem(it, keepStaticOpaque);
    }
}

// Rebuilds lists 6 and 7 from the extra items alone and leaves the other lists linked as they are.
void SceneRenderList::SortOpaqueEntitiesList() {
    m_heads[6].m_pNext = nullptr;
    m_heads[7].m_pNext = nullptr;
    for (int i = m_numStatic; i < m_numStatic + m_numExtra; ++i) {
        RenderItem* it = &m_pItems[i];
        if (it->m_sublist == 6 || it->m_sublist == 7) InsertItem(it, false);
    }
}

void SceneRenderList::InsertAfter(RenderItem* after, RenderItem* item) {
    item->m_pNext = after->m_pNext;
    after->m_pNext = item;
}

// Starts a sort that ContinueSort carries out in portions. The lists are emptied at once and stay
// incomplete until ContinueSort returns true.
void SceneRenderList::BeginSort() {
    RefreshLists(false);
    m_sortNext = 0;
}

bool SceneRenderList::ContinueSort(int work) {
    const int n = m_numStatic + m_numExtra;
    while (m_sortNext < n && work > 0) {
        // Insertion is a linear walk, so the cost follows its length: an item that passes 7 others
        // costs 8.
        work -= 1 + InsertItem(&m_pItems[m_sortNext], false);
        ++m_sortNext;
    }
    return m_sortNext >= n;
}

// Inserts one item into its sublist and returns the number of items walked past. A sublist out of
// range, such as the -1 of a reset item, leaves it unlinked.
int SceneRenderList::InsertItem(RenderItem* item, bool skipOpaque) {
    int l = item->m_sublist;
    if (l < 0 || l >= kNumLists) return 0;
    if (skipOpaque && IsOpaqueList(l)) return 0;
    item->m_pNext = nullptr;
    RenderItem* head = &m_heads[l];
    if (head->m_pNext == nullptr) {
        head->m_pNext = item;
        return 0;
    }
    RenderItem* prev = head;
    int steps = 0;
    // Larger depths come first, so that blending works from back to front. With 30, 20, 20 in the
    // list, 25 goes after 30, while another 20 goes last because equal depths keep their insertion
    // order.
    if (!IsOpaqueList(l)) {
        float depth = DepthOf(item);
        for (; prev->m_pNext != nullptr && DepthOf(prev->m_pNext) >= depth; ++steps) prev = prev->m_pNext;
    } else if (l == 6 || l == 7) {
        // Stops in front of the first item with the same texture, so equal textures stay adjacent;
        // without a match the item goes to the end.
        for (; prev->m_pNext != nullptr && prev->m_pNext->m_texture != item->m_texture; ++steps) prev = prev->m_pNext;
    } else {
        // The same grouping by flags, shader and texture together, the three values Render
        // compares before it sets state again.
        for (; prev->m_pNext != nullptr &&
               !(prev->m_pNext->m_flags == item->m_flags && prev->m_pNext->m_shader == item->m_shader &&
                 prev->m_pNext->m_texture == item->m_texture);
             ++steps) {
            prev = prev->m_pNext;
        }
    }
    InsertAfter(prev, item);
    return steps;
}

// Takes the next slot behind the static items, or returns null when the array is absent or the
// extras are full. Extras must not be pushed while ContinueInit is still placing objects, because
// m_numStatic would grow over their slots. The item is drawn only after a sort has linked it.
RenderItem* SceneRenderList::NewExtraItem(RenderNode* owner) {
    if (m_pItems == nullptr || m_numExtra >= kMaxExtraItems) return nullptr;
    RenderItem* it = &m_pItems[m_numStatic + m_numExtra++];
    it->Reset();
    it->m_pOwner = owner;
    it->m_pTileGroup = nullptr;
    it->m_groupNumber = it->m_meshNumber = it->m_objectNumber = -1;
    return it;
}

void SceneRenderList::PushEffectToExtraItems(ParticleEffect* effect) {
    RenderItem* it = NewExtraItem(effect);
    if (it == nullptr) return;
    it->m_flags = RenderItem::kEffect | RenderItem::kTransparent;
    it->m_sublist = 8;
}

void SceneRenderList::PushEffectObjToExtraItems(EffectObject* object) {
    RenderItem* it = NewExtraItem(object);
    if (it == nullptr) return;
    // Either bit sends the object to the depth-sorted list 8; otherwise it joins the opaque list
    // 6.
    bool transparent = (object->m_renderFlags & (4 | 8)) != 0;
    it->m_flags = RenderItem::kEffectObj | (transparent ? RenderItem::kTransparent : 0);
    it->m_shader = 1;
    it->m_texture = static_cast<int>(object->m_textureId);
    it->m_sublist = transparent ? 8 : 6;
}

// An entity can get two items, one for each pass. Flags 2|4 give a transparent and an opaque item,
// 2|8 only the transparent one, and 2 alone only the opaque one.
void SceneRenderList::PushEntityToExtraItems(Entity* entity, bool firstOpaqueList) {
    int flags = entity->m_renderFlags;
    RenderItem* last = nullptr;
    if (flags & (4 | 8)) {
        RenderItem* it = NewExtraItem(entity);
        if (it == nullptr) return;
        it->m_flags = RenderItem::kEntity | RenderItem::kTransparent;
        it->m_sublist = 8;
        last = it;
    }
    if ((flags & 2) && !(flags & 8)) {
        RenderItem* it = NewExtraItem(entity);
        if (it != nullptr) {
            it->m_flags = RenderItem::kEntity;
            it->m_sublist = firstOpaqueList ? 6 : 7;
            last = it;
        }
    }
    // Only the last item made gets the texture. When there are two, that is the opaque one, whose
    // list is grouped by texture; list 8 sorts by depth.
    if (last != nullptr) last->m_texture = entity->m_textureGLID0;
}

void SceneRenderList::PushMuzzleToExtraItems(Muzzle* muzzle) {
    RenderItem* it = NewExtraItem(muzzle);
    if (it == nullptr) return;
    it->m_flags = RenderItem::kMuzzle;
    it->m_shader = 3;
    it->m_sublist = 8;
    GLObjAnimation3D* model = muzzle->GetModel();
    C3DResGeom* geom = model != nullptr ? model->m_pGeometry : nullptr;
    TextureMgr* textures = C3DTextureMgr();
    if (geom != nullptr && geom->m_numMaterials > 0 && textures != nullptr) {
        Texture* t = textures->GetTexture(geom->m_pMaterials[0].GetTextureId());
        if (t != nullptr) it->m_texture = static_cast<int>(t->m_glName);
    }
}

// Adds a model's primitives as extras, stopping part-way if the slots run out. They are never
// merged. An animated object draws nothing from them until its m_meshMatrices exist, which
// PlaceObjectItems allocates.
void SceneRenderList::PushSceneObjectToExtraItems(SceneObject* object) {
    C3DRenderObject* ro = ModelOf(object);
    if (ro == nullptr) return;
    for (int m = 0; m < ro->m_numMeshes; ++m) {
        C3DRenderMesh* rm = &ro->m_pMeshes[m];
        for (int p = 0; p < rm->m_pMesh->m_numPrimitives; ++p) {
            RenderItem* it = NewExtraItem(object);
            if (it == nullptr) return;
            it->m_pGroup = &rm->m_pMesh->m_pPrimitives[p];
            it->m_pMesh = rm;
            it->m_meshNumber = m;
            it->m_groupNumber = p;
            it->InitAppearance();
        }
    }
}

// Does the animation work lazily: the pose is applied once per object and the matrix computed once
// per mesh, so further primitives of that mesh reuse both until the flags are cleared. The pose
// must come first, since the matrix is built from it.
void SceneRenderList::AnimateItem(RenderItem* item, bool testHidden, bool draw) {
    SceneObject* o = item->GetSceneObject();
    C3DRenderObject* ro = ModelOf(o);
    int m = item->m_meshNumber;
    if (ro == nullptr || m < 0 || m >= ro->m_numMeshes || o->m_meshMatrices == nullptr) return;
    if (testHidden && ro->m_pHidden[m] != 0) return;
    if (o->m_animApplied == 0) o->ApplyAnimForRenderList();
    if (o->m_meshMatrixValid[m] == 0) {
        o->ComputeMatForRenderMesh(m, &o->m_meshMatrices[m]);
        o->m_meshMatrixValid[m] = 1;
    }
    if (draw) item->RenderAsAnim(o->m_meshMatrices[m]);
}

// Brings the matrices of a range up to date without drawing, including those of meshes marked
// hidden. The range is clipped to the items in use.
void SceneRenderList::UpdateItemsAnims(int first, int count) {
    int n = m_numStatic + m_numExtra;
    for (int i = first < 0 ? 0 : first; i < n && i < first + count; ++i) {
        if (m_pItems[i].m_flags & RenderItem::kAnimated) AnimateItem(&m_pItems[i], false, false);
    }
}

// Walks one list in order. Static items go out through merged groups or single calls, while other
// kinds draw through their owner or AnimateItem. Fog is put back at the end to what it was on
// entry.
void SceneRenderList::Render(int list) {
    if (list < 0 || list >= kNumLists) return;
    int fogAtStart = m_globalFogEnabled;
    bool haveState = false;
    int lastFlags = 0, lastShader = 0, lastTexture = 0;
    // The merged group whose visible items wait to be drawn with one call.
    MergedGroup* pending = nullptr;
    bool effectRun = false;  // an effect left its particles in the 2D batch for the next
    auto flush = [this, &pending]() {
        if (pending != nullptr) DrawMerged(*pending);
        pending = nullptr;
    };
    for (RenderItem* it = m_heads[list].m_pNext; it != nullptr; it = it->m_pNext) {
        if (it->m_pOwner != nullptr && it->m_pOwner->m_hiddenFrames != 0) continue;
        // An item whose group index is outside the present groups falls back to its own draw call.
        bool const merged = C3DMeshBatch::s_enabled && it->m_merged >= 0 && it->m_merged < static_cast<int>(m_merged.size()) &&
                            (it->IsGround() || it->IsStaticSceneObject());
        // The waiting group is drawn before anything else touches the GL state, which keeps the
        // list's order and draws it with its own shader and texture.
        if (pending != nullptr && (!merged || &m_merged[it->m_merged] != pending)) flush();
        // A run of actors is drawn together when the run ends (in the depth-sorted list, a run
        // of fading corpses with nothing between them).
        if (it->IsEntity()) {
            C3DMeshBatch::Begin();
        } else {
            C3DMeshBatch::End();
        }
        bool ground = it->IsGround();
        if (ground || it->IsStaticSceneObject()) {
            SceneObject* o = ground ? nullptr : it->GetSceneObject();
            if (!haveState || it->m_flags != lastFlags || it->m_shader != lastShader || it->m_texture != lastTexture) {
                haveState = true;
                lastFlags = it->m_flags;
                lastShader = it->m_shader;
                lastTexture = it->m_texture;
                OGLSetColorClientState((it->m_flags & RenderItem::kColors) != 0, false);
                if (o != nullptr && it->m_shader == 30) SetShaderConstant(30, 1.0f, 1.0f, 1.0f, o->m_alpha);
                GameLinkSetShader(it->m_shader);
                EnableTexMap(0, it->m_texture);
            }
            if (merged) {
                if (!ground) SetFogEnabled((o->m_objFlags & SceneObject::kFlagNoFog) ? 0 : 1);
                MergedGroup& g = m_merged[it->m_merged];
                unsigned char const* vertices = nullptr;
                unsigned short const* indices = nullptr;
                int stride = 0, count = 0, numVertices = 0;
                // The source is read again on every draw, so a terrain group whose triangle count
                // has dropped to zero adds nothing.
                if (!StaticSource(*it, vertices, stride, indices, count, numVertices)) continue;
                if (g.numIndices + count > static_cast<int>(g.indices.size())) DrawMerged(g);
                // (the indices were checked against the vertices when the group was made)
                C3DMeshBatch::RebaseIndices(g.indices.data() + g.numIndices, indices, count,
                                            static_cast<unsigned short>(it->m_mergeBase), 0x10000);
                g.numIndices += count;
                pending = &g;
                // Counted as the item is queued, because DrawMerged reports nothing itself.
                AddDrawn(count);
                continue;
            }
            if (ground) {
                Mesh* patch = it->m_pTileGroup;
                int g = it->m_meshNumber;
                if (patch == nullptr || g < 0 || g >= patch->m_numGroups || patch->m_groupVertices[g] == nullptr) continue;
                int const n = 3 * patch->m_groupTriCount[g];
                if (n <= 0) continue;  // nothing of the group in view: no call for the rasteriser to set up
                unsigned char* v = static_cast<unsigned char*>(patch->m_groupVertices[g]);
                OGLSetVertexClientState(true, false);
                g_gl.VertexPointer(3, GL_FLOAT, 24, v);
                OGLSetTexCoordClientState(0, true, false);
                g_gl.TexCoordPointer(2, GL_FLOAT, 24, v + 12);
                g_gl.ColorPointer(4, GL_UNSIGNED_BYTE, 24, v + 20);
                g_gl.DrawElements(GL_TRIANGLES, n, GL_UNSIGNED_SHORT, patch->m_groupIndices[g]);
                AddDrawn(n);
            } else {
                SetFogEnabled((o->m_objFlags & SceneObject::kFlagNoFog) ? 0 : 1);
                C3DRenderMesh* rm = it->m_pMesh;
                if (rm == nullptr || rm->m_pArray == nullptr || it->m_pGroup == nullptr) continue;
                int stride = rm->GetStride();
                OGLSetVertexClientState(true, false);
                g_gl.VertexPointer(3, GL_FLOAT, stride, rm->m_pArray);
                OGLSetTexCoordClientState(0, true, false);
                g_gl.TexCoordPointer(2, GL_FLOAT, stride, rm->m_pArray + 12);
                if (rm->HasColors()) g_gl.ColorPointer(4, GL_UNSIGNED_BYTE, stride, rm->m_pArray + 20);
                g_gl.DrawElements(GL_TRIANGLES, it->m_pGroup->m_numIndices, GL_UNSIGNED_SHORT, it->m_pGroup->m_pIndices);
                AddDrawn(it->m_pGroup->m_numIndices);
            }
            continue;
        }
        // The kinds below set GL state of their own, so the next static item must set everything
        // again.
        haveState = false;
        if (it->IsSceneObject() && (it->m_flags & RenderItem::kAnimated)) {
            AnimateItem(it, true, true);
        } else if (it->IsEffect()) {
            // Effects in a row share the 2D batch.
            RenderItem* next = it->m_pNext;
            while (next != nullptr && next->m_pOwner != nullptr && next->m_pOwner->m_hiddenFrames != 0) next = next->m_pNext;
            bool const continues = C3DMeshBatch::s_enabled && next != nullptr && next->IsEffect();
            ParticleEffect::s_runContinues = continues;
            it->m_pOwner->Render(true, true, nullptr);
            ParticleEffect::s_runContinues = false;
            // With three effects in a row, the first two continue and the third ends the run, so
            // the flush follows the third. A lone effect never sets effectRun and needs no flush
            // here.
            if (!continues && effectRun) {
                // The run's last effect may have drawn nothing: what the run holds is drawn.
                OGL2DFlush();
                SetFogEnabled(1, false);
            }
            effectRun = continues;
        } else if (it->IsEffectObj() || (it->IsEntity() && !IsOpaqueList(list))) {
            // For an entity the list decides the pass: here the transparent one, in the opaque
            // lists the call with both flags false. An entity with two items is thus drawn once in
            // each way.
            it->m_pOwner->Render(true, true, nullptr);
        } else if (it->IsEntity() || it->IsMuzzle()) {
            it->m_pOwner->Render(false, false, nullptr);
        }
    }
    // The last group has no following item to trigger its flush.
    flush();
    C3DMeshBatch::End();
    SetFogEnabled(fogAtStart);
}

// Flags are also a key for sorting and merging, and neither is redone here; list order follows a
// change only at the next sort.
void SceneRenderList::SetItemsFlag(int flags, int first, int count) {
    for (int i = first < 0 ? 0 : first; i < first + count && i < m_numStatic + m_numExtra; ++i) m_pItems[i].m_flags |= flags;
}

void SceneRenderList::RemoveItemsFlag(int flags, int first, int count) {
    for (int i = first < 0 ? 0 : first; i < first + count && i < m_numStatic + m_numExtra; ++i) m_pItems[i].m_flags &= ~flags;
}

// Points a run of items at another model's meshes, in the mesh-then-primitive order used when
// placing. The second parameter is ignored and only the array's capacity limits the run, so the
// new model must not have more primitives than the items reserved for the old one, or its
// neighbours are overwritten. Shader, texture and list stay as they were.
void SceneRenderList::SetRenderMeshes(int first, int, C3DRenderObject* object) {
    if (object == nullptr || first < 0) return;
    int i = first;
    for (int m = 0; m < object->m_numMeshes; ++m) {
        C3DRenderMesh* rm = &object->m_pMeshes[m];
        for (int p = 0; p < rm->m_pMesh->m_numPrimitives && i < m_capacity; ++p, ++i) {
            m_pItems[i].m_pMesh = rm;
            m_pItems[i].m_pGroup = &rm->m_pMesh->m_pPrimitives[p];
            m_pItems[i].m_meshNumber = m;
            m_pItems[i].m_groupNumber = p;
        }
    }
}
