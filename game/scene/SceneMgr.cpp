/*
 * Loads a level's scene, prepares its objects and updates them each frame. BeginLoad and
 * ContinueLoad read the terrain patches and object records, in shares if the caller limits the
 * work. LoadObjects then turns resource ids into model indices, loads the models and adds
 * animations and level-of-detail companions; SetAnims and InitSkyBox rely on those indices. All
 * objects, companions and sky objects included, sit in m_objects, which owns them, while the sky
 * layers only point into it. File objects keep a negative raw id, which later steps use to look
 * them up in the other archives.
 */
#include "game/scene/SceneMgr.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>

#include "engine/C3DMatrix44.h"
#include "engine/C3DRenderObject.h"
#include "engine/C3DResAni.h"
#include "engine/C3DResource.h"
#include "engine/C3DVec4D.h"
#include "engine/GLObjAnimMgr.h"
#include "engine/GLObjAnimation3D.h"
#include "engine/GLObjModelMgr.h"
#include "engine/Lib.h"
#include "game/Main.h"
#include "game/entities/LevelInitData.h"
#include "engine/Math.h"
#include "game/entities/MCActor.h"
#include "game/gui/CinematicMgr.h"
#include "game/scene/Camera.h"
#include "game/scene/CameraController.h"
#include "game/scene/SceneFormat.h"
#include "game/scene/SceneObject.h"
#include "game/scene/SceneRenderList.h"
#include "game/scene/Terrain.h"
#include "game/scripting/PathManager.h"
#include "game/scripting/VisibilityBox.h"
#include "platform/BufferStream.h"
#include "platform/System.h"

