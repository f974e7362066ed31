#pragma once

class BufferStream;
class C3DMatrix44;
class Entity;
class GLObjAnimMgr;
class GLObjModelMgr;
class Main;
class SceneObject;
class SceneRenderList;
class Terrain;
class TextureMgr;

// The static scene of one level: the terrain, every scene object, the two model managers
// with their animation managers, the two sky layers and the "obj" id table.
//
// Capacity: kMaxObjects scene objects (file objects, objects of level entities and effects,
// level-of-detail companions together). All of them are created while the level loads;
// nothing is allocated per frame. Lifetime: one level (Main::LoadSceneMgr to the unload).
class SceneMgr {
public:
    enum { kMaxObjects = 2000, kSceneModels = 4197, kLodModels = 3, kObjectRecordSize = 44 };

    SceneMgr();
    ~SceneMgr();

    // Loading (level-load steps 15, 24, 27, 545, 552).
    // 0; -1 when the scene is refused (a patch record refused, or an object count that
    // passes the bytes left or the room left): the scene then has an empty ground and no
    // file objects.
    int LoadFromFile(BufferStream& in);
    // The same read spread over loading turns: BeginLoad reads the header (-1 refused), each
    // ContinueLoad reads terrain patches, then object records, in file order while `work`
    // (the turn's share, in stream bytes) lasts: 1 when the scene is read, 0 when more is
    // left, -1 refused (as above). Both ways give the same scene.
    int BeginLoad(BufferStream& in);
    int ContinueLoad(BufferStream& in, int& work);
    void LoadObjectIdxToResIdMapping();
    SceneObject* RequestObjectId(int id);
    SceneObject* RequestObjectIdx(int modelIdx);  // null when the scene already holds kMaxObjects
    SceneObject* RequestLodObjectIdx(int modelIdx);
    void LoadObjects();
    void CheckForAnim();
    void CheckForLods();
    void SetAnims();
    // SetAnims from object `next` on while `work` (geometry bytes) lasts; true when every
    // object has its animation.
    bool SetAnimsPart(int& next, int& work);
    void InitSkyBox();
    void BuildVisibilityTable();
    void LinkToAnimationTriggers();

    // The release spread over turns like the loading: each call frees a share (about
    // `objects` scene objects, or the ground, or one model or animation manager); true once
    // all of them are freed. The destructor frees what is left.
    bool ReleasePart(int objects);

    // Per frame and state.
    void Update();
    void UpdateSkyBox();
    void ResetAnims();
    void SetSavedStateAnims();
    void RenderTerrain();

    // Sorted 3D draw of a frame (SceneMgr_draw.cpp).
    void RenderSorted(Entity** entities, int count);
    void PushRenderableEntitiesToRenderList(C3DMatrix44* clip, SceneRenderList* list);
    void RenderSkyBox();

    int m_numSkyLayer1 = 0;
    int m_numSkyLayer2 = 0;
    SceneObject** m_skyLayer1 = nullptr;   // objects not owned
    SceneObject** m_skyLayer2 = nullptr;   // ordered by model index
    float* m_skyLayer1Speed = nullptr;     // degrees per frame
    float* m_skyLayer2Speed = nullptr;
    Main* m_sceneGame = nullptr;
    TextureMgr* m_sceneTextureMgr = nullptr;
    GLObjModelMgr* m_modelMgr = nullptr;   // owned; archive "obj"
    GLObjAnimMgr* m_animMgr = nullptr;     // owned; archive "objanims"
    GLObjModelMgr* m_lodModelMgr = nullptr;  // owned; archive "objLod"
    GLObjAnimMgr* m_lodAnimMgr = nullptr;    // owned
    Terrain* m_terrain = nullptr;          // owned
    bool m_terrainGridsLater = false;      // LoadFromFile leaves the ground's grids to Terrain::BuildGrids
    int m_numObjects = 0;
    int m_numFileObjects = 0;
    SceneObject** m_objects = nullptr;     // owned, kMaxObjects owned slots
    short* m_objIdxToResId = nullptr;      // owned; kSceneModels entries, from the scene load to level-load step 557

private:
    void FreeSkyLayers();
    int RefuseLoad();

    // Where a spread read stands.
    int m_loadPatches = 0;
    int m_loadNextPatch = 0;
    int m_loadNextObject = -1;  // -1: the object count is not read yet
    int m_releaseNextObject = 0;  // where ReleasePart stands
};