namespace {

// What reading one object record weighs against the stream bytes of a terrain patch (the
// record's own bytes, the object it makes and its transform).
const int kObjectLoadWork = 50;
// What giving one scene object its animation weighs beside its geometry's bytes.
const int kAnimSetWork = 700;

// Little-endian fields of the scene file with a sticky failure: a read past the entry
// fails, gives 0, and so does every later one.
class SceneReader {
public:
    explicit SceneReader(BufferStream& in) : m_in(in) {}
    int Left() const { return m_in.GetSize() - m_in.Tell(); }
    bool Ok() const { return m_ok; }
    // The 64-bit product keeps a large count from wrapping, and an earlier failed read makes every
    // size fail to fit.
    bool Fits(int64_t count, int size) const { return m_ok && count >= 0 && count * size <= Left(); }
    int U8() {
        unsigned char b = 0;
        Read(&b, 1);
        return b;
    }
    int S16() {
        unsigned char b[2] = {0, 0};
        Read(b, 2);
        // The cast restores the sign: bytes FF FF give -1, the value for "no packed flags".
        return static_cast<int16_t>(b[0] | (b[1] << 8));
    }
    float F32() {
        unsigned char b[4] = {0, 0, 0, 0};
        Read(b, 4);
        uint32_t u = static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
                     (static_cast<uint32_t>(b[2]) << 16) | (static_cast<uint32_t>(b[3]) << 24);
        float f;
        std::memcpy(&f, &u, 4);
        return f;
    }

private:
    void Read(unsigned char* dst, int n) {
        if (m_ok && m_in.Read(dst, n) != n) m_ok = false;
        // Clears the whole field after a short read, so no half-read value gets out.
        if (!m_ok) std::memset(dst, 0, static_cast<size_t>(n));
    }
    BufferStream& m_in;
    bool m_ok = true;
};

constexpr float kDefaultAlpha = 178.0f / 255.0f;
constexpr float kQuatEpsilon = 0.0001f;
constexpr int kSkyLayer1Flags = SceneObject::kFlagSky | SceneObject::kFlagSkyLayer1;
constexpr int kSkyLayer2Flags = SceneObject::kFlagSky | SceneObject::kFlagSkyLayer2;

// Values within 0.0001 of zero become exactly 0, which also removes the negative zero that
// negating 0 gives.
float NegatedQuatComponent(float v) {
    float n = -v;
    return (n > -kQuatEpsilon && n < kQuatEpsilon) ? 0.0f : n;
}

// Render layer, play flags, alpha and fog of a file object from its packed flags word.
void DecodePackedFlags(SceneObject* o, int flags) {
    using namespace sceneformat;
    int layer = -1;
    int play = 0;
    float alpha = 0.0f;
    bool fogOff = false;
    if (flags != kNoFlags) {
        // Drops the sign extension of the 16-bit word. As an example, 0x821F has no layer of its
        // own, play flags 1, fog off and alpha 128 / 255; fog off then moves it to layer 5.
        int bits = flags & 0xFFFF;
        layer = (bits & kLayerMask) == kNoLayer ? -1 : (bits & kLayerMask);
        play = (bits & kPlayFlagsMask) >> kPlayFlagsShift;
        fogOff = (bits & kFogOffBit) != 0;
        alpha = static_cast<float>((bits & kAlphaMask) >> 8) / 255.0f;
        if (fogOff && layer < 0) layer = kFogOffLayer;
    }
    // Zero alpha bits mean the default of 178 / 255, not an invisible object. The largest value
    // the bits can hold is 240 / 255.
    if (alpha == 0.0f) alpha = kDefaultAlpha;
    // Layers 5 and 7 are drawn without fog even when the fog bit is clear.
    if (layer == 5 || layer == 7) fogOff = true;
    o->m_renderLayer = static_cast<short>(layer);
    o->m_playFlags = static_cast<unsigned char>(play);
    o->m_alpha = alpha;
    if (fogOff) o->m_objFlags |= SceneObject::kFlagNoFog;
}

// Objects of one sky range, in scan order; at most `width` of them.
struct SkyRange {
    int first = 0;
    int width = 0;  // 0 for an inverted range
    void Set(int a, int b) {
        first = a;
        // Both ends belong to the range, so 10 to 14 has width 5. The 64-bit sum cannot overflow
        // for extreme settings, and the cap keeps the layer arrays no larger than the object
        // table.
        int64_t w = static_cast<int64_t>(b) - a + 1;
        width = w <= 0 ? 0 : (w > SceneMgr::kMaxObjects ? SceneMgr::kMaxObjects : static_cast<int>(w));
    }
    bool Holds(int modelIdx) const {
        return width > 0 && modelIdx >= first && static_cast<int64_t>(modelIdx) - first < width;
    }
};

}  // namespace

// The object table starts zeroed because the destructor and ReleasePart delete every slot, used or
// not.
SceneMgr::SceneMgr()
    : m_sceneGame(GetGame()),
      m_modelMgr(new GLObjModelMgr(kSceneModels)),
      m_animMgr(new GLObjAnimMgr()),
      m_lodModelMgr(new GLObjModelMgr(kLodModels)),
      m_lodAnimMgr(new GLObjAnimMgr()),
      m_objects(new SceneObject*[kMaxObjects]()) {
    m_sceneTextureMgr = m_sceneGame != nullptr ? m_sceneGame->m_textureMgr : nullptr;
}

SceneMgr::~SceneMgr() {
    // The objects' instances go before the managers that hold their models.
    for (int i = 0; m_objects != nullptr && i < kMaxObjects; ++i) delete m_objects[i];
    delete[] m_objects;
    delete m_terrain;
    delete m_modelMgr;
    delete m_animMgr;
    delete m_lodModelMgr;
    delete m_lodAnimMgr;
    FreeSkyLayers();
    delete[] m_objIdxToResId;
}

namespace {
// Deletes what owner holds and clears it; false when it held nothing.
template <class T>
bool FreeOwned(T*& owner) {
    if (owner == nullptr) return false;
    delete owner;
    owner = nullptr;
    return true;
}
}  // namespace

// Frees the scene in shares: call it until it returns true, which happens on the call that finds
// nothing left. Each call handles a run of object slots or a single owner. m_numObjects is not
// lowered, so once the first share is gone nothing may walk the objects, Update included.
bool SceneMgr::ReleasePart(int objects) {
    if (m_objects != nullptr && m_releaseNextObject < kMaxObjects) {
        // At least one slot per call, so a zero or negative share still makes progress.
        int const end = std::min<int>(kMaxObjects, m_releaseNextObject + std::max(1, objects));
        for (; m_releaseNextObject < end; ++m_releaseNextObject) {
            delete m_objects[m_releaseNextObject];
            m_objects[m_releaseNextObject] = nullptr;
        }
        return false;
    }
    // In the destructor's order, one owner a share.
    return !(FreeOwned(m_terrain) || FreeOwned(m_modelMgr) || FreeOwned(m_animMgr) || FreeOwned(m_lodModelMgr) ||
             FreeOwned(m_lodAnimMgr));
}

// Frees only the pointer and speed arrays; the objects in them belong to m_objects. The zeroed
// counts keep UpdateSkyBox away from the null arrays.
void SceneMgr::FreeSkyLayers() {
    delete[] m_skyLayer1;
    delete[] m_skyLayer2;
    delete[] m_skyLayer1Speed;
    delete[] m_skyLayer2Speed;
    m_skyLayer1 = m_skyLayer2 = nullptr;
    m_skyLayer1Speed = m_skyLayer2Speed = nullptr;
    m_numSkyLayer1 = m_numSkyLayer2 = 0;
}

// Loads everything in one go by handing ContinueLoad a practically unlimited budget. Its 1 for
// "finished" becomes 0 here, and a refusal becomes -1.
int SceneMgr::LoadFromFile(BufferStream& in) {
    if (BeginLoad(in) != 0) return -1;
    int result = 0;
    do {
        int all = INT_MAX;
        result = ContinueLoad(in, all);
    } while (result == 0);
    return result == 1 ? 0 : -1;
}

// Resets the load state for every refusal. The caller must stop on -1, since a further
// ContinueLoad would take the next bytes of the stream for an object count.
int SceneMgr::RefuseLoad() {
    m_terrain->BeginLoad(0);  // a refused scene keeps an empty ground
    m_loadNextObject = -1;
    m_loadNextPatch = m_loadPatches = 0;
    return -1;
}

// Reads the 15 header bytes, one for the patch count and seven 16-bit words, and replaces the
// terrain. Objects already in the scene stay, and the file's objects are added behind them.
int SceneMgr::BeginLoad(BufferStream& in) {
    SceneReader r(in);
    int patches = r.U8();
    for (int i = 0; i < 7; ++i) r.S16();  // header words without meaning for the game
    delete m_terrain;
    m_terrain = new Terrain();
    m_terrain->m_terrainGame = m_sceneGame;
    m_terrain->m_terrainTextureMgr = m_sceneTextureMgr;
    m_terrain->m_gridsLater = m_terrainGridsLater;
    m_loadPatches = patches;
    m_loadNextPatch = 0;
    m_loadNextObject = -1;
    // One check covers the whole header, because a failed read makes all later ones fail too.
    if (!r.Ok() || m_terrain->BeginLoad(patches) != 0) {
        System::Println("SceneMgr::LoadFromFile: scene refused (header or terrain patches)");
        return RefuseLoad();
    }
    return 0;
}

// Does up to work units of loading and lowers work by what it used. Returns 0 while more is left,
// 1 when finished and -1 when refused. The stream must stay where the previous call left it, as
// the position is not stored here.
int SceneMgr::ContinueLoad(BufferStream& in, int& work) {
    if (m_terrain == nullptr) return -1;
    while (work > 0 && m_loadNextPatch < m_loadPatches) {
        int const before = in.Tell();
        if (m_terrain->LoadPatch(in, m_loadNextPatch) != 0) {
            System::Println("SceneMgr::LoadFromFile: scene refused (header or terrain patches)");
            return RefuseLoad();
        }
        ++m_loadNextPatch;
        // Costs at least 1, so even a patch that consumes no bytes uses up budget.
        work -= std::max(1, in.Tell() - before);
    }
    if (m_loadNextPatch < m_loadPatches || work <= 0) return 0;
    SceneReader r(in);
    // -1 means the object count has not been read yet; it follows the last patch and is read once
    // per load.
    if (m_loadNextObject < 0) {
        int count = r.S16();
        // Checks the room in the table and the bytes left before any object is made: 100 objects
        // need 4400 bytes. The record loop can therefore read without testing each field, even
        // across calls.
        if (!r.Ok() || count < 0 || count > kMaxObjects - m_numObjects || !r.Fits(count, kObjectRecordSize)) {
            System::Println("SceneMgr::LoadFromFile: scene refused (%d objects with %d bytes left, room for %d)",
                            count, r.Left(), kMaxObjects - m_numObjects);
            return RefuseLoad();
        }
        m_numFileObjects = count;
        m_loadNextObject = 0;
    }
    // The budget is tested before each record, so the last one may overdraw it: with 120 left,
    // three objects are read and work ends at -30.
    for (; m_loadNextObject < m_numFileObjects && work > 0; ++m_loadNextObject) {
        int modelId = r.S16();
        int flags = r.S16();
        C3DVector pos;
        pos.x = r.F32();
        pos.y = r.F32();
        pos.z = r.F32();
        float qx = NegatedQuatComponent(r.F32());
        float qy = NegatedQuatComponent(r.F32());
        float qz = NegatedQuatComponent(r.F32());
        float qw = r.F32();
        float sx = r.F32(), sy = r.F32(), sz = r.F32();
        work -= kObjectLoadWork;

        SceneObject* o = RequestObjectId(modelId);
        if (o == nullptr) {  // cannot happen: the count was checked against the room left
            m_loadNextObject = m_numFileObjects;
            break;
        }
        DecodePackedFlags(o, flags);
        o->m_objFlags |= SceneObject::kFlagRenderList;
        C3DMatrix44 rotation, scale;
        C3DVector origin;
        rotation.SetFromQuaternionAndPosition(C3DVec4D(qx, qy, qz, qw), origin);
        scale.SetScale(sx, sy, sz);
        // The rotation is built at the origin and the position is written afterwards, so the
        // product of scale and rotation cannot alter it.
        o->m_worldMatrix->Mul(scale, rotation);
        o->m_worldMatrix->SetTranslationOnly(pos.x, pos.y, pos.z);
        o->SetPos(&pos);
    }
    return m_loadNextObject < m_numFileObjects ? 0 : 1;
}

void SceneMgr::LoadObjectIdxToResIdMapping() {
    Lib lib;
    if (lib.Open("obj") == 0) {
        System::Println("SceneMgr::LoadObjectIdxToResIdMapping: archive obj cannot be opened");
        return;
    }
    int count = 0;
    // The array returned here is ours to delete. If the archive cannot be opened, the previous
    // table stays in place.
    int16_t* ids = lib.ReadShortArray(0, &count);
    lib.Close();
    // Readers index the table by any model index below kSceneModels: entries past the
    // archive's own table read 0 (no resource).
    delete[] m_objIdxToResId;
    m_objIdxToResId = new short[kSceneModels]();
    for (int i = 0; ids != nullptr && i < count && i < kSceneModels; ++i) m_objIdxToResId[i] = ids[i];
    delete[] ids;
}

// The id is negated on the way in: resource id 37 is held as -37 until LoadObjects resolves it,
// while -12 becomes model index 12 at once.
SceneObject* SceneMgr::RequestObjectId(int id) {
    if (m_numObjects >= kMaxObjects) return nullptr;  // the scene is full; callers skip
    SceneObject* object = new SceneObject(-id, m_modelMgr, m_animMgr);
    m_objects[m_numObjects++] = object;
    return object;
}

SceneObject* SceneMgr::RequestObjectIdx(int modelIdx) {
    if (m_numObjects >= kMaxObjects) return nullptr;  // the scene is full; callers skip
    SceneObject* object = new SceneObject(modelIdx, m_modelMgr, m_animMgr);
    m_objects[m_numObjects++] = object;
    Main* game = m_sceneGame != nullptr ? m_sceneGame : GetGame();
    // Objects requested after LoadObjects load their geometry here; earlier ones get it in
    // SetAnimsPart.
    if (game != nullptr && game->m_sceneObjectsLoaded && object->m_anim != nullptr) {
        object->m_anim->Load(modelIdx, false);
    }
    return object;
}

SceneObject* SceneMgr::RequestLodObjectIdx(int modelIdx) {
    if (m_numObjects >= kMaxObjects) return nullptr;
    SceneObject* object = new SceneObject(modelIdx, m_lodModelMgr, m_lodAnimMgr);
    m_objects[m_numObjects++] = object;
    // This flag is how SetAnimsPart recognises a companion and picks the level-of-detail model
    // manager for it.
    object->m_objFlags |= SceneObject::kFlagRenderList2;
    return object;
}

// Resolves every object's model index and requests its model before a single LoadAll reads them
// from the archive. The animation and companion steps come last because they use the resolved
// indices and the raw ids.
void SceneMgr::LoadObjects() {
    Lib lib;
    bool open = lib.Open("obj") != 0;
    if (!open) System::Println("SceneMgr::LoadObjects: archive obj cannot be opened");
    for (int i = 0; i < m_numObjects; ++i) {
        SceneObject* o = m_objects[i];
        if (o->m_modelIdx < 0) {
            int resId = -o->m_modelIdx;
            o->m_modelIdx = open ? lib.GetFileMappingId(resId) : -1;
            // A resource id without an entry keeps model index -1: the object draws nothing.
            if (o->m_modelIdx < 0) System::Println("SceneMgr::LoadObjects: obj has no entry with id %d", resId);
        }
        if (o->m_modelIdx >= 0) m_modelMgr->RequestModel(o->m_modelIdx);
        o->AllocParticleEmmiters();
    }
    if (open) {
        m_modelMgr->LoadAll(&lib, false);
        lib.Close();
    }
    if (m_sceneGame != nullptr) m_sceneGame->m_sceneObjectsLoaded = true;
    CheckForAnim();
    CheckForLods();
}

void SceneMgr::CheckForAnim() {
    Lib lib;
    if (lib.Open("objanims") == 0) return;  // no scene animations
    for (int i = 0; i < m_numObjects; ++i) {
        SceneObject* o = m_objects[i];
        // Only objects named by resource id can have an entry here, and those without a model are
        // passed over.
        if (o->m_rawModelId >= 0 || o->m_modelIdx < 0) continue;
        int entry = lib.GetFileMappingId(-o->m_rawModelId);
        if (entry < 0) continue;
        m_animMgr->RequestAnim(entry, o->m_modelIdx);
        // Remembered so that SetAnimsPart and SetSavedStateAnims can start this animation.
        o->m_defaultAnimId = entry;
    }
    lib.Close();
}

void SceneMgr::CheckForLods() {
    Lib lib;
    if (lib.Open("objLod") == 0) return;  // no level-of-detail models
    // Companions are appended to the same table inside the loop, so the count is fixed first to
    // visit only the original objects.
    int existing = m_numObjects;
    for (int i = 0; i < existing; ++i) {
        SceneObject* o = m_objects[i];
        if (o->m_rawModelId >= 0) continue;
        int entry = lib.GetFileMappingId(-o->m_rawModelId);
        if (entry < 0) continue;
        SceneObject* lod = RequestLodObjectIdx(entry);
        if (lod == nullptr) {
            System::Println("SceneMgr::CheckForLods: the scene is full; object %d keeps no companion", i);
            break;
        }
        ++o->m_numLods;
        m_lodModelMgr->RequestModel(entry);
        o->m_lod = lod;
        // The companion takes over layer, transform and position, so it stands exactly where its
        // object does.
        lod->m_renderLayer = o->m_renderLayer;
        *lod->m_worldMatrix = *o->m_worldMatrix;
        lod->SetPos(&o->m_objPos);
    }
    // Runs even when the table filled up early, so companions made before that still get their
    // models.
    m_lodModelMgr->LoadAll(&lib, false);
    lib.Close();
}

void SceneMgr::SetAnims() {
    int next = 0;
    int all = INT_MAX;
    SetAnimsPart(next, all);
}

// Resumable form of SetAnims: next is the caller's cursor, starting at 0, and the result is true
// once every object is done. Models must be loaded by then, since an object without geometry does
// not get its animation object loaded.
bool SceneMgr::SetAnimsPart(int& next, int& work) {
    for (; next < m_numObjects && work > 0; ++next) {
        SceneObject* o = m_objects[next];
        bool companion = (o->m_objFlags & SceneObject::kFlagRenderList2) != 0;
        GLObjModelMgr* models = companion ? m_lodModelMgr : m_modelMgr;
        GLObjAnimation3D* anim = o->m_anim;
        // Charged for every object, with or without an animation. Geometry adds its size, so a
        // model of 5300 bytes costs 6000 in all.
        work -= kAnimSetWork;
        if (anim == nullptr) continue;
        C3DResGeom* geometry = models->GetGeometry(o->m_modelIdx);
        if (geometry != nullptr) {
            anim->Load(o->m_modelIdx, false);
            work -= std::max(0, geometry->m_size);
        }
        // Companions get the model flag but no default animation.
        if (companion) {
            m_lodModelMgr->AddModelFlags(o->m_modelIdx, 0x04);
            continue;
        }
        if (o->m_defaultAnimId >= 0) {
            anim->SetAnim(o->m_defaultAnimId, false, false, 0);
            // Read after SetAnim, which starts the default animation whose material alpha is
            // tested here.
            C3DResAni* first = anim->m_pRenderObject != nullptr ? anim->m_pRenderObject->m_player.GetAni(0) : nullptr;
            if (first != nullptr && first->m_pMaterialAlpha != nullptr) m_modelMgr->AddModelFlags(o->m_modelIdx, 0x01);
        }
        m_modelMgr->AddModelFlags(o->m_modelIdx, 0x04);
    }
    return next >= m_numObjects;
}

// Collects the sky objects into two layers by model index range, so it must run after LoadObjects
// has resolved the indices. Calling it again rebuilds the arrays from scratch.
void SceneMgr::InitSkyBox() {
    FreeSkyLayers();
    LevelInitData* settings =
        m_sceneGame != nullptr ? static_cast<LevelInitData*>(m_sceneGame->m_levelSettings) : nullptr;
    if (settings == nullptr) return;  // no level settings: no sky
    SkyRange range1, range2;
    range1.Set(settings->m_skyRange[0], settings->m_skyRange[1]);
    range2.Set(settings->m_skyRange[2], settings->m_skyRange[3]);
    m_skyLayer1 = new SceneObject*[range1.width + 1]();
    m_skyLayer2 = new SceneObject*[range2.width + 1]();
    m_skyLayer1Speed = new float[range1.width + 1]();
    m_skyLayer2Speed = new float[range2.width + 1]();

    auto speedOf = [settings](int modelIdx) {
        float speed = 0.0f;
        for (LevelInitData::SkySpin const& spin : settings->m_skySpin) {
            // A setting of 5 gives 0.5, which UpdateSkyBox adds to the yaw on each call. Models
            // without an entry keep 0 and do not turn.
            if (spin.modelId == modelIdx) speed = 0.1f * spin.speed;  // the second pair wins
        }
        return speed;
    };
    // A layer takes at most its width; further objects of its range stay out of it.
    for (int i = m_numObjects - 1; i >= 0; --i) {
        SceneObject* o = m_objects[i];
        if (range1.Holds(o->m_modelIdx) && m_numSkyLayer1 < range1.width) {
            m_skyLayer1[m_numSkyLayer1] = o;
            m_skyLayer1Speed[m_numSkyLayer1++] = speedOf(o->m_modelIdx);
            o->m_objFlags |= kSkyLayer1Flags;
        }
        // Tested independently of the first range, so an object lying in both ranges joins both
        // layers.
        if (range2.Holds(o->m_modelIdx) && m_numSkyLayer2 < range2.width) {
            m_skyLayer2[m_numSkyLayer2] = o;
            m_skyLayer2Speed[m_numSkyLayer2++] = speedOf(o->m_modelIdx);
            o->m_objFlags |= kSkyLayer2Flags;
        }
    }
    // Layer 2 in ascending model order; each speed moves with its object.
    for (bool swapped = true; swapped;) {
        swapped = false;
        for (int k = 0; k + 1 < m_numSkyLayer2; ++k) {
            // Equal models are not swapped; without that the loop would go on swapping them and
            // not end.
            if (m_skyLayer2[k]->m_modelIdx <= m_skyLayer2[k + 1]->m_modelIdx) continue;
            SceneObject* o = m_skyLayer2[k];
            m_skyLayer2[k] = m_skyLayer2[k + 1];
            m_skyLayer2[k + 1] = o;
            float s = m_skyLayer2Speed[k];
            m_skyLayer2Speed[k] = m_skyLayer2Speed[k + 1];
            m_skyLayer2Speed[k + 1] = s;
            swapped = true;
        }
    }
    for (int k = 0; k < m_numSkyLayer1; ++k) {
        GLObjAnimation3D* anim = m_skyLayer1[k]->m_anim;
        if (anim != nullptr && anim->m_numAnims > 0) anim->m_hold = false;
    }
    for (int k = 0; k < m_numSkyLayer2; ++k) {
        GLObjAnimation3D* anim = m_skyLayer2[k]->m_anim;
        if (anim != nullptr && anim->m_numAnims > 0) anim->m_hold = false;
    }
}

// Puts each render-list object into the first visibility box that holds its position and counts
// those that fit none.
void SceneMgr::BuildVisibilityTable() {
    PathManager* paths = m_sceneGame != nullptr ? m_sceneGame->m_pathManager : nullptr;
    if (paths != nullptr) paths->m_unboxedCount = 0;
    if (m_terrain != nullptr) {
        m_terrain->m_terrainGame = m_sceneGame;
        m_terrain->BuildVisibilityTable();
    }
    for (int i = 0; i < m_numObjects; ++i) {
        SceneObject* o = m_objects[i];
        // Objects already in a box are skipped, so a second call does not add them to it twice.
        if (!(o->m_objFlags & SceneObject::kFlagRenderList) || o->m_inVisBox) continue;
        o->m_sceneVisBoxId = -2;
        for (int b = 0; paths != nullptr && b < paths->m_visBoxCount; ++b) {
            VisibilityBox* box = paths->m_visBoxes[b];
            if (box == nullptr || !box->IsAxisColliding(&o->m_objPos)) continue;
            o->m_inVisBox = true;
            o->m_sceneVisBoxId = box->m_index;
            box->AddSceneObject(o);
            break;
        }
        if (o->m_sceneVisBoxId == -2 && paths != nullptr) ++paths->m_unboxedCount;
    }
}

void SceneMgr::LinkToAnimationTriggers() {}

void SceneMgr::Update() {
    if (m_terrain != nullptr) m_terrain->Update();
    for (int i = m_numObjects - 1; i >= 0; --i) {
        SceneObject* o = m_objects[i];
        // Sky objects are left out because UpdateSkyBox moves and turns them.
        if ((o->m_objFlags & SceneObject::kFlagRenderList) && !o->IsSkyObject()) o->Update();
    }
    UpdateSkyBox();
}

// Keeps the sky around the viewer: it follows the camera during a cutscene and the player
// otherwise. All sky objects are set to the same point, and each turns by its own speed.
void SceneMgr::UpdateSkyBox() {
    Main* game = m_sceneGame;
    C3DVector point;
    bool hasPoint = false;
    if (game != nullptr) {
        bool cutScene = game->m_cinematicMgr != nullptr && game->m_cinematicMgr->m_running;
        Camera* camera = game->m_cameraController != nullptr ? game->m_cameraController->m_currentCamera : nullptr;
        MCActor* player = game->m_player;
        if (cutScene && camera != nullptr) {
            point = camera->m_pos;
            hasPoint = true;
        } else if (!cutScene && player != nullptr && player->m_pos != nullptr) {
            point = *player->m_pos;
            hasPoint = true;
        }
        if (hasPoint) {
            LevelInitData* settings = static_cast<LevelInitData*>(game->m_levelSettings);
            float factor = settings != nullptr ? settings->m_skyFuncA : 1.0f;
            float offset = settings != nullptr ? settings->m_skyFuncB : 0.0f;
            // The sky can follow height only in part: with factor 0.5 and offset 100, a height of
            // 400 puts it at 300. Without level settings it follows the height exactly.
            point.z = point.z * factor + offset;
            // For a glider the sky also shifts with the camera pitch, by 3200 units times its
            // sine.
            if (player != nullptr && player->IsGlider()) point.z += 3200.0f * Math::Sin(player->m_cameraPitch);
        }
    }
    // Without a reference point (no controlled actor) the sky keeps its place and only turns.
    auto step = [&](SceneObject** layer, float const* speed, int count) {
        for (int k = count - 1; k >= 0; --k) {
            SceneObject* o = layer[k];
            if (hasPoint) o->SetPos(&point);
            if (o->m_anim != nullptr) o->m_anim->SetYaw(o->m_anim->GetYaw() + speed[k]);
        }
    };
    step(m_skyLayer1, m_skyLayer1Speed, m_numSkyLayer1);
    step(m_skyLayer2, m_skyLayer2Speed, m_numSkyLayer2);
}

void SceneMgr::ResetAnims() {
    for (int i = m_numObjects - 1; i >= 0; --i) m_objects[i]->ResetAnim();
}

// Brings animated objects back to the state their scripts had left them in. It needs the default
// animations found by CheckForAnim and skips objects without one.
void SceneMgr::SetSavedStateAnims() {
    SceneRenderList* list = m_sceneGame != nullptr ? m_sceneGame->m_renderList : nullptr;
    for (int i = m_numObjects - 1; i >= 0; --i) {
        SceneObject* o = m_objects[i];
        GLObjAnimation3D* anim = o->m_anim;
        if (o->m_defaultAnimId < 0 || !(o->m_objFlags & SceneObject::kFlagRenderList) || anim == nullptr) continue;
        int s = o->m_scriptState;
        // Bit 0 marks a looping animation, so 1 and 3 come here. -1 also has that bit set but
        // means no script touched the object, hence the sign test.
        if (s >= 0 && (s & 1)) {
            anim->SetAnim(o->m_defaultAnimId, s);  // a looping animation a script started
        } else {
            if (s == -1)
                anim->SetAnim(o->m_defaultAnimId, false, false, 0);
            else  // a one-shot a script started: show the pose it ends on
                anim->SetAnimInFirstFrame(o->m_defaultAnimId, (s & 2) ? 0 : 2);
            o->ResetRenderListAnim();
            if (list != nullptr) list->UpdateItemsAnims(o->m_firstItem, o->m_numItems);
            // Held after the pose is set and the render-list items have been refreshed; looping
            // animations are not held.
            anim->m_hold = true;
        }
        o->StartParticleEmmiters();
    }
}

void SceneMgr::RenderTerrain() {
    // The terrain is null before the first load and again after ReleasePart has freed it.
    if (m_terrain != nullptr) m_terrain->Render();
}
